/*
 * Works on bitmaps pixel by pixel or in whole rectangle copies: it blends and compares them,
 * recolours them, and lays out sheets of padded or rotated cells. The blending and comparing loops
 * unpack a pixel into four channels, do integer or double arithmetic, clamp the results and pack
 * them again. The sheet builders compute their size in 64 bits, pass it through checkBitmapSize
 * and only then narrow it to int and allocate. addSpacesAndBorders places the frames first and
 * then hands its new bitmap to copyBorderPixels, which needs them in place. The one piece of
 * shared state is the rotation matrix, reset for every cell.
 */
#include "engine/util/FlxBitmapDataUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

using platform::BitmapData;
using platform::Point;
using platform::Rectangle;

namespace {

// Scratch of generateRotations, reused from call to call.
FlxMatrix gRotationMatrix;

int truncated(double v) { return saturatingToInt32(v); }
// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
int rounded(double v) { return saturatingToInt32(std::floor(v + 0.5)); }

// The shift picks the channel: 24 for alpha, 16 for red, 8 for green, 0 for blue.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Clamping comes before the shift because a value outside 0 to 255 would spill into the
// neighbouring channels once the parts are joined with OR. Merge multipliers below 0 or above 256
// can produce such values.
std::uint32_t clampedChannel(int value, int shift) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
}

// A float size of a bitmap to be made: negative or non-finite sizes (from
// odd spacing or an empty region) become 0 rather than an error, sizes past
// the 64-bit range saturate so the cap check names them.
std::int64_t sideOf(double v) {
    // Written as a negated test so that NaN, which fails every comparison, also ends as 0.
    if (!(v > 0)) return 0;
    // The limit lies just under 2^63 (about 9.22e18); casting a double beyond the 64-bit range
    // would be undefined.
    if (v >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(v);
}

}  // namespace

// A side of 0 passes. Callers run this before narrowing their 64-bit sizes to int, so the
// narrowing loses nothing.
void FlxBitmapDataUtil::checkBitmapSize(const char* operation, std::int64_t width, std::int64_t height) {
    if (width >= 0 && height >= 0 && width <= BitmapData::kMaxSide && height <= BitmapData::kMaxSide) return;
    throw FlxException(std::string(operation) + ": a " + std::to_string(width) + " x " + std::to_string(height) +
                       " bitmap exceeds the largest side of " + std::to_string(BitmapData::kMaxSide) + " pixels");
}

int FlxBitmapDataUtil::mergeColorComponent(int source, int dest, int multiplier) {
    // Computed in double so that a large multiplier cannot overflow an int. With multiplier 64,
    // source 200 and dest 100 the result is (12800 + 19200) / 256 = 125.
    const double value = (static_cast<double>(multiplier) * source + (256.0 - multiplier) * dest) / 256.0;
    return saturatingToInt32(value);
}

// For two channel values the result stays within 0 to 255, a difference modulo 256: 10 against 20
// gives -10 + 256 = 246. The order of the arguments therefore matters.
int FlxBitmapDataUtil::getDiff(int value1, int value2) {
    const int diff = value1 - value2;
    return diff < 0 ? diff + 256 : diff;
}

