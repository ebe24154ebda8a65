#pragma once
// Linear colour gradients, rendered by the display layer's gradient fill:
// as a fill description, a new bitmap, a new sprite, a list of row colours,
// or painted over an existing bitmap or sprite. Rotation is in degrees: 0 runs from
// the first colour at the left to the last at the right, 90 top to bottom,
// 180 right to left, 270 bottom to top. The chunk size is the height of one
// band of equal colour (1 is smooth); banding acts on rows only.
//
// Every call makes fresh bitmaps; none of this belongs on a per-frame path.
#include <vector>

#include "engine/util/FlxColor.h"
#include "engine/util/GradientMatrix.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxSprite;

class FlxGradient {
public:
    FlxGradient() = delete;

    static GradientMatrix createGradientMatrix(int width, int height, const std::vector<FlxColor>& colors,
                                               int chunkSize = 1, int rotation = 90);
    // Sizes of 0 or less are 1; so is a chunk size below 1. Without colours
    // the bitmap stays transparent.
    static Ref<platform::BitmapData> createGradientBitmapData(int width, int height,
                                                              const std::vector<FlxColor>& colors, int chunkSize = 1,
                                                              int rotation = 90, bool interpolate = true);
    static Ref<FlxSprite> createGradientFlxSprite(int width, int height, const std::vector<FlxColor>& colors,
                                                  int chunkSize = 1, int rotation = 90, bool interpolate = true);
    // One colour per row: the leftmost pixel of each row, top to bottom.
    static std::vector<FlxColor> createGradientArray(int width, int height, const std::vector<FlxColor>& colors,
                                                     int chunkSize = 1, int rotation = 90, bool interpolate = true);
    // Composites the gradient (alpha merged) over dest at (destX, destY),
    // no larger than dest itself; returns dest.
    static platform::BitmapData* overlayGradientOnBitmapData(platform::BitmapData* dest, int width, int height,
                                                             const std::vector<FlxColor>& colors, int destX = 0,
                                                             int destY = 0, int chunkSize = 1, int rotation = 90,
                                                             bool interpolate = true);
    // Stamps a gradient sprite, no larger than dest's hitbox, over dest's
    // graphic at (destX, destY); returns dest.
    static FlxSprite* overlayGradientOnFlxSprite(FlxSprite* dest, int width, int height,
                                                 const std::vector<FlxColor>& colors, int destX = 0, int destY = 0,
                                                 int chunkSize = 1, int rotation = 90, bool interpolate = true);
};

}  // namespace flx
