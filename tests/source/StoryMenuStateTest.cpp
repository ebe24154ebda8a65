/*
 * Checks the story menu from its text and flash rules up to keyboard runs that end in PlayState.
 * The rules are called as static functions, and the item and character sprites are updated by
 * hand; the screen tests start a state, send keys, advance frames and then read the state's
 * members, the requests logged by LoadingState and the statics of PlayState. Those statics outlive
 * a test, as do FlxG::updateFramerate and StoryMenuState::weekUnlocked, which the tests that
 * change them save and put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace game;
using namespace game::testing;

namespace {

// Gives an empty string for a sprite without a current animation or with an unnamed one, so a
// comparison fails with a readable value and no null pointer is followed.
std::string animOf(flx::FlxSprite* s) {
    return s->animation->get_curAnim() ? s->animation->get_curAnim()->name.value_or("") : std::string();
}

// The heading is " \n", and each song adds a line break and its name in capitals, so an empty list
// leaves just the heading.
TEST(StoryMenuTextTest, TracklistAndWeekScoreRoll) {
    struct Row {
        std::vector<std::string> songs;
        const char* text;
    };
    const Row rows[] = {
        {{"Tutorial"}, " \n\nTUTORIAL"},
        {{"Zuvirod"}, " \n\nZUVIROD"},
        {{"Bopeebo", "Fresh", "Dad-battle"}, " \n\nBOPEEBO\nFRESH\nDAD-BATTLE"},
        {{}, " \n"},
    };
    for (const Row& r : rows) EXPECT_EQ(StoryMenuState::tracklistText(r.songs), r.text);

    std::vector<int> seen;
    // Each step goes half of the way, cut to a whole number: 875 to 937.5 shows 937. Halving alone
    // would stall at 999, since 999.5 is cut back to 999, so a short rest is closed at once: from
    // 984 the half is 992, but 1000 is shown. The limit of 20 ends the loop if the roll stalls.
    int shown = 0;
    while (shown != 1000 && seen.size() < 20) seen.push_back(shown = StoryMenuState::rollScore(shown, 1000));
    EXPECT_EQ(seen, (std::vector<int>{500, 750, 875, 937, 968, 984, 1000}));
}

// The rate is a tenth of the frames per second, cut to a whole number: 60 gives 6, while a step of
// 0.25 s is 4 per second and gives 0. A rate of 0 cannot be used as a divisor, so the period is
// then 1 and the item is cyan throughout.
TEST(StoryMenuTextTest, FlashPeriodFollowsTheFrameRateItWasMadeAt) {
    struct Row {
        double elapsed;
        int fakeFramerate;
        int period;  // frames of one white-and-cyan cycle
    };
    const Row rows[] = {
        {1.0 / 144, 14, 14},
        {1.0 / 60, 6, 6},
        {1.0 / 120, 12, 12},
        {0.25, 0, 1},  // a long first step: no rate, still a period
        {0.0, 14, 14},  // no step yet: one update step at 144
    };
    // The row with no elapsed time takes its rate from this static, so it is fixed at 144 here and
    // restored at the end.
    const int savedRate = flx::FlxG::updateFramerate;
    flx::FlxG::updateFramerate = 144;
    for (const Row& r : rows) {
        const int rate = MenuItem::fakeFramerateFor(r.elapsed);
        EXPECT_EQ(rate, r.fakeFramerate) << r.elapsed;
        // Cyan for the second half of every period.
        std::vector<bool> pattern;
        // Two whole periods are recorded, which shows that the pattern repeats. Counting starts at
        // 1, so index period - 1 is the frame where a new period begins.
        for (int count = 1; count <= 2 * r.period; ++count) pattern.push_back(MenuItem::flashOn(count, rate));
        for (int count = 1; count <= 2 * r.period; ++count)
            EXPECT_EQ(pattern[static_cast<std::size_t>(count - 1)], count % r.period >= r.period / 2)
                << r.elapsed << " at " << count;
        // A period of one frame has no white half to look at.
        if (r.period > 1) {
            EXPECT_FALSE(pattern[static_cast<std::size_t>(r.period - 1)]) << "white at the period's start";
            EXPECT_TRUE(pattern[static_cast<std::size_t>(r.period / 2 - 1)]);
        }
    }
    flx::FlxG::updateFramerate = savedRate;
}

TEST_F(MenuTest, MenuItemGlidesToItsSlotAndFlashesOnlyOnceChosen) {
    struct Row {
        double elapsed;
        int cyanIn28;  // cyan frames among the first 28 after the flash began
    };
    // Over 28 frames a period of 14 gives 2 x 7 cyan frames. A period of 6 gives 4 x 3 in its full
    // cycles and 2 more from counts 27 and 28, again 14.
    const Row rows[] = {{1.0 / 144, 14}, {1.0 / 60, 14}, {0.25, 28}};
    for (const Row& r : rows) {
        // Set before the item is made, because the item takes its flash rate from the elapsed time
        // at that moment.
        flx::FlxG::elapsed = r.elapsed;
        auto item = flx::make<MenuItem>(0, 466, 1);
        // These updates come before the choice and must not advance or show the flash.
        for (int i = 0; i < 10; ++i) item->update(r.elapsed);
        EXPECT_EQ(item->week->color, 0xFFFFFFFFu) << "white until chosen, at any rate";
        item->startFlashing();
        int cyan = 0;
        for (int i = 0; i < 28; ++i) {
            item->update(r.elapsed);
            cyan += item->week->color == MenuItem::kFlashColor;
        }
        EXPECT_EQ(cyan, r.cyanIn28) << r.elapsed;
        item->destroy();
    }
    // The glide: 0.17 x (60 / 120) of the distance a frame, to 480 + 120 x targetY.
    auto item = flx::make<MenuItem>(0, 466, 1);
    item->targetY = 1;
    item->update(0.01);
    // The distance is 600 - 466 = 134, so the first frame moves the item by 134 x 0.085 = 11.39,
    // to 477.39.
    EXPECT_NEAR(item->y, 466 + (600 - 466) * 0.085, 1e-9);
    // Each frame leaves 0.915 of the distance, so after 400 more the rest is far below the
    // tolerance.
    for (int i = 0; i < 400; ++i) item->update(0.01);
    EXPECT_NEAR(item->y, 600, 1e-6);
    item->destroy();
}

// A character's own facing is combined with the slot's: "bf" is unflipped in a flipped slot and
// flipped in an unflipped one, while "dad" and "vantor" follow the slot.
TEST_F(MenuTest, MenuCharacterTakesOffsetSizeAndFacingFromItsSetting) {
    struct Row {
        bool slotFlipped;
        const char* character;
        bool flipX;
        double offX, offY, scale;
    };
    const Row rows[] = {
        {true, "bf", false, 0, -20, 1.0},   {true, "dad", true, -15, 130, 1.0},
        {false, "bf", true, 0, -20, 1.0},   {false, "vantor", false, -15, 60, 1.0},
        {true, "gf", false, 50, 80, 1.5},   {false, "mom", false, -30, 140, 0.85},
        {false, "senpai", false, -40, -45, 1.4},
    };
    for (const Row& r : rows) {
        auto slot = flx::make<MenuCharacter>(450, 25, 0.9, r.slotFlipped);
        // Taken before the character is set, because the drawn width is this slot width times the
        // character's scale, cut to a whole pixel.
        const double slotWidth = slot->width;
        slot->setCharacter(r.character);
        EXPECT_TRUE(slot->visible);
        EXPECT_EQ(animOf(slot.get()), r.character);
        EXPECT_EQ(slot->flipX, r.flipX) << r.character << " in a slot flipped " << r.slotFlipped;
        EXPECT_EQ(slot->offset->x, r.offX) << r.character;
        EXPECT_EQ(slot->offset->y, r.offY) << r.character;
        EXPECT_NEAR(slot->scale->x * slot->frameWidth, static_cast<int>(slotWidth * r.scale), 1e-6) << r.character;
        EXPECT_EQ(slot->width, slotWidth) << "the hitbox is not refreshed";
        slot->destroy();
    }
}

// Switching to "mom" and back must give the same scale for "gf". If the size were worked out from
// the current drawn width and not from the slot's first one, the factors would multiply with every
// switch.
TEST_F(MenuTest, MenuCharacterSwitchesWithoutCompoundingAndHidesOnEmpty) {
    auto slot = flx::make<MenuCharacter>(850, 100, 0.5, true);
    slot->setCharacter("gf");
    const double gfScale = slot->scale->x;
    slot->setCharacter("mom");
    slot->setCharacter("gf");
    EXPECT_DOUBLE_EQ(slot->scale->x, gfScale);

    // "" hides and keeps the rest; a name without a setting changes nothing
    // but the (missing) animation.
    slot->setCharacter("");
    EXPECT_FALSE(slot->visible);
    EXPECT_EQ(animOf(slot.get()), "gf");
    EXPECT_EQ(slot->offset->x, 50);
    EXPECT_DOUBLE_EQ(slot->scale->x, gfScale);
    // An unknown name makes the hidden slot visible again but leaves the offset, scale and facing
    // of "gf" in place.
    slot->setCharacter("nobody");
    EXPECT_TRUE(slot->visible);
    EXPECT_EQ(slot->offset->x, 50);
    EXPECT_EQ(slot->offset->y, 80);
    EXPECT_DOUBLE_EQ(slot->scale->x, gfScale);
    EXPECT_FALSE(slot->flipX);

    // The confirmation pose plays once and stays on its last frame.
    slot->animation->play("bfConfirm");
    // 200 updates at 60 per second are more than three seconds, enough for the pose to end. A
    // looping animation would not report itself finished.
    for (int i = 0; i < 200; ++i) slot->update(1.0 / 60);
    ASSERT_NE(slot->animation->get_curAnim(), nullptr);
    EXPECT_TRUE(slot->animation->get_curAnim()->finished);
    EXPECT_EQ(slot->animation->get_curAnim()->curFrame,
              static_cast<int>(slot->animation->get_curAnim()->frames->size()) - 1);
    slot->destroy();
}

TEST_F(MenuTest, StoryMenuOpensOnTheTutorialWeek) {
    StoryMenuState* story = start<StoryMenuState>();
    ASSERT_NE(story, nullptr);
    // Difficulty 2 is "hard", as the animation checked below confirms.
    EXPECT_EQ(story->curDifficulty, 2);
    ASSERT_EQ(story->grpWeekText->length, 2);
    for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(story->grpWeekText->member(k)->alpha, 1) << "until the first change";
    EXPECT_EQ(story->txtTracklist->text, " \n\nTUTORIAL");
    EXPECT_FALSE(story->grpWeekCharacters->member(0)->visible) << "week 0 has no opponent";
    EXPECT_EQ(animOf(story->grpWeekCharacters->member(1)), "bf");
    EXPECT_EQ(animOf(story->grpWeekCharacters->member(2)), "gf");
    EXPECT_EQ(animOf(story->sprDifficulty.get()), "hard");
    EXPECT_EQ(story->txtWeekTitle->text, "HOW TO FUNK");
    // The title is right-aligned with a margin of 10 pixels, so its position has to be set again
    // whenever its text changes width.
    EXPECT_EQ(story->txtWeekTitle->x, 1280 - (story->txtWeekTitle->get_width() + 10));
    EXPECT_EQ(story->grpLocks->length, 0);
    EXPECT_TRUE(story->difficultySelectors->visible);

    struct Step {
        std::int32_t key;
        int week;
        const char* title;
    };
    // With two weeks the selection wraps both ways: down from week 1 gives 0, and up from 0 gives
    // 1. Right changes neither the week nor the difficulty.
    const Step steps[] = {{kKeyDown, 1, "BRINDLECAST VANTOR"}, {kKeyDown, 0, "HOW TO FUNK"},
                          {kKeyUp, 1, "BRINDLECAST VANTOR"}, {kKeyRight, 1, "BRINDLECAST VANTOR"}};
    for (const Step& s : steps) {
        tap(s.key);
        frame();
        EXPECT_EQ(story->curWeek, s.week);
        EXPECT_EQ(story->txtWeekTitle->text, s.title);
        EXPECT_EQ(story->curDifficulty, 2);
        EXPECT_DOUBLE_EQ(story->grpWeekText->member(s.week)->alpha, 1);
        // With two weeks, 1 - week is the index of the other title, which is dimmed.
        EXPECT_DOUBLE_EQ(story->grpWeekText->member(1 - s.week)->alpha, 0.6);
    }
    // The steps end on week 1, so its opponent and song are expected here.
    EXPECT_EQ(animOf(story->grpWeekCharacters->member(0)), "vantor");
    EXPECT_EQ(story->txtTracklist->text, " \n\nZUVIROD");
}

TEST_F(MenuTest, StoryWeekScoreRollsOnTheScreen) {
    // Stored before the menu starts, under the week and difficulty that the menu opens with after
    // one press of down.
    Highscore::setScore("week1-hard", 1000);
    StoryMenuState* story = start<StoryMenuState>();
    frames(3);
    EXPECT_EQ(story->scoreText->text, "WEEK SCORE:0");
    down(kKeyDown);
    frame();  // the change and the first step of the roll
    up(kKeyDown);
    // The frame of the key press still shows 0, so this first entry is followed by the seven steps
    // of the roll, one a frame.
    std::vector<std::string> shown = {story->scoreText->text};
    for (int i = 0; i < 7; ++i) {
        frame();
        shown.push_back(story->scoreText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"WEEK SCORE:0", "WEEK SCORE:500", "WEEK SCORE:750",
                                               "WEEK SCORE:875", "WEEK SCORE:937", "WEEK SCORE:968",
                                               "WEEK SCORE:984", "WEEK SCORE:1000"}));
}

TEST_F(MenuTest, LockedWeekCannotBeStarted) {
    const std::vector<bool> saved = StoryMenuState::weekUnlocked;
    StoryMenuState::weekUnlocked = {true};  // week 1 has no entry: locked
    StoryMenuState* story = start<StoryMenuState>();
    // The lock carries the index of its week in ID, which links it to the title it has to follow.
    ASSERT_EQ(story->grpLocks->length, 1);
    EXPECT_EQ(story->grpLocks->member(0)->ID, 1);
    tap(kKeyDown);
    frame();
    EXPECT_FALSE(story->difficultySelectors->visible);
    // A locked week stays dimmed even while it is selected.
    EXPECT_DOUBLE_EQ(story->grpWeekText->member(1)->alpha, 0.6);
    run(3);  // the lock follows its title (a frame behind while it glides)
    EXPECT_NEAR(story->grpLocks->member(0)->y, story->grpWeekText->member(1)->y, 1e-3);
    EXPECT_NEAR(story->grpWeekText->member(1)->y, 480, 1e-3);
    tap(kKeyEnter);
    // Longer than the one-second wait after an accepted week, so a start that was wrongly accepted
    // would have filed its request by now.
    run(1.5);
    EXPECT_FALSE(story->selectedWeek);
    EXPECT_TRUE(LoadingState::requests().empty());
    EXPECT_EQ(current<StoryMenuState>(), story);
    StoryMenuState::weekUnlocked = saved;
}

TEST_F(MenuTest, KeyboardRunFromTheMainMenuThroughWeekOne) {
    start<MainMenuState>();
    ASSERT_TRUE(musicPlaying());
    tap(kKeyEnter);  // "story mode"
    run(1.1);
    // Fetched only after the run, since the story menu does not exist until the main menu has
    // finished its exit.
    StoryMenuState* story = current<StoryMenuState>();
    ASSERT_NE(story, nullptr);
    tap(kKeyDown);
    tap(kKeyEnter);
    EXPECT_TRUE(story->selectedWeek);
    EXPECT_EQ(animOf(story->grpWeekCharacters->member(1)), "bfConfirm");
    EXPECT_TRUE(story->grpWeekText->member(1)->isFlashing);
    tap(kKeyEscape);  // ignored once a week is chosen
    EXPECT_FALSE(story->movedBack);
    // 0.9 s and then 0.15 s more straddle the one-second wait: no request before it, exactly one
    // after it.
    run(0.9);
    EXPECT_TRUE(LoadingState::requests().empty()) << "not before one second";
    EXPECT_TRUE(musicPlaying());
    run(0.15);
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    const LoadingState::Request& req = LoadingState::requests()[0];
    EXPECT_EQ(req.screen, std::type_index(typeid(PlayState)));
    EXPECT_EQ(req.level, "week1");
    EXPECT_TRUE(req.stopMusic);
    EXPECT_FALSE(musicPlaying()) << "the menu music is stopped";
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Zuvirod"}));
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 1);
    EXPECT_EQ(PlayState::campaignScore, 0);
    ASSERT_TRUE(PlayState::SONG.has_value());
    // The loaded chart is compared as a whole document with the hard one. The line below shows
    // that the normal chart differs, without which the match would prove nothing about the
    // difficulty.
    EXPECT_EQ(PlayState::SONG->document, Song::loadFromJson("zuvirod-hard", "zuvirod").document);
    EXPECT_NE(PlayState::SONG->document, Song::loadFromJson("zuvirod", "zuvirod").document);
    // The request is filed in one frame and the new state takes over in a following one.
    frame();
    EXPECT_NE(current<PlayState>(), nullptr);
}

TEST_F(MenuTest, RepeatedAcceptStillSwitchesOnce) {
    struct Row {
        int accepts;
        int framesBetween;
    };
    // The accepts range from a single one to several in a row and several spread over the wait.
    // The longest row passes 2 x 60 frames before the check that the story menu is still current,
    // so those frames have to fit within that wait.
    const Row rows[] = {{1, 0}, {3, 0}, {4, 20}, {2, 60}};
    for (const Row& r : rows) {
        // The log is static and would otherwise carry over the request of the previous row.
        LoadingState::clearRequests();
        StoryMenuState* story = start<StoryMenuState>();
        tap(kKeyDown);
        for (int i = 0; i < r.accepts; ++i) {
            tap(kKeyEnter);
            frames(r.framesBetween);
        }
        EXPECT_EQ(current<StoryMenuState>(), story);
        // Long enough that a later accept which started a wait of its own would also have filed
        // its request.
        run(2.5);
        EXPECT_NE(current<PlayState>(), nullptr);
        int playRequests = 0;
        // Requests for other screens are left out, so the count shows just the switches to
        // PlayState.
        for (const auto& req : LoadingState::requests()) playRequests += req.screen == std::type_index(typeid(PlayState));
        EXPECT_EQ(playRequests, 1) << r.accepts << " accepts, " << r.framesBetween << " frames apart";
    }
}

TEST_F(MenuTest, StoryBackReturnsToTheMainMenuOnce) {
    StoryMenuState* story = start<StoryMenuState>();
    tap(kKeyEscape);
    // The flag is set at once, while the change of screen takes effect in the next frame.
    EXPECT_TRUE(story->movedBack);
    frame();
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

}  // namespace

namespace {

// Once a menu has settled, a frame without input allocates nothing: the
// texts are rebuilt only when what they show changes.
TEST_F(MenuTest, IdleMenuFramesAllocateNothing) {
    for (const char* name : {"main menu", "free play", "story menu"}) {
        // Made a string so that the comparisons below test the text and not the addresses of two
        // literals.
        const std::string which = name;
        if (which == "main menu") start<MainMenuState>();
        if (which == "free play") start<FreeplayState>();
        if (which == "story menu") start<StoryMenuState>();
        run(3);  // rolls, glides and fades settle
        // Created after the screen has settled, so that allocations made while loading and fading
        // do not count.
        testsupport::AllocCounter counter;
        frames(20);
        EXPECT_EQ(counter.allocations(), 0u) << name;
    }
}

}  // namespace
