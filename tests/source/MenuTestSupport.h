#pragma once
// The menus run in a real game object on a bare stage: the game's own
// content tree (the build's data root) as the working directory, its asset
// libraries loaded, a throw-away save slot with the start-up defaults, a
// manual audio mixer (the test pulls it, so "is the music playing" is
// deterministic), a fake millisecond clock and window key events sent
// through the platform's key bridge, as a key press arrives in the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxStateClass.h"
#include "engine/system/AudioService.h"
#include "engine/system/FlxSound.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/Assets.h"
#include "platform/Storage.h"
#include "platform/UrlLauncher.h"
#include "platform/WindowEvent.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Stage.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/ManifestResources.h"
#include "source/MenuNotice.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/TorvEngineData.h"

namespace game::testing {

namespace fs = std::filesystem;

// Window-layer key codes.
inline constexpr std::int32_t kKeyUp = 0x40000052;
inline constexpr std::int32_t kKeyDown = 0x40000051;
inline constexpr std::int32_t kKeyLeft = 0x40000050;
inline constexpr std::int32_t kKeyRight = 0x4000004F;
inline constexpr std::int32_t kKeyEnter = '\r';
inline constexpr std::int32_t kKeyEscape = 27;
inline constexpr std::int32_t kKeyW = 'w';
inline constexpr std::int32_t kKeyS = 's';
inline constexpr std::int32_t kKeyJ = 'j';
inline constexpr std::int32_t kKeyF = 'f';

// Records the addresses handed to the browser instead of starting it.
class RecordingLauncher : public platform::UrlLauncher {
public:
    bool open(const std::string& url, const std::string&) override {
        urls.push_back(url);
        return true;
    }
    std::string_view opener() const override { return "recorder"; }
    std::vector<std::string> urls;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        oldCwd = fs::current_path();
        fs::current_path(TORV_DATA_ROOT);
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        char tmpl[] = "/tmp/torv-menus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        xdg = tmpl;
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        // Songs that end save replays: into the test's own folder, never
        // into the build's data root.
        Replay::folder = xdg.string() + "/replays/";
        fs::create_directories(Replay::folder);

        platform::Assets::reset();
        ManifestResources::init();
        for (const std::string& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);

        slotName = "menus-" + std::to_string(++slotCounter());
        ASSERT_TRUE(flx::FlxG::save->bind(slotName, "menustest"));
        TorvEngineData::initSave();
        Highscore::songScores.clear();

        flx::AudioService::useMixer(&mixer);
        platform::setUrlLauncher(&launcher);
        PlayerSettings::reset();
        PlayerSettings::init();
        LoadingState::clearRequests();
        resetStatics();
        // The title sets the screens' default fades; later fixtures start
        // without them.
        flx::FlxTransitionableState::defaultTransIn = nullptr;
        flx::FlxTransitionableState::defaultTransOut = nullptr;
        flx::FlxTransitionableState::skipNextTransIn = false;
        flx::FlxTransitionableState::skipNextTransOut = false;
    }

    void TearDown() override {
        game = nullptr;
        stage = nullptr;
        if (flx::FlxG::sound) flx::FlxG::sound->destroy(true);
        mixer.pull(512);
        mixer.pump();
        flx::AudioService::useMixer(nullptr);
        flx::FlxG::fixedTimestep = true;
        platform::setUrlLauncher(nullptr);
        PlayerSettings::reset();
        LoadingState::clearRequests();
        resetStatics();
        // The title sets the screens' default fades; later fixtures start
        // without them.
        flx::FlxTransitionableState::defaultTransIn = nullptr;
        flx::FlxTransitionableState::defaultTransOut = nullptr;
        flx::FlxTransitionableState::skipNextTransIn = false;
        flx::FlxTransitionableState::skipNextTransOut = false;
        Paths::currentLevel.reset();
        flx::FlxG::save->destroy();
        platform::Assets::reset();
        fs::current_path(oldCwd);
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Replay::folder = "assets/replays/";
        std::error_code ec;
        fs::remove_all(xdg, ec);
    }

    static void resetStatics() {
        PlayState::SONG.reset();
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
        PlayState::storyPlaylist.clear();
        PlayState::campaignScore = -1;
        PlayState::loadRep = false;
        MenuNotice::take();
    }

    // Starts the game on a screen of class T and runs its first frame (which
    // creates it). One update step per frame, `ms` long.
    template <class T>
    T* start(int frameMs = 7) {
        bootGame(flx::FlxStateClass::of<T>(), frameMs);
        return dynamic_cast<T*>(flx::FlxG::state());
    }

