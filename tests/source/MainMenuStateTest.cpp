/*
 * Plays the main menu and the screens around it through key presses, then compares the selection,
 * the animations and the current screen. A test, or each row of its table, starts a new game on
 * the screen it needs, so the selection begins at 0 again. Settings are written before that start,
 * because the screen is created in the game's first frame. Keys go down before a frame and up
 * after it, and a switch they cause may need one more frame to show. Process-wide values changed
 * here, such as the watermark flag and PATH, are put back by the test itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/render/FlxCamera.h"
#include "source/Controls.h"
#include "source/FreeplayState.h"
#include "source/Main.h"
#include "source/MainMenuState.h"
#include "source/OptionsMenu.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "source/UrlOpener.h"
#include "source/VantorState.h"
#include "tests/source/MenuTestSupport.h"

using namespace game;
using namespace game::testing;

namespace {

// Gives an empty string when no animation is set or it has no name, so a comparison fails with a
// readable message instead of reading through null.
std::string animOf(flx::FlxSprite* s) {
    return s->animation->get_curAnim() ? s->animation->get_curAnim()->name.value_or("") : std::string();
}

TEST_F(MenuTest, MainMenuBuildsFourItemsWithTheFirstSelected) {
    MainMenuState* menu = start<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    // Asserted because the loop reads four members. Their y values come to 60, 220, 380 and 540.
    ASSERT_EQ(menu->menuItems->length, 4);
    for (int i = 0; i < 4; ++i) {
        flx::FlxSprite* item = menu->menuItems->member(i);
        EXPECT_EQ(item->ID, i);
        EXPECT_EQ(item->y, 60 + 160 * i);
        EXPECT_DOUBLE_EQ(item->x, (1280 - item->get_width()) / 2) << i;
        EXPECT_EQ(animOf(item), i == 0 ? "selected" : "idle") << i;
    }
    // The camera target sits on the selected item's midpoint.
    for (int i : {0, 1}) {
        flx::FlxSprite* item = menu->menuItems->member(i);
        EXPECT_DOUBLE_EQ(menu->camFollow->y, item->y + item->frameHeight / 2.0) << i;
        EXPECT_EQ(menu->camFollow->width, 1);
        // Moves on to the next item for the second pass, so the target is checked both at the
        // start and after a move.
        tap(kKeyDown);
    }
    EXPECT_TRUE(musicPlaying()) << "the menu music starts when none plays";
    EXPECT_FALSE(menu->magenta->visible);
    // The main camera follows it, locked on, easing at 0.6 * 60 / fpsCap.
    ASSERT_NE(flx::FlxG::camera, nullptr);
    EXPECT_EQ(flx::FlxG::camera->target.get(), menu->camFollow.get());
    // 0.6 * 60 / 120 is 0.3, so this number rests on a frame cap of 120.
    EXPECT_DOUBLE_EQ(flx::FlxG::camera->followLerp, 0.3);
}

TEST_F(MenuTest, VersionLineFollowsTheWatermarkSetting) {
    struct Row {
        bool watermarks;
        const char* text;
    };
    const Row rows[] = {{true, "0.2.7.1 ZVG - 1.4.2 Torv Engine"}, {false, "0.2.7.1"}};
    // The fixture does not reset this flag, so it is saved here and restored at the end for the
    // tests that follow.
    const bool saved = Main::watermarks;
    for (const Row& r : rows) {
        Main::watermarks = r.watermarks;
        MainMenuState* menu = start<MainMenuState>();
        EXPECT_EQ(menu->versionShit->text, r.text);
        EXPECT_EQ(menu->versionShit->x, 5);
        EXPECT_EQ(menu->versionShit->y, 720 - 18);
    }
    Main::watermarks = saved;
}

TEST_F(MenuTest, TheDfjkSettingPicksTheKeyScheme) {
    struct Row {
        bool dfjk;
        std::int32_t upKey;     // moves the selection up under the scheme
        std::int32_t inertKey;  // bound to UP only under the other scheme
    };
    // Solo: J is UP and W nothing; Duo(true): W is UP and J nothing.
    const Row rows[] = {{true, kKeyJ, kKeyW}, {false, kKeyW, kKeyJ}};
    for (const Row& r : rows) {
        // Written before the start, which binds the save slot again; the value stays because slots
        // are cached for the run.
        data().set("dfjk", r.dfjk);
        MainMenuState* menu = start<MainMenuState>();
        EXPECT_EQ(PlayerSettings::player1->controls->keyboardScheme,
                  r.dfjk ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true));
        // The inert key goes first, while the selection is known to be 0, so any move it made
        // would show. The up key then wraps 0 to 3, and the down arrow wraps 3 back to 0.
        tap(r.inertKey);
        EXPECT_EQ(menu->curSelected, 0) << r.dfjk;
        tap(r.upKey);
        EXPECT_EQ(menu->curSelected, 3) << r.dfjk;
        tap(kKeyDown);  // the arrows work under both
        EXPECT_EQ(menu->curSelected, 0) << r.dfjk;
    }
}

TEST_F(MenuTest, MainMenuSelectionWrapsBothWays) {
    struct Row {
        // The outer list holds frames and the inner one the keys pressed together in that frame.
        // Five frames of up go 3, 2, 1, 0, 3.
        std::vector<std::vector<std::int32_t>> frames;
        int selected;
    };
    const Row rows[] = {
        {{{kKeyUp}}, 3},
        {{{kKeyDown}, {kKeyDown}, {kKeyDown}}, 3},
        {{{kKeyDown}, {kKeyDown}, {kKeyDown}, {kKeyDown}}, 0},
        {{{kKeyUp}, {kKeyUp}, {kKeyUp}, {kKeyUp}, {kKeyUp}}, 3},
        // Both in one frame: up, then down, back where it was.
        {{{kKeyUp, kKeyDown}}, 0},
    };
    for (const Row& r : rows) {
        MainMenuState* menu = start<MainMenuState>();
        for (const auto& keys : r.frames) {
            // All keys go down before the frame and come up after it, so they count as just
            // pressed in that one frame.
            for (std::int32_t k : keys) down(k);
            frame();
            for (std::int32_t k : keys) up(k);
        }
        EXPECT_EQ(menu->curSelected, r.selected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(animOf(menu->menuItems->member(i)), i == r.selected ? "selected" : "idle");
    }
}

TEST_F(MenuTest, DonateOpensTheFixedAddressEveryTimeAndNeverLocksTheMenu) {
    MainMenuState* menu = start<MainMenuState>();
    tap(kKeyDown);
    tap(kKeyDown);
    // Makes sure that the third entry is still the donation one; with another order the presses
    // below would test the wrong item.
    ASSERT_EQ(menu->optionShit[static_cast<std::size_t>(menu->curSelected)], "donate");
    for (int i = 0; i < 3; ++i) tap(kKeyEnter);
    // Compares the number of openings as well as the address: had the first Enter locked the menu,
    // the list would hold one entry instead of three.
    EXPECT_EQ(launcher.urls, std::vector<std::string>(3, std::string(UrlOpener::kDonationUrl)));
    EXPECT_FALSE(menu->selectedSomethin);
    // Longer than a confirmed choice takes to change screens, so a delayed switch would show up
    // here.
    run(1.5);
    EXPECT_EQ(current<MainMenuState>(), menu) << "no screen change";
    tap(kKeyDown);
    EXPECT_EQ(menu->curSelected, 3);
}

// A desktop without the opener: the player is told, once per choice, and
// the menu goes on.
TEST_F(MenuTest, DonateWithoutAnOpenerWritesOneWarning) {
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char dir[] = "/tmp/torv-no-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const char* oldPath = std::getenv("PATH");
    // Copied at once, since the pointer from getenv may no longer be valid after setenv.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", dir, 1);  // an empty folder: no "xdg-open" on it
    // Takes out the recording launcher that SetUp installed, so that opening the address really
    // looks for "xdg-open".
    platform::setUrlLauncher(nullptr);

    MainMenuState* menu = start<MainMenuState>();
    tap(kKeyDown);
    tap(kKeyDown);
    ::testing::internal::CaptureStderr();
    tap(kKeyEnter);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // PATH is put back before the checks, so a failing one cannot leave later tests with the empty
    // folder.
    setenv("PATH", savedPath.c_str(), 1);
    rmdir(dir);

    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err, "[WARNING] Could not start \"xdg-open\" to open " + std::string(UrlOpener::kDonationUrl) + "\n");
    EXPECT_FALSE(menu->selectedSomethin);
    tap(kKeyDown);
    EXPECT_EQ(menu->curSelected, 3);
}

TEST_F(MenuTest, ConfirmOpensTheChosenScreenOnceTheFlickerEnds) {
    struct Row {
        int downs;
        bool (*isTarget)(flx::FlxState*);
    };
    // Index 2 is left out because the donation entry opens no screen of the game. The lambdas
    // capture nothing, so they convert to plain function pointers.
    const Row rows[] = {
        {0, [](flx::FlxState* s) { return dynamic_cast<StoryMenuState*>(s) != nullptr; }},
        {1, [](flx::FlxState* s) { return dynamic_cast<FreeplayState*>(s) != nullptr; }},
        {3, [](flx::FlxState* s) { return dynamic_cast<OptionsMenu*>(s) != nullptr; }},
    };
    for (const Row& r : rows) {
        MainMenuState* menu = start<MainMenuState>();
        for (int i = 0; i < r.downs; ++i) tap(kKeyDown);
        tap(kKeyEnter);
        EXPECT_TRUE(menu->selectedSomethin);
        // Input is ignored from now on.
        tap(kKeyDown);
        tap(kKeyEscape);
        EXPECT_EQ(menu->curSelected, r.downs);
        // In 7 ms frames, the two ignored taps and these 115 frames reach 0.819 s after the Enter
        // frame; the next 58 reach 1.225 s. The switch has to fall between the two.
        run(0.8);
        ASSERT_EQ(current<MainMenuState>(), menu) << "still flickering";
        run(0.4);
        EXPECT_TRUE(r.isTarget(flx::FlxG::state())) << r.downs;
    }
}

TEST_F(MenuTest, BackGoesToTheTitleAndTheOptionsComeBackToTheMenu) {
    start<MainMenuState>();
    tap(kKeyEscape);
    // The key is read during tap's frame, and the switch it asks for is seen after the following
    // one.
    frame();
    EXPECT_NE(current<TitleState>(), nullptr);

    OptionsMenu* options = start<OptionsMenu>();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->grpControls->length, 3);
    EXPECT_EQ(options->grpControls->member(0)->text, "Gameplay");
    tap(kKeyEscape);
    frame();
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

TEST_F(MenuTest, NoticeScreenLeadsToOneMainMenu) {
    struct Row {
        std::vector<std::int32_t> keys;
    };
    // The last row presses both keys in the same frame, which must still lead to a single menu.
    const Row rows[] = {{{kKeyEnter}}, {{kKeyEscape}}, {{kKeyEnter, kKeyEscape}}};
    for (const Row& r : rows) {
        VantorState* notice = start<VantorState>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->txt->text,
                  "Thank you for downloading Zuvirod - Brindlecast remix!\n\t\t\t This mod is slighty flashy in some "
                  "areas so,\n\t\t\t please proceed with caution\n\t\t\t ");
        tap(r.keys);
        frame();
        MainMenuState* menu = current<MainMenuState>();
        ASSERT_NE(menu, nullptr);
        // Further presses on the next screen are its own input, not a
        // second switch.
        frame();
        // Compares the object: a second switch would have put a new menu in its place, which a
        // check of the type would miss.
        EXPECT_EQ(current<MainMenuState>(), menu);
    }
}

}  // namespace
