/*
 * Readies the song's audio and the needed libraries behind a short intro, then switches to the
 * target screen. create queues one first job; when update runs it, the song library is fetched and
 * a join is built over the intro timer and each sound or library still to load. update runs one
 * queued job per frame, and once the join is complete onLoad makes the switch. The static
 * getNextState uses none of this machinery. Both routes read PlayState's static song or week, so
 * those must be set beforehand.
 */
#include "source/LoadingState.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/debug/EngineWarning.h"
#include "engine/debug/Trace.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "platform/Assets.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

constexpr double kFadeInSeconds = 0.5;  // the camera's fade-in from its background colour

// "Bopeebo" becomes "songs:assets/songs/bopeebo". With no song set the name is empty and the path
// ends at the slash.
std::string songFolder() {
    std::string name = PlayState::SONG ? PlayState::SONG->song : std::string();
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "songs:assets/songs/" + name;
}

}  // namespace

LoadingState::LoadingState(const flx::Ref<flx::FlxState>& target, bool stopMusic)
    : MusicBeatState(), target(target), stopMusic(stopMusic) {}

// Defined here because the header only forward-declares FlxSprite and FlxTimer, while this file
// includes both in full.
LoadingState::~LoadingState() = default;

flx::Ref<flx::FlxState> LoadingState::getNextState(const flx::Ref<flx::FlxState>& target, bool stopMusic) {
    std::string level = "week" + std::to_string(PlayState::storyWeek);
    // Has to run before the push below, which moves the string into the request.
    Paths::setCurrentLevel(level);
    if (stopMusic && flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();
    flx::FlxState* raw = target.get();
    // typeid on a dereferenced null pointer would throw std::bad_typeid, so a null target is
    // recorded as void instead.
    _requests.push_back(Request{raw ? std::type_index(typeid(*raw)) : std::type_index(typeid(void)), target,
                                std::move(level), stopMusic});
    return target;
}

std::string LoadingState::getSongPath() { return songFolder() + "/Inst." + Paths::SOUND_EXT; }

std::string LoadingState::getVocalPath() { return songFolder() + "/Voices." + Paths::SOUND_EXT; }

flx::Ref<platform::AssetLibrary> LoadingState::initSongsManifest() {
    const std::string id = "songs";
    // Once the library is loaded, later calls stop here and do not read the manifest again.
    if (platform::AssetLibrary* loaded = platform::Assets::getLibrary(id)) return flx::Ref<platform::AssetLibrary>(loaded);

    std::string path = id;
    if (auto registered = platform::Assets::libraryPath(id))
        path = *registered;
    else if (path.ends_with(".bundle"))
        path += "/library.json";
    const std::string quoted = "\"" + id + "\"";

    // Resolved as the registry resolves manifest paths, so a missing file is
    // told apart from one that does not read as a library.
    std::filesystem::path full(path);
    // The error_code overloads do not throw on a failed query; is_regular_file then yields false,
    // and the caller gets an AssetLoadError instead of a filesystem_error.
    std::error_code ec;
    if (full.is_relative()) {
        const std::string root = platform::Assets::contentRoot();
        full = (root.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(root)) / full;
    }
    if (!std::filesystem::is_regular_file(full, ec))
        throw platform::AssetLoadError("There is no asset library with an ID of " + quoted + " (" + path + ")");
    platform::AssetManifest manifest;
    try {
        manifest = platform::AssetManifest::fromFile(path, platform::Assets::contentRoot());
    } catch (const platform::AssetLoadError& e) {
        // Rethrown as the same type with the library's ID added, so one catch in
        // onSongsLibraryReady covers both the missing and the unreadable manifest.
        throw platform::AssetLoadError("Cannot parse asset manifest for library " + quoted + ": " + e.what());
    }
    auto library = flx::make<platform::AssetLibrary>(std::move(manifest));
    platform::Assets::registerLibrary(id, library);
    return library;
}

void LoadingState::create() {
    // The screen base's create (transitions, frame-rate cap) is left out on
    // purpose: this screen shows for a moment between two others.
    logo = flx::make<flx::FlxSprite>(-150, -100);
    logo->setFrames(Paths::getSparrowAtlas("logoBumpin"));
    logo->antialiasing = true;
    logo->animation->addByPrefix("bump", "logo bumpin", 24);
    logo->animation->play("bump");
    logo->updateHitbox();

    gfDance = flx::make<flx::FlxSprite>(flx::FlxG::width * 0.4, flx::FlxG::height * 0.07);
    gfDance->setFrames(Paths::getSparrowAtlas("gfDanceTitle"));
    // The left swing starts on frame 30 and goes on with 0 to 14, 16 frames or about 0.67 s at 24
    // frames per second; the right swing takes 15 to 29. Neither loops, so each beat has to start
    // the next one.
    std::vector<int> left{30};
    for (int i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int> right;
    for (int i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation->addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation->addByIndices("danceRight", "gfDance", right, "", 24, false);
    gfDance->antialiasing = true;

    add(gfDance);
    add(logo);

    // Queued rather than called, so the library work waits for an update; callbacks stays null
    // until then.
    _pending.emplace_back([this] { onSongsLibraryReady(); });
}

void LoadingState::onSongsLibraryReady() {
    bool songsReady = true;
    try {
        initSongsManifest();
    } catch (const platform::AssetLoadError& e) {
        // Without the song library there is nothing to wait for but the
        // intro: the play screen reports the missing audio itself.
        flx::engineWarning(e.what());
        songsReady = false;
    }

    callbacks = std::make_unique<MultiCallback>([this] { onLoad(); });
    // The intro gets its entry before any load does, and its timer starts last, so the join still
    // has something to wait for while the loads are being registered.
    std::function<void()> introComplete = callbacks->add("introComplete");
    if (songsReady) {
        checkLoadSong(getSongPath());
        if (PlayState::SONG && PlayState::SONG->needsVoices) checkLoadSong(getVocalPath());
        checkLibrary("shared");
        // Week 3 asks for "week3"; week 0 and below ask for "tutorial".
        if (PlayState::storyWeek > 0)
            checkLibrary("week" + std::to_string(PlayState::storyWeek));
        else
            checkLibrary("tutorial");
    }
    startIntro(introComplete);
}

void LoadingState::startIntro(const std::function<void()>& introComplete) {
    if (flx::FlxG::camera) flx::FlxG::camera->fade(flx::FlxG::camera->bgColor, kFadeInSeconds, true);
    // The timer holds only the fire function, which does nothing once the
    // join is gone, so a timer outliving the screen is harmless.
    _introTimer = flx::make<flx::FlxTimer>();
    // With the default minimum this is 0.5 + 1.0 = 1.5 s. Slower loads extend the stay, because
    // the timer is only one entry of the join.
    _introTimer->start(kFadeInSeconds + MIN_TIME, [introComplete](flx::FlxTimer*) { introComplete(); });
}

void LoadingState::checkLoadSong(const std::string& path) {
    // A cached sound adds no entry to the join, so it costs neither a frame nor a wait.
    if (flx::AudioService::isCached(path)) return;
    std::function<void()> fire = callbacks->add("song:" + path);
    // Path and fire function are captured by value because the job runs after this call has
    // returned.
    _pending.emplace_back([path, fire] {
        if (!flx::AudioService::getSound(path)) flx::engineWarning("Could not load the sound " + path);
        fire();
    });
}

void LoadingState::checkLibrary(const std::string& library) {
    FLX_TRACE(flx::Dynamic(library + " " + (platform::Assets::hasLibrary(library) ? "true" : "false")));
    if (platform::Assets::getLibrary(library)) return;
    // Checked before the join gets its entry: an entry added first would be left without a job to
    // fire it. The runtime_error is not caught in onSongsLibraryReady, whose handler covers only
    // the song library.
    if (!platform::Assets::libraryPath(library)) throw std::runtime_error("Missing library: " + library);
    std::function<void()> fire = callbacks->add("library:" + library);
    _pending.emplace_back([library, fire] {
        try {
            platform::Assets::loadLibrary(library);
        } catch (const platform::AssetLoadError& e) {
            flx::engineWarning("Could not load the library " + library + ": " + e.what());
        }
        fire();
    });
}

void LoadingState::onLoad() {
    if (stopMusic && flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();
    flx::FlxG::switchState(target);
}

void LoadingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    if (!_pending.empty()) {
        // Taken out of the queue before it runs, since a job may itself change the queue: the
        // first one appends the sound and library loads.
        std::function<void()> load = std::move(_pending.front());
        _pending.pop_front();
        load();
    }
}

void LoadingState::beatHit() {
    MusicBeatState::beatHit();
    logo->animation->play("bump");
    // Flipped before use: danceLeft starts false, so the first beat makes it true and plays
    // "danceRight", the second plays "danceLeft".
    danceLeft = !danceLeft;
    gfDance->animation->play(danceLeft ? "danceRight" : "danceLeft");
}

void LoadingState::destroy() {
    MusicBeatState::destroy();
    // Dropping the join turns leftover fire functions into no-ops. The timer is null if the screen
    // is destroyed before the first job ran, hence the test below.
    callbacks.reset();
    _pending.clear();
    if (_introTimer) _introTimer->cancel();
    _introTimer = nullptr;
}

}  // namespace game
