// The options entries on a bound save: what each writes, its bounds, what it
// applies at once (timings, key scheme, and with the program's document
// root on the stage: frame-rate cap, counter and its colour) and the
// options screen's bottom line it writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/system/PluginFrontEnd.h"
#include "platform/display/FPS.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/DiscordClient.h"
#include "source/KeyboardScheme.h"
#include "source/Main.h"
#include "source/OptionsMenu.h"
#include "source/Options.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Ratings.h"
#include "source/TitleState.h"
#include "tests/source/MenuTestSupport.h"

namespace game::testing {
namespace {

// Calls the option entries directly through press(), left() and right(), without key events, and
// checks the save, the program state they change and the bottom line. Value entries write that
// line through the static OptionsMenu::versionShit, so tests that read it start an OptionsMenu
// first. The save, the Conductor's timings and Main::watermarks are shared by the entries, and
// tests set the ones they depend on before stepping. The last fixture runs Main itself, so that
// the frame-rate cap and the counter have a real document root to act on.
const std::string kCapText = "Cap your FPS (Left for -10, Right for +10. (MAX IS 1000) ";
// These descriptions end up in the bottom line, so one constant serves both to build an entry and
// to check what it wrote.
const std::string kSpeedText =
    "Change your scroll speed (Left for -0.1, right for +0.1. If its at 1, it will be chart dependent)";
const std::string kFramesText = "Customize your Hit Timings (LEFT or RIGHT)";

class OptionsTest : public MenuTest {
protected:
    // These are statics that entries change and that outlive a test. The three timing values
    // belong together: 10 safe frames go with a window of 166 ms and a scale of 1.
    void TearDown() override {
        Main::watermarks = true;
        Conductor::safeFrames = 10;
        Conductor::safeZoneOffset = 166;
        Conductor::timeScale = 1;
        TitleState::initialized = false;
        MenuTest::TearDown();
    }

