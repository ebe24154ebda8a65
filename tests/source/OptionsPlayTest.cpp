// Settings changed on the options screen and felt in a song, with every key
// a real key report put into the window's own event queue: the scroll
// direction, the hit window, the key scheme and the offset test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/math/FlxRandom.h"
#include "source/Conductor.h"
#include "source/FreeplayState.h"
#include "source/MainMenuState.h"
#include "source/Options.h"
#include "source/OptionsMenu.h"
#include "source/PauseSubState.h"
#include "tests/source/PlayTestSupport.h"

namespace game::testing {
namespace {

constexpr std::int32_t kKeyA = 'a';
constexpr std::int32_t kKeyD = 'd';
constexpr std::int32_t kKeyK = 'k';

class OptionsPlayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (!useRealKeys()) GTEST_SKIP() << "no window: " << noWindowReason;
    }

    // The game on the window's stage, starting on a T.
    template <class T>
    T* boot(int frameMs = 10) {
        flx::FlxG::autoPause = false;  // a hidden window may report focus changes
        bootGame(flx::FlxStateClass::of<T>(), frameMs, flx::Ref<platform::Stage>(app->stage()));
        flx::FlxG::random->set_initialSeed(kSeed);
        return current<T>();
    }

    void pushKey(std::int32_t key, bool down) {
        const auto kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
        EXPECT_TRUE(platform::pushWindowKeyEvent(kind, key)) << "the window's event queue refused a key";
    }
    // A press a player makes: down for one frame, up for the next.
    void realTap(std::int32_t key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            pushKey(key, true);
            frame();
            pushKey(key, false);
            frame();
        }
    }

    // Main menu -> its fourth item -> the options, once the flicker is over.
    OptionsMenu* optionsFromMainMenu(std::int32_t downKey = kKeyDown) {
        EXPECT_NE(current<MainMenuState>(), nullptr);
        realTap(downKey, 3);
        realTap(kKeyEnter);
        return runUntil<OptionsMenu>(3);
    }
    // Main menu -> free play -> its first song (Tutorial), until it plays.
    PlayState* firstSongFromMainMenu(std::int32_t downKey = kKeyDown) {
        EXPECT_NE(current<MainMenuState>(), nullptr);
        realTap(downKey);
        realTap(kKeyEnter);
        FreeplayState* fp = runUntil<FreeplayState>(3);
        EXPECT_NE(fp, nullptr);
        if (!fp) return nullptr;
        EXPECT_EQ(fp->curSelected, 0);
        realTap(kKeyEnter);
        PlayState* ps = runUntil<PlayState>(5);
        if (ps) {
            EXPECT_TRUE(runToSongTime(0)) << "the countdown ends in the song";
        }
        return ps;
    }
    // Pause -> "Exit to menu" -> the main menu.
    MainMenuState* leaveSong() {
        realTap(kKeyEnter);
        EXPECT_NE(runUntilSubState<PauseSubState>(1), nullptr);
        realTap(kKeyDown, 2);
        realTap(kKeyEnter);
        return runUntil<MainMenuState>(3);
    }
    // BACK twice: a category, then the options, to the main menu.
    MainMenuState* backToMainMenu() {
        realTap(kKeyEscape, 2);
        return runUntil<MainMenuState>(3);
    }

    // The player's head notes in chart order, held so they can be read after
    // the screen has let them go.
    std::vector<flx::Ref<Note>> playerHeads(const PlayState& ps) const {
        std::vector<flx::Ref<Note>> out;
        for (const flx::Ref<Note>& n : ps.unspawnNotes)
            if (n && n->mustPress && !n->isSustainNote) out.push_back(n);
        return out;
    }
    // Presses `key` for the first frame whose key step reads `time` or
    // later, and lets go two frames on.
    void pressAt(std::int32_t key, double time) {
        PlayState* ps = playScreen();
        for (int i = 30000 / stepMs; i > 0 && playScreen() == ps && Conductor::songPosition + stepMs < time; --i)
            frame();
        pushKey(key, true);
        frames(2);
        pushKey(key, false);
        frame();
    }

    std::string bottomLine() const { return OptionsMenu::versionShit ? OptionsMenu::versionShit->text : "<none>"; }
};

