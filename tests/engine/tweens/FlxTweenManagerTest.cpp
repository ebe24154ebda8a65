/*
 * Exercises the manager's list of tweens: how a pass walks it, how entries leave it in mid-walk
 * and how tweens are found by object and field. Most tests step a ManagerFixture by some seconds,
 * then look at the list, the flags and the callback counts. Two rules explain most expected
 * numbers: a removal puts the last tween into the freed slot, and onComplete runs after the walk,
 * not during it.
 */
#include "engine/tweens/FlxTweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AllocCounter.h"
#include "tests/engine/tweens/TweenTestObjects.h"

namespace {

using namespace flx;
using tweentest::ManagerFixture;
using tweentest::Target;

// Removing a from [a, b, c] gives [c, b]. Nothing else shifts, but the list is then no longer in
// order of creation, so code must not rely on that order.
TEST(FlxTweenManager, RemovalMovesTheLastTweenIntoTheSlot) {
    ManagerFixture f;
    Ref<NumTween> a = f.manager->num(0, 1, 1);
    Ref<NumTween> b = f.manager->num(0, 1, 1);
    Ref<NumTween> c = f.manager->num(0, 1, 1);
    // remove() destroys the tween unless told otherwise; the Refs held here keep the object
    // readable afterwards.
    Ref<FlxTween> removed = f.manager->remove(a.get());
    EXPECT_EQ(removed, a.get());
    ASSERT_EQ(f.manager->tweens().size(), 2u);
    EXPECT_EQ(f.manager->tweens()[0], c.get());
    EXPECT_EQ(f.manager->tweens()[1], b.get());
    EXPECT_EQ(a->manager, nullptr);  // destroyed
    EXPECT_EQ(f.manager->remove(nullptr), nullptr);
}

// With false as second argument, remove() clears active and leaves the manager and the callbacks
// in place, so the tween can be added again.
TEST(FlxTweenManager, RemoveWithoutDestroyKeepsTheTweenUsable) {
    ManagerFixture f;
    int completes = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween*) { ++completes; };
    Ref<NumTween> t = f.manager->num(0, 1, 0.5, &o);
    f.manager->remove(t.get(), false);
    EXPECT_FALSE(t->active);
    EXPECT_EQ(t->manager, f.manager.get());
    EXPECT_TRUE(t->onComplete);
    // The true starts the tween anew, so a single step of its full 0.5 s completes it.
    f.manager->add(t, true);
    f.step(0.5);
    EXPECT_EQ(completes, 1);
}

// A tween appended by onUpdate is still reached by the running walk and gets an update in the same
// frame. One made in onComplete comes after the walk and waits for the next frame.
TEST(FlxTweenManager, TweensCreatedDuringThePass) {
    struct Case {
        bool fromComplete;
        int updatesInCreatingFrame;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        ManagerFixture f;
        int childUpdates = 0;
        bool created = false;
        TweenOptions child;
        child.onUpdate = [&](FlxTween*) { ++childUpdates; };
        TweenOptions parent;
        auto make = [&](FlxTween*) {
            // Limits the parent to one child, so childUpdates counts the updates of a single
            // tween.
            if (created) return;
            created = true;
            f.manager->num(0, 1, 10, &child);
        };
        (c.fromComplete ? parent.onComplete : parent.onUpdate) = make;
        f.manager->num(0, 1, 0.5, &parent);
        // 0.5 s ends the parent at once and runs onComplete; 0.25 s leaves it half way, so
        // onUpdate runs.
        f.step(c.fromComplete ? 0.5 : 0.25);
        EXPECT_TRUE(created);
        EXPECT_EQ(childUpdates, c.updatesInCreatingFrame) << (c.fromComplete ? "onComplete" : "onUpdate");
        f.step(0.25);
        EXPECT_EQ(childUpdates, c.updatesInCreatingFrame + 1);
    }
}

// The list is [a, b, c]. When a cancels itself in slot 0, c takes that slot, the walk goes on with
// b in slot 1 and then ends. A tween can therefore lose one frame when another is cancelled in a
// callback.
TEST(FlxTweenManager, CancelInACallbackSkipsTheMovedTweenThisFrame) {
    ManagerFixture f;
    int cUpdates = 0;
    TweenOptions oc;
    oc.onUpdate = [&](FlxTween*) { ++cUpdates; };
    TweenOptions oa;
    oa.onUpdate = [](FlxTween* t) { t->cancel(); };
    f.manager->num(0, 1, 1, &oa);
    f.manager->num(0, 1, 1);
    f.manager->num(0, 1, 1, &oc);
    f.step(0.25);
    EXPECT_EQ(cUpdates, 0);  // moved into slot 0, behind the walk
    f.step(0.25);
    EXPECT_EQ(cUpdates, 1);
}

