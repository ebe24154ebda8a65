/*
 * Exercises the slot list behind FlxGroup and FlxTypedGroup: membership, capacity, recycling,
 * iteration, signals and teardown. Most tests fill a group with Probe members, which log or count
 * the calls that reach them, and then compare the recorded order with an expected list. The
 * fixture boots FlxG before each test, and later tests rely on its random generator and camera. A
 * plain remove leaves an empty slot and keeps the length, while a remove with true closes the gap;
 * many expected layouts follow from that difference. The local Ref handles matter too, because
 * they keep a probe readable after its group has let go of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/core/FlxObject.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxException.h"
#include "support/AllocCounter.h"

using namespace flx;

namespace {

// Records update/draw calls and the default camera list seen while drawing.
class Probe : public FlxBasic {
public:
    // The log is borrowed and must outlive the probe; with null the probe records nothing, which
    // suits tests that only look at membership.
    explicit Probe(std::vector<std::string>* log_ = nullptr, std::string name_ = "") : log(log_), name(std::move(name_)) {}
    void update(double) override {
        if (log) log->push_back("u" + name);
    }
    void draw() override {
        // Stores the pointer as it is during the draw, since the group puts the earlier list back
        // before draw returns and a later look would miss the swap.
        seenDefaults = FlxCamera::_defaultCameras;
        if (log) log->push_back("d" + name);
    }
    // Counts calls instead of setting a flag, so a member destroyed twice would show up as 2.
    void destroy() override {
        FlxBasic::destroy();
        ++destroyed;
    }
    std::vector<std::string>* log;
    std::string name;
    FlxCameraList* seenDefaults = nullptr;
    int destroyed = 0;
};

class FlxGroupTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }
};

TEST_F(FlxGroupTest, AddFillsEmptySlotsAndRespectsMaxSize) {
    Ref<FlxGroup> g = make<FlxGroup>(3);
    Ref<Probe> a = make<Probe>(), b = make<Probe>(), c = make<Probe>(), d = make<Probe>();
    EXPECT_EQ(g->add(a), a.get());
    // A repeated add gives back its argument just like a first one, so the return value can't tell
    // whether anything changed; the length can.
    EXPECT_EQ(g->add(a), a.get());  // already a member: unchanged
    g->add(b);
    g->add(c);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->add(d), d.get());  // full: returned, not added
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->members.size(), 3u);

    // Without the second argument the slot is emptied but stays in the list: [a, b, c] becomes [a,
    // empty, c] and the length remains 3.
    EXPECT_EQ(g->remove(b.get()), b.get());
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->member(1), nullptr);
    // The length already equals the maximum of 3, yet this add succeeds because it fills a hole
    // and does not grow the list.
    g->add(d);
    EXPECT_EQ(g->member(1), d.get());  // the emptied slot is reused

    EXPECT_EQ(g->remove(b.get()), nullptr);  // not a member
    EXPECT_EQ(g->add(nullptr), nullptr);
    // Passing true closes the gap, so [a, d, c] becomes [d, c] and d moves from slot 1 to slot 0.
    EXPECT_EQ(g->remove(a.get(), true), a.get());
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->member(0), d.get());
}

TEST_F(FlxGroupTest, InsertAndReplace) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(), b = make<Probe>(), c = make<Probe>(), d = make<Probe>();
    g->add(a);
    g->add(b);
    // Slot 1 is occupied, so b shifts up instead of being overwritten: [a, b] becomes [a, c, b].
    g->insert(1, c);
    EXPECT_EQ(g->member(1), c.get());
    EXPECT_EQ(g->member(2), b.get());
    g->insert(-4, d);  // a negative position inserts at the front
    EXPECT_EQ(g->member(0), d.get());
    EXPECT_EQ(g->length, 4);
    Ref<Probe> e = make<Probe>();
    EXPECT_EQ(g->replace(a.get(), e), e.get());
    EXPECT_EQ(g->member(1), e.get());
    // The first replace took a out, so there is no slot left to swap and the answer is null even
    // though e is in the group.
    EXPECT_EQ(g->replace(a.get(), e), nullptr);
}

TEST_F(FlxGroupTest, CountsAreMinusOneWithoutMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    // Minus one means no member was found to count, which differs from 0, the answer when members
    // exist but none qualifies.
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->countDead(), -1);
    Ref<Probe> a = make<Probe>();
    g->add(a);
    g->remove(a.get());
    EXPECT_EQ(g->countLiving(), -1);  // only an empty slot
    // The add goes into the slot left empty above, which is why getFirstNull finds no hole further
    // down.
    g->add(a);
    a->kill();
    EXPECT_EQ(g->countLiving(), 0);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->getFirstDead(), a.get());
    EXPECT_EQ(g->getFirstAlive(), nullptr);
    EXPECT_EQ(g->getFirstNull(), -1);
}

TEST_F(FlxGroupTest, UpdateAndDrawSkipByFlagsAndDrawSwapsTheCameraList) {
    std::vector<std::string> log;
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(&log, "a"), b = make<Probe>(&log, "b"), c = make<Probe>(&log, "c");
    g->add(a);
    g->add(b);
    g->add(c);
    // One flag per pass: b misses the update but is drawn, and c is updated but not drawn.
    b->active = false;
    c->visible = false;
    g->update(0.1);
    g->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"ua", "uc", "da", "db"}));

    FlxCameraList* before = FlxCamera::_defaultCameras;
    Ref<FlxCameraList> own = make<FlxCameraList>();
    // The group is handed a raw pointer here, and the local Ref keeps the list alive through the
    // draw and the comparison.
    g->set_cameras(own.get());
    g->draw();
    EXPECT_EQ(a->seenDefaults, own.get());
    // The swap must be undone when draw ends, or whatever is drawn after this group would go to
    // its cameras.
    EXPECT_EQ(FlxCamera::_defaultCameras, before);
}

TEST_F(FlxGroupTest, ForEachRecursesIntoSubGroupsFirst) {
    std::vector<std::string> visited;
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<FlxGroup> sub = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(nullptr, "a"), b = make<Probe>(nullptr, "b");
    sub->add(b);
    g->add(a);
    g->add(sub);
    // The comparison with sub has to come first: sub is no Probe, so casting it and reading a name
    // would be undefined behaviour.
    g->forEach([&](FlxBasic* m) { visited.push_back(m == sub.get() ? "sub" : static_cast<Probe*>(m)->name); }, true);
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "sub"}));
}

TEST_F(FlxGroupTest, ShrinkingMaxSizeDestroysTheCutMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    std::vector<Ref<Probe>> p;
    // emplace_back returns the stored Ref, so the group and p share each probe. The hold in p lets
    // the destroyed counters be read after the cut.
    for (int i = 0; i < 4; ++i) g->add(p.emplace_back(make<Probe>()));
    EXPECT_EQ(g->set_maxSize(2), 2);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(p[0]->destroyed, 0);
    EXPECT_EQ(p[2]->destroyed, 1);
    EXPECT_EQ(p[3]->destroyed, 1);
    // A negative maximum is taken by its size without the sign, so -5 is stored and returned as 5.
    EXPECT_EQ(g->set_maxSize(-5), 5);
}

TEST_F(FlxGroupTest, KillReviveAndDestroyReachTheMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(), b = make<Probe>();
    g->add(a);
    g->add(b);
    g->kill();
    EXPECT_FALSE(a->exists);
    EXPECT_FALSE(g->alive);
    g->revive();
    EXPECT_TRUE(b->exists);
    EXPECT_TRUE(g->exists);
    g->destroy();
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_TRUE(g->membersAbsent());
    EXPECT_EQ(g->length, 2);  // keeps its last value
    // The length still says 2 here, so the search has to go by the list itself, which no longer
    // exists.
    EXPECT_EQ(g->remove(a.get()), nullptr);
    // The members' memory outlives the group's hold on them.
    EXPECT_EQ(a->refCount(), 1u);
}


// A second member class, to tell "an instance of the class" (Probe and
// kinds derived from it) from "exactly the class" (a forced recycle).
class SubProbe : public Probe {};

// A kind that carries a group of its own, as the sprite group does.
class CarrierObject : public FlxObject, public IFlxSpriteGroup {
public:
    // The inner group is made together with the object, so innerGroup() has something to hand out
    // from the start.
    CarrierObject() {
        flxType = 4;
        inner = make<FlxTypedGroup<FlxObject>>();
    }
    // The returned pointer is borrowed and stays valid only while inner holds that group.
    FlxGroupBase* innerGroup() const override { return inner.get(); }
    Ref<FlxTypedGroup<FlxObject>> inner;
};

// Records every dispatch of both signals as "+name" / "-name".
struct SignalLog {
    std::vector<std::string> entries;
    // Asking for the signals is what creates them, so changes made before this call leave no
    // entry. The handlers capture this log by address, so it must stay in place while the group
    // can dispatch, and they cast each member to Probe, so the group may hold nothing else.
    void attach(FlxGroupBase& g) {
        g.get_memberAdded().add([this](FlxBasic* m) { entries.push_back("+" + static_cast<Probe*>(m)->name); });
        g.get_memberRemoved().add([this](FlxBasic* m) { entries.push_back("-" + static_cast<Probe*>(m)->name); });
    }
};

TEST_F(FlxGroupTest, MembershipSignalsAreLazyAndFollowEachChange) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(nullptr, "a"), b = make<Probe>(nullptr, "b"), c = make<Probe>(nullptr, "c"),
               d = make<Probe>(nullptr, "d");
    g->add(a);  // before the signals exist: nothing to report to
    SignalLog log;
    log.attach(*g);
    EXPECT_TRUE(log.entries.empty());

    g->add(a);  // already a member
    g->add(b);
    g->insert(0, c);
    g->remove(d.get());  // not a member
    g->remove(c.get());
    // A replace is reported as two events, the departure first and then the arrival: "-a", "+d".
    g->replace(a.get(), d);
    g->add(c);  // fills the slot c left
    g->remove(b.get(), true);
    g->clear();
    // Traced by slots: [a], [a, b], [c, a, b], [empty, a, b], [empty, d, b], [c, d, b], [c, d],
    // and then clear reports c and d in slot order. The repeated add of a and the removal of d,
    // which was no member, leave no entry.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"+b", "+c", "-c", "-a", "+d", "+c", "-b", "-c", "-d"}));
    EXPECT_EQ(g->length, 0);
}

TEST_F(FlxGroupTest, FullGroupsAddNothingAndSayNothing) {
    Ref<FlxGroup> g = make<FlxGroup>(1);
    SignalLog log;
    log.attach(*g);
    Ref<Probe> a = make<Probe>(nullptr, "a"), b = make<Probe>(nullptr, "b");
    g->add(a);
    g->add(b);
    // Inserting at an occupied front slot of a full group neither pushes a out nor grows the list.
    g->insert(0, b);
    EXPECT_EQ(g->length, 1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"+a"}));
}

TEST_F(FlxGroupTest, ShrinkingMaxSizeReportsEachCutMemberBeforeDestroyingIt) {
    Ref<FlxGroup> g = make<FlxGroup>();
    std::vector<Ref<Probe>> p;
    for (const char* n : {"a", "b", "c", "d"}) g->add(p.emplace_back(make<Probe>(nullptr, n)));
    std::vector<std::string> seen;
    // The handler reads the counter at the moment of dispatch, so it can tell whether destroy had
    // already run on the member being reported.
    g->get_memberRemoved().add([&](FlxBasic* m) {
        auto* probe = static_cast<Probe*>(m);
        seen.push_back(probe->name + (probe->destroyed ? " destroyed" : " live"));
    });
    g->set_maxSize(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"c live", "d live"}));
    EXPECT_EQ(g->length, 2);
}

TEST_F(FlxGroupTest, DestroyEmptiesTheSignalsButKeepsThem) {
    Ref<FlxGroup> g = make<FlxGroup>();
    int calls = 0;
    g->get_memberAdded().add([&](FlxBasic*) { ++calls; });
    // The address is kept to show that destroy drops the listeners but not the signal object, so a
    // reference taken earlier still works.
    FlxGroupBase::MemberSignal* added = &g->get_memberAdded();
    g->destroy();
    EXPECT_EQ(&g->get_memberAdded(), added);
    // A null member is fine here because the one handler ever added ignores its argument.
    added->dispatch(nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(FlxGroupTest, RotatingRecycleFillsThenHandsOutTheSlotsInTurn) {
    // A group with a maximum size recycles in rotation: the first two calls fill the slots, and
    // later calls walk them in order.
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>(2);
    Ref<Probe> first = g->recycle(classOf<Probe>);
    Ref<Probe> second = g->recycle(classOf<Probe>);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(g->length, 2);
    first->kill();
    // The oldest slot comes back whatever its state, revived.
    struct Step {
        Probe* expected;
    };
    // The turn starts again at slot 0, so four calls give slots 0, 1, 0, 1. The first hands back a
    // dead member, the others hand back live ones.
    for (Step s : {Step{first.get()}, Step{second.get()}, Step{first.get()}, Step{second.get()}}) {
        Ref<Probe> got = g->recycle(classOf<Probe>);
        EXPECT_EQ(got.get(), s.expected);
        EXPECT_TRUE(got->alive && got->exists);
    }
    EXPECT_EQ(g->length, 2);

    // Without revive a dead member is handed out as it is.
    first->kill();
    // Four calls over two slots bring the turn back to slot 0, which is why first is the one
    // expected.
    EXPECT_EQ(g->recycle(classOf<Probe>, nullptr, false, false), first);
    EXPECT_FALSE(first->exists);
}

TEST_F(FlxGroupTest, RotatingRecycleOfAnEmptiedSlot) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>(2);
    Ref<Probe> a = g->recycle(classOf<Probe>);
    Ref<Probe> b = g->recycle(classOf<Probe>);
    g->remove(a.get());  // slot 0 is empty now
    // Without revive the empty slot's content is the answer.
    EXPECT_EQ(g->recycle(classOf<Probe>, nullptr, false, false), nullptr);
    // The empty answer above still used up the turn of slot 0, so this call gets slot 1, where b
    // sits.
    EXPECT_EQ(g->recycle(classOf<Probe>), b);
    // With revive a new member takes the empty slot.
    g->remove(b.get());
    g->recycle(classOf<Probe>);  // slot 0: still empty, gets a new member
    int made = 0;
    // Both slots were empty after b left; the previous call filled slot 0 from the class, so the
    // factory now serves slot 1.
    Ref<Probe> fresh = g->recycle(nullptr, [&] {
        ++made;
        return make<Probe>(nullptr, "fresh");
    });
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(g->member(1), fresh.get());
    EXPECT_EQ(g->length, 2);
    EXPECT_NE(g->member(0), nullptr);
    // Nothing to make it from: the slot stays empty and the answer is empty.
    g->remove(fresh.get());
    // The result is ignored; the call only moves the turn past slot 0 so that the next one meets
    // the empty slot 1.
    g->recycle(nullptr);  // slot 0
    EXPECT_EQ(g->recycle(nullptr), nullptr);
    EXPECT_EQ(g->member(1), nullptr);
}

TEST_F(FlxGroupTest, GrowingRecycleReusesTheFirstAvailableMember) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>();
    // The order of adding matters: the list becomes [live, sub, dead], so a search that accepts
    // either dead member must stop at sub.
    Ref<Probe> live = make<Probe>(), dead = make<Probe>(), sub = make<SubProbe>();
    g->add(live);
    g->add(sub);
    g->add(dead);
    sub->kill();
    dead->kill();
    int made = 0;
    auto factory = [&] {
        ++made;
        return make<Probe>();
    };
    // The calls are stored and run one after another, so madeAfter is a running total over the
    // cases, not a count per case.
    struct Case {
        const char* what;
        std::function<Ref<Probe>()> call;
        Probe* expected;  // null: a new member was made
        int madeAfter;
    };
    const Case cases[] = {
        // Any non-existing member when no class is given.
        {"no class", [&] { return g->recycle(nullptr, factory, false, false); }, sub.get(), 0},
        // An instance of the class: SubProbe counts as a Probe.
        {"class", [&] { return g->recycle(classOf<Probe>, factory, false, false); }, sub.get(), 0},
        // Forced: exactly that class, so the SubProbe is passed over.
        {"forced class", [&] { return g->recycle(classOf<Probe>, factory, true, false); }, dead.get(), 0},
        {"forced subclass", [&] { return g->recycle(classOf<SubProbe>, factory, true, false); }, sub.get(), 0},
        // Forced without a class finds nothing, so the factory runs.
        {"forced no class", [&] { return g->recycle(nullptr, factory, true, false); }, nullptr, 1},
    };
    for (const Case& c : cases) {
        int lengthBefore = g->length;
        Ref<Probe> got = c.call();
        ASSERT_TRUE(got) << c.what;
        if (c.expected) {
            EXPECT_EQ(got.get(), c.expected) << c.what;
            EXPECT_EQ(g->length, lengthBefore) << c.what;
        } else {
            // A newly made member goes to the end, as there is no empty slot to fill.
            EXPECT_EQ(g->member(g->length - 1), got.get()) << c.what;
            EXPECT_EQ(g->length, lengthBefore + 1) << c.what;
        }
        EXPECT_EQ(made, c.madeAfter) << c.what;
    }

    // Revived when asked: alive and exists again, active and visible kept.
    dead->active = false;
    Ref<Probe> revived = g->recycle(classOf<Probe>, nullptr, true);
    EXPECT_EQ(revived, dead);
    EXPECT_TRUE(dead->alive && dead->exists);
    EXPECT_FALSE(dead->active);

    // A class alone makes a new member when none is available.
    sub->revive();
    // With its only SubProbe alive again, the group has nothing of exactly that class to offer,
    // and the next call has to make one.
    const int before = g->length;
    Ref<Probe> created = g->recycle(classOf<SubProbe>, nullptr, true);
    ASSERT_TRUE(created);
    // The handle is typed as Probe, so the cast proves that the object was built from the class
    // passed in and not from the group's member type.
    EXPECT_NE(dynamic_cast<SubProbe*>(created.get()), nullptr);
    EXPECT_EQ(g->length, before + 1);
}

TEST_F(FlxGroupTest, RecycleWithNothingToMakeReturnsEmptyAndAddsNothing) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>();
    // An empty std::function and a null function pointer both have to count as no factory; calling
    // either would throw or be undefined.
    std::function<Ref<Probe>()> none;
    Ref<Probe> (*nullFactory)() = nullptr;
    EXPECT_EQ(g->recycle(), nullptr);
    EXPECT_EQ(g->recycle(nullptr, none), nullptr);
    EXPECT_EQ(g->recycle(nullptr, nullFactory), nullptr);
    EXPECT_EQ(g->length, 0);
}

TEST_F(FlxGroupTest, RecycleCreateObjectOnAFullGroupStillReturnsTheObject) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>(1);
    g->add(make<Probe>());
    // The group is full, so the new object is made but not taken in, and the returned Ref is the
    // only thing keeping it alive.
    Ref<Probe> extra = g->recycleCreateObject(classOf<Probe>);
    ASSERT_TRUE(extra);
    EXPECT_EQ(g->length, 1);
    EXPECT_EQ(extra->refCount(), 1u);  // only the caller holds it
}

TEST_F(FlxGroupTest, GetRandomPicksAmongTheSlotsBetweenTheIndices) {
    Ref<FlxGroup> g = make<FlxGroup>();
    EXPECT_EQ(g->getRandom(), nullptr);
    std::vector<Ref<Probe>> p;
    for (int i = 0; i < 3; ++i) g->add(p.emplace_back(make<Probe>()));
    // A fixed seed makes the draws repeat from run to run, so the sets collected below can't vary.
    FlxG::random->set_initialSeed(12345);
    struct Case {
        int start, end;
        std::set<FlxBasic*> allowed;
    };
    // The pair 0, 0 covers the whole list, while 1, 1 means that single slot. Indices outside the
    // list are pulled in: -3 to 1 becomes slots 0 and 1, and 2 to 99 becomes slot 2 alone.
    const Case cases[] = {
        {0, 0, {p[0].get(), p[1].get(), p[2].get()}},
        {1, 1, {p[1].get()}},
        {-3, 1, {p[0].get(), p[1].get()}},
        {2, 99, {p[2].get()}},
    };
    for (const Case& c : cases) {
        std::set<FlxBasic*> seen;
        // With three slots, 200 draws make it practically certain that each allowed one turns up,
        // so the comparison checks for missing members as well as forbidden ones.
        for (int i = 0; i < 200; ++i) seen.insert(g->getRandom(c.start, c.end));
        EXPECT_EQ(seen, c.allowed) << c.start << ".." << c.end;
    }
    g->remove(p[1].get());
    EXPECT_EQ(g->getRandom(1, 1), nullptr);  // an empty slot can be picked
}

TEST_F(FlxGroupTest, IteratorSkipsEmptyAndRefusedSlotsAndKeepsItsLength) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>();
    std::vector<Ref<Probe>> p;
    for (const char* n : {"a", "b", "c", "d"}) g->add(p.emplace_back(make<Probe>(nullptr, n)));
    g->remove(p[1].get());
    // Killing c leaves it in its slot, so the plain iterator still visits it; only the filter on
    // alive drops it.
    p[2]->kill();

    std::vector<std::string> names;
    for (Probe* m : g->iterator()) names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d"}));

    names.clear();
    for (Probe* m : g->iterator([](Probe* m) { return m->alive; })) names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));

    auto none = g->iterator([](Probe*) { return false; });
    EXPECT_FALSE(none.hasNext());
    // Reading past the end gives null instead of touching the list.
    EXPECT_EQ(none.next(), nullptr);

    // Appended while iterating: not visited. Cut out while iterating: the
    // iterator reads past the shorter list as empty slots.
    Ref<FlxTypedGroup<Probe>> h;
    std::vector<Ref<Probe>> q;
    struct Case {
        const char* what;
        std::function<void()> atFirst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"append", [&] { h->add(make<Probe>(nullptr, "late")); }, {"a", "b", "c"}},
        {"cut", [&] {
             h->remove(q[1].get(), true);
             h->remove(q[2].get(), true);
         },
         {"a"}},
    };
    for (const Case& c : cases) {
        // The stored actions capture h and q by reference, so they act on the group rebuilt here
        // for each case.
        h = make<FlxTypedGroup<Probe>>();
        q.clear();
        for (const char* n : {"a", "b", "c"}) h->add(q.emplace_back(make<Probe>(nullptr, n)));
        names.clear();
        auto it = h->iterator();
        while (it.hasNext()) {
            Probe* m = it.next();
            names.push_back(m->name);
            // The change happens once, right after the first visit. The iterator took length 3 at
            // its start, so an appended fourth member lies beyond its range.
            if (names.size() == 1) c.atFirst();
        }
        EXPECT_EQ(names, c.expected) << c.what;
    }
}

TEST_F(FlxGroupTest, FilteredPassesVisitTheRightMembers) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> live = make<Probe>(nullptr, "live"), dead = make<Probe>(nullptr, "dead"),
               hidden = make<Probe>(nullptr, "gone"), sub = make<SubProbe>();
    // SubProbe has only its default constructor, so the name has to be set afterwards.
    sub->name = "sub";
    g->add(live);
    g->add(dead);
    g->add(hidden);
    g->add(sub);
    dead->kill();
    hidden->exists = false;  // not existing, but not killed: still alive
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> run;
        std::vector<std::string> expected;
    };
    auto name = [](FlxBasic* b) { return static_cast<Probe*>(b)->name; };
    // The probe named gone separates the two flags: it is alive but does not exist, so the alive
    // pass leaves it out, and the dead pass does too because it was not killed.
    const Case cases[] = {
        {"alive", [&](auto& out) { g->forEachAlive([&](FlxBasic* b) { out.push_back(name(b)); }); },
         {"live", "sub"}},
        {"dead", [&](auto& out) { g->forEachDead([&](FlxBasic* b) { out.push_back(name(b)); }); }, {"dead"}},
        {"exists", [&](auto& out) { g->forEachExists([&](FlxBasic* b) { out.push_back(name(b)); }); },
         {"live", "sub"}},
        {"of type", [&](auto& out) { g->forEachOfType(classOf<SubProbe>, [&](SubProbe* s) { out.push_back(s->name); }); },
         {"sub"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        c.run(out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(FlxGroupTest, ForEachOfTypeSearchesSubGroupsOfAnyClass) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<FlxGroup> sub = make<FlxGroup>();
    Ref<SubProbe> inner = make<SubProbe>(), outer = make<SubProbe>();
    inner->name = "inner";
    outer->name = "outer";
    sub->add(inner);
    // The sub group is itself no SubProbe, yet the recursive search must enter it. It sits in slot
    // 0, so inner is seen before outer.
    g->add(sub);
    g->add(outer);
    std::vector<std::string> seen;
    g->forEachOfType(classOf<SubProbe>, [&](SubProbe* s) { seen.push_back(s->name); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer"}));
    seen.clear();
    g->forEachOfType(classOf<SubProbe>, [&](SubProbe* s) { seen.push_back(s->name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"outer"}));
}

TEST_F(FlxGroupTest, SortIsStableAndTakesTheOrder) {
    Ref<FlxTypedGroup<Probe>> g = make<FlxTypedGroup<Probe>>();
    for (const char* n : {"b1", "a1", "b2", "a2"}) g->add(make<Probe>(nullptr, n));
    // Only the first letter is compared, so b1 and b2 tie and their relative order shows whether
    // the sort is stable. Returning order when x has the smaller letter means -1 sorts upwards and
    // 1 downwards.
    auto byLetter = [](int order, Probe* x, Probe* y) {
        return x->name[0] < y->name[0] ? order : x->name[0] > y->name[0] ? -order : 0;
    };
    auto names = [&] {
        std::vector<std::string> out;
        for (Probe* m : g->iterator()) out.push_back(m->name);
        return out;
    };
    g->sort(byLetter);
    EXPECT_EQ(names(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    // Starting from a1, a2, b1, b2, the letters swap places but the ties keep their order; simply
    // reversing the list would have put b2 first.
    g->sort(byLetter, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"b1", "b2", "a1", "a2"}));
}

TEST_F(FlxGroupTest, ResolveGroupSeesGroupsAndSpriteGroupsOnly) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<CarrierObject> carrier = make<CarrierObject>();
    Ref<FlxObject> plain = make<FlxObject>();
    Ref<Probe> basic = make<Probe>();
    EXPECT_EQ(FlxGroupBase::resolveGroup(g.get()), g.get());
    // The answer is the carried group and not the carrier, which lets recursive code treat both
    // kinds of container alike.
    EXPECT_EQ(FlxGroupBase::resolveGroup(carrier.get()), carrier->inner.get());
    EXPECT_EQ(FlxGroupBase::resolveGroup(plain.get()), nullptr);
    EXPECT_EQ(FlxGroupBase::resolveGroup(basic.get()), nullptr);
    EXPECT_EQ(FlxGroupBase::resolveGroup(nullptr), nullptr);

    // A recursive pass and an overlap test reach the carried members.
    Ref<FlxObject> carried = make<FlxObject>(5, 5, 10, 10);
    carrier->inner->add(carried);
    g->add(carrier);
    std::vector<FlxBasic*> seen;
    g->forEach([&](FlxBasic* b) { seen.push_back(b); }, true);
    EXPECT_EQ(seen, (std::vector<FlxBasic*>{carried.get(), carrier.get()}));
    // This box spans 8 to 12 on both axes, inside the carried 5 to 15. Moving the carried object
    // to x = 100 is enough to turn the answer false, so the test follows the members and not the
    // carrier.
    Ref<FlxObject> probe = make<FlxObject>(8, 8, 4, 4);
    EXPECT_TRUE(probe->overlaps(carrier.get()));
    carried->x = 100;
    EXPECT_FALSE(probe->overlaps(carrier.get()));
}

TEST_F(FlxGroupTest, OverlapsStopsAtTheFirstHitAndSkipsEmptySlots) {
    Ref<FlxGroup> g = make<FlxGroup>();
    std::vector<Ref<Probe>> p;
    for (const char* n : {"a", "b", "c"}) g->add(p.emplace_back(make<Probe>(nullptr, n)));
    // Emptying slot 0 makes b the first member to be asked, and a callback that received the hole
    // would read a name through null.
    g->remove(p[0].get());
    std::vector<std::string> asked;
    const bool hit = FlxGroupBase::overlaps(
        [&](FlxBasic* m, double x, double y, bool inScreen, FlxCamera* cam) {
            asked.push_back(static_cast<Probe*>(m)->name);
            EXPECT_EQ(x, 1.5);
            EXPECT_EQ(y, -2);
            EXPECT_TRUE(inScreen);
            EXPECT_EQ(cam, FlxG::camera);
            // Answering true at b ends the search, so c must not appear in the asked list.
            return true;
        },
        g.get(), 1.5, -2, true, FlxG::camera);
    EXPECT_TRUE(hit);
    EXPECT_EQ(asked, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(FlxGroupBase::overlaps([](FlxBasic*, double, double, bool, FlxCamera*) { return false; }, g.get(),
                                        0, 0, false, nullptr));
}

// A member that ends its own group in the middle of a pass: the group's
// length keeps its last value after destroy, so a pass must not trust it to
// index the (now empty) list.
class GroupEnder : public Probe {
public:
    // Borrowed on purpose: the group holds this member, and a Ref back to the group would form a
    // cycle that keeps both alive.
    FlxGroupBase* group = nullptr;
    void update(double) override {
        if (group) group->destroy();
    }
    void draw() override {
        if (group) group->clear();
    }
};

TEST_F(FlxGroupTest, APassSurvivesTheGroupEndingUnderIt) {
    struct Case {
        const char* what;
        std::function<void(FlxGroup&)> pass;
    };
    const Case cases[] = {
        {"update destroys", [](FlxGroup& g) { g.update(0.1); }},
        {"draw clears", [](FlxGroup& g) { g.draw(); }},
        {"forEach destroys", [](FlxGroup& g) {
             g.forEach([&](FlxBasic* b) {
                 // The cast reads the object's type information, so carrying on to a freed member
                 // would already touch released memory.
                 if (dynamic_cast<GroupEnder*>(b)) g.destroy();
             });
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Ref<FlxGroup> g = make<FlxGroup>();
        // The local Ref keeps the ender alive when its group lets go, so its own running update or
        // draw can return normally.
        Ref<GroupEnder> ender = make<GroupEnder>();
        ender->group = g.get();
        g->add(ender);
        // Held by the group alone, so ending the group frees it: a pass
        // that reads on touches freed memory (shown under ASan).
        g->add(make<Probe>(&log, "after"));
        c.pass(*g);
        EXPECT_TRUE(log.empty()) << c.what;
    }
}

TEST_F(FlxGroupTest, ReuseAllocatesNothing) {
    // Notes are recycled per spawn; reuse of either form must not allocate,
    // whatever the factory captures.
    Ref<FlxTypedGroup<Probe>> rotating = make<FlxTypedGroup<Probe>>(4);
    Ref<FlxTypedGroup<Probe>> growing = make<FlxTypedGroup<Probe>>();
    std::string tag(64, 'x');  // a capture too big for any small-buffer store
    auto factory = [tag] { return make<Probe>(nullptr, tag); };
    // Warm-up: four rounds fill each rotating slot, while the growing group makes one probe, which
    // is killed at once and so serves the later rounds too.
    for (int i = 0; i < 4; ++i) {
        rotating->recycle(nullptr, factory);
        growing->recycle(classOf<Probe>, factory)->kill();
    }
    // Counting starts after the warm-up, so the first creations and list growth are left out and
    // only reuse is measured.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 100; ++i) {
        rotating->recycle(nullptr, factory);
        Ref<Probe> p = growing->recycle(classOf<Probe>, factory);
        p->kill();
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(rotating->length, 4);
    EXPECT_EQ(growing->length, 1);
}

// Adding answers the same after every kind of membership change, in this
// group or another: a member is never taken twice, an object that left is
// taken again, and the first empty slot is filled before the list grows.
TEST_F(FlxGroupTest, AddTakesTheFirstEmptySlotAndNoMemberTwiceAfterAnyChange) {
    // Each case gets its own World, so no membership carries over from one row to the next.
    struct World {
        Ref<FlxGroup> g = make<FlxGroup>();
        Ref<FlxGroup> other = make<FlxGroup>();
        Ref<Probe> a = make<Probe>(nullptr, "a"), b = make<Probe>(nullptr, "b"), c = make<Probe>(nullptr, "c"),
                   d = make<Probe>(nullptr, "d");
        void add(std::initializer_list<Ref<Probe>*> ps) {
            for (Ref<Probe>* p : ps) g->add(*p);
        }
    };
    struct Case {
        const char* what;
        // A plain function pointer works because the cases capture nothing and reach all their
        // state through the World.
        void (*run)(World&);
        const char* layout;  // g's slots, '.' for an empty one
    };
    const Case cases[] = {
        {"added twice", [](World& w) { w.add({&w.a, &w.b, &w.a}); }, "ab"},
        {"also in another group",
         [](World& w) {
             w.other->add(w.a);
             w.add({&w.a, &w.a});
         },
         "a"},
        {"left another group, still in this one",
         [](World& w) {
             // Membership counts per group: leaving the other one must not make a look absent from
             // g, or the last add would take it twice.
             w.other->add(w.a);
             w.add({&w.a});
             w.other->remove(w.a.get(), true);
             w.add({&w.a});
         },
         "a"},
        {"spliced out and added again",
         [](World& w) {
             w.add({&w.a, &w.b});
             w.g->remove(w.a.get(), true);
             w.add({&w.a, &w.a});
         },
         "ba"},
        {"first of two empty slots",
         [](World& w) {
             w.add({&w.a, &w.b, &w.c});
             // The later slot is emptied first, to show that position decides and not the order of
             // removal: [empty, b, empty] takes d in slot 0, and b is already in.
             w.g->remove(w.c.get());
             w.g->remove(w.a.get());
             w.add({&w.d, &w.b});
         },
         "db."},
        {"empty slots refilled, then the list grows",
         [](World& w) {
             w.add({&w.a, &w.b});
             w.g->remove(w.a.get());
             w.g->remove(w.b.get());
             w.add({&w.c, &w.d, &w.a});
         },
         "cda"},
        {"replaced member comes back, the replacement is not taken twice",
         [](World& w) {
             w.add({&w.a, &w.b});
             // The swap gives [c, b]. Adding c changes nothing, and a counts as a newcomer and
             // goes to the end.
             w.g->replace(w.a.get(), w.c);
             w.add({&w.c, &w.a});
         },
         "cba"},
        {"replaced by nothing leaves an empty slot",
         [](World& w) {
             w.add({&w.a, &w.b});
             // Replacing with null acts like a plain remove: [a, empty]. Then c takes the hole and
             // b, no longer a member, is appended.
             w.g->replace(w.b.get(), nullptr);
             w.add({&w.c, &w.b});
         },
         "acb"},
        {"inserted into an empty slot",
         [](World& w) {
             w.add({&w.a, &w.b});
             w.g->remove(w.a.get());
             // The hole at slot 0 is filled without shifting b, so the length stays 2 until d is
             // appended.
             w.g->insert(0, w.c);
             w.add({&w.c, &w.d});
         },
         "cbd"},
        {"cleared",
         [](World& w) {
             w.add({&w.a, &w.b});
             w.g->clear();
             w.add({&w.b, &w.b, &w.a});
         },
         "ba"},
        {"cut off by a smaller maxSize",
         [](World& w) {
             w.add({&w.a, &w.b, &w.c});
             w.g->remove(w.b.get());
             // Cutting [a, empty, c] to one slot drops both the hole and c, so neither may be
             // remembered afterwards. A maximum of 0 then lifts the limit, and c is appended at
             // slot 1.
             w.g->set_maxSize(1);
             w.g->set_maxSize(0);
             w.add({&w.c, &w.c, &w.a});
         },
         "ac"},
        {"its other group went away",
         [](World& w) {
             w.other->add(w.a);
             // Drops the only Ref to the other group while a is still in it; a must remain addable
             // to g.
             w.other = nullptr;
             w.add({&w.a, &w.a});
         },
         "a"},
        {"its other group was destroyed",
         [](World& w) {
             w.other->add(w.a);
             w.other->destroy();
             w.add({&w.a, &w.a});
         },
         "a"},
        // As the play screen compacts its notes.
        {"empty slots dropped by outside code",
         [](World& w) {
             w.add({&w.a, &w.b, &w.c});
             w.g->remove(w.b.get());
             auto& m = w.g->members;
             m.erase(std::remove(m.begin(), m.end(), Ref<FlxBasic>()), m.end());
             // Editing the list directly bypasses the group, so the length has to be brought in
             // line by hand. From [a, c] the adds give [a, c, d], and b then takes the slot a
             // left.
             w.g->length = static_cast<int>(m.size());
             w.add({&w.d});
             w.g->remove(w.a.get());
             w.add({&w.b});
         },
         "bcd"},
        // As the play screen sorts its notes.
        {"reordered by outside code",
         [](World& w) {
             w.add({&w.a, &w.b, &w.c});
             w.g->remove(w.c.get());
             auto& m = w.g->members;
             // Rotating [a, b, empty] by two gives [empty, a, b], so the hole moves from slot 2 to
             // slot 0. The group must find it at its new place for d to land in front.
             std::rotate(m.begin(), m.begin() + 2, m.end());
             w.add({&w.d, &w.a});
         },
         "dab"},
    };
    for (const Case& c : cases) {
        World w;
        c.run(w);
        std::string layout;
        for (int i = 0; i < w.g->length; ++i)
            layout += w.g->member(i) ? static_cast<Probe*>(w.g->member(i))->name : ".";
        EXPECT_EQ(layout, c.layout) << c.what;
        // The length is kept separately from the list, so each case also checks that the two still
        // agree.
        EXPECT_EQ(w.g->members.size(), static_cast<std::size_t>(w.g->length)) << c.what;
    }
}

// A destroyed group has no list: adding or inserting leaves it empty.
TEST_F(FlxGroupTest, AddingToADestroyedGroupTakesNothing) {
    Ref<FlxGroup> g = make<FlxGroup>();
    Ref<Probe> a = make<Probe>(), b = make<Probe>();
    g->add(a);
    g->destroy();
    // The object comes back as if it had been added; the empty list and the single reference
    // checked below show that the group did not take hold of it.
    EXPECT_EQ(g->add(b), b.get());
    EXPECT_EQ(g->insert(0, b), b.get());
    EXPECT_TRUE(g->members.empty());
    EXPECT_EQ(b->refCount(), 1u);
}

}  // namespace
