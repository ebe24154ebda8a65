/*
 * Follows single tweens and chains through their life: delays, type flags, completion, restart,
 * cancelling and waiting. A Recorder writes the callbacks into a string while the manager is
 * stepped, so one string shows what ran in which frame. The table kTypes covers types, delays and
 * durations in one loop, and the tests after it take up single rules. The tweens run from 0 to 1,
 * since the timing matters here and not the number.
 */
#include "engine/tweens/FlxTween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tweens/FlxEase.h"
#include "tests/engine/tweens/TweenTestObjects.h"

namespace {

using namespace flx;
using tweentest::ManagerFixture;

// Records the callbacks of one tween frame by frame: "S" start, "U" update,
// "C" complete; frames are separated by "|".
struct Recorder {
    std::string log;
    void frame() { log += '|'; }
    // The callbacks hold this, so the Recorder must neither move nor go away while a tween made
    // from these options can still call them.
    TweenOptions options(int type, double startDelay = 0, double loopDelay = 0, EaseFunction ease = nullptr) {
        TweenOptions o;
        o.type = type;
        o.ease = ease;
        o.onStart = [this](FlxTween*) { log += 'S'; };
        o.onUpdate = [this](FlxTween*) { log += 'U'; };
        o.onComplete = [this](FlxTween*) { log += 'C'; };
        o.startDelay = startDelay;
        o.loopDelay = loopDelay;
        return o;
    }
};

// One run of a tween: an entry in steps is one frame, and the log gets a bar after it. A frame
// without callbacks leaves nothing before its bar, as in "C||S".
struct TypeCase {
    const char* name;
    int type;
    double duration;
    double startDelay;
    double loopDelay;
    EaseFunction ease;
    std::vector<double> steps;
    const char* log;             // callbacks per frame
    // Taken after the completion step, so a looping tween shows the value for its next cycle
    // instead of 1.
    std::vector<double> scales;  // scale after each frame (empty: not checked)
    // False where the manager has let go of the finished tween, as it does with one-shots.
    bool inManagerAfter;
};

// The logs follow three rules. Before the delay is reached nothing is called. Exactly on it comes
// U alone, as S needs time beyond the delay: with a delay of 0.5 and steps of 0.25, frame 2 logs U
// and frame 3 logs SU. The finishing frame logs C in place of U. Duration 0 is the exception, with
// SUC in one frame.
const TypeCase kTypes[] = {
    {"one-shot", FlxTween::ONESHOT, 1, 0, 0, nullptr, {0.25, 0.25, 0.25, 0.25}, "SU|U|U|C|", {0.25, 0.5, 0.75, 1},
     false},
    {"start delay", FlxTween::ONESHOT, 1, 0.5, 0, nullptr, {0.25, 0.25, 0.25, 0.25, 0.25, 0.25},
     "|U|SU|U|U|C|", {0, 0, 0.25, 0.5, 0.75, 1}, false},
    {"first update of 0 s", FlxTween::ONESHOT, 1, 0, 0, nullptr, {0, 0.5, 0.5}, "U|SU|C|", {0, 0.5, 1}, false},
    // The overshoot of a cycle is dropped: cycle 2 is at 0.25, not 0.375.
    {"looping with loop delay", FlxTween::LOOPING, 1, 0, 0.5, nullptr,
     {0.375, 0.375, 0.375, 0.375, 0.375, 0.375, 0.375}, "SU|U|C||SU|U|C|", {0.375, 0.75, 0.125, 0.125, 0.25, 0.625, 0},
     true},
    // The ease applies before the mirroring.
    {"ping-pong", FlxTween::PINGPONG, 1, 0, 0, &FlxEase::quadIn,
     {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25}, "SU|U|U|C|SU|U|U|C|",
     {0.0625, 0.25, 0.5625, 1, 0.9375, 0.75, 0.4375, 0}, true},
    {"backward one-shot", FlxTween::BACKWARD | FlxTween::ONESHOT, 1, 0, 0, nullptr, {0.25, 0.25, 0.25, 0.25},
     "SU|U|U|C|", {0.75, 0.5, 0.25, 0}, false},
    {"type 16 is backward persist", FlxTween::BACKWARD, 1, 0, 0, nullptr, {0.5, 0.5}, "SU|C|", {0.5, 0}, true},
    {"type 0 is one-shot", 0, 1, 0, 0, nullptr, {0.5, 0.5}, "SU|C|", {0.5, 1}, false},
    // No end handling: finished again on every later frame.
    {"looping | ping-pong", FlxTween::LOOPING | FlxTween::PINGPONG, 0.5, 0, 0, nullptr, {0.25, 0.25, 0.25},
     "SU|C|C|", {0.5, 1, 1}, true},
    // Duration 0: active like any other; ends on the update that reaches
    // its delay with all three callbacks.
    {"zero duration", FlxTween::ONESHOT, 0, 0, 0, nullptr, {0.25}, "SUC|", {1}, false},
    {"zero duration, update of 0 s", FlxTween::ONESHOT, 0, 0, 0, nullptr, {0}, "SUC|", {1}, false},
    {"zero duration, delayed", FlxTween::ONESHOT, 0, 0.5, 0, nullptr, {0.25, 0.25, 0.25}, "|SUC||", {0, 1}, false},
    {"zero duration, looping: once per update", FlxTween::LOOPING, 0, 0, 0, nullptr, {0.25, 0.25, 0.25},
     "SUC|SUC|SUC|", {0, 0, 0}, true},
    {"zero duration, ping-pong", FlxTween::PINGPONG, 0, 0, 0, nullptr, {0.25, 0.25, 0.25}, "SUC|SUC|SUC|",
     {1, 0, 1}, true},
    {"zero duration, backward", FlxTween::BACKWARD | FlxTween::ONESHOT, 0, 0, 0, nullptr, {0.25}, "SUC|", {0},
     false},
};

TEST(FlxTween, TypeBehaviours) {
    for (const TypeCase& c : kTypes) {
        ManagerFixture f;
        Recorder r;
        TweenOptions o = r.options(c.type, c.startDelay, c.loopDelay, c.ease);
        Ref<NumTween> t = f.manager->num(0, 1, c.duration, &o);
        // scale is read after the frame's completion step; a ping-pong or
        // looping completion recomputes it for the next cycle.
        std::vector<double> scales;
        for (double s : c.steps) {
            f.step(s);
            r.frame();
            // In the looping row, frame 3 reaches 1.125 s, so scale becomes the remainder 0.125
            // while the time restarts at 0. Frame 4, at 0.375 s, lies inside the loop delay of 0.5
            // and leaves scale alone; frame 5, at 0.75 s, gives 0.25.
            scales.push_back(t->scale);
        }
        EXPECT_EQ(r.log, c.log) << c.name;
        if (!c.scales.empty()) {
            // Guards the indexing below: a row may list fewer scales than steps, but not more.
            ASSERT_LE(c.scales.size(), scales.size()) << c.name;
            for (std::size_t i = 0; i < c.scales.size(); ++i)
                EXPECT_DOUBLE_EQ(scales[i], c.scales[i]) << c.name << " frame " << i;
        }
        EXPECT_EQ(!f.manager->tweens().empty(), c.inManagerAfter) << c.name;
    }
}

// Fixes the order at the end of a one-shot: onComplete runs first, with the tween still listed and
// its manager set, and then it is removed and destroyed. A callback may therefore still use
// t->manager.
TEST(FlxTween, OneShotIsReleasedAfterItsCompletion) {
    ManagerFixture f;
    Recorder r;
    TweenOptions o = r.options(FlxTween::ONESHOT, 0, 0, &FlxEase::quadIn);
    bool inListAtComplete = false;
    o.onComplete = [&](FlxTween* t) { inListAtComplete = f.manager->tweens().size() == 1 && t->manager; };
    Ref<NumTween> t = f.manager->num(0, 1, 1, &o);
    f.step(0.5, 2);
    EXPECT_TRUE(inListAtComplete);
    EXPECT_TRUE(f.manager->tweens().empty());
    // Still valid for its holder, with manager, callbacks and ease dropped.
    EXPECT_EQ(t->manager, nullptr);
    EXPECT_FALSE(t->onStart || t->onUpdate || t->onComplete);
    EXPECT_EQ(t->ease, nullptr);
    // The count of runs survives the destruction, unlike the fields above.
    EXPECT_EQ(t->executions, 1);
    // Cancelling it again only sets its own flags.
    t->cancel();
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
}

TEST(FlxTween, OptionsAndSetters) {
    ManagerFixture f;
    TweenOptions noType;
    // A negative delay counts by its size, so -1.5 becomes 1.5.
    noType.startDelay = -1.5;
    Ref<NumTween> t = f.manager->num(0, 1, 2, &noType);
    EXPECT_EQ(noType.type, FlxTween::ONESHOT);  // written into the caller's record
    EXPECT_EQ(t->startDelay, 1.5);

    // percent: duration 2, start delay 1.
    t->set_startDelay(1);
    t->start();
    EXPECT_EQ(t->get_percent(), 0);
    f.step(1, 2);
    // Two seconds have passed, one of them in the delay: (2 - 1) / 2 = 0.5.
    EXPECT_EQ(t->get_percent(), 0.5);
    t->set_percent(0.75);
    // set_percent() adds the delay back in: 0.75 × 2 + 1 = 2.5.
    EXPECT_EQ(t->secondsSinceStart(), 2.5);

    EXPECT_EQ(t->set_type(0), FlxTween::ONESHOT);
    EXPECT_FALSE(t->backward);
    // 16 is the backward flag without a kind. It gains 1 and becomes the backward persist of the
    // table above, while a plain 0 falls back to one-shot.
    EXPECT_EQ(t->set_type(16), 17);
    EXPECT_TRUE(t->backward);
    EXPECT_EQ(t->set_type(FlxTween::LOOPING), FlxTween::LOOPING);
    EXPECT_FALSE(t->backward);
}

// A finished persist tween stays in the manager, inactive, until start() runs it again. The start
// delay holds for the first run; after that the loop delay of 0 applies, so the second run needs
// one frame of 1 s, not three.
TEST(FlxTween, PersistStartedAgainUsesTheLoopDelay) {
    ManagerFixture f;
    Recorder r;
    TweenOptions o = r.options(FlxTween::PERSIST, 2, 0);
    Ref<NumTween> t = f.manager->num(0, 1, 1, &o);
    // Frame 1 is inside the delay of 2 s, frame 2 lands exactly on it, and frame 3 both starts and
    // completes the tween.
    for (int i = 0; i < 3; ++i) {
        f.step(1);
        r.frame();
    }
    EXPECT_EQ(r.log, "|U|SC|");
    EXPECT_FALSE(t->active);
    ASSERT_EQ(f.manager->tweens().size(), 1u);
    t->start();
    f.step(1);
    EXPECT_EQ(r.log, "|U|SC|SC");
}

TEST(FlxTween, LongerLoopDelayInMidCycleKeepsTheProgress) {
    ManagerFixture f;
    TweenOptions o{.type = FlxTween::LOOPING};
    Ref<NumTween> t = f.manager->num(0, 1, 1, &o);
    f.step(0.5, 3);  // cycle 2 at 0.5
    ASSERT_EQ(t->executions, 1);
    // Elapsed time includes the loop delay, so it has to grow along with it. Left at 0.5, the
    // progress would fall to (0.5 - 0.25) / 1 = 0.25 and the animation would jump back.
    t->set_loopDelay(0.25);
    EXPECT_EQ(t->secondsSinceStart(), 0.75);  // 1 × 0.5 + 0.25
    EXPECT_EQ(t->get_percent(), 0.5);
}

// Two half-second one-shots, both running until a test links them with then(). The order of the
// members matters: the options use the recorders, and the tweens use the manager and the options.
struct Chain {
    ManagerFixture f;
    Recorder ra, rb;
    TweenOptions oa = ra.options(FlxTween::ONESHOT);
    TweenOptions ob = rb.options(FlxTween::ONESHOT);
    Ref<NumTween> a = f.manager->num(0, 1, 0.5, &oa);
    Ref<NumTween> b = f.manager->num(0, 1, 0.5, &ob);
};

TEST(FlxTween, ThenAndCancel) {
    {
        Chain c;
        c.a->then(c.b);
        EXPECT_FALSE(c.b->active);
        EXPECT_EQ(c.f.manager->tweens().size(), 1u);  // b left its manager at once
        c.f.step(0.25, 2);                            // a ends
        EXPECT_TRUE(c.b->active);
        // b is started after the walk of the frame in which a ends, so it has had no update yet.
        EXPECT_EQ(c.rb.log, "");
        c.f.step(0.25);
        EXPECT_EQ(c.rb.log, "SU");  // b from its beginning
    }
    {
        Chain c;
        c.a->then(c.b);
        c.a->cancel();  // cancelling starts the next of the chain
        EXPECT_TRUE(c.b->active);
        // Cancelling runs none of a's callbacks, not even onComplete.
        EXPECT_EQ(c.ra.log, "");
    }
    {
        Chain c;
        c.a->then(c.b);
        // Drops the followers as well, so b is not started the way cancel() starts it.
        c.a->cancelChain();
        EXPECT_FALSE(c.b->active);
        EXPECT_TRUE(c.f.manager->tweens().empty());
    }
}

TEST(FlxTween, ThenThenRunsInOrder) {
    ManagerFixture f;
    std::string order;
    auto opts = [&](char name) {
        TweenOptions o;
        // name is copied because the parameter is gone once opts returns, whereas order outlives
        // the tweens' callbacks.
        o.onComplete = [&order, name](FlxTween*) { order += name; };
        return o;
    };
    TweenOptions oa = opts('a'), ob = opts('b'), oc = opts('c');
    Ref<NumTween> a = f.manager->num(0, 1, 0.5, &oa);
    Ref<NumTween> b = f.manager->num(0, 1, 0.5, &ob);
    Ref<NumTween> c = f.manager->num(0, 1, 0.5, &oc);
    a->then(b)->then(c);
    // A tween fills one frame and its follower first runs in the next, so three frames are enough;
    // the other three would reveal a tween that ran twice.
    f.step(0.5, 6);
    EXPECT_EQ(order, "abc");
}

// A wait is a link of its own in the chain. 2 s take four frames of 0.5 s; a wait of 0 still takes
// one, since the waiting tween gets its first update in the frame after a ends.
TEST(FlxTween, WaitPausesTheChain) {
    struct Case {
        double wait;
        int framesUntilBStarts;  // frames of 0.5 s after the one where a ends
    } cases[] = {{2, 4}, {0, 1}};
    for (const Case& w : cases) {
        Chain c;
        c.a->wait(w.wait)->then(c.b);
        c.f.step(0.5);  // a ends
        EXPECT_EQ(c.ra.log, "SC");
        int frames = 0;
        // The limit of 10 turns a chain that does not start b into a failed check instead of an
        // endless loop.
        while (!c.b->active && frames < 10) {
            c.f.step(0.5);
            ++frames;
        }
        EXPECT_EQ(frames, w.framesUntilBStarts) << "wait " << w.wait;
        EXPECT_EQ(c.rb.log, "");  // started, first update next frame
        c.f.step(0.5);
        EXPECT_EQ(c.rb.log, "SC") << "wait " << w.wait;
    }
}

TEST(FlxTween, WaitTweenHasNoFunction) {
    ManagerFixture f;
    Ref<NumTween> a = f.manager->num(0, 1, 0.5);
    a->wait(1);
    ASSERT_EQ(a->chainedTweens().size(), 1u);
    // The cast gives null if the link is another kind of tween, which the next check catches.
    Ref<NumTween> w = ref_cast<NumTween>(a->chainedTweens()[0]);
    ASSERT_TRUE(w);
    // The first frame ends a and the second takes w half way through its 1 s, so it is still
    // active while its value stays at 0.
    f.step(0.5, 2);
    EXPECT_EQ(w->value, 0);
    EXPECT_TRUE(w->active);
}

// A looping tween restarts after onComplete. If that callback makes it inactive, the restart is
// held back until it is active again.
TEST(FlxTween, RestartWhileInactiveWaits) {
    ManagerFixture f;
    Recorder r;
    TweenOptions o = r.options(FlxTween::LOOPING);
    // Replaces the recorder's callback, so the log below has no C: S comes from the first run, SU
    // from the second.
    o.onComplete = [](FlxTween* t) { t->set_active(false); };
    Ref<NumTween> t = f.manager->num(0, 1, 0.5, &o);
    f.step(0.5);
    EXPECT_FALSE(t->active);
    f.step(0.5);
    // The frame spent inactive must not count as another run.
    EXPECT_EQ(t->executions, 1);
    t->set_active(true);  // the waiting restart happens now
    EXPECT_EQ(t->secondsSinceStart(), 0);
    f.step(0.25);
    EXPECT_EQ(r.log, "SSU");
}

}  // namespace
