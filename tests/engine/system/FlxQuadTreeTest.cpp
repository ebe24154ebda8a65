// The broad phase: which pairs a tree tests, how often, and that its nodes
// come back to the free lists.
#include "engine/system/FlxQuadTree.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/math/FlxRandom.h"
#include "engine/util/FlxException.h"
#include "support/AllocCounter.h"

using namespace flx;

namespace {

class FlxQuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        const FlxRect* wb = FlxG::worldBounds;
        _bounds[0] = wb->x, _bounds[1] = wb->y, _bounds[2] = wb->width, _bounds[3] = wb->height;
        _divisions = FlxG::worldDivisions;
    }
    void TearDown() override {
        FlxG::worldBounds->set(_bounds[0], _bounds[1], _bounds[2], _bounds[3]);
        FlxG::worldDivisions = _divisions;
    }

    // A 100 × 100 world; with 1 division its root cannot subdivide
    // (_min = 100), with 2 it splits once into quarters of 50 × 50.
    static void world(int divisions) {
        FlxG::worldBounds->set(0, 0, 100, 100);
        FlxG::worldDivisions = divisions;
    }
    // An object that did not move in the step, unless `from` says where it
    // began.
    static Ref<FlxObject> object(double x, double y, double w = 10, double h = 10) {
        auto o = make<FlxObject>(x, y, w, h);
        o->last->set(x, y);
        return o;
    }
    static Ref<FlxGroup> group(std::initializer_list<Ref<FlxObject>> members) {
        auto g = make<FlxGroup>();
        for (const auto& m : members) g->add(m);
        return g;
    }

    // Pairs the notify callback heard of.
    std::vector<std::pair<FlxObject*, FlxObject*>> heard;
    FlxG::NotifyCallback recorder() {
        return [this](FlxObject* a, FlxObject* b) { heard.emplace_back(a, b); };
    }

private:
    double _bounds[4] = {};
    int _divisions = 6;
};

TEST_F(FlxQuadTreeTest, ARootThatCannotSubdivideTestsEverything) {
    struct Case {
        const char* name;
        int divisions;
        std::size_t pairs;
    };
    // Two overlapping objects far outside the world.
    const Case cases[] = {{"whole root", 1, 1}, {"subdividing root", 2, 0}, {"divisions 0 counts as 1", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world(c.divisions);
        heard.clear();
        auto a = object(500, 500);
        auto b = object(505, 505);
        auto g = group({a, b});
        EXPECT_EQ(FlxG::overlap(g.get(), nullptr, recorder()), c.pairs > 0);
        EXPECT_EQ(heard.size(), c.pairs);
    }
}

TEST_F(FlxQuadTreeTest, PairsAreTestedOncePerSharedNode) {
    world(2);
    // Both straddle the vertical midline in the north half: they share the
    // north-west and the north-east node.
    auto a = object(45, 10);
    auto b = object(48, 12);
    auto g = group({a, b});
    EXPECT_TRUE(FlxG::overlap(g.get(), nullptr, recorder()));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(a.get(), b.get()));  // the earlier object first
    EXPECT_EQ(heard[1], std::make_pair(a.get(), b.get()));

    // Swept boxes that overlap are missed when the current boxes lie in
    // different quarters; one node catches them.
    auto mover = object(10, 10);
    mover->last->set(60, 10);  // came from the north-east quarter
    auto still = object(62, 10);
    auto pair = group({mover, still});
    heard.clear();
    EXPECT_FALSE(FlxG::overlap(pair.get(), nullptr, recorder()));
    world(1);
    EXPECT_TRUE(FlxG::overlap(pair.get(), nullptr, recorder()));
    EXPECT_EQ(heard.size(), 1u);

    // Touching edges do not overlap.
    auto left = object(10, 10);
    auto right = object(20, 10);
    EXPECT_FALSE(FlxG::overlap(left.get(), right.get()));
}

TEST_F(FlxQuadTreeTest, TheProcessCallbackDecidesWhatCounts) {
    world(1);
    auto a = object(10, 10);
    auto b = object(15, 15);
    for (bool counts : {false, true}) {
        SCOPED_TRACE(counts);
        heard.clear();
        int asked = 0;
        EXPECT_EQ(FlxG::overlap(a.get(), b.get(), recorder(),
                                [&](FlxObject* first, FlxObject* second) {
                                    ++asked;
                                    EXPECT_EQ(first, a.get());  // list A's object first
                                    EXPECT_EQ(second, b.get());
                                    return counts;
                                }),
                  counts);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(heard.size(), counts ? 1u : 0u);
    }
}

