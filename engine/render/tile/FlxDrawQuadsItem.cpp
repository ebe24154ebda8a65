#include "engine/render/tile/FlxDrawQuadsItem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/render/tile/FlxPlainQuadShader.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"

namespace flx {

FlxDrawQuadsItem::FlxDrawQuadsItem() { type = FlxDrawItemType::TILES; }

void FlxDrawQuadsItem::reset() {
    FlxDrawBaseItem::reset();
    rects.clear();
    transforms.clear();
    alphas.clear();
    _allOpaque = true;
    if (colorMultipliers) colorMultipliers->clear();
    if (colorOffsets) colorOffsets->clear();
}

void FlxDrawQuadsItem::dispose() {
    FlxDrawBaseItem::dispose();
    // Dropping, not emptying: a disposed batch gives its storage back.
    rects = QuadValues();
    transforms = QuadValues();
    alphas = QuadValues();
    _allOpaque = true;
    colorMultipliers.reset();
    colorOffsets.reset();
}

namespace {

// Batches come from one free list and take a different role each frame (a
// three-quad popup batch one frame, the notes the next), so each grows to the
// largest batch of the run once: the class-wide high-water mark of quads per
// batch sizes every growth, instead of each array doubling its way up alone.
std::size_t gQuadHighWater = 0;

template <class V>
void reserveQuads(V& values, std::size_t quads, std::size_t perQuad) {
    if (values.capacity() >= quads * perQuad) return;
    values.reserve(std::max({quads, gQuadHighWater, values.capacity() / perQuad * 2}) * perQuad);
}

}  // namespace

void FlxDrawQuadsItem::addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                               const platform::ColorTransform* transform) {
    const std::size_t before = rects.size() / 4;
    const std::size_t quads = before + 1;
    if (quads > gQuadHighWater) gQuadHighWater = quads;
    // One test for the arrays that grow together; the appends below then
    // never reallocate. The alphas grow with them though they may stay
    // empty, so a batch whose quads turn translucent later allocates nothing.
    if (rects.capacity() < quads * 4 || transforms.capacity() < quads * 6 || alphas.capacity() < quads * 4) {
        reserveQuads(rects, quads, 4);
        reserveQuads(transforms, quads, 6);
        reserveQuads(alphas, quads, 4);
    }
    const FlxRect* r = frame.frame;
    double* out = rects.append(4);
    out[0] = r ? r->x : 0.0;
    out[1] = r ? r->y : 0.0;
    out[2] = r ? r->width : 0.0;
    out[3] = r ? r->height : 0.0;
    out = transforms.append(6);
    out[0] = matrix.a;
    out[1] = matrix.b;
    out[2] = matrix.c;
    out[3] = matrix.d;
    out[4] = matrix.tx;
    out[5] = matrix.ty;
    const double alpha = transform ? transform->alphaMultiplier : 1.0;
    if (alpha != 1.0 || !_allOpaque) [[unlikely]] {
        if (_allOpaque) alphas.append(before * 4, 1.0);
        _allOpaque = false;
        alphas.append(4, alpha);
    }

    if (colored || hasColorOffsets) {
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        double rm = 1, gm = 1, bm = 1, ro = 0, go = 0, bo = 0, ao = 0;
        if (transform) {
            rm = transform->redMultiplier, gm = transform->greenMultiplier, bm = transform->blueMultiplier;
            ro = transform->redOffset, go = transform->greenOffset, bo = transform->blueOffset;
            ao = transform->alphaOffset;
        }
        reserveQuads(*colorMultipliers, quads, 16);
        reserveQuads(*colorOffsets, quads, 16);
        for (int k = 0; k < 4; ++k) {
            colorMultipliers->insert(colorMultipliers->end(), {rm, gm, bm, 1.0});
            colorOffsets->insert(colorOffsets->end(), {ro, go, bo, ao});
        }
    }
}

void FlxDrawQuadsItem::render(FlxCamera& camera) {
    if (rects.empty()) return;
    FlxGraphicsShader* s = shader ? shader.get() : (graphics ? graphics->shader.get() : nullptr);
    // A batch without a shader (a graphic already destroyed) has nothing to
    // draw with; it is not a draw call either.
    if (!s || !camera.canvas) return;

    const auto filter = (camera.antialiasing || antialiasing) ? platform::Context3DTextureFilter::LINEAR
                                                              : platform::Context3DTextureFilter::NEAREST;
    const bool colorTransform = colored || hasColorOffsets;
    platform::Graphics& g = camera.canvas->graphics();
    g.overrideBlendMode(blend.value_or(platform::BlendMode::NORMAL));

    // The graphic's own default shader with nothing but opaque quads: the
    // plain program gives the same pixels for less work per vertex.
    platform::GraphicsShader* fill = s;
    FlxPlainQuadShader* plain = nullptr;
    if (!shader && !colorTransform && typeid(*s) == typeid(FlxGraphicsShader) && _allOpaque) {
        plain = FlxPlainQuadShader::shared();
        plain->bitmap.input = graphics ? graphics->bitmap : nullptr;
        plain->bitmap.filter = filter;
        fill = plain;
    } else {
        s->bitmap.input = graphics ? graphics->bitmap : nullptr;
        s->bitmap.filter = filter;
        // Copies into the parameter's own storage: after the first frames its
        // capacity has settled and assigning allocates nothing.
        reserveQuads(s->alpha.value, quadCount(), 4);
        if (_allOpaque)
            s->alpha.value.assign(rects.size(), 1.0);
        else
            s->alpha.value.assign(alphas.begin(), alphas.end());
        if (colorTransform) {
            if (colorMultipliers) s->colorMultiplier.value = *colorMultipliers;
            if (colorOffsets) s->colorOffset.value = *colorOffsets;
        }
        platform::setParameterValue(s->hasTransform, true);
        platform::setParameterValue(s->hasColorTransform, colorTransform);
    }
    g.beginShaderFill(Ref<platform::GraphicsShader>(fill));
    // The fill took its own hold of the bitmap; the shared shader keeps
    // none, so a sheet let go is not held alive by the last batch drawn.
    if (plain) plain->bitmap.input = nullptr;
    g.drawQuads(rects, {}, transforms);

    FlxDrawBaseItem::render(camera);
}

}  // namespace flx
