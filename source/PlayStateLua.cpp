// The play screen's side of its per-song script: the start-up inside the
// countdown, the frame, step and beat hand-offs, the closing, and the actors
// and sprites the host functions reach (see PlayStateScript.h for the host,
// ScriptFunctions.cpp for the functions).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/PlayStateScript.h"
#include "source/ScriptFunctions.h"
#include "source/SongDataFolder.h"
#include "source/TorvEngineData.h"

namespace game {

namespace fs = std::filesystem;

std::unique_ptr<PlayStateScript> PlayState::lua;
std::unordered_map<std::string, PlayState::ScriptSpriteHandle> PlayState::luaSprites;
std::uint64_t PlayState::_luaScreen = 0;

namespace {

// `inner` lies below `outer` (both canonical).
bool within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return i != inner.end();
}

// A file of the song's data folder that stays inside it once links are
// followed; none for a name that leaves it.
std::optional<fs::path> songFile(const fs::path& folder, const std::string& relative) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return std::nullopt;
    fs::path file = folder / relative;
    const fs::path real = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || !within(real, root)) return std::nullopt;
    return file;
}

// A script picture names a file below the song's folder: relative, with no
// empty, "." or ".." component and none of "\", ":" or NUL.
bool pictureNameAllowed(const std::string& picture) {
    if (picture.empty() || picture.front() == '/') return false;
    if (picture.find_first_of(std::string_view("\\:\0", 3)) != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = picture.find('/', start);
        const std::string_view part(picture.data() + start,
                                    (slash == std::string::npos ? picture.size() : slash) - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::uint64_t PlayState::nextScreenSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

std::optional<std::string> PlayState::modchartFile(const std::string& song) {
    std::optional<fs::path> folder = SongDataFolder::resolve(song);
    if (!folder) return std::nullopt;
    std::optional<fs::path> file = songFile(*folder, "modchart.lua");
    if (!file) return std::nullopt;
    return file->string();
}

// ---- start-up --------------------------------------------------------------

void PlayState::openScript() {
    // Never two states at once: one left open by an earlier screen goes now.
    closeLua();
    FLX_TRACE("opening a lua state (because we are cool :))");
    lua = PlayStateScript::open(modchartPath);
    if (!lua) return;
    _luaScreen = _screenSerial;
    FLX_TRACE(std::string("Lua version: ") + PlayStateScript::luaVersion());
    FLX_TRACE(std::string("LuaJIT version: ") + PlayStateScript::engineVersion());

    // The main chunk runs before any of the globals or host functions below
    // exist: a script's top level only defines.
    std::string error;
    if (!lua->runFile(modchartPath, error)) FLX_TRACE("COMPILE ERROR\n" + error);
    if (!lua->isOpen()) {
        closeLua();
        return;
    }

    flx::FlxCamera* game = flx::FlxG::camera;
    const std::optional<double> fpsCap = TorvEngineData::fpsCap();
    lua->setVar("bpm", Conductor::bpm);
    lua->setVar("fpsCap", fpsCap.value_or(0));
    lua->setVar("downscroll", TorvEngineData::flag("downscroll") ? 1 : 0);
    lua->setVar("curStep", 0);
    lua->setVar("curBeat", 0);
    lua->setVar("hudZoom", camHUD ? camHUD->zoom : 1);
    lua->setVar("cameraZoom", game ? game->zoom : 1);
    lua->setVar("cameraAngle", game ? game->angle : 0);
    lua->setVar("camHudAngle", camHUD ? camHUD->angle : 0);
    lua->setVar("followXOffset", 0);
    lua->setVar("followYOffset", 0);
    lua->setVar("showOnlyStrums", 0);
    lua->setVar("strumLine1Visible", 1);
    lua->setVar("strumLine2Visible", 1);
    lua->setVar("screenWidth", flx::FlxG::width);
    lua->setVar("screenHeight", flx::FlxG::height);
    lua->setVar("hudWidth", camHUD ? camHUD->width : 0);
    lua->setVar("hudHeight", camHUD ? camHUD->height : 0);

    for (const ScriptFunction& f : scriptFunctions()) {
        lua->registerFunction(f.name, f.function);
        if (f.logsTrue) FLX_TRACE("true");
    }

    const int strums = strumLineNotes ? strumLineNotes->length : 0;
    for (int i = 0; i < strums; ++i) {
        flx::FlxSprite* receptor = strumLineNotes->member(i);
        if (!receptor) continue;
        const std::string n = std::to_string(i);
        FLX_TRACE(flx::numberToText(receptor->x) + " " + flx::numberToText(receptor->y) + " " +
                  flx::numberToText(receptor->angle) + " | strum" + n);
        lua->setVar(("defaultStrum" + n + "X").c_str(), std::floor(receptor->x));
        lua->setVar(("defaultStrum" + n + "Y").c_str(), std::floor(receptor->y));
        lua->setVar(("defaultStrum" + n + "Angle").c_str(), std::floor(receptor->angle));
        FLX_TRACE("Adding strum" + n);
    }

    FLX_TRACE("calling start function");
    const flx::Dynamic song(SONG ? SONG->song : curSong);
    std::optional<std::string> result;
    const int status = lua->callLua("start", {&song, 1}, &result);
    FLX_TRACE("return: " + (status == 0 && result ? *result : std::string("null")));
    dropStoppedScript();
}

// ---- hand-offs ---------------------------------------------------------------

void PlayState::scriptFrame(double elapsed) {
    PlayStateScript& script = *lua;
    {
        // One call from the host: the globals, "update" and the read-back
        // share one budget.
        PlayStateScript::Call call(script);
        flx::FlxCamera* game = flx::FlxG::camera;
        script.setVar("songPos", Conductor::songPosition);
        script.setVar("hudZoom", camHUD ? camHUD->zoom : 0);
        script.setVar("cameraZoom", game ? game->zoom : 0);
        const flx::Dynamic arg(elapsed);
        script.callLua("update", {&arg, 1});
        if (script.isOpen()) {
            const double cameraAngle = script.getFloat("cameraAngle");
            const double hudAngle = script.getFloat("camHudAngle");
            if (game) game->set_angle(cameraAngle);
            if (camHUD) camHUD->set_angle(hudAngle);

            const bool hud = !script.getBool("showOnlyStrums");
            for (flx::FlxBasic* part : {static_cast<flx::FlxBasic*>(healthBarBG.get()),
                                        static_cast<flx::FlxBasic*>(torvEngineWatermark.get()),
                                        static_cast<flx::FlxBasic*>(healthBar.get()),
                                        static_cast<flx::FlxBasic*>(iconP1.get()),
                                        static_cast<flx::FlxBasic*>(iconP2.get()),
                                        static_cast<flx::FlxBasic*>(scoreTxt.get())})
                if (part) part->set_visible(hud);

            const bool opponent = script.getBool("strumLine1Visible");
            const bool player = script.getBool("strumLine2Visible");
            for (int i = 0; i < 4; ++i) {
                if (flx::FlxSprite* r = strumLineNotes ? strumLineNotes->member(i) : nullptr) r->set_visible(opponent);
                if (playerStrums && i <= playerStrums->length)
                    if (flx::FlxSprite* r = playerStrums->member(i)) r->set_visible(player);
            }
        }
    }
    dropStoppedScript();
}

void PlayState::scriptCount(const char* counter, const char* entry, int value) {
    lua->setVar(counter, value);
    const flx::Dynamic arg(value);
    lua->callLua(entry, {&arg, 1});
    dropStoppedScript();
}

void PlayState::scriptFollowOffsets(double& x, double& y) {
    x = y = 0;
    if (!lua) return;
    x = flx::saturatingToInt32(lua->getFloat("followXOffset"));
    y = flx::saturatingToInt32(lua->getFloat("followYOffset"));
    dropStoppedScript();
}

void PlayState::scriptTweenDone(std::uint64_t generation, const std::string& callback, const std::string& actor) {
    // A tween of a state that has since been closed (a restart, the end of
    // the song) calls nothing.
    if (!lua || !lua->isOpen() || lua->generation() != generation) return;
    const flx::Dynamic arg(actor);
    lua->callLua(callback.c_str(), {&arg, 1});
    dropStoppedScript();
}

// ---- closing -----------------------------------------------------------------

void PlayState::closeLua() {
    lua.reset();
    _luaScreen = 0;
}

void PlayState::dropStoppedScript() {
    if (lua && !lua->isOpen()) closeLua();
}

void PlayState::destroyScriptSprites() {
    if (lua && _luaScreen == _screenSerial) closeLua();
    // Members go with the screen's member list; the ones a script took off
    // the screen are this store's alone.
    for (const flx::Ref<flx::FlxSprite>& sprite : scriptSprites)
        if (sprite && !membersAbsent() && indexOf(sprite.get()) < 0) sprite->destroy();
    scriptSprites.clear();
}

// ---- actors and script sprites ---------------------------------------------

flx::FlxSprite* PlayState::scriptSprite(const ScriptSpriteHandle& handle) const {
    if (handle.screen != _screenSerial || handle.slot >= scriptSprites.size()) return nullptr;
    return scriptSprites[handle.slot].get();
}

flx::FlxSprite* PlayState::getActorByName(const std::string& name) {
    if (name == "boyfriend") return boyfriend.get();
    if (name == "dad") return dad.get();
    if (name == "girlfriend") return gf.get();
    if (auto it = luaSprites.find(name); it != luaSprites.end()) return scriptSprite(it->second);
    // Anything else is a receptor number; a name that is not one is 0.
    const flx::Dynamic n = PlayStateScript::convert(flx::Dynamic(name), "int");
    const std::int64_t index = n.isNull() ? 0 : n.asInt();
    if (!strumLineNotes || index < 0 || index >= strumLineNotes->length) return nullptr;
    return strumLineNotes->member(static_cast<int>(index));
}

std::string PlayState::makeLuaSprite(const std::string& picture, const std::string& name, bool behind) {
    std::optional<fs::path> folder = SONG ? SongDataFolder::resolve(SONG->song) : std::nullopt;
    std::optional<fs::path> file;
    if (folder && pictureNameAllowed(picture)) file = songFile(*folder, picture + ".png");
    flx::Ref<platform::BitmapData> bitmap;
    if (!file) {
        flx::engineWarning("Script picture '" + picture + "' refused: not a picture inside the song's data folder");
    } else {
        try {
            bitmap = platform::BitmapData::fromPngFile(file->string());
        } catch (const std::exception& e) {
            flx::engineWarning("Script picture \"" + file->string() + "\" could not be read: " + e.what());
        }
    }
    if (!bitmap) throw ScriptError("cannot load picture '" + picture + "'");

    // Shrunk to fit the game's screen, never enlarged.
    const double scale = std::min({1.0, static_cast<double>(flx::FlxG::width) / bitmap->width(),
                                   static_cast<double>(flx::FlxG::height) / bitmap->height()});
    const int width = std::max(1, static_cast<int>(bitmap->width() * scale));
    const int height = std::max(1, static_cast<int>(bitmap->height() * scale));
    auto sprite = flx::make<flx::FlxSprite>(0, 0);
    sprite->makeGraphic(width, height, 0x00000000);
    flx::Ref<platform::BitmapData> pixels = sprite->get_pixels()->clone();
    pixels->fillRect(pixels->rect(), 0x00000000);
    const platform::Matrix matrix(scale, 0, 0, scale, 0, 0);
    pixels->draw(*bitmap, &matrix, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    sprite->set_pixels(pixels);

    // A used name now means the new sprite; the old one stays on screen.
    scriptSprites.push_back(sprite);
    luaSprites[name] = ScriptSpriteHandle{_screenSerial, scriptSprites.size() - 1};

    if (behind) {
        // The sprite takes the first slot the characters leave: drawn behind
        // all three.
        if (gf) remove(gf.get());
        if (boyfriend) remove(boyfriend.get());
        if (dad) remove(dad.get());
        add(sprite);
        if (gf) add(gf);
        if (boyfriend) add(boyfriend);
        if (dad) add(dad);
    } else {
        add(sprite);
    }
    return name;
}

bool PlayState::destroyLuaSprite(const std::string& name) {
    auto it = luaSprites.find(name);
    flx::FlxSprite* sprite = it == luaSprites.end() ? nullptr : scriptSprite(it->second);
    if (!sprite) return false;
    // Off the screen only: the name still reaches it.
    remove(sprite);
    return true;
}

}  // namespace game