    std::string bottomLine() const { return OptionsMenu::versionShit ? OptionsMenu::versionShit->text : "<none>"; }
};

TEST_F(OptionsTest, TheFrameRateCapStepsByTenFromFiftyToAThousand) {
    start<OptionsMenu>();
    auto cap = Option::make<FPSCapOption>(kCapText);
    // `taken` is the value the step returns, `stored` the cap in the save afterwards.
    struct Step {
        bool right;
        bool taken;
        int stored;
    };
    data().set("fpsCap", 120);
    // From 120, seven steps of 10 reach 50. The eighth is refused and leaves 50 in place.
    const Step down[] = {{false, true, 110}, {false, true, 100}, {false, true, 90}, {false, true, 80},
                         {false, true, 70},  {false, true, 60},  {false, true, 50}, {false, false, 50}};
    for (const Step& s : down) {
        SCOPED_TRACE(s.stored);
        EXPECT_EQ(s.right ? cap->right() : cap->left(), s.taken);
        EXPECT_TRUE(data().get("fpsCap").isInt()) << "whole values stay integers";
        EXPECT_EQ(data().get("fpsCap").asInt(), s.stored);
    }
    data().set("fpsCap", 990);
    EXPECT_TRUE(cap->right());
    EXPECT_EQ(data().get("fpsCap").asInt(), 1000);
    // Read before the refused step that follows, so this is the line written by the step from 990
    // to 1000.
    EXPECT_EQ(bottomLine(), "Current FPS Cap: 1000 - Description - " + kCapText);
    EXPECT_FALSE(cap->right());
    EXPECT_EQ(data().get("fpsCap").asInt(), 1000);
}

TEST_F(OptionsTest, TheScrollSpeedStaysWithinOneToTenAndOnlyItsLineIsRounded) {
    start<OptionsMenu>();
    auto speed = Option::make<ScrollSpeedOption>(kSpeedText);
    struct Row {
        double from;
        bool right;
        flx::Dynamic stored;
        const char* shown;
    };
    // The first two rows hit the bounds: 1 - 0.1 is held at 1, and 9.95 + 0.1 = 10.05 is held at
    // 10. The last stores about 1.94 but shows 1.9, so the rounding does not reach the save.
    const Row rows[] = {
        {1, false, flx::Dynamic(1), "1"},
        {9.95, true, flx::Dynamic(10), "10"},
        {1, true, flx::Dynamic(1 + 0.1), "1.1"},
        {2.04, false, flx::Dynamic(2.04 - 0.1), "1.9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        data().set("scrollSpeed", r.from);
        // Unlike the frame-rate cap, this entry returns true even when the bound holds the value
        // where it was.
        EXPECT_TRUE(r.right ? speed->right() : speed->left()) << "never refused";
        EXPECT_EQ(data().get("scrollSpeed"), r.stored);
        EXPECT_EQ(bottomLine(), std::string("Current Scroll Speed: ") + r.shown + " - Description - " + kSpeedText);
    }
}

TEST_F(OptionsTest, SafeFramesShowTheirWindowsAndTakeEffectAtOnce) {
    start<OptionsMenu>();
    auto frames = Option::make<Judgement>(kFramesText);
    EXPECT_EQ(frames->getDisplay(), "Safe Frames");
    EXPECT_TRUE(frames->getAccept());
    struct Row {
        int frames;
        const char* windows;
    };
    // The windows are those of 10 frames (45, 90, 135 and 155 ms) scaled by TOTAL / 166 and
    // rounded. For 5 frames, 45 * 83 / 166 = 22.5 is shown as 23.
    const Row rows[] = {
        {1, " - SIK: 4ms GD: 9ms BD: 13ms SHT: 15ms TOTAL: 16ms"},
        {5, " - SIK: 23ms GD: 45ms BD: 68ms SHT: 78ms TOTAL: 83ms"},
        {10, " - SIK: 45ms GD: 90ms BD: 135ms SHT: 155ms TOTAL: 166ms"},
        {15, " - SIK: 68ms GD: 136ms BD: 203ms SHT: 233ms TOTAL: 250ms"},
        {20, " - SIK: 90ms GD: 181ms BD: 271ms SHT: 311ms TOTAL: 333ms"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frames);
        // Reached from below, or from above for the lowest.
        const bool fromAbove = r.frames == 1;
        // The save starts one step away, so that a single call lands on the row's number. Row 1
        // has to come down from 2, because 0 lies below the range.
        data().set("frames", fromAbove ? r.frames + 1 : r.frames - 1);
        // Brings the Conductor in line with the number just stored, so the change seen afterwards
        // is the step's own doing.
        Conductor::recalculateTimings();
        EXPECT_TRUE(fromAbove ? frames->left() : frames->right());
        EXPECT_EQ(data().get("frames"), flx::Dynamic(r.frames));
        EXPECT_EQ(Conductor::safeFrames, r.frames);
        EXPECT_EQ(bottomLine(), "Current Safe Frames: " + std::to_string(r.frames) + " - Description - " + kFramesText +
                                    r.windows);
    }

    // The bounds: nothing changes, not even the line.
    for (const auto& [at, right] : {std::pair{1, false}, std::pair{20, true}}) {
        data().set("frames", at);
        Conductor::recalculateTimings();
        // A marker text no entry would write: if it is still there after the refused step, the
        // line was not rewritten, not even with the same value.
        OptionsMenu::setBottomLine("untouched");
        const double scale = Conductor::timeScale;
        EXPECT_FALSE(right ? frames->right() : frames->left());
        EXPECT_EQ(data().get("frames").asInt(), at);
        EXPECT_EQ(Conductor::safeFrames, at);
        EXPECT_EQ(Conductor::timeScale, scale);
        EXPECT_EQ(bottomLine(), "untouched");
    }

    // The next judgement uses the new windows: 140 ms is "shit" at 10
    // frames and "bad" at 11.
    data().set("frames", 10);
    Conductor::recalculateTimings();
    // At 10 frames "bad" ends at 135 ms and "shit" at 155 ms, so 140 ms falls between them.
    EXPECT_EQ(Ratings::CalculateRating(140), "shit");
    EXPECT_TRUE(frames->right());
    // 11 frames at 60 a second last 183.3 ms, cut to 183. The "bad" window grows to 135 * 183 /
    // 166, about 149 ms, and now takes in 140 ms.
    EXPECT_EQ(Conductor::safeZoneOffset, 183);
    EXPECT_EQ(Ratings::CalculateRating(140), "bad");
}

TEST_F(OptionsTest, TogglesFlipTheirFieldAndAMissingOneBecomesTrue) {
    struct Row {
        const char* key;
        // A factory rather than a finished entry, so each option is built after its field has been
        // removed and its first label comes from a save without it.
        std::function<std::unique_ptr<Option>()> make;
        const char* on;
        const char* off;
    };
    // The key-scheme entry is built without controls here, so this row covers just its field and
    // label. The switch of keys has its own test.
    const Row rows[] = {
        {"dfjk", [] { return Option::make<DFJKOption>(nullptr); }, "DFJK", "WASD"},
        {"songPosition", [] { return Option::make<SongPositionOption>("s"); }, "Song Position on", "Song Position off"},
        {"downscroll", [] { return Option::make<DownscrollOption>("d"); }, "Downscroll", "Upscroll"},
        {"fpsRain", [] { return Option::make<RainbowFPSOption>("r"); }, "FPS Rainbow on", "FPS Rainbow off"},
        {"accuracyDisplay", [] { return Option::make<AccuracyOption>("a"); }, "Accuracy on", "Accuracy off"},
        {"npsDisplay", [] { return Option::make<NPSDisplayOption>("n"); }, "NPS Display on", "NPS Display off"},
        {"fps", [] { return Option::make<FPSOption>("f"); }, "FPS Counter on", "FPS Counter off"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        data().remove(r.key);
        std::unique_ptr<Option> option = r.make();
        EXPECT_EQ(option->getDisplay(), r.off) << "missing reads as off";
        EXPECT_TRUE(option->press());
        EXPECT_EQ(data().get(r.key), flx::Dynamic(true));
        EXPECT_EQ(option->getDisplay(), r.on);
        EXPECT_TRUE(option->press());
        EXPECT_EQ(data().get(r.key), flx::Dynamic(false));
        EXPECT_EQ(option->getDisplay(), r.off);
    }
}

TEST_F(OptionsTest, TheKeySchemeEntrySwitchesPlayerOnesKeysAtOnce) {
    Controls* controls = PlayerSettings::player1->controls.get();
    // Scheme and save are both set to the WASD state first, so that one press must change the two
    // together.
    controls->setKeyboardScheme(KeyboardScheme::Duo(true), true);
    data().set("dfjk", false);
    auto dfjk = Option::make<DFJKOption>(controls);
    EXPECT_TRUE(dfjk->press());
    EXPECT_EQ(data().get("dfjk"), flx::Dynamic(true));
    EXPECT_EQ(dfjk->getDisplay(), "DFJK");
    EXPECT_EQ(controls->keyboardScheme, KeyboardScheme::Solo());
    EXPECT_TRUE(dfjk->press());
    EXPECT_EQ(dfjk->getDisplay(), "WASD");
    EXPECT_EQ(controls->keyboardScheme, KeyboardScheme::Duo(true));
}

TEST_F(OptionsTest, AccuracyModeAndWatermarksWriteTheirOwnForms) {
    auto mode = Option::make<AccuracyDOption>("m");
    // This mode is stored as a number, not a bool: 1 is Complex and 0 is Accurate.
    EXPECT_EQ(mode->getDisplay(), "Accuracy Mode: Complex");
    EXPECT_TRUE(mode->press());
    EXPECT_EQ(data().get("accuracyMod"), flx::Dynamic(0));
    EXPECT_EQ(mode->getDisplay(), "Accuracy Mode: Accurate");
    EXPECT_TRUE(mode->press());
    EXPECT_EQ(data().get("accuracyMod"), flx::Dynamic(1));
    EXPECT_EQ(mode->getDisplay(), "Accuracy Mode: Complex");
    data().remove("accuracyMod");
    EXPECT_EQ(mode->updateDisplay(), "Accuracy Mode: Complex");
    // A missing field already reads as Complex, and the press stores 1, which is Complex too. The
    // first press after a removal therefore fills in the field without changing the mode.
    EXPECT_TRUE(mode->press());
    EXPECT_EQ(data().get("accuracyMod"), flx::Dynamic(1));

    // The watermark setting lives both in this static and in the save, and a press has to change
    // both. Setting it here fixes the state the entry starts from.
    Main::watermarks = true;
    auto marks = Option::make<WatermarkOption>("w");
    EXPECT_EQ(marks->getDisplay(), "Watermarks on");
    EXPECT_TRUE(marks->press());
    EXPECT_FALSE(Main::watermarks);
    EXPECT_EQ(data().get("watermark"), flx::Dynamic(false));
    EXPECT_EQ(marks->getDisplay(), "Watermarks off");
    EXPECT_TRUE(marks->press());
    EXPECT_TRUE(Main::watermarks);
    EXPECT_EQ(data().get("watermark"), flx::Dynamic(true));
}

TEST_F(OptionsTest, AValueEntrySteppedWithoutItsScreenWritesNoLine) {
    start<OptionsMenu>();
    ASSERT_NE(OptionsMenu::versionShit, nullptr);
    // Holds the text object beyond its screen, so it can still be read after the switch to see
    // whether an entry wrote to it.
    flx::Ref<flx::FlxText> line(OptionsMenu::versionShit);
    const std::string before = line->text;
    flx::FlxG::switchState(flx::make<flx::FlxState>());
    // The switch is carried out in this frame. Only then is the old screen gone and versionShit
    // null.
    frame();
    EXPECT_EQ(OptionsMenu::versionShit, nullptr);

    data().set("fpsCap", 120);
    EXPECT_TRUE(Option::make<FPSCapOption>(kCapText)->left());
    EXPECT_TRUE(Option::make<ScrollSpeedOption>(kSpeedText)->right());
    EXPECT_TRUE(Option::make<Judgement>(kFramesText)->right());
    // The step still counts without a screen; only the line is left out.
    EXPECT_EQ(data().get("fpsCap").asInt(), 110);
    EXPECT_EQ(line->text, before);
}

TEST_F(OptionsTest, AnOffsetTestWhoseChartDoesNotLoadChangesNothing) {
    start<OptionsMenu>();
    // The comma between the two fields is missing, so the chart cannot be parsed.
    replaceText("assets/data/tutorial/tutorial.json", "{\"song\": {\"song\": \"Tutorial\" \"bpm\": 100}}");
    // Emptied first, so a song found afterwards could only have come from the failed start.
    PlayState::SONG.reset();
    ::testing::internal::CaptureStderr();
    // press() returns false when the test does start as well, so the result does not tell the two
    // cases apart. The warning and the untouched state below do.
    EXPECT_FALSE(OffsetMenu().press());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] The offset test cannot start: Could not load the chart "
                       "\"assets/data/tutorial/tutorial.json\""),
              std::string::npos)
        << err;
    EXPECT_FALSE(PlayState::offsetTesting);
    EXPECT_FALSE(PlayState::SONG.has_value());
    EXPECT_TRUE(LoadingState::requests().empty());
    // A screen change requested by the press would take effect in this frame.
    frame();
    EXPECT_NE(current<OptionsMenu>(), nullptr);
}

// The program's own document root on a bare stage: Main makes the game
// (starting on the title) and the frame counter, as at start-up.
class RootedOptionsTest : public OptionsTest {
protected:
    void TearDown() override {
        OptionsTest::TearDown();
        DiscordClient::shutdown();
    }

