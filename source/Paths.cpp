/*
 * Turns short asset keys into registry paths by joining strings, and loads atlas frames from the
 * paths so made. Most helpers add a folder and an extension and go through getPath(), where
 * existence decides between libraries; song tracks and fonts are joined directly. The outcome
 * depends on the program-wide currentLevel, so one key can give different paths before and after
 * setCurrentLevel().
 */
#include "source/Paths.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/FlxAssetFailureWatch.h"
#include "source/CoolUtil.h"

namespace game {

std::optional<std::string> Paths::currentLevel;

// getPath() puts the level into the path unchanged, so the name is lowered here; code that assigns
// currentLevel directly has to supply lower case itself.
void Paths::setCurrentLevel(const std::string& name) { currentLevel = CoolUtil::toLowerCase(name); }

// The first candidate that exists wins. With currentLevel "week1", "images/a.png" is tried as
// "week1:assets/week1/images/a.png", then as "shared:assets/shared/images/a.png", and otherwise
// becomes "assets/images/a.png". That last path and one in an explicit library are returned
// untested, so a result does not prove that the asset exists.
std::string Paths::getPath(const std::string& file, platform::AssetType type, const Library& library) {
    if (library) return getLibraryPath(file, *library);
    // While no level is set "shared" is not tried either, and a file found only there resolves to
    // the plain path.
    if (currentLevel) {
        std::string levelPath = getLibraryPathForce(file, *currentLevel);
        if (platform::Assets::exists(levelPath, type)) return levelPath;
        levelPath = getLibraryPathForce(file, "shared");
        if (platform::Assets::exists(levelPath, type)) return levelPath;
    }
    return getPreloadPath(file);
}

std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
    // Both names mean the default library, whose paths carry no "library:" prefix.
    if (library == "preload" || library == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, library);
}

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getPreloadPath(const std::string& file) { return "assets/" + file; }

std::string Paths::file(const std::string& file_, platform::AssetType type, const Library& library) {
    return getPath(file_, type, library);
}

std::string Paths::txt(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".txt", platform::AssetType::TEXT, library);
}

std::string Paths::json(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".json", platform::AssetType::TEXT, library);
}

std::string Paths::lua(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".lua", platform::AssetType::TEXT, library);
}

std::string Paths::xml(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".xml", platform::AssetType::TEXT, library);
}

std::string Paths::luaImage(const std::string& key, const Library& library) {
    return getPath("data/" + key + ".png", platform::AssetType::IMAGE, library);
}

std::string Paths::sound(const std::string& key, const Library& library) {
    return getPath("sounds/" + key + "." + SOUND_EXT, platform::AssetType::SOUND, library);
}

// With key "miss", min 1 and max 3 the result is the path of "miss1", "miss2" or "miss3".
// FlxG::random has to exist by then.
std::string Paths::soundRandom(const std::string& key, int min, int max, const Library& library) {
    return sound(key + std::to_string(flx::FlxG::random->int_(min, max)), library);
}

std::string Paths::music(const std::string& key, const Library& library) {
    return getPath("music/" + key + "." + SOUND_EXT, platform::AssetType::MUSIC, library);
}

std::string Paths::voices(const std::string& song) {
    return "songs:assets/songs/" + CoolUtil::toLowerCase(song) + "/Voices." + SOUND_EXT;
}

std::string Paths::inst(const std::string& song) {
    return "songs:assets/songs/" + CoolUtil::toLowerCase(song) + "/Inst." + SOUND_EXT;
}

std::string Paths::image(const std::string& key, const Library& library) {
    return getPath("images/" + key + ".png", platform::AssetType::IMAGE, library);
}

std::string Paths::font(const std::string& key) { return "assets/fonts/" + key; }

namespace {

// The atlas readers take a description that is not an asset for the text
// itself, so a missing file is named (as a missing image is) and not read.
// A picture or description that cannot be read gives no frames, so the
// sprite shows the placeholder; the file is named on stderr, and a screen
// watching its set-up (FlxAssetFailureWatch) learns of it.
using AtlasReader = flx::Ref<flx::FlxAtlasFrames> (*)(const flx::FlxGraphicAsset&,
                                                      const flx::FlxAtlasFrames::Description&);

flx::Ref<flx::FlxAtlasFrames> readAtlas(const std::string& image, const std::string& description, AtlasReader read) {
    if (!platform::Assets::exists(description)) {
        platform::Assets::reportMissing(description);
        return nullptr;
    }
    try {
        return read(image, description);
    } catch (const flx::FlxAssetLoadError& e) {
        // Only a load error becomes null here; an exception of another type passes on to the
        // caller.
        flx::FlxAssetFailureWatch::report(e);
        return nullptr;
    }
}

}  // namespace

// Picture and description are resolved separately, so without an explicit library one may come
// from the week's library and the other from "shared".
flx::Ref<flx::FlxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const Library& library) {
    return readAtlas(image(key, library), file("images/" + key + ".xml", platform::AssetType::TEXT, library),
                     &flx::FlxAtlasFrames::fromSparrow);
}

flx::Ref<flx::FlxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const Library& library) {
    return readAtlas(image(key, library), file("images/" + key + ".txt", platform::AssetType::TEXT, library),
                     &flx::FlxAtlasFrames::fromSpriteSheetPacker);
}

}  // namespace game
