/*
 * Collects textured triangles in canvas space and draws them with one bitmap fill and one triangle
 * call. Geometry arrives as whole triangle sets, culled against a camera rectangle, or as single
 * quads, which are added without culling. Both paths append to the same vertex, index and texture
 * coordinate arrays, so indices are shifted past the vertices already held. The position counters
 * advance with the arrays, and reset empties both together.
 */
#include "engine/render/tile/FlxDrawTrianglesItem.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxColor.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"

namespace flx {

// Created on the first call and shared by every triangle batch, so its contents last only until
// the next caller sets it.
FlxPoint* FlxDrawTrianglesItem::point() {
    static FlxPoint* p = FlxPoint::get(0, 0);
    return p;
}

FlxRect* FlxDrawTrianglesItem::rect() {
    static FlxRect* r = FlxRect::get(0, 0, 0, 0);
    return r;
}

FlxDrawTrianglesItem::FlxDrawTrianglesItem() : bounds(FlxRect::get(0, 0, 0, 0)) {
    type = FlxDrawItemType::TRIANGLES;
}

void FlxDrawTrianglesItem::reset() {
    FlxDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = 0;
    indicesPosition = 0;
    colorsPosition = 0;
}

// Swapping with an empty vector gives the storage back, which clear() in reset does not.
void FlxDrawTrianglesItem::dispose() {
    FlxDrawBaseItem::dispose();
    std::vector<double>().swap(vertices);
    std::vector<int>().swap(indices);
    std::vector<double>().swap(uvtData);
    std::vector<std::int32_t>().swap(colors);
    verticesPosition = indicesPosition = colorsPosition = 0;
    // The box came from the rectangle pool; it goes back there.
    if (bounds) bounds->put();
    // Null keeps the destructor from returning the same box to the pool twice.
    bounds = nullptr;
}

FlxDrawTrianglesItem::~FlxDrawTrianglesItem() {
    if (bounds) bounds->put();
}

// Grows the box just enough to hold the point. Moving the left or top edge must also widen the
// box, or the opposite edge would shift: x 10 with width 5 and a point at 7 gives x 7, width 8,
// and the right edge stays at 15.
FlxRect* FlxDrawTrianglesItem::inflateBounds(FlxRect* r, double x, double y) {
    if (x < r->x) {
        r->width += r->x - x;
        r->x = x;
    }
    if (y < r->y) {
        r->height += r->y - y;
        r->y = y;
    }
    if (x > r->x + r->width) r->width = x - r->x;
    if (y > r->y + r->height) r->height = y - r->y;
    return r;
}

void FlxDrawTrianglesItem::addTriangles(const std::vector<double>& setVertices, const std::vector<int>& setIndices,
                                        const std::vector<double>& setUvt,
                                        const std::vector<std::int32_t>* setColors, FlxPoint* position,
                                        FlxRect* cameraBounds) {
    if (!position) position = point()->set(0, 0);
    if (!cameraBounds) cameraBounds = rect()->set(0, 0, FlxG::width, FlxG::height);
    // A disposed batch has no box to cull with; it takes nothing.
    if (bounds) {
        const std::size_t floats = setVertices.size();
        const std::size_t setVertexCount = floats / 2;
        // Read before this set's vertices are appended. A set numbers its vertices from 0, so with
        // 4 already held its indices 0, 1, 2 are stored as 4, 5, 6.
        const int indexOffset = numVertices();
        const std::size_t before = vertices.size();

        for (std::size_t i = 0; i + 1 < floats; i += 2) {
            const double x = position->x + setVertices[i];
            const double y = position->y + setVertices[i + 1];
            vertices.push_back(x);
            vertices.push_back(y);
            // The first vertex restarts the box, so it covers this set alone and not the whole
            // batch.
            if (i == 0)
                bounds->set(x, y, 0, 0);
            else
                inflateBounds(bounds, x, y);
        }
        // An odd trailing float has no partner; it is not a vertex.
        const std::size_t added = vertices.size() - before;

        const FlxRect& b = *bounds;
        const FlxRect& c = *cameraBounds;
        // Strict comparisons: a box that only touches the camera's edge is culled, such as one
        // starting at x 640 against a camera spanning 0 to 640.
        const bool visible = b.x + b.width > c.x && c.x + c.width > b.x && b.y + b.height > c.y &&
                             c.y + c.height > b.y;
        if (!visible) {
            // Takes back just this set's vertices; the other arrays have not been touched yet, so
            // they stay in step.
            vertices.resize(before);
        } else {
            uvtData.insert(uvtData.end(), setUvt.begin(), setUvt.end());
            for (int index : setIndices) indices.push_back(index + indexOffset);
            if (colored && setColors) {
                // A shorter colour list gives what it has; the vertices past
                // it draw without a colour of their own (colours are not
                // used when rendering).
                const std::size_t n = std::min(setVertexCount, setColors->size());
                colors.insert(colors.end(), setColors->begin(), setColors->begin() + static_cast<std::ptrdiff_t>(n));
                colorsPosition += static_cast<int>(n);
            }
            verticesPosition += static_cast<int>(added);
            indicesPosition += static_cast<int>(setIndices.size());
        }
    }
    // Reached whether the set was kept, culled or refused, so weak arguments are given up on each
    // of these paths and the caller must not use them afterwards.
    position->putWeak();
    cameraBounds->putWeak();
}

void FlxDrawTrianglesItem::addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                                   const platform::ColorTransform* transform) {
    const int n = numVertices();
    const double w = frame.frame ? frame.frame->width : 0;
    const double h = frame.frame ? frame.frame->height : 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    // The uv rectangle holds edges, not sizes: its width is read as the right edge and its height
    // as the bottom.
    if (frame.uv) left = frame.uv->x, top = frame.uv->y, right = frame.uv->width, bottom = frame.uv->height;

    // Corners run top left, top right, bottom right, bottom left, and the texture coordinates
    // follow the same order.
    const double cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
    const double u[4] = {left, right, right, left}, v[4] = {top, top, bottom, bottom};
    for (int k = 0; k < 4; ++k) {
        vertices.push_back(matrix.a * cx[k] + matrix.c * cy[k] + matrix.tx);
        vertices.push_back(matrix.b * cx[k] + matrix.d * cy[k] + matrix.ty);
        uvtData.push_back(u[k]);
        uvtData.push_back(v[k]);
    }
    // Two triangles share the diagonal from the first corner to the third; with n at 4 they are 4,
    // 5, 6 and 6, 7, 4.
    indices.insert(indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});

    // Only the multipliers are packed into the colour; a missing transform counts as all 1s.
    if (colored) {
        double r = 1, g = 1, b = 1, a = 1;
        if (transform) {
            r = transform->redMultiplier, g = transform->greenMultiplier, b = transform->blueMultiplier;
            a = transform->alphaMultiplier;
        }
        const auto color = static_cast<std::int32_t>(static_cast<std::uint32_t>(FlxColor::fromRGBFloat(r, g, b, a)));
        colors.insert(colors.end(), {color, color, color, color});
        colorsPosition += 4;
    }
    // Counts array entries, not vertices: four corners of two coordinates each.
    verticesPosition += 8;
    indicesPosition += 6;
}

void FlxDrawTrianglesItem::render(FlxCamera& camera) {
    if (!FlxG::renderTile || numTriangles() <= 0) return;
    if (!camera.canvas || !graphics) return;
    const bool smoothing = camera.antialiasing || antialiasing;

    platform::Graphics& g = camera.canvas->graphics();
    g.beginBitmapFill(graphics->bitmap, nullptr, true, smoothing);
    // Without culling, both windings are drawn, so a quad mirrored by a negative scale still
    // shows.
    g.drawTriangles(vertices, indices, uvtData, platform::TriangleCulling::NONE);
    g.endFill();

    FlxDrawBaseItem::render(camera);
}

}  // namespace flx