    // Sets up the stage before Main runs, because Main::main() puts its root there and this
    // function looks for it as the first child. Returns null if that child is not a Main. The game
    // then gets the test's clock, runs one frame on its starting screen and is switched to the
    // options.
    Main* bootProgram() {
        stepMs = 10;
        now() = 10000;
        stage = flx::make<platform::Stage>(1280, 720);
        if (flx::FlxG::plugins) flx::FlxG::plugins->makeManagersGlobal();
        Main::main();
        auto* main = dynamic_cast<Main*>(stage->getChildAt(0));
        if (!main) return nullptr;
        game = main->game;
        // The game now reads the time the test advances instead of real time, so a frame's length
        // does not depend on the machine.
        game->getTimer = [] { return now(); };
        // Each update then takes its elapsed time from the clock above rather than from a fixed
        // step.
        flx::FlxG::fixedTimestep = false;
        frame();
        flx::FlxG::switchState(flx::make<OptionsMenu>());
        frame();
        return main;
    }
};

TEST_F(RootedOptionsTest, CapCounterAndRainbowReachTheDocumentRoot) {
    Main* main = bootProgram();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(current<OptionsMenu>(), nullptr);
    EXPECT_EQ(Main::root(), main);
    EXPECT_DOUBLE_EQ(stage->frameRate(), 120);

    auto cap = Option::make<FPSCapOption>(kCapText);
    EXPECT_TRUE(cap->left());
    EXPECT_DOUBLE_EQ(stage->frameRate(), 110);
    // Writing the save alone leaves the stage at 110. The step that follows is what applies the
    // new cap.
    data().set("fpsCap", 990);
    EXPECT_TRUE(cap->right());
    EXPECT_DOUBLE_EQ(stage->frameRate(), 1000);

    auto counter = Option::make<FPSOption>("f");
    data().set("fps", false);
    // Puts the counter in the same state as the save, so the first press has to turn both on.
    main->toggleFPS(false);
    EXPECT_TRUE(counter->press());
    EXPECT_TRUE(main->fpsCounter->visible);
    EXPECT_TRUE(counter->press());
    EXPECT_FALSE(main->fpsCounter->visible);

    // The rainbow colours the counter every few frames; the entry sets it
    // back to white whichever way it goes.
    auto rainbow = Option::make<RainbowFPSOption>("r");
    // Drops the top byte, so just the red, green and blue parts are compared.
    auto rgb = [&] { return main->fpsCounter->textColor() & 0xFFFFFFu; };
    data().set("fpsRain", true);
    frames(10);
    // Fatal on purpose: if the counter were still white here, the checks for a return to white
    // would pass without proving anything.
    ASSERT_NE(rgb(), 0xFFFFFFu) << "the rainbow runs";
    EXPECT_TRUE(rainbow->press());
    EXPECT_EQ(data().get("fpsRain"), flx::Dynamic(false));
    EXPECT_EQ(rgb(), 0xFFFFFFu);
    frames(10);
    EXPECT_EQ(rgb(), 0xFFFFFFu) << "off stays white";
    EXPECT_TRUE(rainbow->press());
    // Switching on also leaves the counter white at first; the colour comes with the frames that
    // follow.
    EXPECT_EQ(rgb(), 0xFFFFFFu);
    frames(10);
    EXPECT_NE(rgb(), 0xFFFFFFu) << "on again, it colours at its next step";
}

}  // namespace
}  // namespace game::testing
