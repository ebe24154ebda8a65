/*
 * Exercises the title screen from its creation to the switch to the next screen: start-up work,
 * intro text, the beat table, skipping and confirming by key or pad, the version check and a
 * second visit. TitleFixture puts recorders in place of presence, HTTP and camera flashes and
 * sends saves to a temporary folder; TitleRun adds a running game whose frames advance by
 * simulated milliseconds. Beat tests set the clock that ClockedTitle reads, then run a frame. Much
 * of what is replaced is static and outlives a test, so SetUp keeps or resets it and TearDown puts
 * it back, stopping the presence thread before its sink changes.
 */
#include "source/TitleState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/Assets.h"
#include "source/Alphabet.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/Main.h"
#include "source/MainMenuState.h"
#include "source/ManifestResources.h"
#include "source/NullPresence.h"
#include "source/VantorState.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/FakeGameInputDevice.h"

namespace {

namespace fs = std::filesystem;
using game::TitleState;

// One recorded call of the flash hook. Tests check the number of entries as well as their content,
// so a flash fired twice fails too.
struct Flash {
    std::uint32_t color;
    double seconds;
};

// The hook is a plain function pointer and its lambda can capture nothing, so the record has to be
// reachable without the fixture. The list outlives each test; clear it before counting.
std::vector<Flash>& flashes() {
    static std::vector<Flash> list;
    return list;
}

// The title with the menu music's clock under the test's control.
class ClockedTitle : public TitleState {
public:
    // Milliseconds. Static, so a test can set it before a title exists, and a new title starts
    // with whatever value the last one left.
    static inline double musicMs = 0;

protected:
    double menuMusicTime() const override { return musicMs; }
};

// Waits for the presence thread (a synchronisation, not a timing check).
template <class Pred>
bool eventually(Pred pred) {
    // 400 tries with 5 ms sleeps give the other thread at least two seconds. The call after the
    // loop catches a change made during the last sleep.
    for (int i = 0; i < 400; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Presence, HTTP and camera flashes replaced; save storage in a temporary
// folder.
class TitleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxG::boot();
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/torv-title-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = tmpl;
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // hadXdg tells an unset variable from one set to an empty string.
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
        // Tests move into folders below tmp or to the data root; TearDown needs this path to get
        // out again before tmp is deleted.
        oldCwd = fs::current_path();

        // A thread left by an earlier test is stopped first; the new sink must then be accepted,
        // or the presence checks would look at a recorder that hears nothing.
        game::DiscordClient::shutdown();
        presence = std::make_shared<game::NullPresence>();
        ASSERT_TRUE(game::DiscordClient::setSink(presence));
        // With a 5 ms tick the presence thread gets many turns within the time that eventually()
        // allows.
        game::DiscordClient::setTickInterval(std::chrono::milliseconds(5));
        http = std::make_shared<game::FakeHttpClient>();
        game::HttpClient::setCurrent(http);
        // False makes the next title count as the first of the run: it plays the intro instead of
        // skipping it.
        TitleState::initialized = false;
        previousFlash = TitleState::flashCamera;
        flashes().clear();
        TitleState::flashCamera = [](std::uint32_t color, double seconds) { flashes().push_back({color, seconds}); };
        ClockedTitle::musicMs = 0;
        oldWatermarks = game::Main::watermarks;
    }

    // Order matters: the presence thread stops before its sink is dropped, and the working folder
    // is restored before the temporary one is removed.
    void TearDown() override {
        game::DiscordClient::shutdown();
        game::DiscordClient::setSink(nullptr);
        game::DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
        game::HttpClient::setCurrent(nullptr);
        TitleState::flashCamera = previousFlash;
        TitleState::initialized = false;
        game::Main::watermarks = oldWatermarks;
        // Tempo and song position are static too, and go back to fixed values rather than saved
        // ones, so the next test starts from a known beat.
        game::Conductor::changeBPM(100);
        game::Conductor::songPosition = 0;
        flx::FlxG::save->destroy();
        fs::current_path(oldCwd);
        platform::Assets::reset();
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }

    fs::path tmp, oldCwd;
    std::string oldXdg;
    bool hadXdg = false;
    bool oldWatermarks = false;
    std::shared_ptr<game::NullPresence> presence;
    std::shared_ptr<game::FakeHttpClient> http;
    void (*previousFlash)(std::uint32_t, double) = nullptr;
};

// Calls create() directly and runs no frames, so whatever is checked before startIntro comes from
// creation alone.
TEST_F(TitleFixture, CreationDoesTheStartUpWork) {
    // An empty working folder: no assets, so the intro file is missing.
    fs::create_directories(tmp / "run");
    // The replay folder is checked relative to the working folder. Starting in an empty one proves
    // that create() made it.
    fs::current_path(tmp / "run");
    auto title = flx::make<TitleState>();
    title->create();

    EXPECT_TRUE(fs::is_directory(tmp / "run/assets/replays"));
    ASSERT_TRUE(flx::FlxG::save->checkBinding());
    EXPECT_EQ(flx::FlxG::save->name, "grooble");
    EXPECT_EQ(flx::FlxG::save->path, "quillfox77");
    flx::Dynamic& data = *flx::FlxG::save->data;
    // Each setting only has to exist after a first start; the frame cap is the one whose default
    // value is pinned below.
    for (const char* key : {"fps", "fpsCap", "downscroll", "dfjk", "offset", "watermark"})
        EXPECT_FALSE(data.get(key).isNull()) << key;
    EXPECT_EQ(data.get("fpsCap").asFloat(), 120);
    // A missing intro file gives one empty pair: beats 9 and 11 show nothing.
    EXPECT_EQ(title->curWacky, std::vector<std::string>{""});
    EXPECT_FALSE(title->introBuilt());

    // Updates arrive from another thread, so the test waits for the first one before it reads the
    // recorder. The later ASSERT guards front(), which is undefined on an empty list.
    ASSERT_TRUE(game::DiscordClient::isRunning());
    EXPECT_TRUE(eventually([&] { return !presence->updates().empty(); }));
    EXPECT_EQ(presence->count("init"), 1);
    EXPECT_EQ(presence->applicationId(), game::DiscordClient::applicationId());
    ASSERT_FALSE(presence->updates().empty());
    const game::DiscordPresence ready = presence->updates().front();
    EXPECT_EQ(ready.details, "In the Menus");
    EXPECT_EQ(ready.state, "");
    EXPECT_EQ(ready.largeImageKey, "icon");
    EXPECT_EQ(ready.largeImageText, "zandryvelngrooble");
    EXPECT_EQ(ready.startTimestamp, 0);

    // A second creation leaves the running presence thread alone.
    const int threads = game::DiscordClient::threadsStarted();
    auto again = flx::make<TitleState>();
    again->create();
    EXPECT_EQ(game::DiscordClient::threadsStarted(), threads);
    EXPECT_EQ(presence->count("init"), 1);
    // Without its art the screen still builds.
    title->startIntro();
    EXPECT_TRUE(title->introBuilt());
    // Neither title was handed to the game as its current screen, so the test destroys them
    // itself.
    title->destroy();
    again->destroy();
}

// The volume and mute live in the game's slot: the first title of a run
// reads them from there; a later one leaves a change alone that the tray
// has not written yet.
TEST_F(TitleFixture, TheFirstTitleReadsTheSavedVolumeAndALaterOneKeepsAnUnsavedChange) {
    fs::create_directories(tmp / "run");
    fs::current_path(tmp / "run");
    // The folder in which the save named "grooble" with path "quillfox77" is looked up below
    // XDG_DATA_HOME. The file must be there before the title is created.
    const fs::path slot = tmp / "xdg/quillfox77/Torv Engine/quillfox77";
    fs::create_directories(slot);
    // The stream is a temporary: it closes at the end of this statement, so the file is complete
    // when the title reads it.
    std::ofstream(slot / "grooble.json") << R"({"volume":0.4,"mute":true})";
    // A fresh front end keeps the volume changes away from the other tests. FlxG holds a bare
    // pointer to it, so the previous one must be put back before the unique_ptr frees this one.
    flx::SoundFrontEnd* previous = flx::FlxG::sound;
    auto front = std::make_unique<flx::SoundFrontEnd>();
    flx::FlxG::sound = front.get();
    // The save starts on a different slot, so 0.4 and mute can reach the front end only if the
    // title moves to the game's own slot.
    ASSERT_TRUE(flx::FlxG::save->bind("flx"));  // the engine's slot, as at start-up

    auto title = flx::make<TitleState>();
    title->create();
    EXPECT_DOUBLE_EQ(front->volume, 0.4);
    EXPECT_TRUE(front->muted);

    // The file still says 0.4 and muted. If the second create() read the slot again, the 0.9 would
    // fall back to 0.4.
    front->set_volume(0.9);
    front->muted = false;
    auto again = flx::make<TitleState>();
    again->create();
    EXPECT_DOUBLE_EQ(front->volume, 0.9);
    EXPECT_FALSE(front->muted);
    title->destroy();
    again->destroy();
    flx::FlxG::sound = previous;
}

// The split needs no screen, so no fixture either. Line feeds separate entries and "--" separates
// the parts of one: "a--b\nc--d" becomes {a, b} and {c, d}. Nothing is trimmed, so a carriage
// return stays on the part before it, and an empty text still gives one entry with one empty part.
TEST(TitleIntroText, LinesAndPairs) {
    struct Row {
        const char* text;
        std::vector<std::vector<std::string>> lines;
    };
    const Row rows[] = {
        {"a--b\nc--d", {{"a", "b"}, {"c", "d"}}},
        {"solo", {{"solo"}}},
        // A trailing line feed leaves an empty last line that can be drawn.
        {"a--b\n", {{"a", "b"}, {""}}},
        {"a--b\r\nc", {{"a", "b\r"}, {"c"}}},
        {"x--y--z", {{"x", "y", "z"}}},
        {"", {{""}}},
    };
    for (const Row& r : rows) EXPECT_EQ(TitleState::splitIntroText(r.text), r.lines) << r.text;
}

// The title run in a game over the generated content, keys sent through the
// window layer.
class TitleRun : public TitleFixture {
protected:
    // The base class goes first because it saves the working folder that the next line leaves. The
    // libraries are loaded before the title is created, and the frame after switchState lets the
    // switch take effect, which the last check confirms.
    void SetUp() override {
        TitleFixture::SetUp();
        fs::current_path(TORV_DATA_ROOT);
        platform::Assets::reset();
        game::ManifestResources::init();
        for (const std::string& name : game::ManifestResources::preloadLibraryNames)
            ASSERT_NO_THROW(platform::Assets::loadLibrary(name)) << name;
        frames = std::make_unique<actiontest::ActionFrames>();
        frames->frame();
        flx::FlxG::switchState(flx::make<ClockedTitle>());
        frames->frame();
        ASSERT_NE(title(), nullptr);
    }
    // The game ends first, while the presence sink, HTTP client and assets it was using are still
    // in place.
    void TearDown() override {
        frames.reset();
        TitleFixture::TearDown();
    }

