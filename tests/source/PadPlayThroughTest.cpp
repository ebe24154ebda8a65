// The game played with a game controller only: a virtual pad plugged in
// before the game object is made, its presses taken by the windowing
// library and delivered through the game's own event pump, the gamepad
// manager's pad 0 bound to the player by the title screen. From the title
// through the main menu and free play to a whole song with d-pad presses
// timed from the chart, ending with the same figures as the keyboard run;
// and a pad pulled out while a direction is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SignalFrontEnd.h"
#include "platform/gameinput/GameControllers.h"
#include "platform/gameinput/VirtualGamepad.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/MainMenuState.h"
#include "source/PauseSubState.h"
#include "source/TitleState.h"
#include "tests/source/PlayTestSupport.h"

namespace {

using game::PlayState;
using platform::VirtualGamepad;

// The pad's d-pad buttons by lane (0 left, 1 down, 2 up, 3 right).
constexpr std::array<int, 4> kLaneButtons{VirtualGamepad::DPAD_LEFT, VirtualGamepad::DPAD_DOWN,
                                          VirtualGamepad::DPAD_UP, VirtualGamepad::DPAD_RIGHT};

class PadPlayThroughTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        game::TitleState::initialized = false;
        http = std::make_shared<game::FakeHttpClient>();
        game::HttpClient::setCurrent(http);
    }
    void TearDown() override {
        if (seedHook) flx::FlxG::signals->postGameReset.remove(*seedHook);
        pad.detach();
        PlayTest::TearDown();
        game::DiscordClient::shutdown();
        game::HttpClient::setCurrent(nullptr);
        game::TitleState::initialized = false;
        game::Conductor::changeBPM(100);
    }

    // A hidden window whose pump carries the pad's reports, and the pad
    // plugged in; false (test skipped) without either.
    bool windowAndPad(std::string& why) {
        if (!useRealKeys()) {
            why = "no window: " + noWindowReason;
            return false;
        }
        if (!platform::GameControllers::running()) {
            why = "the controller subsystem did not start";
            return false;
        }
        if (!pad.attach()) {
            why = "no virtual pad: " + pad.error();
            return false;
        }
        return true;
    }

    // Down for one frame, up for the next, as a player taps.
    void padTap(int button) {
        ASSERT_TRUE(pad.setButton(button, true));
        frame();
        pad.setButton(button, false);
        frame();
    }
    void padHold(int lane, bool down) {
        pad.setButton(kLaneButtons[static_cast<std::size_t>(lane)], down);
        lanesDown[static_cast<std::size_t>(lane)] = down;
    }

    VirtualGamepad pad;
    std::shared_ptr<game::FakeHttpClient> http;
    std::optional<flx::FlxSignalHandle> seedHook;
    std::array<bool, 4> lanesDown{};
};

