/*
 * Decides whether sprites touch by looking at the alpha of their frame pixels, and builds walls
 * around a camera. The sprite test narrows in stages: positions on screen, boxes, the overlap of
 * the boxes, and last a scan of that overlap in both pictures. When either sprite is turned, both
 * boxes become squares centred on the origins and both pictures are redrawn into pooled bitmaps to
 * match. The intermediate points, boxes and matrices live in one shared scratch object, so a test
 * must finish before another starts.
 */
#include "engine/util/FlxCollision.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxBitmapDataPool.h"

namespace flx {

namespace {

// Values are left over from the previous test, so each must be set before it is read.
struct Scratch {
    FlxPoint pointA, pointB, centerA, centerB;
    FlxRect boundsA, boundsB, intersect;
    FlxMatrix matrixA, matrixB, testMatrix;
};

// Created on first use and kept until the process ends.
Scratch& scratch() {
    static Scratch* s = new Scratch();
    return *s;
}

// What one side of the test reads: a bitmap and the size of the picture in
// it (a pooled work bitmap may be larger than asked for; what lies beyond
// is not this test's).
struct Pixels {
    // Not owned: the sprite or the pooled copy must keep the bitmap alive while this is in use.
    const platform::BitmapData* bitmap = nullptr;
    int width = 0;
    int height = 0;

