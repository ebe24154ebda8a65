/*
 * Checks the order in which a state creates, opens, updates, draws, closes and destroys its
 * sub-state. The hooks of LoggedSub and Parent append to one shared log, and the tests compare
 * that log, or counts taken from it, with what they expect. After asking for an open or a close, a
 * test runs tryUpdate before it looks at the result, mostly with a zero time step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxSubState.h"

using namespace flx;

namespace {

// Shared by the tests in this file, so SetUp has to empty it. Because both sides write here, one
// comparison covers the order between parent and sub-state.
std::vector<std::string> gLog;

// Logs before it calls the base method, so whatever the base triggers shows up after its own
// entry.
class LoggedSub : public FlxSubState {
public:
    explicit LoggedSub(std::string n) : name(std::move(n)) {
        // Both callbacks capture this and are stored in the same object, so they last as long as
        // it does. They read name when called, not when made.
        openCallback = [this] { gLog.push_back(name + ".open"); };
        closeCallback = [this] { gLog.push_back(name + ".close"); };
    }
    void create() override { gLog.push_back(name + ".create"); }
    void update(double e) override {
        gLog.push_back(name + ".update");
        FlxSubState::update(e);
    }
    void draw() override {
        gLog.push_back(name + ".draw");
        FlxSubState::draw();
    }
    void destroy() override {
        gLog.push_back(name + ".destroy");
        FlxSubState::destroy();
    }
    std::string name;
};

class Parent : public FlxState {
public:
    void update(double e) override {
        gLog.push_back("parent.update");
        // The exchange empties toOpen as it hands the sub-state over, so the request is made once.
        // Without it, each later update would ask for the same sub-state again.
        if (toOpen) openSubState(std::exchange(toOpen, nullptr));
        FlxState::update(e);
    }
    void draw() override {
        gLog.push_back("parent.draw");
        FlxState::draw();
    }
    Ref<FlxSubState> toOpen;
};

class FlxStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gLog.clear();
    }
};

TEST_F(FlxStateTest, SubStateOpenedDuringUpdateRunsInTheSamePass) {
    Ref<Parent> p = make<Parent>();
    Ref<LoggedSub> s = make<LoggedSub>("s");
    p->toOpen = s;
    // The request is made inside Parent::update, yet s is created, opened and updated before
    // tryUpdate returns, so s loses no frame.
    p->tryUpdate(0.1);
    p->draw();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.update", "s.create", "s.open", "s.update", "parent.draw",
                                              "s.draw"}));

    // Without persistentUpdate the parent no longer updates.
    gLog.clear();
    p->tryUpdate(0.1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"s.update"}));
    gLog.clear();
    p->persistentUpdate = true;
    // With persistentUpdate set, the parent updates first and the sub-state after it.
    p->tryUpdate(0.1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.update", "s.update"}));
}

TEST_F(FlxStateTest, KeptSubStateIsCreatedOnceAndCloseIsIgnoredWhenReplaced) {
    Ref<Parent> p = make<Parent>();
    // A closed sub-state is now kept instead of destroyed, which is what lets s be opened a second
    // time below.
    p->destroySubStates = false;
    Ref<LoggedSub> s = make<LoggedSub>("s");
    p->openSubState(s);
    p->tryUpdate(0);
    s->close();
    p->tryUpdate(0);
    EXPECT_EQ(p->subState, nullptr);
    p->openSubState(s);
    p->tryUpdate(0);
    int creates = 0;
    for (const auto& e : gLog) creates += e == "s.create";
    EXPECT_EQ(creates, 1);
    // The open callback runs on both openings, while create ran only on the first.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "s.open"), 2);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "s.destroy"), 0);

    // Replaced by t: a late close() from s does nothing.
    Ref<LoggedSub> t = make<LoggedSub>("t");
    p->openSubState(t);
    p->tryUpdate(0);
    EXPECT_EQ(p->subState.get(), t.get());
    s->close();
    p->tryUpdate(0);
    EXPECT_EQ(p->subState.get(), t.get());
}

TEST_F(FlxStateTest, DestroyingTheParentDestroysTheOpenSubStateRegardless) {
    Ref<Parent> p = make<Parent>();
    p->destroySubStates = false;
    Ref<LoggedSub> s = make<LoggedSub>("s");
    p->openSubState(s);
    p->tryUpdate(0);
    // destroySubStates = false spares a sub-state that is closed or replaced, but not one still
    // open when its parent is destroyed.
    p->destroy();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "s.destroy"), 1);
    EXPECT_EQ(p->subState, nullptr);
    // The caller's reference still holds valid (destroyed) memory.
    EXPECT_FALSE(s->exists);
}

TEST_F(FlxStateTest, PersistentDrawFalseHidesOnlyTheParentsMembers) {
    class Member : public FlxBasic {
    public:
        void draw() override { gLog.push_back("member.draw"); }
    };
    Ref<Parent> p = make<Parent>();
    p->add(make<Member>());
    Ref<LoggedSub> s = make<LoggedSub>("s");
    p->openSubState(s);
    p->tryUpdate(0);
    gLog.clear();
    p->draw();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.draw", "member.draw", "s.draw"}));
    gLog.clear();
    // The flag skips the drawing of added members. Parent::draw itself still runs and the
    // sub-state is still drawn.
    p->persistentDraw = false;
    p->draw();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.draw", "s.draw"}));
}

TEST_F(FlxStateTest, SubStateSignalsAreMadeOnFirstReadAndFollowTheCallbacks) {
    class Probe : public Parent {
    public:
        // Looks at the stored signals directly, because calling a getter would create the signal
        // and spoil the check.
        bool hasSignals() const { return _subStateOpened || _subStateClosed; }
    };
    Ref<Probe> p = make<Probe>();
    Ref<LoggedSub> a = make<LoggedSub>("a");
    p->openSubState(a);
    p->tryUpdate(0);
    p->closeSubState();
    p->tryUpdate(0);
    // Never read: never made, so nothing was dispatched.
    EXPECT_FALSE(p->hasSignals());

    // The downcast holds because this test opens nothing but LoggedSub objects.
    p->get_subStateOpened()->add([](FlxSubState* s) { gLog.push_back("opened " + static_cast<LoggedSub*>(s)->name); });
    p->get_subStateClosed()->add([](FlxSubState* s) { gLog.push_back("closed " + static_cast<LoggedSub*>(s)->name); });
    EXPECT_EQ(p->get_subStateOpened(), p->get_subStateOpened());
    Ref<LoggedSub> b = make<LoggedSub>("b");
    gLog.clear();
    p->openSubState(b);
    p->tryUpdate(0);
    // Replacing b by c: b closes (callback, signal, destroy), c opens.
    Ref<LoggedSub> c = make<LoggedSub>("c");
    p->openSubState(c);
    p->tryUpdate(0);
    // An empty request closes like closeSubState.
    p->openSubState(nullptr);
    p->tryUpdate(0);
    // Update entries are dropped so that the comparison covers only the transitions.
    std::erase_if(gLog, [](const std::string& e) { return e.ends_with(".update"); });
    EXPECT_EQ(gLog, (std::vector<std::string>{"b.create", "b.open", "opened b", "b.close", "closed b", "b.destroy",
                                              "c.create", "c.open", "opened c", "c.close", "closed c", "c.destroy"}));
    EXPECT_EQ(p->subState, nullptr);

    // The state's destroy leaves its signals inert: a later open reports nothing.
    p->destroy();
    gLog.clear();
    // A listener still attached would read name through the null argument, so this call also shows
    // that the listeners are gone.
    p->get_subStateOpened()->dispatch(nullptr);
    EXPECT_TRUE(gLog.empty());
}

}  // namespace