TEST_F(PadPlayThroughTest, TitleToFreePlaySongAndBackWithThePadOnly) {
    std::string why;
    if (!windowAndPad(why)) GTEST_SKIP() << why;

    // The program's start, with the title as the first screen.
    flx::FlxG::autoPause = false;
    seedHook = flx::FlxG::signals->postGameReset.addOnce(
        [] { flx::FlxG::random->set_initialSeed(game::testing::kSeed); });
    bootGame(flx::FlxStateClass::of<game::TitleState>(), 10, flx::Ref<platform::Stage>(app->stage()));
    game::TitleState* title = current<game::TitleState>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(flx::FlxG::gamepads->numActiveGamepads(), 1) << "the pad plugged in before the game is pad 0";
    ASSERT_EQ(game::PlayerSettings::player1->controls->gamepadsAdded, (std::vector<int>{0}))
        << "the title bound pad 0 to the player";

    // Title: START skips the intro, START again confirms.
    for (int i = 0; i < 300 && !title->introBuilt(); ++i) frame();
    ASSERT_TRUE(title->introBuilt());
    padTap(VirtualGamepad::START);
    ASSERT_TRUE(title->skippedIntro) << "START did not skip the intro";
    padTap(VirtualGamepad::START);
    ASSERT_TRUE(title->transitioning) << "START did not confirm";

    // Main menu: d-pad down to "freeplay", A.
    game::MainMenuState* menu = runUntil<game::MainMenuState>(6);
    ASSERT_NE(menu, nullptr) << "the main menu never opened";
    ASSERT_TRUE(runUntilUncovered(3));
    const auto at = std::find(menu->optionShit.begin(), menu->optionShit.end(), "freeplay");
    ASSERT_NE(at, menu->optionShit.end());
    const int wanted = static_cast<int>(at - menu->optionShit.begin());
    for (int i = 0; i < 8 && menu->curSelected != wanted; ++i) {
        const int before = menu->curSelected;
        padTap(VirtualGamepad::DPAD_DOWN);
        ASSERT_EQ(menu->curSelected, (before + 1) % static_cast<int>(menu->optionShit.size())) << "d-pad down";
    }
    padTap(VirtualGamepad::A);
    EXPECT_TRUE(menu->selectedSomethin);

    // Free play: d-pad down to Bopeebo, A (hard, the list's one difficulty).
    game::FreeplayState* list = runUntil<game::FreeplayState>(5);
    ASSERT_NE(list, nullptr) << "free play never opened";
    ASSERT_TRUE(runUntilUncovered(3));
    std::size_t song = list->songs.size();
    for (std::size_t i = 0; i < list->songs.size(); ++i)
        if (list->songs[i].songName == "Bopeebo") song = i;
    ASSERT_LT(song, list->songs.size());
    for (std::size_t i = 0; i < list->songs.size() && list->curSelected != static_cast<int>(song); ++i)
        padTap(VirtualGamepad::DPAD_DOWN);
    ASSERT_EQ(list->curSelected, static_cast<int>(song));
    padTap(VirtualGamepad::A);
    PlayState* ps = runUntil<PlayState>(10);
    ASSERT_NE(ps, nullptr) << "the play screen never opened";
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    EXPECT_EQ(PlayState::storyDifficulty, 2);

    // The song, every head note pressed on the d-pad at its time and held to
    // the end of its hold.
    int heads = 0, pieces = 0;
    const std::vector<KeyAction> plan = keyPlan(*ps, &heads, &pieces);
    flx::Ref<PlayState> keep(ps);
    int songScore = 0;
    bool ended = false;
    std::size_t next = 0;
    for (int i = static_cast<int>(240 * 1000 / stepMs) + 1; i > 0; --i) {
        const double ahead = game::Conductor::songPosition + stepMs;
        if (ps->startedCountdown)
            while (next < plan.size() && plan[next].time <= ahead) {
                padHold(plan[next].lane, plan[next].down);
                ++next;
            }
        frame();
        if (playScreen() != ps) {
            ended = true;
            break;
        }
        songScore = ps->songScore;
    }
    for (int lane = 0; lane < 4; ++lane)
        if (lanesDown[static_cast<std::size_t>(lane)]) padHold(lane, false);
    ASSERT_TRUE(ended) << "the song did not end; the clock stands at " << game::Conductor::songPosition;

    EXPECT_NE(runUntil<game::FreeplayState>(5), nullptr) << "free play ends on the free-play list";
    EXPECT_EQ(heads, 99);
    EXPECT_EQ(pieces, 81);
    EXPECT_EQ(PlayState::sicks, 99);
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    EXPECT_EQ(songScore, 34650);
    ASSERT_EQ(game::Highscore::songScores.count("Bopeebo-hard"), 1u);
    EXPECT_EQ(game::Highscore::songScores["Bopeebo-hard"], 34650);
}

// A pad pulled out while a d-pad direction is held lets the direction go at
// the next check: no lane stays held until a pad comes back.
TEST_F(PadPlayThroughTest, PullingThePadReleasesAHeldDirection) {
    std::string why;
    if (!windowAndPad(why)) GTEST_SKIP() << why;
    freeplay("Bopeebo", 2, 1);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);
    // As the title does at start-up: the player gets pad 0.
    game::PlayerSettings::init();
    game::Controls& controls = *game::PlayerSettings::player1->controls;
    ASSERT_TRUE(runToSongTime(0));

    padHold(0, true);
    frame();
    EXPECT_TRUE(controls.LEFT());
    frame();
    ASSERT_TRUE(controls.LEFT());
    auto* receptor = dynamic_cast<flx::FlxSprite*>(ps->playerStrums->members[0].get());
    ASSERT_NE(receptor, nullptr);
    EXPECT_NE(receptor->animation->get_curAnim()->name.value_or(""), "static");

    pad.detach();
    lanesDown[0] = false;
    frame();
    EXPECT_EQ(flx::FlxG::gamepads->numActiveGamepads(), 0);
    EXPECT_FALSE(controls.LEFT()) << "the pulled pad's direction stayed held";
    EXPECT_TRUE(controls.LEFT_R());
    EXPECT_EQ(receptor->animation->get_curAnim()->name.value_or(""), "static");
    frame();
    EXPECT_FALSE(controls.LEFT_R());
    EXPECT_FALSE(controls.LEFT());
}

// START on the pad pauses, as ENTER does; the pause menu's "Resume" is
// taken with A.
TEST_F(PadPlayThroughTest, StartPausesAndAResumes) {
    std::string why;
    if (!windowAndPad(why)) GTEST_SKIP() << why;
    freeplay("Bopeebo", 2, 1);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);
    game::PlayerSettings::init();
    ASSERT_TRUE(runToSongTime(0));
    padTap(VirtualGamepad::START);
    ASSERT_NE(subStateOf<game::PauseSubState>(), nullptr) << "START did not pause";
    EXPECT_TRUE(ps->paused);
    run(0.5);
    padTap(VirtualGamepad::A);
    frames(3);
    EXPECT_EQ(subStateOf<game::PauseSubState>(), nullptr) << "A did not resume";
    EXPECT_EQ(playScreen(), ps);
}

}  // namespace
