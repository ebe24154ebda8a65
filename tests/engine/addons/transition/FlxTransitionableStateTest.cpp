// Screen switches through transitionable screens on the real frame loop:
// a bare stage, a frozen clock, and one FlxGame::step per frame (1/144 s).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionFade.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxSubState.h"
#include "engine/system/FlxSplash.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Timer.h"
#include "platform/display/Stage.h"
#include "support/AllocCounter.h"

namespace {

using namespace flx;
using TS = FlxTransitionableState;

// The tests read the clock through frozenClock. SetUp sets it to 1000 and nothing advances it, so
// animation time moves only with step().
int gNow = 0;
int frozenClock() { return gNow; }

// The direction is passed as the address of a local, so this relies on the record keeping its own
// copy. The record test reads direction->y long after this call has returned.
Ref<TransitionData> fade(double dx, double dy, double duration) {
    FlxPoint dir(dx, dy);
    return make<TransitionData>("fade", 0xFF000000u, duration, &dir);
}

// A screen that counts its own updates and runs a hook after its create.
class Screen : public FlxTransitionableState {
public:
    // A null record means the matching default is taken at construction, each slot on its own. To
    // get a screen without transitions while defaults are set, pass a record of type "none"
    // instead.
    explicit Screen(std::string n = "first", const Ref<TransitionData>& in = nullptr,
                    const Ref<TransitionData>& out = nullptr)
        : FlxTransitionableState(in, out), name(std::move(n)) {}
    // The base create is where the in-transition is requested, so the two hooks fall on either
    // side of that request. beforeCreate can take the waiting sub-state slot first; afterCreate
    // finds it already taken.
    void create() override {
        if (beforeCreate) beforeCreate(this);
        FlxTransitionableState::create();
        if (afterCreate) afterCreate(this);
    }
    void update(double elapsed) override {
        ++updates;
        FlxTransitionableState::update(elapsed);
    }
    // Gives null both when no sub-state is open and when the open one is not a transition, so a
    // plain FlxSubState never passes for one.
    Transition* transition() const { return dynamic_cast<Transition*>(subState.get()); }
    // A requested sub-state waits here until the next update opens it as subState. Right after a
    // request, pending() is set while transition() still shows the earlier state.
    FlxSubState* pending() const { return _requestedSubState.get(); }

    std::string name;
    int updates = 0;
    std::function<void(Screen*)> beforeCreate, afterCreate;
};

// The fixture saves and restores the process-wide values that a running game changes. SetUp does
// not build the game; each test calls start() itself, so it can first set the defaults that the
// first screen reads in its constructor.
class FlxTransitionableStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gNow = 1000;
        platform::setClockSource(&frozenClock);
        FlxSplash::nextState = {};
        stage = make<platform::Stage>(1280, 720);
        // Records take the game size when they are made, which in the tests
        // is before the game exists.
        _savedW = FlxG::width;
        _savedH = FlxG::height;
        FlxG::width = 1280;
        FlxG::height = 720;
        // start() replaces both global managers with those of its game, so the earlier pointers
        // are kept here for TearDown.
        _savedTimers = FlxTimer::globalManager;
        _savedTweens = FlxTween::globalManager;
        resetStatics();
    }
    void TearDown() override {
        // Game and stage are released before the clock, managers and sizes are put back, so their
        // teardown still runs against the values they were used with.
        game = nullptr;
        stage = nullptr;
        platform::setClockSource(nullptr);
        FlxTimer::globalManager = _savedTimers;
        FlxTween::globalManager = _savedTweens;
        FlxG::width = _savedW;
        FlxG::height = _savedH;
        resetStatics();
    }
    // These statics outlive any game. NoneRecordActsLikeNoRecord, for one, ends with both skip
    // flags still true, which would suppress transitions in a later test.
    static void resetStatics() {
        TS::defaultTransIn = nullptr;
        TS::defaultTransOut = nullptr;
        TS::skipNextTransIn = false;
        TS::skipNextTransOut = false;
    }
    // The game starts on a plain screen named "first" (it takes the defaults).
    Screen* start() {
        // The game constructs the screen without arguments, which gives it the name "first" and
        // null records. Defaults set after this point do not reach it.
        game = make<FlxGame>(1280, 720, FlxStateClass::of<Screen>(), 1, 144, 144, true);
        // The plugins come with the game; other suites expect no global
        // managers, so they are installed only while a game runs here.
        FlxG::plugins->makeManagersGlobal();
        stage->addChild(game);
        // The first screen has already been created here, before any step: with a default
        // in-transition its request is pending as soon as start() returns.
        return current();
    }
    // A new game on a new stage, with the statics back at their start.
    void freshGame() {
        // Call this before setting defaults or skip flags, because it clears them. It builds no
        // game; start() must follow.
        game = nullptr;
        stage = make<platform::Stage>(1280, 720);
        FlxSplash::nextState = {};
        resetStatics();
    }
    static Screen* current() { return dynamic_cast<Screen*>(FlxG::state()); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->step();
    }
    // Steps until the current screen is `target`; the number of steps taken.
    int stepsUntil(FlxState* target, int limit = 1000) {
        int n = 0;
        // The limit keeps a switch that never happens from hanging the test: the loop then returns
        // the limit. A target that is already current gives 0.
        while (FlxG::state() != target && n < limit) {
            step();
            ++n;
        }
        return n;
    }

    Ref<platform::Stage> stage;
    Ref<FlxGame> game;