TEST_F(FlxQuadTreeTest, WhatIsLoadedAndWhatIsTested) {
    world(1);
    auto a = object(10, 10);
    auto b = object(15, 15);
    // Loaded in both lists: never tested against itself.
    auto ga = group({a});
    EXPECT_FALSE(FlxG::overlap(ga.get(), a.get()));
    // overlap(x, x) is overlap(x): the members against each other.
    auto gab = group({a, b});
    EXPECT_TRUE(FlxG::overlap(gab.get(), gab.get(), recorder()));
    EXPECT_EQ(heard.size(), 1u);
    // An empty second group: nothing to test against.
    auto empty = make<FlxGroup>();
    EXPECT_FALSE(FlxG::overlap(gab.get(), empty.get()));

    // Gone, no sides, or negative sides (added, never tested); a plain basic
    // member is skipped; nested groups are walked.
    auto dead = object(12, 12);
    dead->kill();
    auto sideless = object(12, 12);
    sideless->allowCollisions = 0;
    auto negative = object(12, 12);
    negative->allowCollisions = -1;
    auto nested = group({b});
    auto loaded = make<FlxGroup>();
    loaded->add(dead);
    loaded->add(sideless);
    loaded->add(negative);
    loaded->add(make<FlxBasic>());
    loaded->add(nested);
    FlxQuadTree::context().divisions = 1;
    FlxQuadTree* tree = FlxQuadTree::recycle(0, 0, 100, 100);
    tree->load(loaded.get(), a.get());
    std::vector<FlxObject*> listA;
    for (FlxLinkedList* node = tree->_headA; node && node->object; node = node->next)
        listA.push_back(node->object.get());
    EXPECT_EQ(listA, (std::vector<FlxObject*>{negative.get(), b.get()}));
    ASSERT_TRUE(tree->_headB->object);
    EXPECT_EQ(tree->_headB->object.get(), a.get());
    EXPECT_TRUE(tree->execute());  // b against a; the negative one never
    tree->destroy();
}

TEST_F(FlxQuadTreeTest, AnObjectAtNaNIsNeverNotified) {
    for (int divisions : {1, 6}) {
        SCOPED_TRACE(divisions);
        world(divisions);
        heard.clear();
        auto lost = object(10, 10);
        lost->set_x(std::numeric_limits<double>::quiet_NaN());
        auto b = object(12, 12);
        EXPECT_FALSE(FlxG::collide(lost.get(), b.get(), recorder()));
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(b->x, 12);
        EXPECT_EQ(b->y, 12);
    }
}

// A test started from a callback is refused and the running one goes on; a
// callback that throws leaves every node back in the free lists.
TEST_F(FlxQuadTreeTest, ATestInsideACallbackIsRefused) {
    world(1);
    auto a = object(10, 10);
    auto b = object(15, 15);
    auto c = object(18, 18);
    auto g = group({a, b, c});
    std::vector<std::string> refusals;
    int notified = 0;
    EXPECT_TRUE(FlxG::overlap(g.get(), nullptr, [&](FlxObject*, FlxObject*) {
        ++notified;
        try {
            FlxG::collide(a.get(), b.get());
        } catch (const FlxException& e) {
            refusals.emplace_back(e.what());
        }
    }));
    EXPECT_EQ(notified, 3);
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_EQ(refusals[0], "overlap test started inside another overlap test");

    const int cachedTrees = FlxQuadTree::context()._NUM_CACHED_QUAD_TREES;
    const int cachedLists = FlxQuadTree::context()._NUM_CACHED_FLX_LIST;
    EXPECT_THROW(FlxG::overlap(g.get(), nullptr, [](FlxObject*, FlxObject*) { throw FlxException("boom"); }),
                 FlxException);
    EXPECT_FALSE(FlxQuadTree::context()._walking);
    EXPECT_EQ(FlxQuadTree::context()._NUM_CACHED_QUAD_TREES, cachedTrees);
    EXPECT_EQ(FlxQuadTree::context()._NUM_CACHED_FLX_LIST, cachedLists);
    EXPECT_TRUE(FlxG::overlap(g.get()));
}