TEST_F(OptionsPlayTest, DownscrollChosenInTheOptionsMovesTheStrumLineInTheNextSong) {
    ASSERT_NE(boot<MainMenuState>(), nullptr);
    OptionsMenu* options = optionsFromMainMenu();
    ASSERT_NE(options, nullptr);
    realTap(kKeyDown);
    realTap(kKeyEnter);  // "Appearence"
    realTap(kKeyDown);
    ASSERT_EQ(options->grpControls->member(1)->text, "Upscroll");
    realTap(kKeyEnter);
    EXPECT_EQ(options->grpControls->member(1)->text, "Downscroll");
    EXPECT_EQ(data().get("downscroll"), flx::Dynamic(true));
    ASSERT_NE(backToMainMenu(), nullptr);

    PlayState* ps = firstSongFromMainMenu();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->strumLine->y, 555);
    EXPECT_EQ(ps->healthBarBG->y, 50);
    // The notes come down from above towards the receptors.
    std::vector<flx::Ref<Note>> heads = playerHeads(*ps);
    ASSERT_FALSE(heads.empty());
    ASSERT_TRUE(runToSongTime(heads[0]->strumTime - 800));
    const double early = heads[0]->y;
    frames(20);
    EXPECT_GT(heads[0]->y, early);
    EXPECT_LT(heads[0]->y, ps->strumLine->y);
}