private:
    FlxTimerManager* _savedTimers = nullptr;
    FlxTweenManager* _savedTweens = nullptr;
    int _savedW = 0, _savedH = 0;
};

TEST_F(FlxTransitionableStateTest, NoneRecordActsLikeNoRecord) {
    struct Case {
        const char* name;
        Ref<TransitionData> in, out;
    };
    const Case cases[] = {
        {"no records", nullptr, nullptr},
        {"type none", make<TransitionData>("none"), make<TransitionData>("none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGame();
        TS::defaultTransIn = c.in;
        TS::defaultTransOut = c.out;
        // Neither screen has a transition to skip, so nothing may use up the flags. They must
        // still be set after the switch.
        TS::skipNextTransIn = true;
        TS::skipNextTransOut = true;
        Screen* first = start();
        EXPECT_FALSE(first->get_hasTransIn());
        EXPECT_FALSE(first->get_hasTransOut());
        step();
        EXPECT_EQ(first->subState, nullptr);
        EXPECT_EQ(first->pending(), nullptr);
        EXPECT_EQ(first->updates, 1);
        Ref<Screen> next = make<Screen>("next");
        // True means the screen can be left at once, with no out-transition to wait for.
        EXPECT_TRUE(first->switchTo(next.get()));
        FlxG::switchState(next);
        EXPECT_FALSE(first->exiting());
        step();
        EXPECT_EQ(FlxG::state(), next.get());
        EXPECT_TRUE(TS::skipNextTransIn);
        EXPECT_TRUE(TS::skipNextTransOut);
    }
}

TEST_F(FlxTransitionableStateTest, SecondSwitchDuringTheOutTransitionIsIgnored) {
    TS::defaultTransOut = fade(0, 1, 0.7);
    Screen* first = start();
    step();
    Ref<Screen> a = make<Screen>("A"), b = make<Screen>("B");
    FlxG::switchState(a);
    EXPECT_TRUE(first->exiting());
    EXPECT_FALSE(first->transOutFinished);
    ASSERT_NE(first->pending(), nullptr);
    // B is asked for twice: here while the out-transition is only requested, and again below once
    // it is open. Both times the first target, A, has to stand.
    FlxG::switchState(b);
    step();
    ASSERT_NE(first->transition(), nullptr);
    auto* effect = dynamic_cast<TransitionFade*>(first->transition()->effect());
    ASSERT_NE(effect, nullptr);
    FlxG::switchState(b);

    // 0.7 s at 1/144 s: the tween ends in step 101 (counted from the
    // request); its timer fires in step 102 and asks for A; the switch
    // happens at the start of step 103.
    step(99);
    // After 100 steps the tween is at 100/144 = 0.694 s, just short of 0.7 s. Step 101 brings it
    // to 0.701 s, and the sprite lands exactly on 0.
    EXPECT_LT(effect->back->y, 0);
    step();
    EXPECT_EQ(effect->back->y, 0);
    EXPECT_FALSE(effect->finished);
    EXPECT_EQ(FlxG::state(), first);
    step();
    EXPECT_TRUE(first->transOutFinished);
    EXPECT_EQ(FlxG::state(), first);
    // The covering transition stays open until the screen goes.
    EXPECT_NE(first->transition(), nullptr);
    step();
    EXPECT_EQ(FlxG::state(), a.get());
}

TEST_F(FlxTransitionableStateTest, SkipFlagsActOnceAndWaitForAScreenWithTheTransition) {
    TS::skipNextTransIn = true;
    Screen* first = start();  // no in-transition: the flag stays
    EXPECT_TRUE(TS::skipNextTransIn);
    step();

    Ref<Screen> second = make<Screen>("second", fade(0, -1, 1.0), fade(0, 1, 0.7));
    FlxG::switchState(second);
    step();
    EXPECT_EQ(FlxG::state(), second.get());
    EXPECT_FALSE(TS::skipNextTransIn);
    EXPECT_EQ(second->subState, nullptr);
    EXPECT_EQ(second->pending(), nullptr);
    // A new screen gets its first update in the same step that switches to it, so one step already
    // counts 1.
    EXPECT_EQ(second->updates, 1);
    (void)first;

    TS::skipNextTransOut = true;
    Ref<Screen> third = make<Screen>("third", fade(0, -1, 1.0));
    EXPECT_TRUE(second->switchTo(third.get()));
    EXPECT_TRUE(second->transOutFinished);
    EXPECT_FALSE(TS::skipNextTransOut);
    // The direct switchTo call above used up the flag but left transOutFinished set, so this
    // request does not start the 0.7 s out-transition and one step is enough.
    FlxG::switchState(third);
    step();
    EXPECT_EQ(FlxG::state(), third.get());
    // The third screen's in-transition plays normally.
    EXPECT_NE(third->transition(), nullptr);
}

TEST_F(FlxTransitionableStateTest, InTransitionOpensAtTheFirstUpdateAndClosesAtItsEnd) {
    TS::defaultTransIn = fade(0, -1, 0.5);
    Screen* first = start();
    ASSERT_NE(first->pending(), nullptr);
    EXPECT_EQ(first->subState, nullptr);
    step();
    // The extra reference keeps the transition object alive after the screen lets go of it, so its
    // exists flag can still be read below.
    Ref<Transition> trans(first->transition());
    ASSERT_TRUE(trans);
    auto* effect = dynamic_cast<TransitionFade*>(trans->effect());
    ASSERT_NE(effect, nullptr);
    // The fade sprite is twice as high as the area it covers. At y -720 its lower half lies over
    // the 720-pixel screen, and at 720 the whole sprite is below it.
    EXPECT_EQ(effect->tweenValStart, -720);
    EXPECT_EQ(effect->tweenValEnd, 720);
    EXPECT_EQ(first->updates, 1);
    // 0.5 s is 72 steps, so 81 steps in all leave room for the finish that follows the tween.
    step(80);
    EXPECT_EQ(first->subState, nullptr);
    EXPECT_FALSE(trans->exists);  // closed and destroyed
    const int before = first->updates;
    step();
    EXPECT_EQ(first->updates, before + 1);
}

TEST_F(FlxTransitionableStateTest, APlayingTransitionAllocatesNothingPerFrame) {
    struct Case {
        const char* name;
        double dx, dy;
    };
    for (const Case& c : {Case{"vertical wipe", 0, -1}, Case{"fade", 0, 0}, Case{"horizontal wipe", 1, 0}}) {
        SCOPED_TRACE(c.name);
        freshGame();
        TS::defaultTransIn = fade(c.dx, c.dy, 1.0);
        Screen* first = start();
        // Opening the transition and drawing the first frames may allocate. These warm-up frames
        // come before the counter is made, so only steady playing is measured.
        for (int i = 0; i < 3; ++i) {
            step();
            game->draw();
        }
        ASSERT_NE(first->transition(), nullptr);
        testsupport::AllocCounter counter;
        // 53 frames are about 0.37 s of the 1 s transition, so it plays through the whole
        // measurement. The check after the loop confirms that it is still open.
        for (int i = 0; i < 50; ++i) {
            step();
            game->draw();
        }
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_NE(first->transition(), nullptr);
    }
}

TEST_F(FlxTransitionableStateTest, RecordsAreReadAtConstructionAndOnlyDroppedOnDestroy) {
    Ref<TransitionData> in = fade(0, -1, 1.0), out = fade(0, 1, 0.7);
    TS::defaultTransIn = in;
    TS::defaultTransOut = out;
    Ref<Screen> s = make<Screen>("s");
    // Replacing the default after construction must not reach s, which keeps the record it read in
    // its constructor.
    TS::defaultTransIn = fade(1, 0, 2.0);
    EXPECT_EQ(s->transIn.get(), in.get());
    Ref<TransitionData> own = fade(0, 0, 1.0);
    Ref<Screen> t = make<Screen>("t", own);
    EXPECT_EQ(t->transIn.get(), own.get());
    EXPECT_EQ(t->transOut.get(), out.get());
    // Records are shared between screens, so destroy may only drop the screen's references. The
    // checks below make sure the record's own contents survive.
    s->destroy();
    EXPECT_EQ(s->transIn, nullptr);
    EXPECT_EQ(s->transOut, nullptr);
    EXPECT_EQ(in->type, "fade");
    ASSERT_TRUE(in->direction);
    EXPECT_EQ(in->direction->y, -1);
    EXPECT_TRUE(in->tweenOptions);
    t->destroy();
}

TEST_F(FlxTransitionableStateTest, OutTransitionReplacingARunningInTransitionStopsItsFade) {
    TS::defaultTransIn = fade(0, -1, 0.5);
    TS::defaultTransOut = fade(0, 1, 0.7);
    Screen* first = start();
    step(10);
    // After 10 of its 72 steps the in-transition is still running. The references taken here to
    // it, its fade, tween and sprite allow them to be inspected once the screen has replaced it.
    Ref<Transition> in(first->transition());
    ASSERT_TRUE(in);
    Ref<TransitionFade> inFade(dynamic_cast<TransitionFade*>(in->effect()));
    Ref<VarTween> inTween(inFade->tween());
    Ref<FlxSprite> inBack = inFade->back;
    ASSERT_TRUE(inTween);

    Ref<Screen> next = make<Screen>("next");
    FlxG::switchState(next);
    step();
    EXPECT_NE(first->transition(), in.get());
    EXPECT_FALSE(in->exists);
    EXPECT_FALSE(inTween->active);
    const double y = inBack->y;
    // Past the in-fade's own end: it neither moves its sprite nor closes
    // the covering out-transition.
    step(80);
    EXPECT_EQ(inBack->y, y);
    EXPECT_NE(first->transition(), nullptr);
    EXPECT_EQ(FlxG::state(), first);
    // The switch comes in step 103 after the request, as for the other 0.7 s fade. 81 steps have
    // passed, so about 22 remain, well under 40.
    EXPECT_LT(stepsUntil(next.get()), 40);
}

TEST_F(FlxTransitionableStateTest, PlainStateKeepsTheFirstOfTwoWaitingSubStates) {
    Ref<FlxState> parent = make<FlxState>();
    Ref<FlxSubState> a = make<FlxSubState>(), b = make<FlxSubState>(), c = make<FlxSubState>();
    // Stderr is captured in two separate spans, so the warning can be tied to the request for b
    // and not to the repeated request for a.
    testing::internal::CaptureStderr();
    parent->openSubState(a);
    parent->openSubState(a);  // the same request again is no conflict
    const std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet.find("[WARNING]"), std::string::npos);

    testing::internal::CaptureStderr();
    parent->openSubState(b);
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned.rfind("[WARNING] ", 0), 0u) << warned;
    // No game drives this state, so the test calls tryUpdate itself to open the waiting sub-state.
    parent->tryUpdate(0.01);
    EXPECT_EQ(parent->subState.get(), a.get());

    // Once the first has opened, a new request replaces it as before.
    parent->openSubState(c);
    parent->tryUpdate(0.01);
    EXPECT_EQ(parent->subState.get(), c.get());
    // Opening c destroys the sub-state it replaces, which clears the exists flag of a.
    EXPECT_FALSE(a->exists);
    parent->destroy();
}