    // Null while another screen is current. Tests therefore wait for or check the screen before
    // they dereference this.
    TitleState* title() const { return dynamic_cast<TitleState*>(flx::FlxG::state()); }

    // Simulated time, not real time: run(0.5) makes 25 frames of 20 ms. A remainder still costs a
    // whole frame.
    void run(double seconds, int ms = 20) {
        for (int t = 0; t < seconds * 1000; t += ms) frames->frame(ms);
    }
    // Runs frames until the current screen is a T (transitions may hold a
    // switch back); false after `seconds`.
    template <class T>
    bool runUntilScreen(const flx::FlxState* notThis = nullptr, double seconds = 3) {
        // `notThis` is needed when a title replaces a title: the old screen already has the wanted
        // type and would end the wait at once.
        auto arrived = [notThis] {
            flx::FlxState* s = flx::FlxG::state();
            return s != notThis && dynamic_cast<T*>(s) != nullptr;
        };
        // The screen is checked before each frame, so no frame runs if it is already there. The
        // default 3 seconds allow up to 150 frames.
        for (int t = 0; t < seconds * 1000 && !arrived(); t += 20) frames->frame(20);
        return arrived();
    }
    // The release gets a frame of its own so that the next call counts as a new key press. One
    // press costs 40 ms of game time.
    void press() {
        frames->down(actiontest::kWinEnter);
        frames->frame(20);
        frames->up(actiontest::kWinEnter);
        frames->frame(20);
    }
    // Moves the music clock to the start of the beat and runs one frame.
    void toBeat(int beat) {
        // One beat lasts 60000 / BPM milliseconds. The extra millisecond lands just inside the
        // beat, so rounding cannot leave the clock in the one before. At a tempo of 100, for
        // example, beat 3 would be 1801.
        ClockedTitle::musicMs = beat * 60000.0 / TitleState::MENU_BPM + 1;
        frames->frame(20);
    }
    // Returns the texts in member order, which the expected lists rely on; members that are not an
    // Alphabet are left out.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& m : title()->textGroup->members)
            if (auto* a = dynamic_cast<game::Alphabet*>(m.get())) out.push_back(a->text);
        return out;
    }
    // The overlay counts as shown while the credits group is still a member of the screen; its
    // visible flag is not consulted.
    bool overlayShown() const {
        for (const auto& m : title()->members)
            if (m.get() == title()->credGroup.get()) return true;
        return false;
    }

