#pragma once
// Static helpers around sprites. So far: filling a sprite's graphic bitmap
// with one colour.
//
// Main thread only.
#include "engine/util/FlxColor.h"

namespace flx {

class FlxSprite;

class FlxSpriteUtil {
public:
    FlxSpriteUtil() = delete;

    // Replaces every pixel of the sprite's graphic bitmap with the full ARGB
    // colour (alpha included) and marks the sprite dirty when its prepared
    // pixels are another bitmap. Every sprite sharing the graphic changes.
    // A sprite without a graphic is left alone. Returns the sprite.
    static FlxSprite* fill(FlxSprite* sprite, FlxColor fillColor);
};

}  // namespace flx
