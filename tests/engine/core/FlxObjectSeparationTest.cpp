// Separation and touching of two objects after their update step: each is
// placed where the step began (`last`) and moved to where it ended.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/tile/FlxBaseTilemap.h"

using namespace flx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class FlxObjectSeparationTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }

    // An object that began the step at (x0, y0) and ended it at (x1, y1).
    static Ref<FlxObject> moved(double x0, double y0, double x1, double y1, double w = 10, double h = 10) {
        auto o = make<FlxObject>(x0, y0, w, h);
        o->last->set(x0, y0);
        o->setPosition(x1, y1);
        return o;
    }
};

TEST_F(FlxObjectSeparationTest, ObjectsThatMovedAlikeAreNeverSeparated) {
    const double steps[] = {0, 5, -3};
    for (double d : steps) {
        SCOPED_TRACE(d);
        auto a = moved(0, 0, d, d);
        auto b = moved(4, 4, 4 + d, 4 + d);
        EXPECT_FALSE(FlxObject::separate(a.get(), b.get()));
        EXPECT_EQ(a->x, d);
        EXPECT_EQ(b->x, 4 + d);
        EXPECT_EQ(a->touching, FlxObject::NONE);
        EXPECT_EQ(b->touching, FlxObject::NONE);
    }
}

// A box moving right 10 px into a resting immovable wall at x = 14.
TEST_F(FlxObjectSeparationTest, AWallStopsABoxOnlyWithinTheReachOfItsStep) {
    struct Case {
        const char* name;
        double endX;
        bool separated;
        double x;
    };
    const Case cases[] = {
        {"6 px deep: pushed back", 10, true, 4},
        {"15 px deep: beyond 10 + 0 + 4", 19, false, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = moved(c.endX - 10, 0, c.endX, 0);
        box->velocity->set(100, 0);
        auto wall = moved(14, 0, 14, 0);
        wall->immovable = true;
        EXPECT_EQ(FlxObject::separateX(box.get(), wall.get()), c.separated);
        EXPECT_EQ(box->x, c.x);
        EXPECT_EQ(wall->x, 14);
        EXPECT_EQ(box->touching, c.separated ? FlxObject::RIGHT : FlxObject::NONE);
        EXPECT_EQ(wall->touching, c.separated ? FlxObject::LEFT : FlxObject::NONE);
        EXPECT_EQ(box->velocity->x, c.separated ? 0 : 100);
    }
}

TEST_F(FlxObjectSeparationTest, VelocitiesFollowMassAndElasticity) {
    struct Case {
        const char* name;
        double elasticity;
        double v1, v2;
    };
    const Case cases[] = {{"inelastic", 0, 0, 0}, {"elastic: exchanged", 1, -100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overlap 4 after moving 2 each way: each goes back 2.
        auto a = moved(0, 0, 2, 0);
        auto b = moved(10, 0, 8, 0);
        a->velocity->set(100, 0);
        b->velocity->set(-100, 0);
        a->elasticity = b->elasticity = c.elasticity;
        EXPECT_TRUE(FlxObject::separateX(a.get(), b.get()));
        EXPECT_EQ(a->x, 0);
        EXPECT_EQ(b->x, 10);
        EXPECT_EQ(a->velocity->x, c.v1);
        EXPECT_EQ(b->velocity->x, c.v2);
    }

    // Half elastic, falling at 200 onto an immovable floor: 0 − 200 × 0.5.
    auto ball = moved(0, 0, 0, 3);
    ball->velocity->set(0, 200);
    ball->elasticity = 0.5;
    auto floor = moved(0, 12, 0, 12, 100, 10);
    floor->immovable = true;
    EXPECT_TRUE(FlxObject::separate(ball.get(), floor.get()));
    EXPECT_EQ(ball->y, 2);
    EXPECT_EQ(ball->velocity->y, -100);
    EXPECT_EQ(ball->touching, FlxObject::DOWN);
    EXPECT_EQ(floor->touching, FlxObject::UP);
}

TEST_F(FlxObjectSeparationTest, AMissingSideFallsThrough) {
    auto ball = moved(0, 0, 0, 3);
    ball->allowCollisions = FlxObject::ANY & ~FlxObject::DOWN;
    auto floor = moved(0, 12, 0, 12, 100, 10);
    floor->immovable = true;
    EXPECT_FALSE(FlxObject::separate(ball.get(), floor.get()));
    EXPECT_EQ(ball->y, 3);
    EXPECT_EQ(ball->touching, FlxObject::NONE);
    EXPECT_EQ(floor->touching, FlxObject::NONE);
}

// An object lands on an immovable platform that moved 3 px right in the
// same step.
TEST_F(FlxObjectSeparationTest, AMovingPlatformCarriesWithCollisonXDrag) {
    for (bool drag : {true, false}) {
        SCOPED_TRACE(drag);
        auto rider = moved(10, 0, 10, 5);
        rider->collisonXDrag = drag;
        auto platform = moved(0, 12, 3, 12, 50, 10);
        platform->immovable = true;
        EXPECT_TRUE(FlxObject::separate(rider.get(), platform.get()));
        EXPECT_EQ(rider->y, 2);
        EXPECT_EQ(rider->x, drag ? 13 : 10);
        EXPECT_EQ(platform->x, 3);
    }
    // A platform that does not move carries nothing.
    auto rider = moved(10, 0, 10, 5);
    auto still = moved(0, 12, 3, 12, 50, 10);
    still->immovable = true;
    still->moves = false;
    FlxObject::separate(rider.get(), still.get());
    EXPECT_EQ(rider->x, 10);
}

TEST_F(FlxObjectSeparationTest, TouchingFlagsWithoutSeparation) {
    // Two immovable objects: no separation, but their bits are recorded.
    auto a = moved(0, 0, 2, 0);
    auto b = moved(10, 0, 8, 0);
    a->immovable = b->immovable = true;
    EXPECT_FALSE(FlxObject::separate(a.get(), b.get()));
    EXPECT_EQ(a->touching, FlxObject::NONE);
    EXPECT_TRUE(FlxObject::updateTouchingFlags(a.get(), b.get()));
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->touching, FlxObject::RIGHT);
    EXPECT_EQ(b->touching, FlxObject::LEFT);

    // Deep after a small step: touching at any depth, where separation
    // neither moves nor flags.
    auto deep = moved(0, 0, 1, 0);
    auto other = moved(2, 0, 2, 0);
    EXPECT_FALSE(FlxObject::separate(deep.get(), other.get()));
    EXPECT_EQ(deep->touching, FlxObject::NONE);
    EXPECT_TRUE(FlxObject::updateTouchingFlags(deep.get(), other.get()));
    EXPECT_EQ(deep->x, 1);
    EXPECT_EQ(deep->touching, FlxObject::RIGHT);
    EXPECT_EQ(other->touching, FlxObject::LEFT);
}

// A mass that cannot take part in the exchange: the object holds still
// against a movable partner; two such objects only part. No velocity ever
// becomes NaN or infinite.
TEST_F(FlxObjectSeparationTest, AnInvalidMassHoldsStillInTheExchange) {
    const double badMasses[] = {0, -1, kNaN, kInf};
    for (double bad : badMasses) {
        SCOPED_TRACE(std::to_string(bad));
        auto a = moved(0, 0, 2, 0);
        auto b = moved(10, 0, 8, 0);
        a->velocity->set(100, 0);
        b->velocity->set(-100, 0);
        b->mass = bad;
        EXPECT_TRUE(FlxObject::separateX(a.get(), b.get()));
        EXPECT_EQ(a->x, -2);  // the whole overlap of 4
        EXPECT_EQ(b->x, 8);
        EXPECT_EQ(a->velocity->x, -100);  // u2 − u1 × 0
        EXPECT_EQ(b->velocity->x, -100);

        auto c = moved(0, 0, 2, 0);
        auto d = moved(10, 0, 8, 0);
        c->velocity->set(100, 0);
        d->velocity->set(-100, 0);
        c->mass = bad;
        d->mass = 0;
        EXPECT_TRUE(FlxObject::separateX(c.get(), d.get()));
        EXPECT_EQ(c->x, 0);
        EXPECT_EQ(d->x, 10);
        EXPECT_EQ(c->velocity->x, 100);
        EXPECT_EQ(d->velocity->x, -100);
    }
}

TEST_F(FlxObjectSeparationTest, AnObjectAtNaNIsNeverSeparated) {
    auto lost = moved(0, 0, 2, 0);
    lost->setPosition(kNaN, 0);
    auto b = moved(10, 0, 8, 0);
    b->velocity->set(-100, 0);
    EXPECT_FALSE(FlxObject::separate(lost.get(), b.get()));
    EXPECT_FALSE(FlxObject::separate(b.get(), lost.get()));
    EXPECT_EQ(b->x, 8);
    EXPECT_EQ(b->y, 0);
    EXPECT_EQ(b->velocity->x, -100);
    EXPECT_EQ(b->touching, FlxObject::NONE);
}

// A tile map stand-in that records how separation hands it the test.
class RecordingTilemap : public FlxBaseTilemap {
public:
    struct Call {
        FlxObject* object;
        bool (*callback)(FlxObject*, FlxObject*);
        bool flip;
    };
    std::vector<Call> calls;
    bool overlapsWithCallback(FlxObject* object, const OverlapCallback& callback, bool flip, FlxPoint*) override {
        auto* const* fn = callback.target<bool (*)(FlxObject*, FlxObject*)>();
        calls.push_back({object, fn ? *fn : nullptr, flip});
        return true;
    }
};

TEST_F(FlxObjectSeparationTest, ATilemapOnEitherSideGetsTheTest) {
    using Fn = bool (*)(FlxObject*, FlxObject*);
    struct Case {
        const char* name;
        Fn call;
        Fn handed;
    };
    const Case cases[] = {{"separateX", &FlxObject::separateX, &FlxObject::separateX},
                          {"separateY", &FlxObject::separateY, &FlxObject::separateY},
                          {"updateTouchingFlagsX", &FlxObject::updateTouchingFlagsX, &FlxObject::updateTouchingFlagsX},
                          {"updateTouchingFlagsY", &FlxObject::updateTouchingFlagsY, &FlxObject::updateTouchingFlagsY}};
    for (const Case& c : cases) {
        for (bool mapSecond : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mapSecond ? ", map second" : ", map first"));
            auto map = make<RecordingTilemap>();
            auto object = moved(0, 0, 5, 5);
            EXPECT_TRUE(mapSecond ? c.call(object.get(), map.get()) : c.call(map.get(), object.get()));
            ASSERT_EQ(map->calls.size(), 1u);
            EXPECT_EQ(map->calls[0].object, object.get());
            EXPECT_EQ(map->calls[0].callback, c.handed);
            EXPECT_EQ(map->calls[0].flip, mapSecond);
        }
    }
    // Separation asks nothing of a map when the object is immovable too;
    // the touching test has no such rule.
    auto map = make<RecordingTilemap>();
    auto wall = moved(0, 0, 5, 5);
    wall->immovable = true;
    EXPECT_FALSE(FlxObject::separate(wall.get(), map.get()));
    EXPECT_TRUE(map->calls.empty());
    EXPECT_TRUE(FlxObject::updateTouchingFlags(wall.get(), map.get()));
    EXPECT_EQ(map->calls.size(), 2u);
}

}  // namespace