TEST(FlxTweenManager, ClearDropsEverythingWithoutCallbacks) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    int callbacks = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween*) { ++callbacks; };
    o.onUpdate = [&](FlxTween*) { ++callbacks; };
    Ref<VarTween> v = f.manager->tween(s, {{"x", 10}}, 1, &o);
    Ref<NumTween> n = f.manager->num(0, 1, 1, &o);
    // Gives v a follower: cancelling v would start it, whereas clear() must leave the list empty.
    v->then(f.manager->num(0, 1, 1));
    f.manager->clear();
    EXPECT_TRUE(f.manager->tweens().empty());
    EXPECT_FALSE(v->active || n->active);
    EXPECT_EQ(v->manager, nullptr);
    f.step(1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(s->x, 0);
}

TEST(FlxTweenManager, ConstructorAndDestroyUseTheStateSwitchHooks) {
    // Being static, the log can be used by lambdas without a capture; it outlives the test body,
    // hence the clear().
    static std::vector<std::string> calls;
    calls.clear();
    FlxTweenManager::subscribeStateSwitch = [](FlxTweenManager*) { calls.emplace_back("add"); };
    FlxTweenManager::unsubscribeStateSwitch = [](FlxTweenManager*) { calls.emplace_back("remove"); };
    {
        Ref<FlxTweenManager> m = make<FlxTweenManager>();
        EXPECT_FALSE(m->visible);
        // The last Ref goes at the end of this scope, yet the log holds a single "remove": the
        // hook belongs to destroy() and is not called again on release.
        m->destroy();
    }
    // The hooks are static too; left set, managers of later tests would go on writing to this log.
    FlxTweenManager::subscribeStateSwitch = nullptr;
    FlxTweenManager::unsubscribeStateSwitch = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"add", "remove"}));
}

// Four tweens to choose from: x of the sprite, scale.x by path, the same number through the scale
// point itself, and one tied to no object. Members are initialised in the order written, so the
// manager must come first and the sprite before its tweens.
struct Of {
    ManagerFixture f;
    Ref<Target> sprite = make<Target>();
    Ref<VarTween> onX = f.manager->tween(sprite, {{"x", 5}}, 1);
    Ref<VarTween> onScaleX = f.manager->tween(sprite, {{"scale.x", 2}}, 1);
    Ref<VarTween> onPointX = f.manager->tween(sprite->scale, {{"x", 2}}, 1);
    Ref<NumTween> num = f.manager->num(0, 1, 1);
};

TEST(FlxTweenManager, CancelTweensOf) {
    {
        Of o;
        // Without field names, tweens on the sprite's own fields match. onScaleX was started on
        // the sprite too, but the field it changes belongs to the scale point, so it stays.
        o.f.manager->cancelTweensOf(o.sprite);
        EXPECT_EQ(o.f.manager->tweens().size(), 3u);
        EXPECT_FALSE(o.onX->active);
        EXPECT_TRUE(o.onScaleX->active && o.onPointX->active && o.num->active);
    }
    {
        Of o;
        // The path leads to the scale point and its x, so the tween started directly on that point
        // matches as well.
        o.f.manager->cancelTweensOf(o.sprite, {"scale.x"});
        EXPECT_FALSE(o.onScaleX->active);
        EXPECT_FALSE(o.onPointX->active);
        EXPECT_TRUE(o.onX->active && o.num->active);
    }
    {
        Of o;
        // Paths that lead nowhere match nothing and raise no error.
        o.f.manager->cancelTweensOf(o.sprite, std::vector<std::string>{"bogus.x", "nothing.x", "x.y"});
        EXPECT_EQ(o.f.manager->tweens().size(), 4u);
        FlxTween::cancelTweensOf(o.sprite, {"x"});  // the shortcut reaches the global manager
        EXPECT_FALSE(o.onX->active);
    }
    {
        Of o;
        // EXPECT_THROW checks the type alone, so the inner try compares the message and throws
        // again for the outer check.
        EXPECT_THROW(
            {
                try {
                    o.f.manager->cancelTweensOf(nullptr);
                } catch (const FlxException& e) {
                    EXPECT_STREQ(e.what(), "Cannot cancel tween variables of an object that is null.");
                    throw;
                }
            },
            FlxException);
        EXPECT_THROW(o.f.manager->completeTweensOf(nullptr, {"x"}), FlxException);
        EXPECT_EQ(o.f.manager->tweens().size(), 4u);
    }
}