void FlxBitmapDataUtil::merge(const BitmapData& source, Rectangle& sourceRect, BitmapData& dest, Point& destPoint,
                              int redMultiplier, int greenMultiplier, int blueMultiplier, int alphaMultiplier) {
    const double sourceWidth = source.width(), sourceHeight = source.height();
    const double destWidth = dest.width(), destHeight = dest.height();
    // Rectangles that miss the source, or points past dest's right or bottom edge, return here
    // with the caller's objects still untouched.
    if (destPoint.x >= destWidth || destPoint.y >= destHeight || sourceRect.x >= sourceWidth ||
        sourceRect.y >= sourceHeight || sourceRect.x + sourceRect.width <= 0 || sourceRect.y + sourceRect.height <= 0)
        return;

    // The clipping is done on the caller's objects: they learn what was merged.
    while (sourceRect.x + sourceRect.width > sourceWidth || sourceRect.y + sourceRect.height > sourceHeight ||
           sourceRect.x < 0 || sourceRect.y < 0 || destPoint.x < 0 || destPoint.y < 0) {
        // The right and bottom edges are trimmed first. The later left and top steps add to x
        // exactly what they take from the width, so the edge set here stays where it is.
        if (sourceRect.x + sourceRect.width > sourceWidth) sourceRect.width = sourceWidth - sourceRect.x;
        if (sourceRect.y + sourceRect.height > sourceHeight) sourceRect.height = sourceHeight - sourceRect.y;
        if (sourceRect.x < 0) {
            // Dropping columns left of the source moves the landing point right by the same
            // amount, so the remaining pixels still land where they would have.
            destPoint.x -= sourceRect.x;
            sourceRect.width += sourceRect.x;
            sourceRect.x = 0;
        }
        if (sourceRect.y < 0) {
            destPoint.y -= sourceRect.y;
            sourceRect.height += sourceRect.y;
            sourceRect.y = 0;
        }
        // The shifts above can push the point past dest's far edge. The caller's rectangle and
        // point then keep the adjustments made so far, although nothing is drawn.
        if (destPoint.x >= destWidth || destPoint.y >= destHeight) return;
        if (destPoint.x < 0) {
            // A negative landing point skips that many source columns. Source x -2, width 6 and
            // dest x -5 first become 0, 4 and -3, and then 3, 1 and 0: one column is left to
            // blend.
            sourceRect.x -= destPoint.x;
            sourceRect.width += destPoint.x;
            destPoint.x = 0;
        }
        if (destPoint.y < 0) {
            sourceRect.y -= destPoint.y;
            sourceRect.height += destPoint.y;
            destPoint.y = 0;
        }
    }
    // Clipping can leave a negative size, for example width 4 at dest x -6 gives -2. The negated
    // form stops NaN as well.
    if (!(sourceRect.width > 0) || !(sourceRect.height > 0)) return;

    // Rounding waits until the clipping is done, so fractional positions are clipped exactly and
    // become whole pixels once.
    const int sx = rounded(sourceRect.x), sy = rounded(sourceRect.y);
    const int width = rounded(sourceRect.width), height = rounded(sourceRect.height);
    const int dx = rounded(destPoint.x), dy = rounded(destPoint.y);
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const std::uint32_t s = source.getPixel32(sx + i, sy + j);
            const std::uint32_t d = dest.getPixel32(dx + i, dy + j);
            // Alpha is blended like the other channels with its own multiplier; it does not weight
            // the colours.
            const std::uint32_t merged =
                clampedChannel(mergeColorComponent(channel(s, 24), channel(d, 24), alphaMultiplier), 24) |
                clampedChannel(mergeColorComponent(channel(s, 16), channel(d, 16), redMultiplier), 16) |
                clampedChannel(mergeColorComponent(channel(s, 8), channel(d, 8), greenMultiplier), 8) |
                clampedChannel(mergeColorComponent(channel(s, 0), channel(d, 0), blueMultiplier), 0);
            // Pixels past dest's right or bottom edge are dropped by setPixel32.
            dest.setPixel32(dx + i, dy + j, merged);
        }
    }
}

// The width is tested before the height, so bitmaps that differ in both give -3.
FlxBitmapDataUtil::Comparison FlxBitmapDataUtil::compare(const BitmapData& bitmap1, const BitmapData& bitmap2) {
    if (&bitmap1 == &bitmap2) return 0;
    if (bitmap1.width() != bitmap2.width()) return -3;
    if (bitmap1.height() != bitmap2.height()) return -4;

    const int width = bitmap1.width(), height = bitmap1.height();
    // It starts out transparent, which is already the answer for equal pixels, so the loop can
    // skip them.
    auto result = make<BitmapData>(width, height, true, 0u);
    bool different = false;
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            const std::uint32_t p1 = bitmap1.getPixel32(i, j);
            const std::uint32_t p2 = bitmap2.getPixel32(i, j);
            if (p1 == p2) continue;
            different = true;
            // A colour difference takes precedence, and an alpha difference at the same pixel is
            // then not recorded. 0xFF102030 against 0xFF201030 gives red 240, green 16 and blue 0,
            // stored as 0xFFF01000.
            if ((p1 & 0x00FFFFFFu) != (p2 & 0x00FFFFFFu)) {
                result->setPixel32(i, j,
                                   0xFF000000u | clampedChannel(getDiff(channel(p1, 16), channel(p2, 16)), 16) |
                                       clampedChannel(getDiff(channel(p1, 8), channel(p2, 8)), 8) |
                                       clampedChannel(getDiff(channel(p1, 0), channel(p2, 0)), 0));
            } else {
                // Alpha 0x80 against 0xFF gives 128 - 255 + 256 = 129, stored as 0x81FFFFFF.
                result->setPixel32(i, j, 0x00FFFFFFu | clampedChannel(getDiff(channel(p1, 24), channel(p2, 24)), 24));
            }
        }
    }
    if (!different) return 0;
    return result;
}

