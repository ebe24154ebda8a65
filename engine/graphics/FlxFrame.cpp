/*
 * Caches the matrices that place a cut-out region inside its untrimmed image, paints that image
 * into bitmaps, and derives trimmed or copied frames. Region, angle and offset must be set before
 * cacheFrameMatrix runs, because matrix-based drawing starts from the cached copies and does not
 * see later changes until they are cached again. An unturned paint bypasses the matrices and
 * copies pixels straight from the region. Trimming intersects rectangles in displayed space, maps
 * the result back to bitmap space and, unless nothing is left, caches the new frame's matrices.
 * Painting and trimming overwrite the frame's shared work objects.
 */
#include "engine/graphics/FlxFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

using platform::BitmapData;

namespace {
FlxFrame::Matrix6 toArray(const FlxMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
// An absent matrix reads as the identity, which is what a destroyed frame yields. One that is
// present but was never cached is still all zeros and collapses whatever is drawn with it into a
// single point.
void fromArray(FlxMatrix& m, const std::optional<FlxFrame::Matrix6>& v) {
    if (v)
        m.setTo((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]);
    else
        m.identity();
}
int truncated(double v) {
    if (!std::isfinite(v)) return 0;
    // Casting a double outside the int range is undefined behaviour, so the value is clamped
    // before the cast: 3000000000.0 gives 2147483647.
    return static_cast<int>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
}
}  // namespace

FlxFrame::FlxFrame(const Ref<FlxGraphic>& parent_, int angle_, bool flipX_, bool flipY_)
    : parent(parent_), angle(angle_), flipX(flipX_), flipY(flipY_) {
    type = FlxFrameType::REGULAR;
    sourceSize = FlxPoint::get(0, 0);
    offset = FlxPoint::get(0, 0);
    blitMatrix = Matrix6{};
    if (FlxG::renderTile) tileMatrix = Matrix6{};
}

FlxFrame::~FlxFrame() { destroy(); }

FlxRect* FlxFrame::set_frame(FlxRect* value) {
    if (value) {
        if (!uv) uv = FlxRect::get();
        const double w = parent ? parent->width : 0;
        const double h = parent ? parent->height : 0;
        // uv holds the left, top, right and bottom edges as fractions of the parent, not a width
        // and height. Region (64, 32, 32, 32) of a 256x128 parent gives (0.25, 0.25, 0.375, 0.5).
        uv->set(value->x / w, value->y / h, (value->x + value->width) / w, (value->y + value->height) / h);
    }
    // The frame owns its region; one it is replaced by goes back to the pool.
    if (frame && frame != value) frame->put();
    frame = value;
    return value;
}

void FlxFrame::cacheFrameMatrix() {
    prepareBlitMatrix(matrix, true);
    blitMatrix = toArray(matrix);
    if (FlxG::renderTile) {
        prepareBlitMatrix(matrix, false);
        tileMatrix = toArray(matrix);
    }
}

FlxMatrix& FlxFrame::prepareBlitMatrix(FlxMatrix& m, bool blit) const {
    m.identity();
    const double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
    const double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
    // Bitmap coordinates count from the parent's corner, so the region's corner is moved to the
    // origin before any turn. With blit false the input is already relative to the region and this
    // step would shift it twice.
    if (blit) m.translate(-fx, -fy);
    // A quarter turn about the origin swings the region off one axis, and the translation brings
    // it back. A 10x20 region turned by +90 spans x from -20 to 0; moving it by its height, 20,
    // makes it cover 0 to 20 by 0 to 10.
    if (angle == 90) {
        m.rotateByPositive90();
        m.translate(fh, 0);
    } else if (angle == -90) {
        m.rotateByNegative90();
        m.translate(0, fw);
    }
    m.translate(offset ? offset->x : 0, offset ? offset->y : 0);
    return m;
}

FlxMatrix& FlxFrame::fillBlitMatrix(FlxMatrix& m) const {
    fromArray(m, blitMatrix);
    return m;
}

// Works on a matrix that already ends in source space, so the turn uses the untrimmed size, not
// the region's. Mirroring comes after the turn and therefore needs the swapped width and height.
void FlxFrame::turnAndFlip(FlxMatrix& m, int rotation, bool doFlipX, bool doFlipY) const {
    const double sx = sourceSize ? sourceSize->x : 0, sy = sourceSize ? sourceSize->y : 0;
    int w = truncated(sx), h = truncated(sy);
    if (rotation == 90) {
        m.rotateByPositive90();
        m.translate(sy, 0);
        std::swap(w, h);
    } else if (rotation == -90) {
        m.rotateByNegative90();
        m.translate(0, sx);
        std::swap(w, h);
    } else if (rotation != 0) {
        std::swap(w, h);
    }
    if (doFlipX) {
        // Scaling by -1 puts the image at x from -w to 0; adding w returns it to 0 to w. The
        // vertical case below works the same way.
        m.scale(-1, 1);
        m.translate(w, 0);
    }
    if (doFlipY) {
        m.scale(1, -1);
        m.translate(0, h);
    }
}

FlxMatrix& FlxFrame::prepareMatrix(FlxMatrix& m, int rotation, bool flipX_, bool flipY_) const {
    if (FlxG::renderBlit) {
        m.identity();
        return m;
    }
    fromArray(m, tileMatrix);
    // Only a flip that differs from the stored one is applied: asking for flipX on a frame already
    // stored with flipX leaves the pixels as they are.
    if (rotation != 0 || flipX_ != flipX || flipY_ != flipY) turnAndFlip(m, rotation, flipX_ != flipX, flipY_ != flipY);
    return m;
}

FlxMatrix& FlxFrame::rotateAndFlip(FlxMatrix& m, int rotation, bool flipX_, bool flipY_) const {
    turnAndFlip(m, rotation, flipX_, flipY_);
    return m;
}

// Takes the flips literally, unlike prepareMatrix, so the caller must first compare them with the
// stored flips, as paintRotatedAndFlipped does.
FlxMatrix& FlxFrame::prepareTransformedBlitMatrix(FlxMatrix& m, int rotation, bool flipX_, bool flipY_) const {
    fromArray(m, blitMatrix);
    turnAndFlip(m, rotation, flipX_, flipY_);
    return m;
}

// Settles the destination for both paint methods. With mergeAlpha the existing pixels stay;
// otherwise only the area of the source size at point is cleared. When no bitmap is given, or the
// size check hands back null, a transparent one is made, with its sides swapped for a turned
// image.
Ref<BitmapData> FlxFrame::checkInputBitmap(Ref<BitmapData> bitmap, const platform::Point& point, int rotation,
                                           bool mergeAlpha, bool disposeIfNotEqual) {
    int w = std::max(0, truncated(sourceSize ? sourceSize->x : 0));
    int h = std::max(0, truncated(sourceSize ? sourceSize->y : 0));
    if (rotation != 0) std::swap(w, h);
    if (bitmap && disposeIfNotEqual) bitmap = FlxDestroyUtil::disposeIfNotEqual(bitmap, w, h);
    if (bitmap && !mergeAlpha) {
        rect.setTo(point.x, point.y, w, h);
        bitmap->fillRect(rect, 0);
    } else if (!bitmap) {
        bitmap = make<BitmapData>(w, h, true, 0u);
    }
    return bitmap;
}

Ref<BitmapData> FlxFrame::paint(Ref<BitmapData> bitmap, const platform::Point* point, bool mergeAlpha,
                                bool disposeIfNotEqual) {
    if (!point) {
        point1.setTo(0, 0);
        point = &point1;
    }
    // The caller may pass one of this frame's own work points, and point2 is rewritten below, so
    // the position is copied first.
    const platform::Point p = *point;
    bitmap = checkInputBitmap(std::move(bitmap), p, 0, mergeAlpha, disposeIfNotEqual);
    // The bitmap is already cleared or created here, so an empty frame still yields a blank image
    // of its source size. A destroyed frame leaves here too, before its null offset could be read.
    if (type == FlxFrameType::EMPTY || !frame || !parent || !parent->bitmap) return bitmap;
    if (angle != 0) {
        fillBlitMatrix(matrix);
        // The destination is added after the cached transform, so it is neither turned nor
        // mirrored with the pixels.
        matrix.translate(p.x, p.y);
        getDrawFrameRect(matrix);
        bitmap->draw(*parent->bitmap, &matrix, nullptr, platform::BlendMode::NORMAL, &rect, false);
    } else {
        point2.setTo(offset->x + p.x, offset->y + p.y);
        rect.setTo(frame->x, frame->y, frame->width, frame->height);
        bitmap->copyPixels(*parent->bitmap, rect, point2, nullptr, nullptr, mergeAlpha);
    }
    return bitmap;
}

Ref<BitmapData> FlxFrame::paintRotatedAndFlipped(Ref<BitmapData> bitmap, const platform::Point* point, int rotation,
                                                 bool flipX_, bool flipY_, bool mergeAlpha, bool disposeIfNotEqual) {
    if (type == FlxFrameType::EMPTY && rotation == 0) return paint(std::move(bitmap), point, mergeAlpha, disposeIfNotEqual);
    if (!point) {
        point2.setTo(0, 0);
        point = &point2;
    }
    const platform::Point p = *point;
    bitmap = checkInputBitmap(std::move(bitmap), p, rotation, mergeAlpha, disposeIfNotEqual);
    if (type == FlxFrameType::EMPTY || !frame || !parent || !parent->bitmap) return bitmap;
    // Comparing with the stored flips here gives the mirroring still to be done, which the matrix
    // method then applies as told.
    prepareTransformedBlitMatrix(matrix, rotation, flipX_ != flipX, flipY_ != flipY);
    matrix.translate(p.x, p.y);
    getDrawFrameRect(matrix);
    bitmap->draw(*parent->bitmap, &matrix, nullptr, platform::BlendMode::NORMAL, &rect, false);
    return bitmap;
}

// Two opposite corners are enough because the matrices used here only turn by quarters, mirror and
// move. A turn can swap which corner is leftmost, hence the min and max: region (16, 0, 10, 20) at
// +90 with no offset maps its corners to (20, 0) and (0, 10), giving (0, 0, 20, 10).
platform::Rectangle& FlxFrame::getDrawFrameRect(const platform::Matrix& m) {
    const double x0 = frame ? frame->x : 0, y0 = frame ? frame->y : 0;
    const double x1 = x0 + (frame ? frame->width : 0), y1 = y0 + (frame ? frame->height : 0);
    const auto p1 = m.transformPoint(x0, y0);
    const auto p2 = m.transformPoint(x1, y1);
    const double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
    rect.setTo(left, top, std::max(p1.x, p2.x) - left, std::max(p1.y, p2.y) - top);
    return rect;
}

// Any angle other than 0 counts as a quarter turn, so a 10x20 region shows 20 wide and 10 high.
double FlxFrame::displayedWidth() const {
    if (!frame) return 0;
    return angle == 0 ? frame->width : frame->height;
}

double FlxFrame::displayedHeight() const {
    if (!frame) return 0;
    return angle == 0 ? frame->height : frame->width;
}

Ref<FlxFrame> FlxFrame::resultFrame(Ref<FlxFrame> reuse) {
    if (!reuse) return make<FlxFrame>(parent, angle);
    reuse->parent = parent;
    reuse->angle = angle;
    // The old region goes back to the pool here and the pointer is cleared, so that the later
    // set_frame does not release it a second time.
    if (reuse->frame) {
        reuse->frame->put();
        reuse->frame = nullptr;
    }
    // A destroyed frame handed in for reuse has given its points back.
    if (!reuse->sourceSize) reuse->sourceSize = FlxPoint::get();
    if (!reuse->offset) reuse->offset = FlxPoint::get();
    return reuse;
}

void FlxFrame::makeEmpty(FlxFrame& result, FlxRect* region) {
    result.type = FlxFrameType::EMPTY;
    result.set_frame(region);
    result.offset->set(0, 0);
}

// Undoes the stored turn, so a +90 frame is turned by -90 here. The region must be set, since its
// size and corner are read. Turned corners may arrive in reverse order, so the rectangle is
// rebuilt from their minimum and distance.
void FlxFrame::toBitmapSpace(FlxRect& i) {
    double x1 = i.x, y1 = i.y, x2 = i.x + i.width, y2 = i.y + i.height;
    matrix.identity();
    if (angle == -90) {
        matrix.rotateByPositive90();
        matrix.translate(frame->width, 0);
    } else if (angle == 90) {
        matrix.rotateByNegative90();
        matrix.translate(0, frame->height);
    }
    if (angle != 0) {
        const auto p1 = matrix.transformPoint(x1, y1);
        const auto p2 = matrix.transformPoint(x2, y2);
        x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    }
    i.set(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    i.offset(frame->x, frame->y);
}

Ref<FlxFrame> FlxFrame::subFrameTo(FlxRect* r, Ref<FlxFrame> reuse) {
    Ref<FlxFrame> result = resultFrame(std::move(reuse));
    result->sourceSize->set(r->width, r->height);
    if (type == FlxFrameType::EMPTY || !frame) {
        makeEmpty(*result, FlxRect::get(0, 0, 0, 0));
        return result;
    }
    // This is the area the stored pixels cover once upright. The requested rectangle is shifted by
    // the offset into the same space for the intersection.
    FlxRect* c = FlxRect::get(0, 0, displayedWidth(), displayedHeight());
    const double ox = std::max(offset->x, 0.0), oy = std::max(offset->y, 0.0);
    r->offset(-ox, -oy);
    FlxRect* i = c->intersection(r, FlxRect::get(0, 0, 0, 0));
    c->put();
    // The shift is undone before the new offset is computed, since that formula needs r in source
    // space.
    r->offset(ox, oy);
    if (i->width == 0 || i->height == 0) {
        i->set(0, 0, 0, 0);
        makeEmpty(*result, i);
        return result;
    }
    result->type = FlxFrameType::REGULAR;
    // The offset is measured from the corner of r. With 20x20 pixels at offset (5, 0) and r (0, 0,
    // 16, 16), the overlap is (0, 0, 11, 16) and the new offset is 0 - 0 + 5 = 5.
    result->offset->set(i->x - r->x + offset->x, i->y - r->y + offset->y);
    toBitmapSpace(*i);
    // The new frame adopts i, so it is not returned to the pool here. The matrices come last
    // because they are built from the region, angle and offset.
    result->set_frame(i);
    result->cacheFrameMatrix();
    return result;
}

Ref<FlxFrame> FlxFrame::setBorderTo(const FlxPoint* border, Ref<FlxFrame> reuse) {
    // The border is cut from both sides: a 32x32 image with border (1, 1) gives (1, 1, 30, 30).
    // subFrameTo does not keep the rectangle, so it can be released afterwards.
    FlxRect* r = FlxRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    Ref<FlxFrame> result = subFrameTo(r, std::move(reuse));
    result->name = name;
    r->put();
    return result;
}

// Unlike subFrameTo, this keeps the full source size, so the remaining pixels stay where they were
// in the image. With offset (5, 0), 20x20 pixels and r (10, 0, 8, 8), the overlap is (5, 0, 8, 8)
// and the new offset is (10, 0).
Ref<FlxFrame> FlxFrame::clipTo(FlxRect* r, Ref<FlxFrame> reuse) {
    Ref<FlxFrame> result = resultFrame(std::move(reuse));
    result->sourceSize->set(sourceSize->x, sourceSize->y);
    result->name = name;
    if (type == FlxFrameType::EMPTY || !frame) {
        makeEmpty(*result, FlxRect::get(0, 0, 0, 0));
        return result;
    }
    FlxRect* c = FlxRect::get(0, 0, displayedWidth(), displayedHeight());
    const double ox = offset->x, oy = offset->y;
    r->offset(-ox, -oy);
    FlxRect* i = c->intersection(r, FlxRect::get(0, 0, 0, 0));
    c->put();
    if (i->width == 0 || i->height == 0) {
        i->set(0, 0, 0, 0);
        makeEmpty(*result, i);
        r->offset(ox, oy);
        return result;
    }
    result->type = FlxFrameType::REGULAR;
    result->offset->set(i->x + ox, i->y + oy);
    toBitmapSpace(*i);
    result->set_frame(i);
    result->cacheFrameMatrix();
    r->offset(ox, oy);
    return result;
}

Ref<FlxFrame> FlxFrame::copyTo(Ref<FlxFrame> reuse) {
    Ref<FlxFrame> result = resultFrame(std::move(reuse));
    result->offset->set(offset->x, offset->y);
    result->flipX = flipX;
    result->flipY = flipY;
    result->sourceSize->set(sourceSize->x, sourceSize->y);
    // The copy gets its own rectangle. Each frame returns its region to the pool, so a shared one
    // would be released twice.
    result->set_frame(frame ? FlxRect::get(frame->x, frame->y, frame->width, frame->height) : nullptr);
    result->type = type;
    result->name = name;
    result->cacheFrameMatrix();
    return result;
}

// Also runs from the destructor, possibly after an explicit call, so each pooled pointer is
// replaced by what put returns instead of being left pointing at a released object.
void FlxFrame::destroy() {
    name.reset();
    parent = nullptr;
    sourceSize = FlxDestroyUtil::put(sourceSize);
    offset = FlxDestroyUtil::put(offset);
    frame = FlxDestroyUtil::put(frame);
    uv = FlxDestroyUtil::put(uv);
    blitMatrix.reset();
    tileMatrix.reset();
}

std::string FlxFrame::toString() const {
    return FlxStringUtil::getDebugString({name ? LabelValuePair("name", *name) : LabelValuePair("name", nullptr)});
}

int FlxFrame::sortByName(const FlxFrame* frame1, const FlxFrame* frame2, int prefixLength, int postfixLength) {
    auto number = [&](const FlxFrame* f) -> long long {
        if (!f || !f->name) return 0;
        const std::string& n = *f->name;
        const long long len = static_cast<long long>(n.size());
        long long a = std::clamp<long long>(prefixLength, 0, len);
        long long b = std::clamp<long long>(len - postfixLength, 0, len);
        // When prefix and postfix overlap in a short name the bounds cross, and swapping them
        // keeps the length from going negative. For "walk0012.png" with lengths 4 and 4, the
        // bounds are 4 and 8 and the text read is "0012".
        if (a > b) std::swap(a, b);
        return readInteger(std::string_view(n).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)))
            .value_or(0);
    };
    const long long diff = number(frame1) - number(frame2);
    // The difference is clamped, not cut to int, so a large gap keeps its sign.
    return static_cast<int>(std::clamp<long long>(diff, -2147483647LL - 1, 2147483647LL));
}

void FlxFrame::sort(std::vector<Ref<FlxFrame>>& frames, int prefixLength, int postfixLength) {
    // Names without a readable number count as 0, so they compare equal to each other and keep
    // their current order.
    std::stable_sort(frames.begin(), frames.end(), [&](const Ref<FlxFrame>& a, const Ref<FlxFrame>& b) {
        return sortByName(a.get(), b.get(), prefixLength, postfixLength) < 0;
    });
}

}  // namespace flx
