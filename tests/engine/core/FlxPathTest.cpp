/*
 * Walks an object along short node lists in fixed time steps and compares its position, velocity,
 * angle and flags with expected values. Most tests bind object and path with one helper, start the
 * path with a null list so that it runs on the nodes already added, then step the object, whose
 * update also advances the path. Later tests turn to ownership: which points go back to the pool,
 * and what a running path does when its list, object or last reference goes away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxPath.h"
#include "engine/math/FlxPoint.h"

using namespace flx;

namespace {

class FlxPathTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }

    // An object of 10 × 10 at (x, y) that follows a new path with the nodes.
    struct Walker {
        Ref<FlxObject> object;
        Ref<FlxPath> path;
    };
    // The path is bound to the object but not started, so each test picks its own speed and mode.
    // Centring is off so that node coordinates compare directly with the object's x and y.
    static Walker walker(double x, double y, std::initializer_list<std::pair<double, double>> nodes) {
        Walker w{make<FlxObject>(x, y, 10, 10), make<FlxPath>()};
        for (auto [nx, ny] : nodes) w.path->add(nx, ny);
        w.path->autoCenter = false;
        w.object->set_path(w.path);
        return w;
    }
};

// The object starts at (1, 2), about 2.2 px from node 0, and one step at speed 50 covers 5 px, so
// the node counts as reached. Angles run clockwise from up: right is 90, down 180, left -90. On
// the diagonal each axis gets 50 / √2, about 35.355.
TEST_F(FlxPathTest, FirstUpdateSnapsToTheFirstNodeAndAimsAtTheNext) {
    struct Case {
        const char* name;
        double toX, toY;
        double vx, vy, angle;
    };
    const Case cases[] = {
        {"right", 100, 0, 50, 0, 90},
        {"left", -100, 0, -50, 0, -90},
        {"down", 0, 100, 0, 50, 180},
        {"up", 0, -100, 0, -50, 0},
        // The fast sine leaves the diagonal's length a little off 50.
        {"diagonal", 100, 100, 35.355, 35.355, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walker w = walker(1, 2, {{0, 0}, {c.toX, c.toY}});
        w.path->start(nullptr, 50, FlxPath::FORWARD);
        // Stepping the path alone leaves the object's own motion out, so the snapped position
        // compares exactly with 0.
        w.path->update(0.1);  // within 5 px of the first node
        EXPECT_EQ(w.object->x, 0);
        EXPECT_EQ(w.object->y, 0);
        EXPECT_EQ(w.path->nodeIndex, 1);
        EXPECT_NEAR(w.object->velocity->x, c.vx, 0.1);
        EXPECT_NEAR(w.object->velocity->y, c.vy, 0.1);
        EXPECT_NEAR(w.path->angle, c.angle, 1e-9);
        EXPECT_TRUE(w.object->immovable);
    }
}

TEST_F(FlxPathTest, AForwardPathEndsOnceAndGivesTheObjectBack) {
    Walker w = walker(0, 0, {{0, 0}, {30, 0}, {30, 30}});
    int completions = 0;
    w.path->onComplete = [&](FlxPath* p) {
        EXPECT_EQ(p, w.path.get());
        ++completions;
    };
    // With centring on, the 10 × 10 object is placed around the node, so the last node (30, 30)
    // leaves x and y at 30 - 5 = 25. The last leg runs down, hence the angle of 180 at the end.
    w.path->autoCenter = true;
    w.path->start(nullptr, 100, FlxPath::FORWARD, true);
    EXPECT_TRUE(w.path->active);
    for (int i = 0; i < 200 && w.path->active; ++i) {
        w.object->update(0.05);
        if (w.path->active) {
            EXPECT_TRUE(w.object->immovable);
        }
    }
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(w.path->finished);
    EXPECT_FALSE(w.path->active);
    EXPECT_FALSE(w.object->immovable);
    EXPECT_EQ(w.object->velocity->x, 0);
    EXPECT_EQ(w.object->velocity->y, 0);
    // Its centre stands on the last node, turned as it last moved.
    EXPECT_EQ(w.object->x, 25);
    EXPECT_EQ(w.object->y, 25);
    EXPECT_EQ(w.object->angle, 180);
    // Updates after the end change nothing, and it can be run again.
    w.object->update(0.05);
    EXPECT_EQ(completions, 1);
    w.path->restart();
    EXPECT_TRUE(w.path->active);
    EXPECT_FALSE(w.path->finished);
}

// Three nodes 10 px apart, 10 px per step: the node a step starts on is
// reached, and the log shows each node aimed at and each completion.
TEST_F(FlxPathTest, ModesVisitTheNodesInTheirOrder) {
    struct Case {
        const char* name;
        int mode;
        double startX;
        const char* log;
    };
    const Case cases[] = {
        {"FORWARD", FlxPath::FORWARD, 0, "0 1 2 C"},
        {"BACKWARD", FlxPath::BACKWARD, 20, "2 1 0 C"},
        // Back from the far end takes two steps: 20 px to go.
        {"LOOP_FORWARD", FlxPath::LOOP_FORWARD, 0, "0 1 2 C 0 1 2 C 0 1"},
        {"LOOP_BACKWARD", FlxPath::LOOP_BACKWARD, 20, "2 1 0 C 2 1 0 C 2 1"},
        {"YOYO", FlxPath::YOYO, 0, "0 1 2 C 1 0 C 1 2 C 1 0 C 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walker w = walker(c.startX, 0, {{0, 0}, {10, 0}, {20, 0}});
        std::string log;
        // The callback runs inside update, before the loop below compares the index, so C stands
        // in front of the node aimed at next.
        w.path->onComplete = [&](FlxPath*) { log += " C"; };
        // startX puts the object on the node its mode begins with. In LOOP_FORWARD, steps 1 and 2
        // aim at nodes 1 and 2, step 3 completes and aims back at 0, step 4 is still under way,
        // and step 5 reaches 0 and aims at 1.
        w.path->start(nullptr, 100, c.mode);
        log = std::to_string(w.path->nodeIndex);
        int last = w.path->nodeIndex;
        for (int i = 0; i < 9; ++i) {
            w.object->update(0.1);
            if (w.path->nodeIndex != last) log += " " + std::to_string(last = w.path->nodeIndex);
        }
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(FlxPathTest, AOneNodeYoyoCompletesAtEveryUpdateOnTheNode) {
    Walker w = walker(5, 5, {{5, 5}});
    int completions = 0;
    w.path->onComplete = [&](FlxPath*) { ++completions; };
    // With a single node there is nowhere to go: index and velocity stay 0, yet a yoyo does not
    // finish, so each step counts as one more completion.
    w.path->start(nullptr, 100, FlxPath::YOYO);
    for (int i = 1; i <= 5; ++i) {
        w.object->update(0.1);
        EXPECT_EQ(completions, i);
        EXPECT_EQ(w.path->nodeIndex, 0);
        EXPECT_EQ(w.object->velocity->x, 0);
        EXPECT_EQ(w.object->velocity->y, 0);
    }
    EXPECT_TRUE(w.path->active);
}

TEST_F(FlxPathTest, OneAxisModesIgnoreTheOtherCoordinate) {
    Walker w = walker(0, 7, {{0, 50}, {40, 90}, {80, 30}});
    // Direction and axis flags are combined with a bitwise or. Only the x distance decides when a
    // node is reached, so y stays 7 although the nodes lie at 50, 90 and 30.
    w.path->start(nullptr, 100, FlxPath::BACKWARD | FlxPath::HORIZONTAL_ONLY);
    EXPECT_EQ(w.path->nodeIndex, 2);  // starts at the last node
    std::vector<int> aimed{2};
    for (int i = 0; i < 40 && w.path->active; ++i) {
        w.object->update(0.1);
        EXPECT_EQ(w.object->y, 7);
        EXPECT_EQ(w.object->velocity->y, 0);
        if (w.path->nodeIndex != aimed.back()) aimed.push_back(w.path->nodeIndex);
    }
    EXPECT_EQ(aimed, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(w.path->finished);
    EXPECT_EQ(w.object->x, 0);

    Walker v = walker(3, 0, {{0, 0}, {100, 60}});
    v.path->start(nullptr, 50, FlxPath::FORWARD | FlxPath::VERTICAL_ONLY);
    v.object->update(0.1);
    // The first step reaches node 0, the second runs towards node 1. That node also lies 100 px to
    // the right, but with x ignored the direction is straight down, 180.
    v.object->update(0.1);
    EXPECT_EQ(v.object->x, 3);
    EXPECT_EQ(v.object->velocity->x, 0);
    EXPECT_EQ(v.object->velocity->y, 50);
    EXPECT_EQ(v.path->angle, 180);
}

TEST_F(FlxPathTest, StartCopiesTheCallersListUnlessAskedToShareIt) {
    FlxPoint* a = FlxPoint::get(0, 0);
    FlxPoint* b = FlxPoint::get(10, 0);
    FlxPoint* c = FlxPoint::get(20, 0);
    for (bool share : {false, true}) {
        SCOPED_TRACE(share ? "shared" : "copied");
        auto list = std::make_shared<FlxPath::Nodes>(FlxPath::Nodes{a, b});
        auto path = make<FlxPath>();
        path->start(list, 100, FlxPath::FORWARD, false, share);
        list->push_back(c);
        EXPECT_EQ(path->get_nodes().size(), share ? 3u : 2u);
        EXPECT_EQ(path->head(), a);  // the points themselves are shared
        // The points are used again in the next round and put by hand at the end, so destroying
        // the path must not pool them.
        path->destroy();
    }
    // A list given by value is a copy too, and an empty start changes nothing.
    auto path = make<FlxPath>(FlxPath::Nodes{a});
    path->start(FlxPath::Nodes{a, b, c}, 40, FlxPath::YOYO);
    EXPECT_EQ(path->get_nodes().size(), 3u);
    EXPECT_EQ(path->mode(), FlxPath::YOYO);
    EXPECT_EQ(path->speed, 40);
    // The speed is stored as a magnitude, so -25 becomes 25.
    path->setProperties(-25, FlxPath::FORWARD);
    EXPECT_EQ(path->speed, 25);
    auto idle = make<FlxPath>();
    idle->start();
    EXPECT_FALSE(idle->active);
    path->destroy();
    EXPECT_FALSE(a->_inPool);
    a->put();
    b->put();
    c->put();
}

TEST_F(FlxPathTest, NodeListEdits) {
    auto path = make<FlxPath>();
    path->add(0, 0)->add(10, 10);
    // A negative position is refused, one past the end appends. After these calls the nodes are
    // (1, 1), (0, 0), (10, 10), (5, 5).
    path->addAt(5, 5, -1);
    EXPECT_EQ(path->get_nodes().size(), 2u);
    path->addAt(5, 5, 99);
    ASSERT_EQ(path->get_nodes().size(), 3u);
    EXPECT_EQ(path->tail()->x, 5);
    path->addAt(1, 1, 0);
    EXPECT_EQ(path->head()->x, 1);

    // removeAt takes positions 0 .. size - 2 only.
    struct Row {
        int index;
        bool removes;
    };
    // With four nodes, 3 is the last position and is refused. The row that removes comes last, so
    // the others see four nodes.
    const Row rows[] = {{-1, false}, {4, false}, {3, false}, {99, false}, {0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const std::size_t before = path->get_nodes().size();
        // Read before removeAt shifts the list, and only for a row that removes, as -1 cast to
        // size_t would index far outside it.
        FlxPoint* expected = r.removes ? path->get_nodes()[static_cast<std::size_t>(r.index)] : nullptr;
        FlxPoint* removed = path->removeAt(r.index);
        EXPECT_EQ(removed, expected);
        EXPECT_EQ(path->get_nodes().size(), r.removes ? before - 1 : before);
        // A removed node is the caller's from then on.
        if (removed) removed->put();
    }
    FlxPoint* stranger = FlxPoint::get(3, 3);
    EXPECT_EQ(path->remove(stranger), nullptr);
    path->addPoint(stranger, true);
    EXPECT_EQ(path->remove(stranger), stranger);
    EXPECT_EQ(make<FlxPath>()->removeAt(0), nullptr);
    EXPECT_EQ(make<FlxPath>()->head(), nullptr);
    stranger->put();
    path->destroy();
    EXPECT_TRUE(path->get_nodes().empty());
}

TEST_F(FlxPathTest, SetNodePastTheEndPlacesTheObjectOnTheLastNodeAndEnds) {
    Walker w = walker(50, 50, {{0, 0}, {10, 0}, {20, 30}});
    int completions = 0;
    w.path->onComplete = [&](FlxPath*) { ++completions; };
    w.path->start(nullptr, 100, FlxPath::FORWARD);
    // 7 is taken as the last position, 2. A forward path has no node after it, so the call itself
    // completes the path, without an update.
    w.path->setNode(7);
    EXPECT_EQ(w.object->x, 20);
    EXPECT_EQ(w.object->y, 30);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(w.path->finished);
    EXPECT_FALSE(w.path->active);
    // A negative node is the first.
    w.path->restart();
    w.path->setNode(-3);
    EXPECT_EQ(w.object->x, 0);
    EXPECT_EQ(w.path->nodeIndex, 1);
}

TEST_F(FlxPathTest, DestroyPoolsOnlyThePathsOwnPoints) {
    FlxPoint* mine = FlxPoint::get(7, 8);
    FlxPoint* listed = FlxPoint::get(1, 2);
    auto path = make<FlxPath>(FlxPath::Nodes{listed});
    path->addPoint(mine, true);   // by reference: stays the caller's
    path->addPoint(mine, false);  // a pooled copy: the path's
    // The copies and the coordinate nodes make four points of the path's own. The caller's mine is
    // in the list twice and listed once, seven nodes in all.
    path->add(3, 4)->addAt(5, 6, 1)->addPointAt(mine, 0, false)->addPointAt(mine, 0, true);
    std::set<FlxPoint*> own;
    for (FlxPoint* p : path->get_nodes())
        if (p != mine && p != listed) own.insert(p);
    ASSERT_EQ(own.size(), 4u);

    path->destroy();
    EXPECT_TRUE(path->get_nodes().empty());
    EXPECT_EQ(path->object, nullptr);
    EXPECT_FALSE(mine->_inPool);
    EXPECT_FALSE(listed->_inPool);
    EXPECT_EQ(mine->x, 7);
    EXPECT_EQ(listed->y, 2);
    // The pool hands out the path's points next, never the caller's.
    std::set<FlxPoint*> handedOut;
    for (int i = 0; i < 4; ++i) handedOut.insert(FlxPoint::get());
    EXPECT_EQ(handedOut, own);
    for (FlxPoint* p : handedOut) p->put();
    // A second destroy puts nothing twice.
    path->destroy();
    mine->put();
    listed->put();
}

TEST_F(FlxPathTest, ARunningPathWhoseListLostItsNodeCancels) {
    // Emptied, then shortened under the node aimed at.
    for (std::size_t keep : {0u, 1u}) {
        SCOPED_TRACE(keep);
        Walker w = walker(0, 0, {{0, 0}, {100, 0}, {100, 100}});
        w.path->start(nullptr, 50, FlxPath::LOOP_FORWARD);
        w.object->update(0.1);
        EXPECT_EQ(w.object->velocity->x, 50);
        auto& nodes = w.path->get_nodes();
        // resize drops the pointers without putting the points, so they are saved first and
        // inserted again after the checks; otherwise the path could not pool them.
        std::vector<FlxPoint*> cut(nodes.begin() + static_cast<std::ptrdiff_t>(keep), nodes.end());
        nodes.resize(keep);
        w.object->update(0.1);
        EXPECT_FALSE(w.path->active);
        EXPECT_TRUE(w.path->finished);
        EXPECT_EQ(w.object->velocity->x, 0);
        EXPECT_FALSE(w.object->immovable);
        // The path's own points, still pooled at its end.
        nodes.insert(nodes.end(), cut.begin(), cut.end());
    }
    // A completion function that empties the list ends the path too.
    Walker w = walker(0, 0, {{0, 0}});
    w.path->onComplete = [](FlxPath* p) { p->get_nodes().clear(); };
    w.path->start(nullptr, 50, FlxPath::LOOP_FORWARD);
    w.object->update(0.1);
    EXPECT_FALSE(w.path->active);
    EXPECT_TRUE(w.path->finished);
}

TEST_F(FlxPathTest, APathOutlivingItsObjectTouchesNothing) {
    Ref<FlxPath> path = make<FlxPath>();
    path->add(0, 0)->add(100, 0);
    {
        Ref<FlxObject> object = make<FlxObject>(0, 0, 10, 10);
        object->set_path(path);
        path->start(nullptr, 50);
        object->update(0.1);
        EXPECT_TRUE(object->immovable);
        // destroy must clear the path's pointer to the object: the path lives on outside this
        // scope, while the object's last reference ends with it.
        object->destroy();
    }
    // The object's memory is gone; ASan reports any touch of it.
    EXPECT_EQ(path->object, nullptr);
    path->update(0.1);
    path->setNode(1);
    path->cancel();
    EXPECT_TRUE(path->finished);
    EXPECT_FALSE(path->active);
}

TEST_F(FlxPathTest, ACompletionFunctionMayReleaseThePath) {
    Ref<FlxObject> object = make<FlxObject>(0, 0, 10, 10);
    {
        auto path = make<FlxPath>();
        path->add(0, 0);
        path->autoCenter = false;
        object->set_path(path);
        // The callback drops the last reference while the path's own update is still running. It
        // captures object and not path, as a captured Ref would keep the path alive.
        path->onComplete = [&](FlxPath*) { object->set_path(nullptr); };
        path->start(nullptr, 50, FlxPath::LOOP_FORWARD);
    }
    // The object held the only reference; the path ends its step first.
    object->update(0.1);
    EXPECT_FALSE(object->path);
    EXPECT_EQ(object->x, 0);
}

}  // namespace