    // Outside the picture, or without a bitmap, the alpha is 0, so the scan needs no bounds checks
    // of its own. A tolerance of 0 or less accepts that 0 too.
    std::uint32_t alphaAt(int px, int py) const {
        if (!bitmap || px < 0 || py < 0 || px >= width || py >= height || px >= bitmap->width() ||
            py >= bitmap->height())
            return 0;
        return bitmap->data()[static_cast<std::size_t>(py) * static_cast<std::size_t>(bitmap->width()) +
                              static_cast<std::size_t>(px)] >>
               24;
    }
};

Pixels framePixelsOf(const FlxSprite* sprite) {
    const platform::BitmapData* b = sprite->framePixels.get();
    return {b, b ? b->width() : 0, b ? b->height() : 0};
}

// The sprite's frame turned about its origin into a pooled bitmap the size
// of its box.
Ref<platform::BitmapData> rotatedCopy(const FlxSprite* sprite, const FlxRect& bounds, FlxMatrix& matrix) {
    // The origin is moved to the zero point, turned there and then put at the middle of the box,
    // which is where boxOf assumes it to be. Changing one of the two means changing the other.
    matrix.identity();
    matrix.translate(-sprite->origin->x, -sprite->origin->y);
    matrix.rotate(sprite->angle * (std::numbers::pi / 180));
    matrix.translate(bounds.width / 2, bounds.height / 2);
    // The fill with 0 clears what an earlier user left in the area that will be read.
    Ref<platform::BitmapData> copy = FlxBitmapDataPool::get(static_cast<int>(std::floor(bounds.width)),
                                                            static_cast<int>(std::floor(bounds.height)), true, 0u);
    // A sprite without frame pixels gives a fully transparent copy.
    if (sprite->framePixels)
        copy->draw(*sprite->framePixels, &matrix, nullptr, platform::BlendMode::NORMAL, nullptr, false);
    return copy;
}

void screenPosition(const FlxSprite* sprite, const FlxCamera* camera, FlxPoint& point) {
    const double scrollX = camera ? camera->scroll.x : 0;
    const double scrollY = camera ? camera->scroll.y : 0;
    // Only the scroll part is cut to whole pixels. At x 100 with scroll 25.5, factor 0.5 and
    // offset 3 the result is 100 - 12 - 3 = 85.
    point.set(sprite->x - toInt32(scrollX * sprite->scrollFactor->x) - sprite->offset->x,
              sprite->y - toInt32(scrollY * sprite->scrollFactor->y) - sprite->offset->y);
}

void boxOf(const FlxSprite* sprite, const FlxPoint& position, bool considerRotation, FlxPoint& center,
           FlxRect& bounds) {
    if (considerRotation) {
        center.set(sprite->origin->x, sprite->origin->y);
        // The distance from the origin to the frame's top-left corner is the radius of the circle
        // that corner travels. Origin (3, 4) gives 5, so at position (10, 20) the box is at (8,
        // 19) with side 10. The centre is not set in the unturned case.
        const double r = std::sqrt(center.x * center.x + center.y * center.y);
        bounds.set(position.x + center.x - r, position.y + center.y - r, 2 * r, 2 * r);
    } else {
        bounds.set(position.x, position.y, sprite->frameWidth, sprite->frameHeight);
    }
}

}  // namespace

// Cheap steps come first, and painting the frames waits until the boxes overlap by a pixel or
// more.
bool FlxCollision::pixelPerfectCheck(FlxSprite* contact, FlxSprite* target, int alphaTolerance, FlxCamera* camera) {
    Scratch& s = scratch();
    // A NaN angle counts as turned.
    const bool considerRotation = contact->angle != 0 || target->angle != 0;
    if (!camera) camera = FlxG::camera;
    screenPosition(contact, camera, s.pointA);
    screenPosition(target, camera, s.pointB);
    boxOf(contact, s.pointA, considerRotation, s.centerA, s.boundsA);
    boxOf(target, s.pointB, considerRotation, s.centerB, s.boundsB);

    s.intersect.set(0, 0, 0, 0);
    s.boundsA.intersection(&s.boundsB, &s.intersect);
    // Below a pixel (or not a number): no pixel work at all.
    if (!(s.intersect.width >= 1 && s.intersect.height >= 1)) return false;

    s.matrixA.identity();
    // Holds minus the overlap's offset inside the box: a box at 10 and an overlap at 14 give -4,
    // which is negated again below to start reading at column 4.
    s.matrixA.translate(-(s.intersect.x - s.boundsA.x), -(s.intersect.y - s.boundsA.y));
    s.matrixB.identity();
    s.matrixB.translate(-(s.intersect.x - s.boundsB.x), -(s.intersect.y - s.boundsB.y));

    // Both frames must be painted before framePixels is read below.
    contact->drawFrame();
    target->drawFrame();

    // Fractions are dropped, so an overlap 7.9 wide is scanned as 7 columns.
    const int overlapWidth = toInt32(s.intersect.width);
    const int overlapHeight = toInt32(s.intersect.height);

    Pixels a = framePixelsOf(contact);
    Pixels b = framePixelsOf(target);
    // The work bitmaps go back to the pool however the test ends.
    struct Rotated {
        Ref<platform::BitmapData> a, b;
        // Either may be null here, when nothing was turned or when making a copy failed with an
        // exception.
        ~Rotated() {
            if (a) FlxBitmapDataPool::put(a);
            if (b) FlxBitmapDataPool::put(b);
        }
    } rotated;
    if (considerRotation) {
        // An unturned sprite is copied as well, since its box is now the square around its origin
        // and its plain frame would not line up with it. The shared matrix can serve both because
        // rotatedCopy resets it.
        rotated.a = rotatedCopy(contact, s.boundsA, s.testMatrix);
        rotated.b = rotatedCopy(target, s.boundsB, s.testMatrix);
        // The size asked for is used, not the bitmap's own, since the pool may return a larger one
        // with old pixels beyond the filled area.
        a = {rotated.a.get(), static_cast<int>(std::floor(s.boundsA.width)),
             static_cast<int>(std::floor(s.boundsA.height))};
        b = {rotated.b.get(), static_cast<int>(std::floor(s.boundsB.width)),
             static_cast<int>(std::floor(s.boundsB.height))};
    }

    // The overlap's top-left in each picture.
    const int ax = toInt32(-s.matrixA.tx), ay = toInt32(-s.matrixA.ty);
    const int bx = toInt32(-s.matrixB.tx), by = toInt32(-s.matrixB.ty);
    // A signed 64-bit type keeps a negative tolerance negative; compared as an unsigned 32-bit
    // value it would become huge.
    const auto tolerance = static_cast<std::int64_t>(alphaTolerance);
    // The even-numbered pixels of the overlap (counted row by row) first,
    // then the odd ones; the first pixel solid in both ends the scan.
    for (int parity = 0; parity < 2; ++parity) {
        for (int row = 0; row < overlapHeight; ++row) {
            const long long rowStart = static_cast<long long>(row) * overlapWidth;
            // The start column makes row start plus column match the parity: with width 3, row 1
            // starts at index 3, so the even pass begins at column 1, index 4.
            for (int column = static_cast<int>((parity + rowStart) & 1); column < overlapWidth; column += 2) {
                if (a.alphaAt(ax + column, ay + row) >= tolerance && b.alphaAt(bx + column, by + row) >= tolerance)
                    return true;
            }
        }
    }
    return false;
}

bool FlxCollision::pixelPerfectPointCheck(int pointX, int pointY, FlxSprite* target, int alphaTolerance) {
    // The position is rounded down and the size truncated, so the box lies on whole pixels.
    if (!FlxMath::pointInCoordinates(pointX, pointY, std::floor(target->x), std::floor(target->y),
                                     toInt32(target->get_width()), toInt32(target->get_height())))
        return false;
    // In this mode the frame is painted here, before its pixels are read; otherwise framePixels is
    // used as it stands.
    if (FlxG::renderTile) target->drawFrame();
    const platform::BitmapData* pixels = target->framePixels.get();
    const std::uint32_t color =
        pixels ? pixels->getPixel32(static_cast<int>(std::floor(pointX - target->x)),
                                    static_cast<int>(std::floor(pointY - target->y)))
               : 0u;
    std::int64_t alpha = color >> 24;
    // A pixel of alpha 200 in a sprite with alpha 0.5 counts as 100. Without frame pixels the
    // alpha is 0.
    if (FlxG::renderTile) alpha = toInt32(static_cast<double>(alpha) * target->alpha);
    return alpha >= alphaTolerance;
}

Ref<FlxTypedGroup<FlxTileblock>> FlxCollision::createCameraWall(FlxCamera* camera, bool placeOutside,
                                                                  int thickness, bool adjustWorldBounds) {
    const double x = camera->x, y = camera->y;
    const int width = camera->width, height = camera->height;
    const int t = thickness;
    // Rounds down before converting, so a fractional negative position moves outward: -0.5 becomes
    // -1, where plain truncation would give 0.
    auto block = [](double bx, double by, double bw, double bh) {
        return make<FlxTileblock>(toInt32(std::floor(bx)), toInt32(std::floor(by)), toInt32(std::floor(bw)),
                                  toInt32(std::floor(bh)));
    };
    Ref<FlxTileblock> left, right, top, bottom;
    if (placeOutside) {
        left = block(x - t, y + t, t, height - 2 * t);
        right = block(x + width, y + t, t, height - 2 * t);
        top = block(x - t, y - t, width + 2 * t, t);
        bottom = block(x - t, y + height, width + 2 * t, t);
        // The bounds take in the walls' own thickness as well as the camera's rectangle.
        if (adjustWorldBounds) FlxG::worldBounds->set(x - t, y - t, width + 2 * t, height + 2 * t);
    } else {
        // The side walls fit between the top and bottom ones without overlapping: for a view 480
        // high and thickness 10 they run from 10 to 470.
        left = block(x, y + t, t, height - 2 * t);
        right = block(x + width - t, y + t, t, height - 2 * t);
        top = block(x, y, width, t);
        bottom = block(x, y + height - t, width, t);
        if (adjustWorldBounds) FlxG::worldBounds->set(x, y, width, height);
    }
    auto walls = make<FlxTypedGroup<FlxTileblock>>();
    walls->add(left);
    walls->add(right);
    walls->add(top);
    walls->add(bottom);
    return walls;
}

}  // namespace flx
