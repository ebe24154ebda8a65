#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/math/FlxRect.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/system/FlxSound.h"
#include "platform/display/TextField.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "engine/system/AudioService.h"
#include "source/PlayState.h"
#include "source/PlayStateScript.h"
#include "source/Section.h"
#include "source/Song.h"
#include "tests/source/ContentTreeCopy.h"
#include "tests/source/PlayTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using game::Conductor;
using game::PlayState;

// 120 bpm (125 ms steps). From 1.5 s to `end` every 150 ms a four-lane
// chord of the player with one-step holds against one of the opponent: a
// hit, a hold piece or a step event in nearly every frame.
game::Song denseChart(double end = 6000, const char* name = "Dadbattle") {
    constexpr double kSection = 2000;  // 16 steps
    std::vector<game::Section> sections;
    auto at = [&](double t) -> game::Section& {
        const auto i = static_cast<std::size_t>(t / kSection);
        while (sections.size() <= i) sections.emplace_back();
        return sections[i];
    };
    for (double t = 1500; t < end; t += 150)
        for (int lane = 0; lane < 8; ++lane) at(t).sectionNotes.push_back({t, static_cast<double>(lane), 125});
    game::Song song(name, std::move(sections), 120);
    song.needsVoices = false;
    song.speed = 2;
    song.validScore = false;
    return song;
}

// Points and rectangles of destroyed notes go back to the engine's pools,
// whose lists grow by doubling a few times over a whole song. Room made up
// front keeps that amortised growth out of the measured window, so the
// window measures the frame and not where the pools stand in their doubling.
template <class T>
class PoolRoom {
public:
    explicit PoolRoom(int n) {
        T::get_pool().preAllocate(n);
        held.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) held.push_back(T::get());
    }
    ~PoolRoom() {
        for (T* p : held) p->put();
    }

private:
    std::vector<T*> held;
};

// The play screen's update as the game loop runs it (input, sound, tweens,
// the screen), without the draw, from a real start through the loading road.
class PlayStateAllocBase : public game::testing::PlayTest {
protected:
    // Presses and releases due by the clock the next update reads.
    void sendDueKeys(const PlayState& ps) { next = PlayTest::sendDueKeys(ps, plan, next); }

    // One update step of the loop without its draw; answers the heap
    // allocations the step made.
    std::uint64_t updateOnly() {
        now() += stepMs;
        mixer.pull(static_cast<std::size_t>(44100 * stepMs / 1000));
        game->ticks += stepMs;
        ++game->frameCount;
        testsupport::AllocCounter counter;
        game->step();
        if (overlayFrame) {
            // What a hidden debugger does in a frame: its frame listener and
            // its tools window's post-draw step.
            if (flx::FlxDebugger* overlay = flx::FlxDebugger::instance()) overlay->update();
            flx::FlxG::signals->postDraw.dispatch();
        }
        return counter.allocations();
    }

    // The dense chart in free play, hard, and the presses that hit it all.
    PlayState* openDenseChart(bool downscroll, double end = 6000, const char* name = "Dadbattle") {
        data().set("downscroll", downscroll);
        PlayState::SONG = denseChart(end, name);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 1;
        PlayState* ps = startPlay(7);
        if (ps) plan = keyPlan(*ps);
        return ps;
    }

    // Measures the update steps from `from` to `to` ms of song time.
    void expectDenseSecondAllocatesNothing(PlayState* ps, double from = 3500, double to = 4500);

    void TearDown() override {
        PlayState::closeLua();
        PlayTest::TearDown();
        tree.drop();
    }
    // A copy of the content tree, for the tests that add a song script.
    game::testing::ContentTreeCopy tree;

    std::vector<KeyAction> plan;
    std::size_t next = 0;
    bool overlayFrame = false;
};

class PlayStateAllocTest : public PlayStateAllocBase, public ::testing::WithParamInterface<bool> {};

// Warms the screen on two seconds of chords, then expects its update steps
// over the next second (or the window asked for) to allocate nothing.
void PlayStateAllocBase::expectDenseSecondAllocatesNothing(PlayState* ps, double from, double to) {
    // Warm: whole frames (drawn) for two seconds of chords, longer than a
    // popup lives, so every pool holds the most popups ever shown at once.
    while (playScreen() == ps && Conductor::songPosition < from) {
        sendDueKeys(*ps);
        frame();
    }
    ASSERT_EQ(playScreen(), ps) << "the play screen left before the dense part";

    PoolRoom<flx::FlxPoint> points(20000);
    PoolRoom<flx::FlxRect> rects(4000);
    const int hitsBefore = PlayState::sicks;
    const int stepBefore = ps->curStep;
    std::uint64_t total = 0;
    std::ostringstream where;
    while (playScreen() == ps && Conductor::songPosition < to) {
        sendDueKeys(*ps);
        const double at = Conductor::songPosition;
        const std::uint64_t made = updateOnly();
        if (made) where << " " << made << " at " << at << " ms;";
        total += made;
    }
    ASSERT_EQ(playScreen(), ps);
    // The window did what it is meant to measure.
    EXPECT_GE(PlayState::sicks - hitsBefore, 20);
    EXPECT_GE(ps->curStep - stepBefore, 7);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(total, 0u) << "allocations:" << where.str();
}