TEST_F(FlxTransitionableStateTest, SubStateRequestedAroundTheInTransition) {
    // After the in-transition's request: that request stands, the other is
    // refused with a warning, and the in-transition closes at its end.
    TS::defaultTransIn = fade(0, -1, 0.25);
    Ref<FlxSubState> other = make<FlxSubState>();
    Screen* s = start();
    testing::internal::CaptureStderr();
    s->openSubState(other);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] "), std::string::npos);
    step();
    EXPECT_NE(s->transition(), nullptr);
    // 0.25 s is 36 steps, so the in-transition has ended and closed within these 41.
    step(40);
    EXPECT_EQ(s->subState, nullptr);
    EXPECT_TRUE(other->exists);  // never opened, so never destroyed
}

TEST_F(FlxTransitionableStateTest, RefusedTransitionsNeitherCloseTheOtherNorStopTheSwitch) {
    struct Case {
        const char* name;
        bool switchAway;
    };
    for (const Case c : {Case{"in-transition refused", false}, Case{"out-transition refused", true}}) {
        SCOPED_TRACE(c.name);
        freshGame();
        // The game starts before the defaults are set, so its first screen has no out-transition
        // and the switch to "refusing" takes a single step.
        start();
        TS::defaultTransIn = fade(0, -1, 0.25);
        TS::defaultTransOut = fade(0, 1, 0.25);
        Ref<FlxSubState> other = make<FlxSubState>();
        // With null records the target would take the defaults set above; "none" keeps it free of
        // transitions.
        Ref<Screen> target = make<Screen>("target", make<TransitionData>("none"), make<TransitionData>("none"));
        Ref<Screen> first = make<Screen>("refusing");
        // This request is made before the base create asks for the in-transition, so other holds
        // the waiting slot and the in-transition is refused.
        first->beforeCreate = [&](Screen* s) { s->openSubState(other); };
        // The switch is requested while other is still waiting to open, so the out-transition is
        // refused as well.
        if (c.switchAway) first->afterCreate = [&](Screen*) { FlxG::switchState(target); };
        FlxG::switchState(first);
        // The capture must start before the step, since the screen's create, and with it the
        // refusal, runs inside that step.
        testing::internal::CaptureStderr();
        step();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[WARNING] "), std::string::npos);
        ASSERT_EQ(FlxG::state(), first.get());
        EXPECT_EQ(first->subState.get(), other.get());
        if (c.switchAway) {
            // The unseen out-transition ended at once; the switch goes on.
            EXPECT_TRUE(first->transOutFinished);
            step();
            EXPECT_EQ(FlxG::state(), target.get());
        } else {
            // 60 steps go well past the 36 that a 0.25 s transition lasts. A refused transition
            // that still ran to its end would close other in that time.
            step(60);
            EXPECT_EQ(first->subState.get(), other.get());
        }
    }
}

}  // namespace