// The match is on the full 32-bit value, so a pixel of the same colour but another alpha is left
// alone.
std::optional<std::vector<FlxPoint*>> FlxBitmapDataUtil::replaceColor(BitmapData& bitmap, std::uint32_t color,
                                                                     std::uint32_t newColor, bool fetchPositions,
                                                                     const FlxRect* rect) {
    std::optional<std::vector<FlxPoint*>> positions;
    // Created up front so that a request for positions gets an empty list, not null, when nothing
    // matches.
    if (fetchPositions) positions.emplace();

    int startX = 0, startY = 0, columns = bitmap.width(), rows = bitmap.height();
    if (rect) {
        startX = truncated(rect->x);
        startY = truncated(rect->y);
        columns = truncated(rect->width);
        rows = truncated(rect->height);
    }
    columns = std::min(columns, bitmap.width());
    rows = std::min(rows, bitmap.height());

    bool changed = false;
    for (int row = 0; row < rows; ++row) {
        // Added in 64 bits because a start saturated at the int limit would overflow with the row
        // added.
        const long long y = static_cast<long long>(startY) + row;
        // A rectangle reaching past the bitmap reads 0 there, which would
        // "match" a transparent colour that no write can change.
        if (y < 0 || y >= bitmap.height()) continue;
        for (int column = 0; column < columns; ++column) {
            const long long x = static_cast<long long>(startX) + column;
            if (x < 0 || x >= bitmap.width()) continue;
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            if (bitmap.getPixel32(px, py) != color) continue;
            bitmap.setPixel32(px, py, newColor);
            // A match counts as a change even when newColor equals color.
            changed = true;
            // Positions are in bitmap coordinates, not relative to the rectangle, and come row by
            // row.
            if (fetchPositions) positions->push_back(FlxPoint::get(px, py));
        }
    }
    // Without requested positions, an empty list is the signal that something changed.
    if (changed && !positions) positions.emplace();
    return positions;
}

double FlxBitmapDataUtil::getMemorySize(const BitmapData& bitmap) {
    return getMemorySize(bitmap.width(), bitmap.height());
}

// A 1920 x 1080 bitmap gives 8294400.
double FlxBitmapDataUtil::getMemorySize(std::int64_t width, std::int64_t height) {
    return static_cast<double>(width * height * 4);
}

BitmapData& FlxBitmapDataUtil::copyBorderPixels(BitmapData& frameBitmap, int frameWidth, int frameHeight, int spaceX,
                                                int spaceY, int borderX, int borderY, int horizontalFrames,
                                                int verticalFrames) {
    // One whole-height column (then one whole-width row) per border pixel:
    // a rectangle copy, not per-pixel work.
    Rectangle rect(0, 0, 1, frameBitmap.height());
    Point point;
    // The distance from one frame's start to the next. With frameWidth 16, borderX 1 and spaceX 2
    // it is 20, so frame 1 starts at 21, its left border is column 20, its last column 36 and its
    // right border 37.
    const double cellWidth = static_cast<double>(frameWidth) + 2.0 * borderX + spaceX;
    for (int i = 0; i < horizontalFrames; ++i) {
        rect.x = i * cellWidth + borderX;
        for (int j = 0; j < borderX; ++j) {
            // The source stays on the frame's edge column while the target steps outward, so the
            // two never overlap.
            point.setTo(rect.x - j - 1, 0);
            frameBitmap.copyPixels(frameBitmap, rect, point);
        }
        // From the first column of the frame to its last, for the right-hand border.
        rect.x += frameWidth - 1;
        for (int j = 0; j < borderX; ++j) {
            point.setTo(rect.x + j + 1, 0);
            frameBitmap.copyPixels(frameBitmap, rect, point);
        }
    }

    point.setTo(0, 0);
    // The rows span the whole bitmap, so they pick up the border columns filled above and carry
    // them into the corners.
    rect.setTo(0, 0, frameBitmap.width(), 1);
    const double cellHeight = static_cast<double>(frameHeight) + 2.0 * borderY + spaceY;
    for (int i = 0; i < verticalFrames; ++i) {
        rect.y = i * cellHeight + borderY;
        for (int j = 0; j < borderY; ++j) {
            point.setTo(0, rect.y - j - 1);
            frameBitmap.copyPixels(frameBitmap, rect, point);
        }
        rect.y += frameHeight - 1;
        for (int j = 0; j < borderY; ++j) {
            point.setTo(0, rect.y + j + 1);
            frameBitmap.copyPixels(frameBitmap, rect, point);
        }
    }
    return frameBitmap;
}