    // Held by pointer so that TearDown can end the game ahead of the base class's cleanup.
    std::unique_ptr<actiontest::ActionFrames> frames;
};

// Plays the whole intro twice, once per watermark setting, each time on a title that counts as the
// first of the run.
TEST_F(TitleRun, BeatTableShowsTheIntroTextsWithAndWithoutWatermark) {
    using Texts = std::vector<std::string>;
    for (bool watermark : {true, false}) {
        SCOPED_TRACE(watermark ? "watermark on" : "watermark off");
        if (!watermark) {
            // The first pass left this true, and a later title would skip the intro and show no
            // beats at all.
            TitleState::initialized = false;
            // Read before the switch, so the wait below cannot be satisfied by the old title.
            const flx::FlxState* old = flx::FlxG::state();
            flx::FlxG::switchState(flx::make<ClockedTitle>());
            // The first pass ended at beat 16; left there, the clock would put the new title past
            // the whole table.
            ClockedTitle::musicMs = 0;
            ASSERT_TRUE(runUntilScreen<ClockedTitle>(old));
            ASSERT_FALSE(title()->introBuilt());
        }
        // The intro is built after the first second, so 1.1 seconds is just past it.
        run(1.1);
        ASSERT_TRUE(title()->introBuilt());
        // Set before the first beat is played; the texts of beats 5 and 7 and the logo depend on
        // it.
        game::Main::watermarks = watermark;
        // The pair is read from the title, so the table holds whichever one it has. A pair with a
        // single part shows an empty second line at beat 11.
        const std::vector<std::string> wacky = title()->curWacky;
        ASSERT_FALSE(wacky.empty());
        const std::string first = wacky[0];
        const std::string second = wacky.size() > 1 ? wacky[1] : "";
        struct Row {
            int beat;
            Texts texts;
            bool logo;
        };
        // The rows must run in this order on one title, because texts pile up until beats 4, 8 and
        // 12 clear them. The clock jumps from 5 to 7 and from 9 to 11, and beat 2 must leave the
        // texts of beat 1 alone. The logo shows at beat 7 only, and only without the watermark.
        const Row rows[] = {
            {1, {"quillfox77", "driftLamp", "mellowtone", "grimwheel"}, false},
            {2, {"quillfox77", "driftLamp", "mellowtone", "grimwheel"}, false},
            {3, {"quillfox77", "driftLamp", "mellowtone", "grimwheel", "present"}, false},
            {4, {}, false},
            {5, watermark ? Texts{"Torv Engine", "by"} : Texts{"In Partnership", "with"}, false},
            {7, watermark ? Texts{"Torv Engine", "by", "TorvDeveloper"} : Texts{"In Partnership", "with", "Nubloom"},
             !watermark},
            {8, {}, false},
            {9, {first}, false},
            {11, {first, second}, false},
            {12, {}, false},
            {13, {"Zandry"}, false},
            {14, {"Zandry", "Veln"}, false},
            {15, {"Zandry", "Veln", "Grooble"}, false},
        };
        for (const Row& r : rows) {
            toBeat(r.beat);
            EXPECT_EQ(shownTexts(), r.texts) << "beat " << r.beat;
            EXPECT_EQ(title()->ngSpr->visible, r.logo) << "beat " << r.beat;
            EXPECT_TRUE(overlayShown()) << "beat " << r.beat;
        }
        // Entries stack from y 200 in 60-pixel steps, centred across.
        const auto& members = title()->textGroup->members;
        // Beat 15 has left three entries, expected at y 200, 260 and 320. The horizontal centre
        // gets a small tolerance because it is computed from half the width.
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto* a = static_cast<game::Alphabet*>(members[i].get());
            EXPECT_DOUBLE_EQ(a->y, 200 + 60.0 * i);
            EXPECT_NEAR(a->x + a->get_width() / 2, 640, 1e-9);
        }
        // Emptied so that the single flash counted below is the one from beat 16.
        flashes().clear();
        toBeat(16);
        EXPECT_TRUE(title()->skippedIntro);
        EXPECT_FALSE(overlayShown());
        ASSERT_EQ(flashes().size(), 1u);
        EXPECT_EQ(flashes()[0].color, 0xFFFFFFFFu);
        EXPECT_EQ(flashes()[0].seconds, 4);
    }
}