    // Makes the game on a new bare stage (or on `on`), starting on
    // `initial`, and runs its first frame.
    void bootGame(const flx::FlxStateClass& initial, int frameMs, const flx::Ref<platform::Stage>& on = nullptr) {
        stepMs = frameMs;
        now() = 10000;
        stage = on ? on : flx::make<platform::Stage>(1280, 720);
        // The run-long plugins own the global tween and timer managers;
        // engine tests earlier in the same process may have pointed the
        // globals elsewhere (ctest runs each test alone, a plain run of the
        // binary does not).
        if (flx::FlxG::plugins) flx::FlxG::plugins->makeManagersGlobal();
        game = flx::make<flx::FlxGame>(1280, 720, initial, 1, 144, 144, true);
        // A new game binds the engine's own slot; the screens read the
        // test's (slots are cached per run, so what the test wrote stays).
        EXPECT_TRUE(flx::FlxG::save->bind(slotName, "menustest"));
        game->getTimer = [] { return now(); };
        stage->addChild(game);
        flx::FlxG::fixedTimestep = false;
        frame();
    }

    // Called at the start of every frame, before the clock moves.
    virtual void beforeFrame() {}

    void frame() {
        beforeFrame();
        now() += stepMs;
        mixer.pull(static_cast<std::size_t>(44100 * stepMs / 1000));
        stage->broadcastEnterFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames for about that many seconds.
    void run(double seconds) { frames(static_cast<int>(seconds * 1000 / stepMs) + 1); }
    // Runs frames until the current screen is a T, for at most that many
    // seconds; answers the screen or null.
    template <class T>
    T* runUntil(double maxSeconds) {
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0 && !current<T>(); --i) frame();
        return current<T>();
    }
    // Runs frames until the current screen has no sub-state open (its
    // in-transition has ended), for at most that many seconds.
    bool runUntilUncovered(double maxSeconds) {
        auto covered = [] { return flx::FlxG::state() && flx::FlxG::state()->subState; };
        for (int i = static_cast<int>(maxSeconds * 1000 / stepMs) + 1; i > 0 && covered(); --i) frame();
        return !covered();
    }

    void down(std::int32_t key) { send(platform::WindowEvent::Kind::KeyDown, key); }
    void up(std::int32_t key) { send(platform::WindowEvent::Kind::KeyUp, key); }
    // Pressed before a frame and released after it: just pressed in that frame.
    void tap(std::int32_t key) {
        down(key);
        frame();
        up(key);
    }
    void tap(const std::vector<std::int32_t>& keys) {
        for (std::int32_t k : keys) down(k);
        frame();
        for (std::int32_t k : keys) up(k);
    }

    template <class T>
    T* current() const {
        return dynamic_cast<T*>(flx::FlxG::state());
    }

    // Sounds of the effect list now playing that asset (a Paths::sound id).
    static int soundsPlaying(const std::string& assetId) {
        int n = 0;
        if (!flx::FlxG::sound || !flx::FlxG::sound->list) return n;
        const auto& list = flx::FlxG::sound->list;
        for (int i = 0; i < list->length; ++i)
            if (flx::FlxSound* s = list->member(i); s && s->get_playing() && s->platformSound() &&
                                                    s->platformSound() == flx::AudioService::getSound(assetId))
                ++n;
        return n;
    }

    bool musicPlaying() const {
        return flx::FlxG::sound && flx::FlxG::sound->music && flx::FlxG::sound->music->get_playing();
    }

    // Replaces the text of one asset of the default library with `text`
    // (written to a file in the test's folder) for the rest of the test.
    void replaceText(const std::string& assetId, const std::string& text) {
        fs::path file = xdg / ("replaced-" + std::to_string(++replaced));
        std::ofstream(file, std::ios::binary) << text;
        platform::AssetManifest m = platform::Assets::getLibrary("default")->manifest();
        bool found = false;
        for (platform::AssetRecord& r : m.assets)
            if (r.id == assetId) {
                r.resolvedPath = file.string();
                r.size = text.size();
                found = true;
            }
        ASSERT_TRUE(found) << assetId;
        platform::Assets::registerLibrary("default", flx::make<platform::AssetLibrary>(std::move(m)));
    }

    flx::Dynamic& data() { return *flx::FlxG::save->data; }
    fs::path slotFile() const { return platform::storageFile("menustest", slotName); }

    platform::Mixer mixer{manualConfig()};
    RecordingLauncher launcher;
    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;
    int stepMs = 7;
    fs::path oldCwd;
    fs::path xdg;
    std::string oldXdg;
    bool hadXdg = false;
    std::string slotName;
    int replaced = 0;

protected:
    // The game's timer is a plain function, so the fake clock is one.
    static int& now() {
        static int ms = 0;
        return ms;
    }

private:
    static platform::MixerConfig manualConfig() {
        platform::MixerConfig c;
        c.backend = platform::AudioBackend::Manual;
        return c;
    }
    static int& slotCounter() {
        static int n = 0;
        return n;
    }
    void send(platform::WindowEvent::Kind kind, std::int32_t windowKey) {
        platform::WindowEvent e;
        e.kind = kind;
        e.keyCode = platform::keyCodeFromWindowKey(windowKey, &e.keyLocation);
        e.charCode = platform::charCodeFromWindowKey(windowKey);
        platform::dispatchInputToStage(*stage, e);
    }
};

}  // namespace game::testing