TEST(FlxTweenManager, CompleteTweensOfLeavesLoopsAndInactiveTweens) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    int completes = 0;
    TweenOptions once;
    once.onComplete = [&](FlxTween*) { ++completes; };
    TweenOptions loop{.type = FlxTween::LOOPING};
    Ref<VarTween> a = f.manager->tween(s, {{"x", 10}}, 5, &once);
    Ref<VarTween> looping = f.manager->tween(s, {{"y", 10}}, 5, &loop);
    Ref<VarTween> paused = f.manager->tween(s, {{"alpha", 0}}, 5, &once);
    paused->set_active(false);
    // Finishes the active one-shot early. A looping tween has no last end to go to, and a paused
    // one is left as it is.
    f.manager->completeTweensOf(s);
    EXPECT_EQ(completes, 0);  // onComplete comes with the next pass
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(looping->finished);
    EXPECT_FALSE(paused->finished);
    f.step(0.1);
    EXPECT_EQ(completes, 1);
    // The one-shot was removed after its callback; the looping and the paused tween remain.
    EXPECT_EQ(f.manager->tweens().size(), 2u);
}

// Fields are looked up when the tween first runs, so a bad path shows up inside the pass. There it
// costs one warning and that one tween, and the walk goes on.
TEST(FlxTweenManager, AFieldThatCannotBeReadDropsOnlyItsTween) {
    struct Case {
        const char* path;
        const char* warning;
    } cases[] = {
        {"missing", "The object does not have the property \"missing\""},
        {"name", "The property \"name\" is not numeric."},
        {"scale.z", "The object does not have the property \"z\""},
    };
    for (const Case& c : cases) {
        ManagerFixture f;
        Ref<Target> bad = make<Target>(), first = make<Target>(), last = make<Target>();
        std::string events;
        TweenOptions ob;
        ob.onStart = [&](FlxTween*) { events += "bad-start "; };
        TweenOptions ol;
        ol.onComplete = [&](FlxTween*) { events += "last-complete "; };
        // x is valid and comes first, yet bad->x must stay 0: nothing is written unless all the
        // fields can be read.
        Ref<VarTween> t0 = f.manager->tween(bad, {{"x", 1}, {c.path, 1}}, 1, &ob);  // no error at the call
        Ref<VarTween> t1 = f.manager->tween(first, {{"x", 10}}, 1);
        Ref<VarTween> t2 = f.manager->tween(last, {{"x", 10}}, 0.5, &ol);
        // t0 fails in slot 0 and t2 moves there from the end. Unlike after a cancel in a callback,
        // the slot is visited again, so t2 reaches its end at 0.5 s in this very step.
        f.step(0.5);
        ASSERT_EQ(tweentest::ManagerFixture::warnings().size(), 1u) << c.path;
        EXPECT_EQ(tweentest::ManagerFixture::warnings()[0], c.warning);
        EXPECT_EQ(events, "last-complete ");  // the failed tween ran no callback
        EXPECT_EQ(first->x, 5);                // updated in the same pass
        EXPECT_EQ(last->x, 10);                // moved into the failed slot, still updated
        EXPECT_EQ(bad->x, 0);
        EXPECT_FALSE(t0->active);
        EXPECT_EQ(f.manager->tweens().size(), 1u);
        f.step(0.5);
        EXPECT_EQ(first->x, 10);
        // The count stays at 1 because the dropped tween is not tried again.
        EXPECT_EQ(tweentest::ManagerFixture::warnings().size(), 1u);
    }
}

TEST(FlxTweenManager, ThePassAllocatesNothing) {
    ManagerFixture f;
    std::vector<Ref<Target>> targets;
    for (int i = 0; i < 200; ++i) targets.push_back(make<Target>());
    int completes = 0;
    // Durations run from 0.05 s to 0.05 + 9 × 0.05 = 0.5 s, so tweens end in many different frames
    // and the one second of warm-up outlasts the longest.
    auto spawn = [&](int i) {
        TweenOptions o{.ease = (i % 2) ? &FlxEase::quadOut : &FlxEase::sineInOut};
        o.onComplete = [&completes](FlxTween*) { ++completes; };
        f.manager->tween(targets[i].get(), {{"x", 100}, {"alpha", 0}, {"scale.x", 2}}, 0.05 + (i % 10) * 0.05, o);
    };
    for (int i = 0; i < 200; ++i) spawn(i);
    // Warm-up: grow the lists and fill the free lists of both kinds.
    for (int frame = 0; frame < 60; ++frame) {
        f.step(1.0 / 60);
        while (f.manager->tweens().size() < 200) spawn(completes % 200);
    }
    // Counting begins once the lists have grown; the loop below does the same work as the warm-up,
    // replacements included.
    testsupport::AllocCounter counter;
    for (int frame = 0; frame < 120; ++frame) {
        f.step(1.0 / 60);
        while (f.manager->tweens().size() < 200) spawn(completes % 200);
    }
    // Read before the checks, which may allocate themselves.
    const auto allocations = counter.allocations();
    EXPECT_EQ(allocations, 0u);
    // Guards against an empty success: so many completions mean that tweens were released and
    // replaced, not just updated.
    EXPECT_GT(completes, 200);
}

}  // namespace