TEST_P(PlayStateAllocTest, WarmUpdateOverADenseSecondAllocatesNothing) {
    PlayState* ps = openDenseChart(GetParam());
    ASSERT_NE(ps, nullptr);
    expectDenseSecondAllocatesNothing(ps);
}

// The same second with the debugger built (shown once, with its windows and
// tools) and hidden again: its frame costs nothing.
TEST_P(PlayStateAllocTest, WarmUpdateWithTheDebuggerBuiltAndHiddenAllocatesNothing) {
    PlayState* ps = openDenseChart(GetParam());
    ASSERT_NE(ps, nullptr);
    flx::FlxDebugger* overlay = flx::FlxDebugger::instance();
    ASSERT_NE(overlay, nullptr);
    flx::FlxG::debugger->set_visible(true);
    flx::FlxG::debugger->set_visible(false);
    ASSERT_TRUE(overlay->built());
    ASSERT_NE(overlay->interaction(), nullptr);
    ASSERT_FALSE(overlay->visible);
    overlayFrame = true;
    expectDenseSecondAllocatesNothing(ps);
}

// The same second with the debugger shown over the game, which runs on (the
// console without the focus), and 20 of the screen's sprites selected and
// outlined: the windows' update, the tools and the outlines, redrawn on the
// overlay's surface as the camera moves, allocate nothing in a frame
// without input to them.
TEST_P(PlayStateAllocTest, WarmUpdateWithTheDebuggerShownOverOutlinedSpritesAllocatesNothing) {
    PlayState* ps = openDenseChart(GetParam());
    ASSERT_NE(ps, nullptr);
    flx::FlxDebugger* overlay = flx::FlxDebugger::instance();
    ASSERT_NE(overlay, nullptr);
    flx::FlxG::debugger->set_visible(true);
    ASSERT_TRUE(overlay->built());
    overlay->console()->setFocus(false);
    flx::Interaction* tools = overlay->interaction();
    std::vector<flx::Ref<flx::FlxBasic>> found;
    flx::FlxRect* all = flx::FlxRect::get(-1e6, -1e6, 2e6, 2e6);
    tools->findItemsWithinState(found, flx::FlxG::state(), *all);
    all->put();
    for (const auto& f : found)
        if (tools->selectedItems->length < 20 && !dynamic_cast<game::Note*>(f.get())) tools->selectedItems->add(f);
    ASSERT_EQ(tools->selectedItems->length, 20);
    overlayFrame = true;
    const int redraws = tools->surface()->redraws();
    expectDenseSecondAllocatesNothing(ps);
    EXPECT_GT(tools->surface()->redraws(), redraws) << "the outlines never moved: the case measures less than it says";
    flx::FlxG::debugger->set_visible(false);
}

// The same second with a song script whose entry points only return: the
// frame's hand-off (three globals, "update", the read-back) and the step and
// beat calls allocate nothing either.
TEST_P(PlayStateAllocTest, WarmUpdateWithAScriptAllocatesNothing) {
    tree.make(oldCwd);
    flx::AudioService::useMixer(&mixer);
    tree.write("assets/data/dadbattle/modchart.lua", R"(
        updates = 0
        function update(elapsed) updates = updates + 1 end
        function stepHit(step) end
        function beatHit(beat) end
    )");
    PlayState* ps = openDenseChart(GetParam());
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(PlayState::lua) << "the script did not open";
    expectDenseSecondAllocatesNothing(ps);
    ASSERT_TRUE(PlayState::lua && PlayState::lua->isOpen());
    EXPECT_GT(PlayState::lua->getFloat("updates"), 200);
}

// A glyph's first use rasterises it into its font's cache: that is the cache
// filling, not the frame. Draws every character a number on screen can show
// once in the text's own format.
void warmGlyphs(const flx::FlxText* text) {
    if (!text || !text->textField) return;
    auto probe = platform::make<platform::TextField>();
    probe->setDefaultTextFormat(text->textField->defaultTextFormat());
    probe->setText("0123456789.,-+%:|()ms");
    (void)probe->textWidth();
}

// True when tests of other suites already ran in this process.
bool otherSuitesRanBefore() {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestSuite* current = unit->current_test_suite();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(i);
        if (suite != current &&
            suite->successful_test_count() + suite->failed_test_count() + suite->skipped_test_count() > 0)
            return true;
    }
    return false;
}

