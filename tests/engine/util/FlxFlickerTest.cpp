/*
 * Drives the visibility flicker of an object by stepping a timer manager by hand instead of
 * running a game loop. The fixture swaps its own manager and fixed timing values into the engine's
 * globals, and each update call then plays the part of a frame. Running flickers are looked up by
 * object through static calls, so a test that leaves one running would affect later work; tests
 * therefore stop their flickers or let them finish. Callbacks count toggles and completions, and
 * timersRunning() shows whether a timer was left behind.
 */
#include "engine/util/FlxFlicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxTimerManager.h"

namespace flx {
namespace {

class FlxFlickerTest : public ::testing::Test {
protected:
    // boot() comes first because the globals saved and overwritten below belong to the engine.
    // Zero elapsed time stands for the moment before a first frame.
    void SetUp() override {
        FlxG::boot();
        _savedManager = FlxTimer::globalManager;
        _savedElapsed = FlxG::elapsed;
        _savedRate = FlxG::updateFramerate;
        FlxTimer::globalManager = manager.get();
        FlxG::elapsed = 0;
        FlxG::updateFramerate = 144;
    }
    void TearDown() override {
        // Stopping has to come before the old manager is put back, while the flicker's timer still
        // belongs to this fixture's manager. The global pointer is restored before the fixture
        // releases that manager, so it is not left dangling.
        FlxFlicker::stopFlickering(object.get());
        FlxTimer::globalManager = _savedManager;
        FlxG::elapsed = _savedElapsed;
        FlxG::updateFramerate = _savedRate;
    }

    int timersRunning() {
        int n = 0;
        manager->forEach([&](FlxTimer*) { ++n; });
        return n;
    }

