/*
 * Checks the rules of event dispatch and of the display tree without opening a window. The
 * dispatcher tests cover listener order, changes made while a dispatch is running, and cancelling.
 * The tree tests cover child order and parent links, then the events an object gets from being on
 * a stage, and last the stage's own state and an object's matrix. Trace records event order by
 * object name, and named makes the sprites it tells apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// Records the names of the objects an event reached, in order.
struct Trace {
    std::vector<std::string> seen;
    // The listener keeps references to both this Trace and the object, so both must still exist
    // when an event arrives. The name is read at that moment, so it may be set after listen.
    void listen(DisplayObject& o, const char* type) {
        o.addEventListener(type, [this, &o](Event&) { seen.push_back(o.name); });
    }
};

Ref<Sprite> named(const char* n) {
    auto s = make<Sprite>();
    s->name = n;
    return s;
}

}  // namespace

TEST(EventDispatcherTest, PriorityThenInsertionOrder) {
    Sprite s;
    std::string order;
    s.addEventListener("x", [&](Event&) { order += "a"; });
    s.addEventListener("x", [&](Event&) { order += "b"; }, 5);
    s.addEventListener("x", [&](Event&) { order += "c"; });
    s.addEventListener("x", [&](Event&) { order += "d"; }, 5);
    Event e("x");
    s.dispatchEvent(e);
    // b and d have priority 5 and run before a and c, which have the default; within each pair the
    // one added first goes first.
    EXPECT_EQ(order, "bdac");
    // The target stays set after the dispatch has ended.
    EXPECT_EQ(e.target, &s);
}

TEST(EventDispatcherTest, RemovalAndAdditionDuringDispatch) {
    Sprite s;
    std::string order;
    // Declared ahead of the listeners and captured by reference, because the first listener needs
    // its own id, which is known only once addEventListener has returned.
    EventDispatcher::ListenerId later = 0, self = 0;
    self = s.addEventListener("x", [&](Event&) {
        order += "1";
        // Removing itself and a later listener, adding a new one: the later
        // one must not run, the new one only from the next dispatch.
        s.removeEventListener("x", self);
        s.removeEventListener("x", later);
        s.addEventListener("x", [&](Event&) { order += "3"; });
    });
    later = s.addEventListener("x", [&](Event&) { order += "2"; });
    Event e("x");
    s.dispatchEvent(e);
    EXPECT_EQ(order, "1");
    // Only the listener added during the first dispatch is left, so this run appends "3".
    s.dispatchEvent(e);
    EXPECT_EQ(order, "13");
    // Removing a listener that is already gone, or one of a type never registered, answers false
    // and does not throw.
    EXPECT_FALSE(s.removeEventListener("x", later));
    EXPECT_FALSE(s.removeEventListener("other", 12345));
}

TEST(EventDispatcherTest, ListenerMayDropTheLastReferenceToItsDispatcher) {
    Ref<Sprite> s = make<Sprite>();
    int calls = 0;
    s->addEventListener("x", [&](Event&) {
        ++calls;
        // Drops the only Ref to the sprite while its dispatch is still running with a second
        // listener to go.
        s = nullptr;
    });
    s->addEventListener("x", [&](Event&) { ++calls; });
    Event e("x");
    // A plain pointer, since a second Ref here would keep the sprite alive and defeat the test.
    Sprite* raw = s.get();
    raw->dispatchEvent(e);  // must not touch freed memory (checked under ASan)
    // Whether the second listener still runs is left open; the first must have.
    EXPECT_GE(calls, 1);
}

// preventDefault cancels only a cancelable event, dispatchEvent reports it,
// and a reused event object starts its next dispatch uncancelled.
TEST(EventDispatcherTest, PreventDefaultCancelsOnlyCancelableEvents) {
    struct Row {
        bool cancelable;
        bool prevent;
        bool dispatched;  // what dispatchEvent answers
    };
    // Only the pair cancelable and prevented makes dispatchEvent answer false.
    const Row rows[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "cancelable " << r.cancelable << ", prevent " << r.prevent);
        Sprite s;
        // A changeable copy, captured by reference, so the same listener can be told to stop
        // preventing before the second dispatch.
        bool prevent = r.prevent;
        bool seenPrevented = false;
        s.addEventListener(Event::COMPLETE, [&](Event& e) {
            if (prevent) e.preventDefault();
        });
        // A later listener sees the flag of the earlier one.
        s.addEventListener(Event::COMPLETE, [&](Event& e) { seenPrevented = e.isDefaultPrevented(); });
        Event e(Event::COMPLETE, false, r.cancelable);
        EXPECT_EQ(s.dispatchEvent(e), r.dispatched);
        EXPECT_EQ(e.isDefaultPrevented(), !r.dispatched);
        EXPECT_EQ(seenPrevented, !r.dispatched);
        prevent = false;
        // The same event object goes out again. If its flag were carried over from the first
        // dispatch, the cancelled row would fail here.
        EXPECT_TRUE(s.dispatchEvent(e));
        EXPECT_FALSE(e.isDefaultPrevented());
    }
    // Nobody listening: not cancelled; a progress event carries its counts.
    Sprite quiet;
    ProgressEvent p(Event::PROGRESS, false, false, 5, 9);
    EXPECT_TRUE(quiet.dispatchEvent(p));
    EXPECT_EQ(p.bytesLoaded, 5);
    EXPECT_EQ(p.bytesTotal, 9);
    // The target is set even when the object has no listeners.
    EXPECT_EQ(p.target, &quiet);
}

TEST(DisplayTreeTest, ChildManagement) {
    auto root = named("root");
    auto a = named("a"), b = named("b"), c = named("c");
    root->addChild(a);
    root->addChild(b);
    // Inserting at 0 shifts the others up: c, a, b.
    root->addChildAt(c, 0);
    ASSERT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->getChildAt(0), c.get());
    EXPECT_EQ(root->getChildIndex(b.get()), 2);
    EXPECT_EQ(a->parent(), root.get());

    // The index is the child's final place, giving a, b, c.
    root->setChildIndex(c.get(), 2);
    EXPECT_EQ(root->getChildAt(2), c.get());
    // Adding an existing child again moves it to the top.
    root->addChild(a);
    // The order is now b, c, a, with no duplicate entry for a.
    EXPECT_EQ(root->getChildAt(2), a.get());
    EXPECT_EQ(root->numChildren(), 3);

    // Re-parenting takes the child from its old parent.
    auto other = named("other");
    other->addChild(b);
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(b->parent(), other.get());

    // An object counts as containing itself.
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_TRUE(root->contains(a.get()));
    EXPECT_FALSE(root->contains(b.get()));

    // Takes c, the first of c and a. The returned Ref keeps hold of the removed child, whose
    // parent link is already cleared.
    Ref<DisplayObject> removed = root->removeChildAt(0);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(root->numChildren(), 1);
}

TEST(DisplayTreeTest, BadChildOperationsThrowAndLeaveTheTree) {
    auto root = named("root");
    auto a = named("a");
    auto inner = named("inner");
    root->addChild(a);
    a->addChild(inner);
    EXPECT_THROW(root->addChild(root), std::invalid_argument);
    // root is an ancestor of inner, so this add would close the tree into a loop.
    EXPECT_THROW(inner->addChild(root), std::invalid_argument);
    EXPECT_THROW(root->getChildAt(1), std::out_of_range);
    EXPECT_THROW(root->getChildAt(-1), std::out_of_range);
    EXPECT_THROW(root->removeChildAt(5), std::out_of_range);
    // inner is a grandchild; only a direct child can be removed.
    EXPECT_THROW(root->removeChild(inner.get()), std::invalid_argument);
    // A failed add at a bad index does not take the child from its parent.
    EXPECT_THROW(root->addChildAt(inner, 7), std::out_of_range);
    EXPECT_EQ(inner->parent(), a.get());
    EXPECT_EQ(a->numChildren(), 1);
}

TEST(DisplayTreeTest, AddedToStageReachesTheWholeSubtreeOnce) {
    auto stage = make<Stage>(640, 480);
    Trace t;
    auto a = named("a"), b = named("b"), c = named("c");
    for (auto* o : {a.get(), b.get(), c.get()}) t.listen(*o, Event::ADDED_TO_STAGE);
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(t.seen.empty());  // not on a stage yet
    stage->addChild(a);
    // Building the subtree off the stage sends nothing. Joining then tells all three, parents
    // before their children.
    EXPECT_EQ(t.seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(c->stage(), stage.get());
    // Moving within the stage is not joining it.
    stage->addChild(c);
    // c goes from b to the stage itself, so it changes parent but not stage.
    EXPECT_EQ(t.seen.size(), 3u);
    // Off the stage and back.
    Ref<DisplayObject> off = stage->removeChild(a.get());
    // Only a was removed, yet b below it loses its stage as well.
    EXPECT_EQ(b->stage(), nullptr);
    stage->addChild(off);
    // c is missing from the second round because it had been moved out of this subtree and never
    // left the stage.
    EXPECT_EQ(t.seen, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
}

TEST(DisplayTreeTest, AddedToStageListenerMayBuildTheTree) {
    auto stage = make<Stage>(640, 480);
    auto game = named("game");
    auto late = named("late");
    int lateSeen = 0;
    late->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++lateSeen; });
    game->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { game->addChild(late); });
    stage->addChild(game);
    // Added by a listener while on the stage: told once, by its own add.
    EXPECT_EQ(lateSeen, 1);
}

TEST(DisplayTreeTest, EnterFrameGoesToStageAndListeningObjects) {
    auto stage = make<Stage>(640, 480);
    stage->name = "stage";
    Trace t;
    auto a = named("a"), b = named("b"), off = named("off");
    t.listen(*stage, Event::ENTER_FRAME);
    t.listen(*b, Event::ENTER_FRAME);
    t.listen(*off, Event::ENTER_FRAME);
    stage->addChild(a);
    a->addChild(b);
    stage->broadcastEnterFrame();
    // a is on the stage but does not listen, and off listens but is not on the stage, so neither
    // shows up. The stage comes before its descendants.
    EXPECT_EQ(t.seen, (std::vector<std::string>{"stage", "b"}));
}

TEST(DisplayTreeTest, StageFocusChangesOnlyOnRealChange) {
    Stage stage(100, 100);
    std::vector<std::string> seen;
    stage.addEventListener(Event::ACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    stage.addEventListener(Event::DEACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    struct Step {
        bool focused;
        bool sends;
    };
    // A new stage counts as focused, so the first true sends nothing. After that, only a value
    // that differs from the previous one sends an event.
    const Step steps[] = {{true, false}, {false, true}, {false, false}, {false, false}, {true, true}, {true, false}};
    for (const Step& s : steps) EXPECT_EQ(stage.updateFocus(s.focused), s.sends);
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(DisplayTreeTest, StageSettingsAndCurrent) {
    auto first = make<Stage>(10, 10);
    EXPECT_EQ(Stage::current(), first.get());
    {
        // The newest stage becomes the current one. When it is destroyed at the end of this block,
        // the older stage must take over again and no dangling pointer may remain.
        auto second = make<Stage>(20, 20);
        EXPECT_EQ(Stage::current(), second.get());
    }
    EXPECT_EQ(Stage::current(), first.get());

    int fullScreenEvents = 0;
    first->addEventListener(Event::FULLSCREEN, [&](Event&) { ++fullScreenEvents; });
    // The stage starts in NORMAL, so setting it again is no change and sends no event.
    first->setDisplayState(StageDisplayState::NORMAL);
    EXPECT_EQ(fullScreenEvents, 0);
    first->setDisplayState(StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(first->displayState(), StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(fullScreenEvents, 1);

    first->setFrameRate(144);
    EXPECT_EQ(first->frameRate(), 144);
    first->setFrameRate(-5);
    // A negative rate is stored as 0 and not refused.
    EXPECT_EQ(first->frameRate(), 0);
}

TEST(DisplayTreeTest, LocalMatrixAppliesScaleRotationTranslation) {
    Sprite s;
    s.x = 10;
    s.y = 20;
    s.scaleX = 2;
    s.rotation = 90;
    // Scale comes first, then rotation, then translation: (1, 0) becomes (2, 0), then (0, 2), then
    // (10, 22). Rotating before scaling would give y = 21. The comparison allows a small error
    // because the cosine of 90 degrees is not exactly zero in floating point.
    GeomPoint p = s.localMatrix().transformPoint(1, 0);
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 22, 1e-9);
}