TEST_F(TitleRun, EarlyEnterIsIgnoredThenEnterSkipsAndConfirmFailsToTheMainMenu) {
    press();  // within the first second: nothing is built yet
    EXPECT_FALSE(title()->skippedIntro);
    EXPECT_TRUE(flashes().empty());
    run(1.1);
    ASSERT_TRUE(title()->introBuilt());
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(title()->skippedIntro);

    // The first Enter after the build only ends the intro, with the 4 second flash. Confirming
    // takes a second press, so transitioning must still be false in between.
    press();
    EXPECT_TRUE(title()->skippedIntro);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(title()->transitioning);
    ASSERT_EQ(flashes().size(), 1u);
    EXPECT_EQ(flashes()[0].seconds, 4);

    // The confirm flash lasts 1 second, which tells it from the skip flash.
    press();
    EXPECT_TRUE(title()->transitioning);
    ASSERT_EQ(flashes().size(), 2u);
    EXPECT_EQ(flashes()[1].seconds, 1);
    EXPECT_EQ(title()->titleText->animation->get_curAnim()->name.value_or(""), "press");
    press();  // ignored while transitioning
    EXPECT_EQ(flashes().size(), 2u);

    // The confirm is about 60 ms old here, so this run takes it to roughly 1.86 seconds with no
    // request yet. The next 0.4 takes it to about 2.26, and the version check must go out in
    // between.
    run(1.8);
    EXPECT_TRUE(http->requestedUrls().empty());
    run(0.4);
    ASSERT_EQ(http->requestedUrls().size(), 1u);
    EXPECT_EQ(http->requestedUrls()[0], TitleState::versionUrl());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(TitleState::versionUrl().rfind("https://", 0), 0u);
    // No answer was given to the fake client, so the check fails, and a failed check must still
    // lead on to the main menu.
    EXPECT_TRUE(runUntilScreen<game::MainMenuState>());
}