// Every test reads the candidate as it is now: a callback that moves one
// is seen by the very next test.
TEST_F(FlxQuadTreeTest, ACandidateMovedByACallbackIsReadAgain) {
    world(1);
    auto a = object(10, 10);
    auto b = object(12, 12);
    auto c = object(14, 14);
    auto g = group({a, b, c});
    std::vector<std::pair<FlxObject*, FlxObject*>> asked;
    // a meets b, then c, which the callback then moves away: b's walk no
    // longer meets c.
    EXPECT_FALSE(FlxG::overlap(g.get(), nullptr, nullptr, [&](FlxObject* x, FlxObject* y) {
        asked.emplace_back(x, y);
        if (y == c.get()) {
            c->setPosition(500, 500);
            c->last->set(500, 500);
        }
        return false;
    }));
    EXPECT_EQ(asked, (std::vector<std::pair<FlxObject*, FlxObject*>>{{a.get(), b.get()}, {a.get(), c.get()}}));

    // A callback that clears the walk's cursor ends that object's walk only.
    c->setPosition(14, 14);
    c->last->set(14, 14);
    heard.clear();
    EXPECT_TRUE(FlxG::overlap(g.get(), nullptr, [&](FlxObject* x, FlxObject* y) {
        heard.emplace_back(x, y);
        FlxQuadTree::context()._iterator = nullptr;
    }));
    EXPECT_EQ(heard, (std::vector<std::pair<FlxObject*, FlxObject*>>{{a.get(), b.get()}, {b.get(), c.get()}}));

    // One that moves the cursor on: the walk goes on after the node it names.
    auto d = object(16, 16);
    auto four = group({a, b, c, d});
    heard.clear();
    EXPECT_TRUE(FlxG::overlap(four.get(), nullptr, [&](FlxObject* x, FlxObject* y) {
        heard.emplace_back(x, y);
        FlxLinkedList*& cursor = FlxQuadTree::context()._iterator;
        if (x == a.get() && y == b.get()) cursor = cursor->next;  // skip c
    }));
    using Pairs = std::vector<std::pair<FlxObject*, FlxObject*>>;
    EXPECT_EQ(heard, (Pairs{{a.get(), b.get()}, {a.get(), d.get()}, {b.get(), c.get()}, {b.get(), d.get()},
                            {c.get(), d.get()}}));

    // Separation moves the pair it answers true for: the mover (a candidate
    // of both walls) pushed out of one wall is not pushed by the next one.
    auto mover = object(0, 0);
    mover->last->set(-4, 0);
    auto wall1 = object(8, 0);
    auto wall2 = object(9, 0);
    wall1->immovable = wall2->immovable = true;
    auto walls = group({wall1, wall2});
    int separated = 0;
    EXPECT_TRUE(FlxG::collide(walls.get(), mover.get(), [&](FlxObject*, FlxObject*) { ++separated; }));
    EXPECT_EQ(separated, 1);
    EXPECT_EQ(mover->x, -2);
}

// Objects a callback removes from their group stay valid for the rest of
// the test, and a destroyed one takes no further part.
TEST_F(FlxQuadTreeTest, ACallbackMayRemoveAndDestroyObjects) {
    world(1);
    auto g = make<FlxGroup>();
    for (int i = 0; i < 3; ++i) g->add(object(10 + i, 10 + i));
    FlxObject* first = static_cast<FlxObject*>(g->members[0].get());
    int notified = 0;
    EXPECT_TRUE(FlxG::overlap(g.get(), nullptr, [&](FlxObject* one, FlxObject*) {
        ++notified;
        if (one == first) {
            g->remove(one, true);  // the group held the last reference
            one->destroy();
        }
    }));
    EXPECT_EQ(notified, 2);  // first met one partner, then the other pair
    EXPECT_EQ(g->length, 2);
}

TEST_F(FlxQuadTreeTest, NodesComeBackAndWarmTestsAllocateNothing) {
    FlxG::worldBounds->set(-10, -10, 1300, 740);
    FlxG::worldDivisions = 6;
    FlxQuadTree::clearCache();
    FlxLinkedList::clearCache();
    auto ga = make<FlxGroup>();
    auto gb = make<FlxGroup>();
    FlxRandom random(7);
    for (int i = 0; i < 500; ++i) {
        ga->add(object(random.float_(0, 1270), random.float_(0, 710)));
        gb->add(object(random.float_(0, 1270), random.float_(0, 710)));
    }

    // Built by hand to count its nodes before they go back.
    FlxQuadTree::context().divisions = FlxG::worldDivisions;
    FlxQuadTree* root = FlxQuadTree::recycle(-10, -10, 1300, 740);
    root->load(ga.get(), gb.get());
    const bool hit = root->execute();
    int nodes = 0;
    std::vector<FlxQuadTree*> stack{root};
    while (!stack.empty()) {
        FlxQuadTree* n = stack.back();
        stack.pop_back();
        ++nodes;
        for (FlxQuadTree* child : {n->_northWestTree, n->_northEastTree, n->_southEastTree, n->_southWestTree})
            if (child) stack.push_back(child);
    }
    root->destroy();
    EXPECT_GT(nodes, 20);
    EXPECT_EQ(FlxQuadTree::context()._NUM_CACHED_QUAD_TREES, nodes);

    int pairs = 0;
    FlxG::NotifyCallback count = [&](FlxObject*, FlxObject*) { ++pairs; };
    EXPECT_EQ(FlxG::overlap(ga.get(), gb.get(), count), hit);
    {
        testsupport::AllocCounter counter;
        FlxG::overlap(ga.get(), gb.get(), count);
        FlxG::collide(ga.get(), gb.get());
        EXPECT_EQ(counter.allocations(), 0u);
    }
    EXPECT_EQ(FlxQuadTree::context()._NUM_CACHED_QUAD_TREES, nodes);
}

}  // namespace
