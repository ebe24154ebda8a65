#pragma once
// The engine's asset resolvers over the platform registry. Images are read
// from the record's resolved file with the bitmap layer's PNG decoder on each
// call; nothing is cached here, the graphics cache keeps what is loaded.
#include <optional>
#include <string>

#include "engine/graphics/FlxGraphicAsset.h"
#include "platform/display/BitmapData.h"

namespace platform {
class Graphics;
class Sound;
}

namespace flx {

class FlxAssets {
public:
    FlxAssets() = delete;

    // Font names texts read when they are created; writable so a game can
    // change the default before it makes any text.
    static inline std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline std::string FONT_DEBUGGER = "Monsterrat";

    // The engine logo in a 100 x 100 square: a diamond and four corners.
    static void drawLogo(platform::Graphics& graphics);

    static bool existsImage(const std::string& id);
    static bool existsText(const std::string& id);
    // Null when the image asset does not exist. An image that exists but does
    // not decode, or whose size is 0 or too large, throws FlxAssetLoadError
    // naming the id.
    static Ref<platform::BitmapData> getBitmapData(const std::string& id);
    // The text of a text asset; throws FlxAssetLoadError when it cannot be read.
    static std::string getText(const std::string& id);
    // The cached sound of the id with ".ogg" appended; null when unknown.
    static Ref<platform::Sound> getSound(const std::string& id);

    // The key when given; a bitmap class's name; an asset id itself; else none.
    static std::optional<std::string> resolveKey(const FlxGraphicAsset& source,
                                                 const std::optional<std::string>& key = std::nullopt);
    // A bitmap unchanged, a graphic's bitmap, an asset's bitmap when it exists.
    static Ref<platform::BitmapData> resolveBitmapData(const FlxGraphicAsset& source);
};

}  // namespace flx
