#include "engine/util/FlxSpriteUtil.h"

#include "engine/graphics/FlxSprite.h"

namespace flx {

FlxSprite* FlxSpriteUtil::fill(FlxSprite* sprite, FlxColor fillColor) {
    platform::BitmapData* pixels = sprite->get_pixels();
    if (!pixels) return sprite;
    pixels->fillRect(pixels->rect(), fillColor.value);
    if (pixels != sprite->framePixels.get()) sprite->dirty = true;
    return sprite;
}

}  // namespace flx