Ref<BitmapData> FlxBitmapDataUtil::addSpacesAndBorders(const BitmapData& bitmap, const FlxPoint* frameSize,
                                                       const FlxPoint* spacing, const FlxPoint* border,
                                                       const FlxRect* region) {
    double rx = 0, ry = 0, rw = bitmap.width(), rh = bitmap.height();
    if (region) rx = region->x, ry = region->y, rw = region->width, rh = region->height;

    // Without a frame size the frame equals the truncated region, which normally gives one frame
    // in that direction.
    const int frameWidth = frameSize ? truncated(frameSize->x) : truncated(rw);
    const int frameHeight = frameSize ? truncated(frameSize->y) : truncated(rh);
    // A frame side of 0 cuts no frame (the quotient would be a division by 0).
    const int horizontalFrames = frameWidth > 0 ? truncated(rw / frameWidth) : 0;
    // Partial frames at the end are not counted: a region 50 high with frames of 16 gives 3.
    const int verticalFrames = frameHeight > 0 ? truncated(rh / frameHeight) : 0;

    const int spaceX = spacing ? truncated(spacing->x) : 0, spaceY = spacing ? truncated(spacing->y) : 0;
    const int borderX = border ? truncated(border->x) : 0, borderY = border ? truncated(border->y) : 0;

    // One gap fewer than there are frames, and two borders per frame: 64 wide in frames of 16 with
    // spacing 2 and border 1 gives 64 + 6 + 8 = 78. Since the region's own width is the base, a
    // remainder that fills no frame stays as transparent columns at the right.
    const std::int64_t width = sideOf(rw + static_cast<double>(horizontalFrames - 1) * spaceX +
                                      static_cast<double>(horizontalFrames) * 2.0 * borderX);
    const std::int64_t height = sideOf(rh + static_cast<double>(verticalFrames - 1) * spaceY +
                                       static_cast<double>(verticalFrames) * 2.0 * borderY);
    checkBitmapSize("addSpacesAndBorders", width, height);

    auto result = make<BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0u);
    Rectangle from;
    Point to;
    for (int i = 0; i < horizontalFrames; ++i) {
        for (int j = 0; j < verticalFrames; ++j) {
            // Frames are read edge to edge from the region's corner; the spacing and borders exist
            // only in the target position, which starts one border in.
            from.setTo(rx + static_cast<double>(i) * frameWidth, ry + static_cast<double>(j) * frameHeight,
                       frameWidth, frameHeight);
            to.setTo(static_cast<double>(i) * (frameWidth + spaceX + 2.0 * borderX) + borderX,
                     static_cast<double>(j) * (frameHeight + spaceY + 2.0 * borderY) + borderY);
            result->copyPixels(bitmap, from, to);
        }
    }
    // This has to follow the copying of all frames, because it repeats whole columns and rows of
    // what is already in the bitmap.
    copyBorderPixels(*result, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY, horizontalFrames,
                     verticalFrames);
    return result;
}

Ref<BitmapData> FlxBitmapDataUtil::generateRotations(const BitmapData& brush, int frames, bool antiAliasing,
                                                     bool autoBuffer) {
    // Zero frames would give zero rows and a division by zero below.
    if (frames < 1)
        throw FlxException("generateRotations: " + std::to_string(frames) + " frames; at least 1 is needed");

    // Cells are square, so the longer side fits whichever way the brush is turned by a quarter.
    std::int64_t size = std::max(brush.width(), brush.height());
    // A square's diagonal is about 1.41 times its side, so this leaves room for turned corners.
    // Drawing is not clipped to a cell, so without the buffer corners can reach into neighbouring
    // cells.
    if (autoBuffer) size = static_cast<std::int64_t>(static_cast<double>(size) * 1.5);
    // For 10 frames this gives 3 rows and 4 columns, thus 12 cells at steps of 36 degrees, the
    // last two at 360 and 396.
    const int rows = static_cast<int>(std::sqrt(static_cast<double>(frames)));
    const int columns = static_cast<int>(std::ceil(static_cast<double>(frames) / rows));
    const double step = 360.0 / frames;
    checkBitmapSize("generateRotations", size * columns, size * rows);

    auto result = make<BitmapData>(static_cast<int>(size * columns), static_cast<int>(size * rows), true, 0u);
    // Both half sizes and the cell centre are cut to whole pixels, so an unturned brush lands on
    // the pixel grid: a brush 5 wide moves by -2 and back by 2.
    const double halfWidth = static_cast<int>(brush.width() * 0.5);
    const double halfHeight = static_cast<int>(brush.height() * 0.5);
    const double centre = static_cast<std::int64_t>(static_cast<double>(size) * 0.5);
    double angle = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The order matters: the brush's middle goes to the zero point, is turned there, and
            // then moves to the cell's centre. Without the reset the previous cell's transform
            // would still be applied.
            gRotationMatrix.identity();
            gRotationMatrix.translate(-halfWidth, -halfHeight);
            gRotationMatrix.rotate(angle * std::numbers::pi / 180.0);
            gRotationMatrix.translate(static_cast<double>(c * size) + centre, static_cast<double>(r * size) + centre);
            result->draw(brush, &gRotationMatrix, nullptr, platform::BlendMode::NORMAL, nullptr, antiAliasing);
            angle += step;
        }
    }
    return result;
}

}  // namespace flx
