#pragma once
// The asset path rules: a short key becomes a path the asset registry
// understands, either "assets/..." in the default library or
// "<library>:assets/<library>/..." in a named one. Without an explicit
// library the current week's library and then "shared" are tried (by
// existence, per type) before the plain path.
#include <optional>
#include <string>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/util/Ref.h"
#include "platform/Assets.h"

namespace game {

class Paths {
public:
    Paths() = delete;

    using Library = std::optional<std::string>;

    static inline const std::string SOUND_EXT = "ogg";
    // Lower-case library of the week being played ("week1".."week6", or
    // "week0" for the tutorial, which has no library); none until set.
    static std::optional<std::string> currentLevel;

    static void setCurrentLevel(const std::string& name);

    static std::string getPath(const std::string& file, platform::AssetType type, const Library& library = {});
    static std::string getLibraryPath(const std::string& file, const std::string& library = "preload");
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getPreloadPath(const std::string& file);

    static std::string file(const std::string& file, platform::AssetType type = platform::AssetType::TEXT,
                            const Library& library = {});
    static std::string txt(const std::string& key, const Library& library = {});
    static std::string json(const std::string& key, const Library& library = {});
    static std::string lua(const std::string& key, const Library& library = {});
    static std::string xml(const std::string& key, const Library& library = {});
    static std::string luaImage(const std::string& key, const Library& library = {});
    static std::string sound(const std::string& key, const Library& library = {});
    // sound(key + a random integer from min to max inclusive).
    static std::string soundRandom(const std::string& key, int min, int max, const Library& library = {});
    static std::string music(const std::string& key, const Library& library = {});
    // Song tracks: no existence test.
    static std::string voices(const std::string& song);
    static std::string inst(const std::string& song);
    static std::string image(const std::string& key, const Library& library = {});
    static std::string font(const std::string& key);

    // The frames of "images/<key>.png" described by the .xml (Sparrow) or
    // .txt (packer) beside it. Null, with the file named on stderr, when
    // either is missing or cannot be read: a sprite given null frames draws
    // the placeholder.
    static flx::Ref<flx::FlxAtlasFrames> getSparrowAtlas(const std::string& key, const Library& library = {});
    static flx::Ref<flx::FlxAtlasFrames> getPackerAtlas(const std::string& key, const Library& library = {});
};

}  // namespace game
