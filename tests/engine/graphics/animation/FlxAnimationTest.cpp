/*
 * Checks one FlxAnimation at a time: its position, timer, direction and finish reports, and the
 * frame it puts on the sprite. The fixture stores the animation in the controller and makes it
 * current by hand, so a test can call its methods directly and still see the sprite follow. Time
 * is given in multiples of one frame delay, which makes the number of steps and the time left on
 * the timer easy to predict.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "tests/engine/graphics/animation/AnimationTestSupport.h"

namespace {

using flx::FlxAnimation;

// Gives each test 16 frames, a log of finish reports and define. Names are copied into the log
// because the callback receives only a view.
class FlxAnimationTest : public animtest::AnimationTest {
protected:
    void SetUp() override {
        // The base creates the controller that the lines below use, so it has to run first.
        AnimationTest::SetUp();
        useFrames(16);
        controller->finishCallback = [this](std::string_view name) { finishes.emplace_back(name); };
    }

    // Defines "a" and makes it current without playing it.
    FlxAnimation* define(std::vector<int> frames, double rate, bool looped) {
        // Storing "a" again replaces the earlier one, so a pointer from a previous define should
        // not be used after the next.
        controller->add("a", std::move(frames), rate, looped);
        FlxAnimation* anim = controller->getByName("a");
        // Written directly, because play would start the animation and show a frame. It stays in
        // its fresh, stopped state, while its later changes do reach the sprite.
        controller->_curAnim = anim;
        return anim;
    }

    std::vector<std::string> finishes;
};

// Rate 4: a delay of 0.25 s, exact in binary, so timer remainders compare exactly.
constexpr double kRate = 4;
// Must stay 1 / kRate; change both together, or the step counts in the tables no longer hold.
constexpr double kDelay = 0.25;

// The delay is 1 / rate for positive rates and 0 for a rate of zero or below. Changing the rate
// replaces the delay but keeps the time already gathered.
TEST_F(FlxAnimationTest, DelayFollowsTheFrameRate) {
    struct Case {
        double rate;
        double delay;
    } cases[] = {{30, 1.0 / 30}, {4, 0.25}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        FlxAnimation* anim = define({0, 1}, c.rate, true);
        EXPECT_DOUBLE_EQ(anim->delay, c.delay) << c.rate;
        anim->_frameTimer = 0.1;
        anim->set_frameRate(c.rate);
        EXPECT_EQ(anim->_frameTimer, 0.1) << "the timer is left alone";
    }
}

// play resumes a running or paused animation if the direction is the same and force is off;
// otherwise it restarts and clears the timer. startFrame counts only on a restart, from the start
// of the direction: backward with 1 on four frames begins at 3 - 1 = 2.
TEST_F(FlxAnimationTest, PlayRestartsOrResumes) {
    enum class Before { Stopped, RunningAt2, PausedAt2, RunningReversedAt1 };
    struct Case {
        const char* what;
        Before before;
        bool force;
        bool backward;
        int startFrame;
        int curFrame;
        bool reversed;
        double timer;  // left on the timer
    } cases[] = {
        {"fresh play starts at 0", Before::Stopped, false, false, 0, 0, false, 0},
        {"same direction resumes", Before::RunningAt2, false, false, 0, 2, false, 0.1},
        {"paused resumes", Before::PausedAt2, false, false, 0, 2, false, 0.1},
        {"force restarts", Before::RunningAt2, true, false, 0, 0, false, 0},
        {"backward on forward restarts at the end", Before::RunningAt2, false, true, 0, 3, true, 0},
        {"forward on reversed restarts at 0", Before::RunningReversedAt1, false, false, 0, 0, false, 0},
        {"startFrame past the end is capped", Before::Stopped, false, false, 7, 3, false, 0},
        {"startFrame counts from the play direction's start", Before::Stopped, false, true, 1, 2, true, 0},
        {"startFrame ignored when only resuming", Before::RunningAt2, false, false, 1, 2, false, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlxAnimation* anim = define({10, 11, 12, 13}, kRate, true);
        switch (c.before) {
            case Before::Stopped:
                break;
            case Before::RunningAt2:
            case Before::PausedAt2:
                anim->play();
                // 0.6 s gives two steps and leaves 0.1 s. That remainder tells a resumed
                // animation, which keeps it, from a restarted one, which has 0.
                anim->update(2 * kDelay + 0.1);
                ASSERT_EQ(anim->curFrame, 2);
                if (c.before == Before::PausedAt2) anim->pause();
                break;
            case Before::RunningReversedAt1:
                anim->play(false, true);
                // Backward play starts at position 3, so two steps lead to 1.
                anim->update(2 * kDelay + 0.1);
                ASSERT_EQ(anim->curFrame, 1);
                break;
        }
        anim->play(c.force, c.backward, c.startFrame);
        EXPECT_EQ(anim->curFrame, c.curFrame);
        EXPECT_EQ(anim->reversed, c.reversed);
        EXPECT_FALSE(anim->finished);
        EXPECT_FALSE(anim->paused);
        // 0.6 - 0.5 is not exactly 0.1 in binary, hence the tolerance.
        EXPECT_NEAR(anim->_frameTimer, c.timer, 1e-12);
        EXPECT_EQ(sprite.shown(), (*anim->frames)[static_cast<std::size_t>(c.curFrame)]);
    }
}

TEST_F(FlxAnimationTest, NegativeStartFrameIsRandomWithinTheFrames) {
    FlxAnimation* anim = define({10, 11, 12, 13}, kRate, true);
    std::vector<bool> seen(4, false);
    for (int i = 0; i < 200; ++i) {
        // Forced, because an animation that is already running would only resume and ignore
        // startFrame.
        anim->play(true, false, -1);
        ASSERT_GE(anim->curFrame, 0);
        ASSERT_LE(anim->curFrame, 3);
        seen[static_cast<std::size_t>(anim->curFrame)] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true));
}

// One update may make several steps: 3.5 delays from position 2 of four frames pass 3 and 0, land
// on 1 and leave half a delay. A step needs more than a full delay, so exactly one delay does not
// move. A finished animation gathers no more time.
TEST_F(FlxAnimationTest, UpdateCatchesUpAndStopsAtTheEnd) {
    struct Case {
        const char* what;
        std::vector<int> frames;
        bool looped;
        bool backward;
        // Counted from the start of the direction: reversed with 2 on three frames begins at
        // position 0, and the first step wraps to the last.
        int startFrame;
        std::vector<double> steps;  // elapsed times, in delays
        std::vector<int> shown;     // sprite frame after each step
        int endFrame;               // curFrame at the end
        double timer;               // in delays
        bool finished;
        int finishReports;
    } cases[] = {
        {"catch-up lands on position 1 with half a delay left", {0, 1, 2, 3}, true, false, 2, {3.5}, {1}, 1, 0.5,
         false, 0},
        {"a timer equal to the delay does not step", {0, 1, 2, 3}, true, false, 0, {1}, {0}, 0, 1, false, 0},
        {"forward non-looping runs 3, 4, 5 and ends once", {3, 4, 5}, false, false, 0, {1.5, 1, 1, 1}, {4, 5, 5, 5},
         2, 0.5, true, 1},
        {"backward non-looping runs 5, 4, 3 and ends once", {3, 4, 5}, false, true, 0, {1.5, 1, 1, 1}, {4, 3, 3, 3},
         0, 0.5, true, 1},
        {"running past the end in one call keeps the remainder", {3, 4, 5}, false, false, 0, {7.25}, {5}, 2, 4.25,
         true, 1},
        {"looped reversed wraps from 0 to the last", {7, 8, 9}, true, true, 2, {1.5}, {9}, 2, 0.5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finishes.clear();
        FlxAnimation* anim = define(c.frames, kRate, c.looped);
        anim->play(true, c.backward, c.startFrame);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            controller->update(c.steps[i] * kDelay);
            EXPECT_EQ(sprite.shown(), c.shown[i]) << "after step " << i;
        }
        EXPECT_EQ(anim->curFrame, c.endFrame);
        // Running 7.25 delays over three frames uses two steps to reach the end and a third to
        // finish, so 7.25 - 3 = 4.25 remain.
        EXPECT_NEAR(anim->_frameTimer, c.timer * kDelay, 1e-12);
        EXPECT_EQ(anim->finished, c.finished);
        EXPECT_EQ(static_cast<int>(finishes.size()), c.finishReports);
    }
}

// Counts finish reports for a single operation. Reports are not limited to playing to the end:
// finish, reset and a position write on a stopped animation each give one, and play with zero
// delay gives two.
TEST_F(FlxAnimationTest, FinishReportsPerOperation) {
    struct Case {
        const char* what;
        double rate;
        bool looped;
        void (*act)(FlxAnimation&);
        int reports;
        int curFrame;
    } cases[] = {
        {"zero delay play reports twice", 0, true, [](FlxAnimation& a) { a.play(); }, 2, 0},
        {"zero delay play stays at the requested frame", 0, true, [](FlxAnimation& a) { a.play(false, false, 2); }, 2,
         2},
        {"finish reports once, on the last position", kRate, true, [](FlxAnimation& a) { a.finish(); }, 1, 3},
        {"reset reports once, on position 0", kRate, true, [](FlxAnimation& a) { a.reset(); }, 1, 0},
        {"reset reversed goes to the last position", kRate, true,
         [](FlxAnimation& a) {
             // Sets the direction without restarting, so first and last swap: reset goes to
             // position 3, and finish, below, to 0.
             a.reversed = true;
             a.reset();
         },
         1, 3},
        {"finish reversed goes to position 0", kRate, true,
         [](FlxAnimation& a) {
             a.reversed = true;
             a.finish();
         },
         1, 0},
        {"a curFrame write on a stopped animation reports", kRate, true, [](FlxAnimation& a) { a.set_curFrame(1); },
         1, 1},
        {"stop reports nothing", kRate, true,
         [](FlxAnimation& a) {
             a.play();
             a.stop();
         },
         0, 0},
        {"a looped animation never reports", kRate, true,
         [](FlxAnimation& a) {
             a.play();
             // Each update is slightly longer than one delay, and the excess adds up to only 0.4
             // of a delay. That makes 40 single steps, or ten full rounds without a report.
             for (int i = 0; i < 40; ++i) a.update(kDelay * 1.01);
         },
         0, -1},
        {"a negative curFrame write picks a random position", kRate, true,
         [](FlxAnimation& a) {
             a.play();
             a.set_curFrame(-4);
         },
         0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finishes.clear();
        FlxAnimation* anim = define({0, 1, 2, 3}, c.rate, c.looped);
        c.act(*anim);
        EXPECT_EQ(static_cast<int>(finishes.size()), c.reports);
        for (const std::string& name : finishes) EXPECT_EQ(name, "a");
        // -1 in the table means that any position from 0 to 3 will do.
        if (c.curFrame >= 0) {
            EXPECT_EQ(anim->curFrame, c.curFrame);
        } else {
            EXPECT_GE(anim->curFrame, 0);
            EXPECT_LE(anim->curFrame, 3);
        }
    }
}

TEST_F(FlxAnimationTest, ReverseKeepsARunningAnimationsPosition) {
    FlxAnimation* anim = define({0, 1, 2, 3}, kRate, true);
    anim->play();
    anim->update(2.5 * kDelay);
    ASSERT_EQ(anim->curFrame, 2);
    anim->reverse();
    EXPECT_EQ(anim->curFrame, 2);
    // Half a delay was left over, so this makes 1.5: exactly one step, now backward from 2 to 1.
    anim->update(kDelay);
    EXPECT_EQ(anim->curFrame, 1);

    // Ended: reverse restarts in the new direction.
    FlxAnimation* once = define({4, 5, 6}, kRate, false);
    once->play();
    once->update(10 * kDelay);
    ASSERT_TRUE(once->finished);
    // The animation had ended at position 2, which is also where backward play begins. The
    // position therefore stays the same, and the cleared finished flag is what shows the restart.
    once->reverse();
    EXPECT_TRUE(once->reversed);
    EXPECT_FALSE(once->finished);
    EXPECT_EQ(once->curFrame, 2);
    EXPECT_EQ(sprite.shown(), 6);
}

TEST_F(FlxAnimationTest, LoopedWritePastTheEndShowsFrameZero) {
    FlxAnimation* anim = define({5, 6, 7}, kRate, true);
    anim->play();
    // A looped animation does not cap the write. The position stays 9, and the sprite shows frame
    // 0 of the collection, not 5, the animation's first entry.
    anim->set_curFrame(9);
    EXPECT_EQ(anim->curFrame, 9);
    EXPECT_EQ(sprite.shown(), 0);
}

TEST_F(FlxAnimationTest, OnlyTheCurrentAnimationMovesTheSprite) {
    controller->add("a", std::vector<int>{0, 1, 2}, kRate);
    controller->add("b", std::vector<int>{7, 8, 9}, kRate);
    controller->play("a");
    FlxAnimation* b = controller->getByName("b");
    // "b" keeps the index it was given, but only the controller's current animation, here "a",
    // passes it on to the sprite.
    b->set_curIndex(9);
    EXPECT_EQ(b->curIndex, 9);
    EXPECT_EQ(sprite.shown(), 0);
}

// A clone takes over the definition (frames, rate, looping, flip and name) but not the run: it is
// stopped, paused and facing forward even if the source is playing backward.
TEST_F(FlxAnimationTest, CloneSharesFrames) {
    FlxAnimation* anim = define({1, 2}, kRate, false);
    anim->flipX = true;
    anim->play(false, true);
    flx::Ref<flx::FlxBaseAnimation> copy = anim->clone(controller.get());
    auto* clone = static_cast<FlxAnimation*>(copy.get());
    EXPECT_EQ(clone->frames, anim->frames);
    // append extends the shared array in place, so the 3 shows up in the clone as well.
    controller->append("a", {3});
    EXPECT_EQ(*clone->frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clone->frameRate, kRate);
    EXPECT_FALSE(clone->looped);
    EXPECT_TRUE(clone->flipX);
    EXPECT_FALSE(clone->reversed);
    EXPECT_TRUE(clone->finished);
    EXPECT_TRUE(clone->paused);
    EXPECT_EQ(*clone->name, "a");
}

}  // namespace
