#include "engine/system/FlxAssets.h"

#include <exception>

#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/AudioService.h"
#include "platform/Assets.h"
#include "platform/audio/Sound.h"

namespace flx {

using platform::AssetType;
using platform::BitmapData;

bool FlxAssets::existsImage(const std::string& id) { return platform::Assets::exists(id, AssetType::IMAGE); }

bool FlxAssets::existsText(const std::string& id) { return platform::Assets::exists(id, AssetType::TEXT); }

Ref<BitmapData> FlxAssets::getBitmapData(const std::string& id) {
    if (!existsImage(id)) return nullptr;
    auto path = platform::Assets::getPath(id);
    if (!path) return nullptr;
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

}  // namespace flx