// The draw of a dense second, through the cameras and the GL render of a
// hidden window, once the draw is warm: a warm frame's draw makes nothing
// either (every picture is on the GPU, every batch has grown to its size,
// every glyph shown is in its font's cache). Warm means at least two seconds
// of whole frames and a last second of them that made nothing.
//
// The cameras' batches come from one free list that lives as long as the
// process; after other tests it holds batches this screen has not grown yet,
// which take a large role now and then. So the figure is taken in a process
// of its own, as ctest runs every test.
TEST_P(PlayStateAllocTest, WarmDrawOverADenseSecondAllocatesNothing) {
    if (otherSuitesRanBefore()) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    if (!useRealKeys()) GTEST_SKIP() << "no window to draw into: " << noWindowReason;
    PlayState* ps = openDenseChart(GetParam(), 9000);
    ASSERT_NE(ps, nullptr);
    auto wholeFrame = [&] {
        sendDueKeys(*ps);
        app->pumpEvents();
        (void)updateOnly();
        testsupport::AllocCounter counter;
        game->draw();
        app->render();
        return counter.allocations();
    };
    const flx::FlxText* timing = nullptr;
    while (playScreen() == ps && Conductor::songPosition < 2500) {
        (void)wholeFrame();
        if (ps->currentTimingShown) timing = ps->currentTimingShown.get();
    }
    ASSERT_EQ(playScreen(), ps) << "the play screen left before the dense part";
    ASSERT_NE(timing, nullptr) << "no timing text was shown";
    warmGlyphs(ps->scoreTxt.get());
    warmGlyphs(timing);
    double quietSince = Conductor::songPosition;
    while (playScreen() == ps && Conductor::songPosition < 7500 &&
           (Conductor::songPosition < 3500 || Conductor::songPosition - quietSince < 1000))
        if (wholeFrame()) quietSince = Conductor::songPosition;
    ASSERT_EQ(playScreen(), ps);
    const double windowEnd = Conductor::songPosition + 1000;

    const int hitsBefore = PlayState::sicks;
    std::uint64_t total = 0;
    int frames = 0;
    std::ostringstream where;
    while (playScreen() == ps && Conductor::songPosition < windowEnd) {
        const double at = Conductor::songPosition;
        const std::uint64_t made = wholeFrame();
        ++frames;
        if (made) where << " " << made << " at " << at << " ms;";
        total += made;
    }
    ASSERT_EQ(playScreen(), ps);
    EXPECT_GE(PlayState::sicks - hitsBefore, 20);
    EXPECT_GE(frames, 100);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(total, 0u) << "allocations while drawing:" << where.str();
}

// The same chords on the stages whose props move on beats: the dancers, the
// crowds, the window lights, the trail and the train's cooldown allocate
// nothing. The car, a train and the lightning are events that make sounds
// and timers: kept out of the window here.
class PlayStateStageAllocTest : public PlayStateAllocBase, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayStateStageAllocTest, WarmBeatsOfTheStageAllocateNothing) {
    PlayState* ps = openDenseChart(false, 6500, GetParam());
    ASSERT_NE(ps, nullptr);
    ps->fastCarCanDrive = false;
    ps->trainCooldown = -1000000;
    const int beatBefore = 7;  // 3.5 s at 120 bpm
    expectDenseSecondAllocatesNothing(ps, 3500, 5700);
    EXPECT_GE(ps->curBeat - beatBefore, 4);
    EXPECT_FALSE(ps->trainMoving);
    EXPECT_NE(PlayState::curStage, "stage") << "the song names a stage with props";
}

// A whole pass of the train (its steps, the cars wrapping, girlfriend's hair
// blowing, the reset) inside the measured window, after one pass during the
// warm-up: the steps are arithmetic on the train sprite. Starting the sound
// is an event, like the car's, and happens before the window; the measured
// pass starts with the sound already past the point where the train moves.
TEST_F(PlayStateAllocBase, APassingTrainAllocatesNothingOnceOneHasPassed) {
    PlayState* ps = openDenseChart(false, 9000, "Pico");
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(PlayState::curStage, "philly");
    ps->trainCooldown = -1000000;  // no train but these two
    // Two seconds of chords warm the popups' pools, as in the other windows.
    while (playScreen() == ps && Conductor::songPosition < 3500) {
        sendDueKeys(*ps);
        frame();
    }
    ps->trainStart();
    ASSERT_TRUE(ps->trainSound && ps->trainSound->get_playing());
    ps->trainSound->set_time(4700);
    int blows = 0;
    while (playScreen() == ps && ps->trainMoving && Conductor::songPosition < 6000) {
        sendDueKeys(*ps);
        frame();
        blows += ps->gf->animation->get_name().value_or("") == "hairBlow";
    }
    ASSERT_FALSE(ps->trainMoving) << "the warm-up pass did not end";
    EXPECT_GT(blows, 0);
    ASSERT_TRUE(ps->trainSound->get_playing() && ps->trainSound->get_time() >= 4700);
    ps->trainStart();
    ASSERT_TRUE(ps->trainMoving);
    const double from = Conductor::songPosition;
    expectDenseSecondAllocatesNothing(ps, from, from + 2200);
    EXPECT_FALSE(ps->trainMoving) << "the measured pass did not end inside the window";
    EXPECT_DOUBLE_EQ(ps->phillyTrain->x, flx::FlxG::width + 200);
}

INSTANTIATE_TEST_SUITE_P(Stages, PlayStateStageAllocTest,
                         ::testing::Values("Milf", "Pico", "Cocoa", "Senpai", "Thorns"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Scroll, PlayStateAllocTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Downscroll") : std::string("Upscroll");
                         });

}  // namespace
