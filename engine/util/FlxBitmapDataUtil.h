#pragma once
// Pixel-level helpers on display-list bitmaps: weighted blending, comparing,
// colour replacement, memory estimates, padding a sheet of equal frames with
// spacing and repeated edge pixels, and baking a sheet of rotated copies.
//
// Every bitmap made here has its size computed in 64 bits and checked
// against platform::BitmapData::kMaxSide first: past it the helper throws
// FlxException naming the operation and the size, before anything is
// allocated or changed.
//
// Main thread only: generateRotations reuses one scratch matrix.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxPoint;
class FlxRect;

class FlxBitmapDataUtil {
public:
    FlxBitmapDataUtil() = delete;

    // Blends the source rectangle into dest at destPoint, channel by channel
    // (mergeColorComponent with that channel's multiplier, 256 = source).
    // Clipping to the source and to dest's top and left edges adjusts the
    // caller's rectangle and point in place.
    static void merge(const platform::BitmapData& source, platform::Rectangle& sourceRect, platform::BitmapData& dest,
                      platform::Point& destPoint, int redMultiplier, int greenMultiplier, int blueMultiplier,
                      int alphaMultiplier);
    // (multiplier × source + (256 − multiplier) × dest) / 256, truncated.
    static int mergeColorComponent(int source, int dest, int multiplier);

    // 0 (the same object, or all pixels equal), -3 (widths differ), -4
    // (heights differ), or a new bitmap of the differences: opaque getDiff
    // colours where the colours differ, white with the alpha difference
    // where only alpha does, transparent where the pixels are equal.
    using Comparison = std::variant<int, Ref<platform::BitmapData>>;
    static Comparison compare(const platform::BitmapData& bitmap1, const platform::BitmapData& bitmap2);
    // value1 − value2, plus 256 when negative.
    static int getDiff(int value1, int value2);

    // Sets every pixel equal to `color` within the rectangle (the whole
    // bitmap without one) to `newColor`. With fetchPositions the list holds a
    // pooled point per changed pixel (the caller's to put back). Null
    // exactly when nothing changed and no positions were asked for.
    static std::optional<std::vector<FlxPoint*>> replaceColor(platform::BitmapData& bitmap, std::uint32_t color,
                                                              std::uint32_t newColor, bool fetchPositions = false,
                                                              const FlxRect* rect = nullptr);

    // width × height × 4 bytes, the product taken in 64 bits.
    static double getMemorySize(const platform::BitmapData& bitmap);
    static double getMemorySize(std::int64_t width, std::int64_t height);

    // Fills the borders around each of the horizontalFrames × verticalFrames
    // frames by repeating the frame's edge columns, then its edge rows (so the
    // corners get the corner pixels). Changes the bitmap in place.
    static platform::BitmapData& copyBorderPixels(platform::BitmapData& frameBitmap, int frameWidth, int frameHeight,
                                                  int spaceX, int spaceY, int borderX, int borderY,
                                                  int horizontalFrames, int verticalFrames);
    // A new bitmap of the region's frames (frameSize each; the whole region
    // as one frame without it) set apart by the spacing, each inside a
    // border of its own repeated edge pixels. The arguments are only read.
    static Ref<platform::BitmapData> addSpacesAndBorders(const platform::BitmapData& bitmap,
                                                         const FlxPoint* frameSize = nullptr,
                                                         const FlxPoint* spacing = nullptr,
                                                         const FlxPoint* border = nullptr,
                                                         const FlxRect* region = nullptr);
    // A new sheet of `frames` cells in rows of ⌈frames / ⌊√frames⌋⌉: cell k
    // holds the brush turned k × 360 / frames degrees (clockwise) about its
    // centre. Cells past `frames` go on past 360 degrees. A cell is the
    // brush's larger side, 1.5 times that with autoBuffer. Throws for fewer
    // than one frame.
    static Ref<platform::BitmapData> generateRotations(const platform::BitmapData& brush, int frames = 16,
                                                       bool antiAliasing = false, bool autoBuffer = false);

    // Throws FlxException("<operation>: a <w> x <h> bitmap exceeds ...") when
    // either side is negative or above BitmapData::kMaxSide.
    static void checkBitmapSize(const char* operation, std::int64_t width, std::int64_t height);
};

}  // namespace flx
