/*
 * Turns asset ids and graphic sources into bitmaps, text and sounds. An image passes an existence
 * check and a path lookup, then comes from the prefetch if it is ready there, and otherwise is
 * decoded on the calling thread. Exceptions from reading text or decoding images are rethrown with
 * the asset id attached, while a missing image is reported and gives null.
 */
#include "engine/system/FlxAssets.h"

#include <exception>

#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxImagePrefetch.h"
#include "platform/Assets.h"
#include "platform/audio/Sound.h"
#include "platform/display/Graphics.h"

namespace flx {

using platform::AssetType;
using platform::BitmapData;

bool FlxAssets::existsImage(const std::string& id) { return platform::Assets::exists(id, AssetType::IMAGE); }

bool FlxAssets::existsText(const std::string& id) { return platform::Assets::exists(id, AssetType::TEXT); }

Ref<BitmapData> FlxAssets::getBitmapData(const std::string& id) {
    if (!existsImage(id)) {
        platform::Assets::reportMissing(id);
        return nullptr;
    }
    auto path = platform::Assets::getPath(id);
    if (!path) return nullptr;
    // Looked up by resolved path, not by id. Null also covers a decode that failed ahead of time;
    // the direct decode below then raises the error with the id.
    if (Ref<BitmapData> ready = FlxImagePrefetch::take(*path)) return ready;
    try {
        return BitmapData::fromPngFile(*path);
    } catch (const std::exception& e) {
        throw FlxAssetLoadError(id, e.what());
    }
}

std::string FlxAssets::getText(const std::string& id) {
    try {
        return platform::Assets::getText(id);
    } catch (const std::exception& e) {
        throw FlxAssetLoadError(id, e.what());
    }
}

Ref<platform::Sound> FlxAssets::getSound(const std::string& id) { return AudioService::getSound(id + ".ogg"); }

std::optional<std::string> FlxAssets::resolveKey(const FlxGraphicAsset& source, const std::optional<std::string>& key) {
    // Only the presence of the key is tested, so an empty string still wins over the source's own
    // key.
    if (key) return key;
    if (source.kind() == FlxGraphicAsset::Kind::KEY) return source.key();
    return std::nullopt;
}

Ref<BitmapData> FlxAssets::resolveBitmapData(const FlxGraphicAsset& source) {
    switch (source.kind()) {
        case FlxGraphicAsset::Kind::BITMAP: return source.bitmap();
        case FlxGraphicAsset::Kind::GRAPHIC: return source.graphic() ? source.graphic()->bitmap : nullptr;
        case FlxGraphicAsset::Kind::KEY: return getBitmapData(source.key());
        default: return nullptr;
    }
}

void FlxAssets::drawLogo(platform::Graphics& graphics) {
    struct Polygon {
        std::uint32_t color;
        int count;
        // Room for eight x, y pairs. A five-point polygon fills ten of the sixteen numbers, and
        // count keeps the zeros after them from being drawn.
        double points[16];
    };
    static const Polygon polygons[] = {
        {0x00B922, 8, {50, 13, 51, 13, 87, 50, 87, 51, 51, 87, 50, 87, 13, 51, 13, 50}},
        {0xFFC132, 5, {0, 0, 25, 0, 50, 13, 13, 50, 0, 25}},
        {0xF5274E, 5, {100, 0, 75, 0, 51, 13, 87, 50, 100, 25}},
        {0x3641FF, 5, {0, 100, 25, 100, 50, 87, 13, 51, 0, 75}},
        {0x04CDFB, 5, {100, 100, 75, 100, 51, 87, 87, 51, 100, 75}},
    };
    for (const Polygon& p : polygons) {
        graphics.beginFill(p.color, 1);
        graphics.moveTo(p.points[0], p.points[1]);
        for (int i = 1; i < p.count; ++i) graphics.lineTo(p.points[2 * i], p.points[2 * i + 1]);
        graphics.lineTo(p.points[0], p.points[1]);
        graphics.endFill();
    }
}

}  // namespace flx