    Ref<FlxTimerManager> manager = make<FlxTimerManager>();
    Ref<FlxObject> object = make<FlxObject>();

private:
    FlxTimerManager* _savedManager = nullptr;
    double _savedElapsed = 0;
    int _savedRate = 0;
};

// Runs whole flickers to their end with fixed steps.
TEST_F(FlxFlickerTest, TogglesUntilTheDurationEnds) {
    struct Row {
        const char* what;
        double duration, interval;
        bool endVisibility;
        double step;
        int toggles;
        bool visibleAtEnd;
    };
    // The toggle count is duration over interval, truncated: 1 / 0.04 = 25 and 0.1 / 0.04 = 2.5,
    // so 2. With steps of 0.08, 25 loops pass two at a time, so the thirteenth step uses up the
    // last one. An odd count would leave the object hidden, which shows that the end visibility is
    // applied separately.
    const Row rows[] = {
        {"defaults", 1, 0.04, true, 0.04, 25, true},
        {"duration shorter than a whole number of intervals", 0.1, 0.04, true, 0.04, 2, true},
        {"end invisible", 0.1, 0.04, false, 0.04, 2, false},
        // Two intervals end per step, but the object toggles once per step.
        {"steps longer than the interval", 1, 0.04, true, 0.08, 13, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        object->set_visible(true);
        int toggles = 0, completions = 0, togglesAtCompletion = -1;
        FlxFlicker::flicker(
            object.get(), r.duration, r.interval, r.endVisibility, true,
            [&](FlxFlicker*) {
                ++completions;
                togglesAtCompletion = toggles;
            },
            [&](FlxFlicker*) { ++toggles; });
        EXPECT_TRUE(object->visible);  // the first toggle comes one interval later
        int steps = 0;
        // The cap turns a flicker that never ends into a failed check instead of a hang.
        while (FlxFlicker::isFlickering(object.get()) && steps < 1000) {
            manager->update(r.step);
            ++steps;
        }
        EXPECT_EQ(toggles, r.toggles);
        EXPECT_EQ(steps, r.toggles);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(togglesAtCompletion, r.toggles);  // progress runs before completion, the last toggle too
        EXPECT_EQ(object->visible, r.visibleAtEnd);
        EXPECT_EQ(timersRunning(), 0);
    }
}

TEST_F(FlxFlickerTest, EndlessUntilStopped) {
    int completions = 0;
    // A duration of 0 means no end, so the end visibility of false is never applied here.
    FlxFlicker::flicker(object.get(), 0, 0.04, false, true, [&](FlxFlicker*) { ++completions; });
    for (int i = 0; i < 101; ++i) manager->update(0.04);
    EXPECT_TRUE(FlxFlicker::isFlickering(object.get()));
    EXPECT_FALSE(object->visible);  // an odd number of toggles
    FlxFlicker::stopFlickering(object.get());
    EXPECT_TRUE(object->visible);  // whatever the end visibility
    EXPECT_FALSE(FlxFlicker::isFlickering(object.get()));
    // Stopping by hand is not a completion, so the callback stays silent.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(timersRunning(), 0);
    // Stopping again does nothing.
    FlxFlicker::stopFlickering(object.get());
    EXPECT_TRUE(object->visible);
}

// The interval a flicker runs at and the timer's loop count.
TEST_F(FlxFlickerTest, IntervalAndLoopCount) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        double elapsed;
        int updateFramerate;
        double duration, interval;
        double expectInterval;
        int expectLoops;
    };
    // Loops are duration over the interval actually used: 1 / 0.02 = 50. An interval of 0 or less
    // falls back to elapsed time, and if that is not positive either, to one update step, such as
    // 1 / 144. A quotient too large for int saturates, while NaN becomes 0, which the timer takes
    // as endless.
    const Row rows[] = {
        {"given", 0.016, 60, 1, 0.05, 0.05, 20},
        {"0 takes elapsed", 0.02, 60, 1, 0, 0.02, 50},
        {"negative takes elapsed", 0.02, 60, 1, -1, 0.02, 50},
        {"before the first step: one update step", 0, 144, 1, 0, 1.0 / 144, 144},
        {"negative elapsed too", -0.5, 50, 1, -1, 0.02, 50},
        {"infinite duration saturates", 0.02, 60, inf, 0.04, 0.04, std::numeric_limits<int>::max()},
        {"NaN duration gives an endless timer", 0.02, 60, std::nan(""), 0.04, 0.04, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FlxG::elapsed = r.elapsed;
        FlxG::updateFramerate = r.updateFramerate;
        FlxFlicker* f = FlxFlicker::flicker(object.get(), r.duration, r.interval);
        ASSERT_NE(f, nullptr);
        EXPECT_DOUBLE_EQ(f->interval, r.expectInterval);
        ASSERT_NE(f->timer.get(), nullptr);
        EXPECT_DOUBLE_EQ(f->timer->time, r.expectInterval);
        EXPECT_EQ(f->timer->loops, r.expectLoops);
        // Without this the next row would get the running flicker back, since a plain call does
        // not replace it.
        FlxFlicker::stopFlickering(object.get());
    }
}

TEST_F(FlxFlickerTest, RestartOnAFlickeringObject) {
    struct Row {
        const char* what;
        bool force;
        double expectDuration;
        bool visibleRightAfter;
    };
    const Row rows[] = {
        {"kept without force", false, 2, false},
        {"restarted with force", true, 5, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        object->set_visible(true);
        FlxFlicker* first = FlxFlicker::flicker(object.get(), 2, 0.04);
        // One step hides the object, so its visibility after the second call tells a kept flicker
        // (still hidden) from a restarted one (shown again).
        manager->update(0.04);
        ASSERT_FALSE(object->visible);
        FlxFlicker* second = FlxFlicker::flicker(object.get(), 5, 0.1, true, r.force);
        // Identity is checked only for the kept flicker; the restarted one is recognised by its
        // new duration.
        if (!r.force) {
            EXPECT_EQ(second, first);
        }
        EXPECT_DOUBLE_EQ(second->duration, r.expectDuration);
        EXPECT_EQ(object->visible, r.visibleRightAfter);
        EXPECT_TRUE(FlxFlicker::isFlickering(object.get()));
        EXPECT_EQ(timersRunning(), 1);  // the old timer was cancelled
        FlxFlicker::stopFlickering(object.get());
    }
}

TEST_F(FlxFlickerTest, StateSwitchClearsRunningFlickers) {
    Ref<FlxObject> other = make<FlxObject>();
    int completions = 0;
    FlxFlicker::flicker(object.get(), 0, 0.04, true, true, [&](FlxFlicker*) { ++completions; });
    FlxFlicker::flicker(other.get(), 1, 0.04, true, true, [&](FlxFlicker*) { ++completions; });
    manager->update(0.04);
    ASSERT_FALSE(object->visible);
    ASSERT_FALSE(other->visible);
    // Clearing acts like a manual stop: both objects become visible again and no completion runs,
    // for the endless flicker and the timed one alike.
    FlxG::signals->preStateSwitch.dispatch();
    EXPECT_FALSE(FlxFlicker::isFlickering(object.get()));
    EXPECT_FALSE(FlxFlicker::isFlickering(other.get()));
    EXPECT_TRUE(object->visible);
    EXPECT_TRUE(other->visible);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(timersRunning(), 0);
    // A new flicker after the switch runs normally.
    FlxFlicker::flicker(object.get(), 0.08, 0.04);
    manager->update(0.04);
    EXPECT_FALSE(object->visible);
    manager->update(0.04);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FlxFlicker::isFlickering(object.get()));
}

// A destroyed object leaves the map, whichever comes first: the next timer
// step or the next question; it is not touched again.
TEST_F(FlxFlickerTest, DestroyedObjectLeavesTheMap) {
    struct Row {
        const char* what;
        bool stepFirst;
    };
    const Row rows[] = {{"timer step first", true}, {"question first", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The reference keeps the memory valid after destroy(), so the pointer can still be used
        // as a lookup key.
        Ref<FlxObject> victim = make<FlxObject>();
        int progress = 0;
        FlxFlicker::flicker(victim.get(), 0, 0.04, true, true, nullptr, [&](FlxFlicker*) { ++progress; });
        manager->update(0.04);
        ASSERT_EQ(progress, 1);
        victim->destroy();
        // Recorded after destroy(), so the later comparison detects only changes made by the
        // flicker.
        const bool visibleBefore = victim->visible;
        if (r.stepFirst) manager->update(0.04);
        EXPECT_FALSE(FlxFlicker::isFlickering(victim.get()));
        // Gives a leftover timer one more chance to fire; progress must remain at 1.
        manager->update(0.04);
        EXPECT_EQ(progress, 1);
        EXPECT_EQ(victim->visible, visibleBefore);
        EXPECT_EQ(timersRunning(), 0);
    }
}

}  // namespace
}  // namespace flx