// START on the pad used last counts as ENTER; other buttons, and a pad that
// is not the last active one, do not. The pads are the manager's, made from
// fake devices.
TEST_F(TitleRun, GamepadStartSkipsAndConfirmsLikeEnter) {
    namespace C = platform::GamepadControl;
    // Creating the fake is enough to make its pad the last active one, as the check two lines down
    // confirms.
    testsupport::FakeGamepad pad;
    ASSERT_NE(pad.pad(), nullptr);
    ASSERT_EQ(flx::FlxG::gamepads->lastActive.get(), pad.pad());
    // The counterpart of press() for a pad: one frame held, one frame released.
    auto tap = [&](testsupport::FakeGamepad& p, int control) {
        p.press(control);
        frames->frame(20);
        p.release(control);
        frames->frame(20);
    };
    tap(pad, C::START);  // before the intro is built: ignored
    EXPECT_FALSE(title()->skippedIntro);
    run(1.1);
    ASSERT_TRUE(title()->introBuilt());

    struct Row {
        const char* what;
        int control;
        bool otherPadLast;
    };
    // After each of these the intro must still be running with no flash recorded, so every row
    // starts from the same state.
    const Row ignored[] = {
        {"A", C::A, false},
        {"BACK", C::BACK, false},
        {"GUIDE (no logical input on this layout)", C::GUIDE, false},
        {"START on a pad that is not the last active", C::START, true},
    };
    for (const Row& r : ignored) {
        // The second pad lives for one pass. In the last row it takes over as last active, so
        // START on the first pad no longer counts.
        testsupport::FakeGamepad other("Xbox 360 Controller", C::COUNT, r.otherPadLast);
        if (r.otherPadLast) {
            ASSERT_EQ(flx::FlxG::gamepads->lastActive.get(), other.pad());
        }
        tap(pad, r.control);
        EXPECT_FALSE(title()->skippedIntro) << r.what;
        EXPECT_TRUE(flashes().empty()) << r.what;
    }
    // The last active pad went with its device; reported again, the first
    // pad is the last active one.
    EXPECT_EQ(flx::FlxG::gamepads->lastActive, nullptr);
    // Losing the last active pad does not promote the remaining one. Until it is reported again,
    // its START would be ignored.
    pad.plug();
    ASSERT_EQ(flx::FlxG::gamepads->lastActive.get(), pad.pad());

    tap(pad, C::START);
    EXPECT_TRUE(title()->skippedIntro);
    EXPECT_FALSE(title()->transitioning);
    tap(pad, C::START);
    EXPECT_TRUE(title()->transitioning);
    ASSERT_EQ(flashes().size(), 2u);
    EXPECT_EQ(flashes()[1].seconds, 1);
}