TEST_F(OptionsPlayTest, SafeFramesTakeEffectInTheNextSong) {
    // Notes decide whether they can be hit before the frame moves the song
    // clock, so a window ends up to one frame late: short frames keep the
    // press 170 ms late on both sides of the 10-frame window (166 ms).
    ASSERT_NE(boot<MainMenuState>(4), nullptr);
    struct Row {
        std::int32_t key;  // the step on "Safe Frames"
        const char* line;
        bool hit;  // a press 170 ms after its note
    };
    const Row rows[] = {
        {kKeyRight, "Current Safe Frames: 11 - Description - ", true},
        {kKeyLeft, "Current Safe Frames: 10 - Description - ", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_NE(optionsFromMainMenu(), nullptr);
        realTap(kKeyEnter);  // "Gameplay"
        realTap(kKeyDown);   // "Safe Frames"
        realTap(r.key);
        EXPECT_EQ(bottomLine().rfind(r.line, 0), 0u) << bottomLine();
        ASSERT_NE(backToMainMenu(), nullptr);

        PlayState* ps = firstSongFromMainMenu();
        ASSERT_NE(ps, nullptr);
        std::vector<flx::Ref<Note>> heads = playerHeads(*ps);
        ASSERT_FALSE(heads.empty());
        const Note& first = *heads[0];
        pressAt(kLaneKeys[static_cast<std::size_t>(first.noteData)], first.strumTime + 170);
        // Long enough for an unhit note to have passed the window.
        ASSERT_TRUE(runToSongTime(first.strumTime + 400));
        EXPECT_EQ(first.wasGoodHit, r.hit);
        if (r.hit) {
            EXPECT_EQ(first.rating, "shit");
            EXPECT_EQ(PlayState::shits, 1);
        } else {
            EXPECT_EQ(PlayState::shits, 0);
            EXPECT_GE(PlayState::misses, 1);
        }
        ASSERT_NE(leaveSong(), nullptr);
    }
}

TEST_F(OptionsPlayTest, TheKeySchemeEntryRebindsTheMenusAndTheLanes) {
    ASSERT_NE(boot<MainMenuState>(), nullptr);
    struct Scheme {
        const char* label;
        std::int32_t up, down;        // the menus' UP and DOWN letters
        std::int32_t lanes[4];        // left, down, up, right
    };
    const Scheme wasd{"WASD", kKeyW, kKeyS, {kKeyA, kKeyS, kKeyW, kKeyD}};
    const Scheme dfjk{"DFJK", kKeyJ, kKeyF, {kKeyD, kKeyF, kKeyJ, kKeyK}};

    // Free play's list moves with the scheme's letters; the first notes of a
    // song are hit with its lane letters (the arrows work in every scheme).
    auto playWith = [&](const Scheme& s, bool arrowsToo) {
        SCOPED_TRACE(s.label);
        realTap(s.down);
        realTap(kKeyEnter);
        FreeplayState* fp = runUntil<FreeplayState>(3);
        ASSERT_NE(fp, nullptr);
        realTap(s.down);
        EXPECT_EQ(fp->curSelected, 1);
        realTap(s.up);
        EXPECT_EQ(fp->curSelected, 0);
        realTap(kKeyEnter);
        PlayState* ps = runUntil<PlayState>(5);
        ASSERT_NE(ps, nullptr);
        std::vector<flx::Ref<Note>> heads = playerHeads(*ps);
        const std::size_t letters = 6, total = arrowsToo ? 10 : 6;
        ASSERT_GE(heads.size(), total);
        for (std::size_t i = 0; i < total; ++i) {
            const auto lane = static_cast<std::size_t>(heads[i]->noteData);
            pressAt(i < letters ? s.lanes[lane] : kLaneKeys[lane], heads[i]->strumTime);
            EXPECT_TRUE(heads[i]->wasGoodHit) << "note " << i << " at " << heads[i]->strumTime;
        }
        ASSERT_NE(leaveSong(), nullptr);
    };
    // The key-scheme line in "Gameplay": pressed, its label turns and the
    // list moves with the new letters at once.
    auto switchTo = [&](const Scheme& from, const Scheme& to) {
        OptionsMenu* options = optionsFromMainMenu(from.down);
        ASSERT_NE(options, nullptr);
        realTap(kKeyEnter);
        ASSERT_EQ(options->grpControls->member(0)->text, from.label);
        realTap(kKeyEnter);
        EXPECT_EQ(options->grpControls->member(0)->text, to.label);
        realTap(from.down);
        EXPECT_EQ(options->curSelected, 0) << "the old letter does nothing";
        realTap(to.down);
        EXPECT_EQ(options->curSelected, 1);
        realTap(to.up);
        EXPECT_EQ(options->curSelected, 0);
        ASSERT_NE(backToMainMenu(), nullptr);
    };

    playWith(wasd, true);
    switchTo(wasd, dfjk);
    EXPECT_EQ(data().get("dfjk"), flx::Dynamic(true));
    playWith(dfjk, false);
    switchTo(dfjk, wasd);
    EXPECT_EQ(data().get("dfjk"), flx::Dynamic(false));
    playWith(wasd, false);
}

// The offset test from its entry's press to the options screen it ends on,
// played with presses timed from the chart.
struct OffsetRun {
    const char* name;
    double savedOffset;                  // `offset` before the test
    std::function<double(int)> shift;   // ms after its note that head i is pressed
    double low, high;                    // where the stored offset must end
};

// Shown in the test's name and messages.
void PrintTo(const OffsetRun& r, std::ostream* os) { *os << r.name; }

class OffsetTestRun : public OptionsPlayTest, public ::testing::WithParamInterface<OffsetRun> {};

TEST_P(OffsetTestRun, EndsOnTheOptionsWithTheTimingItMeasured) {
    const OffsetRun& r = GetParam();
    data().set("offset", r.savedOffset);
    ASSERT_NE(boot<OptionsMenu>(), nullptr);
    // No category lists the entry: this is what its one caller would do.
    EXPECT_FALSE(OffsetMenu().press());
    PlayState* ps = runUntil<PlayState>(5);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(PlayState::offsetTesting);

    // Every head pressed at its time moved by the row's shift, its release
    // moved with it but kept before the lane's next press.
    std::vector<KeyAction> plan = keyPlan(*ps);
    std::array<double, 4> lastShift{};
    int head = 0;
    for (KeyAction& a : plan) {
        const auto lane = static_cast<std::size_t>(a.lane);
        if (a.down) lastShift[lane] = r.shift(head++);
        a.time += lastShift[lane];
    }
    std::stable_sort(plan.begin(), plan.end(), [](const KeyAction& a, const KeyAction& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].down) continue;
        for (std::size_t j = i + 1; j < plan.size(); ++j)
            if (plan[j].lane == plan[i].lane) {
                if (plan[j].down && plan[j].time - stepMs < plan[i].time) plan[i].time = plan[j].time - stepMs;
                break;
            }
    }
    std::stable_sort(plan.begin(), plan.end(), [](const KeyAction& a, const KeyAction& b) { return a.time < b.time; });

    SongRun run = playPlan(plan);
    ASSERT_TRUE(run.ended);
    ASSERT_NE(runUntil<OptionsMenu>(3), nullptr);
    EXPECT_FALSE(PlayState::offsetTesting);
    const double stored = data().get("offset").asFloat();
    EXPECT_GE(stored, r.low);
    EXPECT_LE(stored, r.high);
    EXPECT_EQ(stored, run.screen->offsetTest) << "what the test suggested";
}

// A press is seen on the first frame at or after its time, so a sample is
// up to one frame (10 ms) later than planned.
INSTANTIATE_TEST_SUITE_P(
    OffsetTest, OffsetTestRun,
    ::testing::Values(OffsetRun{"late", 0, [](int) { return 10.0; }, 10, 20},
                      OffsetRun{"alternating", 0, [](int i) { return i % 2 ? 10.0 : -10.0; }, -10, 10},
                      // The notes already carry the saved 10: pressed on the
                      // chart's times plus 10 is pressed on them.
                      OffsetRun{"again with 10", 10, [](int) { return 0.0; }, 10, 20}),
    [](const ::testing::TestParamInfo<OffsetRun>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace game::testing
