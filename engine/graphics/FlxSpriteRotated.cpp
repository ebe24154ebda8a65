// FlxSprite's pre-rotated loaders: a sheet of turned copies baked once, so
// that a turning sprite draws an upright quad of the nearest baked angle.
#include <algorithm>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/graphics/ProvisionalGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxBitmapDataUtil.h"
#include "engine/util/FlxException.h"

namespace flx {

FlxSprite* FlxSprite::loadRotatedGraphic(const FlxGraphicAsset& source, int rotations, int frameIndex,
                                         bool antialiasing_, bool autoBuffer, const Key& key) {
    ProvisionalGraphic brushGraphic(source, false, key);
    const Ref<FlxGraphic>& bg = brushGraphic.graphic();
    if (!bg || !bg->bitmap) return this;
    // No angle step follows from 0 rotations; the prerotated animation
    // refuses it the same way. Tested before anything is baked.
    if (rotations == 0) throw FlxException("Mod by 0 Error.");

    Ref<platform::BitmapData> brush = bg->bitmap;
    std::string k = bg->key.value_or("");
    if (frameIndex >= 0) {
        // A horizontal strip of square tiles as tall as the image. One
        // narrower than tall (or empty) holds no tile to take the index modulo.
        const int side = brush->height();
        const int tiles = side > 0 ? brush->width() / side : 0;
        if (tiles == 0) throw FlxException("Mod by 0 Error.");
        if (tiles <= frameIndex) frameIndex %= tiles;
        k += ":" + std::to_string(frameIndex);
        auto tile = make<platform::BitmapData>(side, side, true, 0u);
        const platform::Rectangle from(static_cast<double>(side) * frameIndex, 0, side, side);
        tile->copyPixels(*brush, from, _flashPointZero);
        brush = tile;
    }
    k += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");

    Ref<FlxGraphic> rotated(FlxG::bitmap->get(k));
    if (!rotated)
        rotated = FlxGraphic::fromBitmapData(
            FlxBitmapDataUtil::generateRotations(*brush, rotations, antialiasing_, autoBuffer), false, k);
    int cell = std::max(brush->width(), brush->height());
    if (autoBuffer) cell = static_cast<int>(cell * 1.5);
    Ref<FlxTileFrames> frames_ = FlxTileFrames::fromGraphic(rotated, FlxPoint::get(cell, cell));
    brushGraphic.keep();

    set_frames(frames_);
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets(false);
    }
    bakedRotationAngle = 360.0 / rotations;
    if (animation) animation->createPrerotated();
    return this;
}

FlxSprite* FlxSprite::loadRotatedFrame(FlxFrame* source, int rotations, bool antialiasing_, bool autoBuffer) {
    if (!source) return this;
    std::string k = source->parent && source->parent->key ? *source->parent->key : std::string();
    k += ":";
    if (source->name)
        k += *source->name;
    else if (source->frame)
        k += source->frame->toString();

    Ref<FlxGraphic> painted(FlxG::bitmap->get(k));
    const bool made = !painted;
    if (made) painted = FlxGraphic::fromBitmapData(source->paint(), false, k);
    try {
        return loadRotatedGraphic(painted, rotations, -1, antialiasing_, autoBuffer);
    } catch (...) {
        if (made && painted->get_useCount() <= 0) FlxG::bitmap->remove(painted.get());
        throw;
    }
}

}  // namespace flx