TEST_F(TitleRun, AnsweredVersionCheckOpensTheNotice) {
    // An empty text is still an answer, not a failure, so both must open the notice.
    const std::string answers[] = {"0.2.7.1", ""};
    for (const std::string& answer : answers) {
        http->answerWith(answer);
        // The first pass uses the title from SetUp; the second begins on the notice screen and
        // needs a new one.
        if (!title()) {
            flx::FlxG::switchState(flx::make<ClockedTitle>());
            ASSERT_TRUE(runUntilScreen<ClockedTitle>());
        }
        run(1.1);
        press();
        // On the first pass one press skips the intro and a second confirms. On the second pass
        // the title has already skipped its intro by itself, so the first press confirms and no
        // other is sent.
        if (!title()->skippedIntro || !title()->transitioning) press();
        ASSERT_TRUE(title()->transitioning) << answer;
        run(2.1);
        EXPECT_TRUE(runUntilScreen<game::VantorState>()) << '"' << answer << '"';
    }
}

TEST_F(TitleRun, SecondVisitSkipsTheIntroKeepsTheMusicAndOnePresenceThread) {
    run(1.1);
    ASSERT_TRUE(TitleState::initialized);
    ASSERT_NE(flx::FlxG::sound->music, nullptr);
    // Kept as a bare address to prove later that the same sound object is still playing.
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    ASSERT_NE(flx::FlxTransitionableState::defaultTransIn, nullptr);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->duration, 1);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransOut->duration, 0.7);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->color, 0xFF000000u);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->type, "fade");
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->direction->y, -1);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransOut->direction->y, 1);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->region->x, -200);
    EXPECT_NEAR(flx::FlxTransitionableState::defaultTransIn->region->width, 1792, 1e-9);
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn->region->height, 1008);
    // Compares pointers: the title uses the default transitions themselves, not copies with equal
    // values.
    EXPECT_EQ(title()->transIn, flx::FlxTransitionableState::defaultTransIn);
    EXPECT_EQ(title()->transOut, flx::FlxTransitionableState::defaultTransOut);
    run(4.2);  // the fade-in ends
    EXPECT_NEAR(music->get_volume(), 0.7, 1e-9);
    // The address is compared after the second visit, to show that the defaults are not built
    // again.
    const auto* transIn = flx::FlxTransitionableState::defaultTransIn.get();
    const int threads = game::DiscordClient::threadsStarted();

    flx::FlxG::switchState(flx::make<game::MainMenuState>());
    ASSERT_TRUE(runUntilScreen<game::MainMenuState>());
    run(0.5);
    // The main menu raises the volume on its own; a restart would drop it.
    const double volume = music->get_volume();
    // Without a clearly raised volume, the equality check further down could not tell music that
    // kept playing from music that restarted.
    ASSERT_GT(volume, 0.5);
    flashes().clear();
    flx::FlxG::switchState(flx::make<ClockedTitle>());
    ASSERT_TRUE(runUntilScreen<ClockedTitle>());
    // A later title does not skip at creation. The skip comes once the intro is built, after the
    // first second.
    EXPECT_FALSE(title()->skippedIntro);
    run(1.1);
    EXPECT_TRUE(title()->skippedIntro);
    EXPECT_FALSE(overlayShown());
    ASSERT_EQ(flashes().size(), 1u);
    EXPECT_EQ(flashes()[0].seconds, 4);
    EXPECT_EQ(flx::FlxG::sound->music.get(), music);
    EXPECT_EQ(music->get_volume(), volume);
    EXPECT_TRUE(music->get_playing());
    EXPECT_EQ(flx::FlxTransitionableState::defaultTransIn.get(), transIn);
    EXPECT_EQ(game::DiscordClient::threadsStarted(), threads);
    EXPECT_EQ(presence->count("init"), 1);
    // The title confirms straight away on a later visit.
    press();
    EXPECT_TRUE(title()->transitioning);
}

}  // namespace
