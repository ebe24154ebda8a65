/*
 * Tests FlxPoint's pooling, arithmetic, rotation and access by name, and then the callback-firing
 * FlxCallbackPoint. A weak point is one that a consuming call returns to the pool after use, so
 * many tests watch the _weak and _inPool flags. The class-wide pool is shared by all tests, which
 * is why points taken with get or weak are put back and pool lengths are compared relatively.
 * Points built on the stack are not weak, so consuming calls leave them out of the pool.
 */
#include "engine/math/FlxPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/FlxCallbackPoint.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxRect.h"

namespace flx {
namespace {

TEST(FlxPoint, FreshPoolPointIsZeroAndUnflagged) {
    FlxPool_flx_math_FlxPoint pool;  // the class-wide pool may hold anything
    FlxPoint* p = pool.get();
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);
    pool.put(p);
}

TEST(FlxPoint, GetReturnsTheObjectJustPut) {
    FlxPoint* p = FlxPoint::get(9, 9);
    p->put();
    EXPECT_TRUE(p->_inPool);
    FlxPoint* q = FlxPoint::get(3, 4);
    // The pool hands out the last returned object first, and get must overwrite whatever that
    // object held.
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->x, 3);
    EXPECT_EQ(q->y, 4);
    EXPECT_FALSE(q->_inPool);
    EXPECT_FALSE(q->_weak);
    q->put();
}

TEST(FlxPoint, SecondPutChangesNothing) {
    FlxPoint* p = FlxPoint::get();
    // Measured while the point is out, so one successful put raises the length by exactly one.
    const int before = FlxPoint::get_pool().get_length();
    p->put();
    p->put();
    EXPECT_EQ(FlxPoint::get_pool().get_length(), before + 1);
    FlxPoint* a = FlxPoint::get();
    FlxPoint* b = FlxPoint::get();
    // Had the second put stored the pointer again, these two calls would return the same object
    // and two owners would overwrite each other.
    EXPECT_NE(a, b);  // not handed out twice
    a->put();
    b->put();
}

#ifndef NDEBUG
TEST(FlxPoint, DebugBuildsPoisonPutPoints) {
    // In builds without NDEBUG a put overwrites the coordinates with NaN, so use after put shows
    // up in results.
    FlxPoint* p = FlxPoint::get(1, 2);
    p->put();
    EXPECT_TRUE(std::isnan(p->x));
    EXPECT_TRUE(std::isnan(p->y));
}
#else
// With NDEBUG set the poisoning is absent and the old values stay readable until the object is
// reused.
TEST(FlxPoint, PooledPointKeepsItsCoordinates) {
    FlxPoint* p = FlxPoint::get(1, 2);
    p->put();
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, 2);
}
#endif

// Each consuming operation must give a weak argument back; each ...Weak
// variant, and the reading-only inRect, must leave it out of the pool.
TEST(FlxPoint, ConsumingCallsReturnWeakArguments) {
    struct Row {
        const char* name;
        bool consumes;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*call)(FlxPoint* self, FlxPoint* arg);
    };
    const Row rows[] = {
        {"addPoint", true, [](FlxPoint* s, FlxPoint* a) { s->addPoint(a); }},
        {"subtractPoint", true, [](FlxPoint* s, FlxPoint* a) { s->subtractPoint(a); }},
        {"copyFrom", true, [](FlxPoint* s, FlxPoint* a) { s->copyFrom(a); }},
        {"distanceTo", true, [](FlxPoint* s, FlxPoint* a) { s->distanceTo(a); }},
        {"rotate", true, [](FlxPoint* s, FlxPoint* a) { s->rotate(a, 30); }},
        {"angleBetween", true, [](FlxPoint* s, FlxPoint* a) { s->angleBetween(a); }},
        {"equals", true, [](FlxPoint* s, FlxPoint* a) { s->equals(a); }},
        {"addPointWeak", false, [](FlxPoint* s, FlxPoint* a) { s->addPointWeak(a); }},
        {"subtractPointWeak", false, [](FlxPoint* s, FlxPoint* a) { s->subtractPointWeak(a); }},
    };
    for (const Row& r : rows) {
        FlxPoint* self = FlxPoint::get(5, 5);
        FlxPoint* arg = FlxPoint::weak(1, 2);
        r.call(self, arg);
        EXPECT_EQ(arg->_inPool, r.consumes) << r.name;
        // Going back to the pool also clears the weak flag, so the two flags are always opposite
        // here.
        EXPECT_EQ(arg->_weak, !r.consumes) << r.name;
        // A call that does not consume leaves the test as owner, so it must return the point
        // itself.
        if (!r.consumes) arg->put();
        self->put();
    }
}

TEST(FlxPoint, AddPointWithWeakArgument) {
    FlxPoint* p = FlxPoint::get(10, 20);
    FlxPoint* w = FlxPoint::weak(1, 2);
    p->addPoint(w);
    EXPECT_EQ(p->x, 11);
    EXPECT_EQ(p->y, 22);
    EXPECT_TRUE(w->_inPool);
    // If the flag survived pooling, a later get could hand out a point that the next consuming
    // call would take away.
    EXPECT_FALSE(w->_weak);
    p->put();
}

TEST(FlxPoint, PutWeakOnAPlainPointDoesNothingAndEqualPointsAngleIsZero) {
    FlxPoint* p = FlxPoint::get(1, 1);
    p->putWeak();
    // Only a weak point reacts to putWeak; this one still belongs to the test.
    EXPECT_FALSE(p->_inPool);
    FlxPoint* w = FlxPoint::weak(1, 1);
    EXPECT_EQ(p->angleBetween(w), 0);
    EXPECT_TRUE(w->_inPool);
    p->put();
}

// A piecewise arc tangent, not atan2: (2, 1) gives 120, not 116.57.
TEST(FlxPoint, AngleBetweenTable) {
    struct Row {
        double x, y, degrees;
    };
    // Angles count from straight up, with y growing downwards: right is 90 and down is 180. For
    // (2, 1) the approximation adds 45 - 45 * (2 - 1) / (2 + 1) = 30 to 90.
    const Row rows[] = {{1, 0, 90},    {0, 1, 180},   {-1, 0, -90}, {0, -1, 0},
                        {1, 1, 135},   {-1, -1, -45}, {2, 1, 120},  {0, 0, 0}};
    FlxPoint origin(0, 0);
    for (const Row& r : rows) {
        FlxPoint to(r.x, r.y);
        EXPECT_NEAR(origin.angleBetween(&to), r.degrees, 1e-9) << r.x << "," << r.y;
    }
}

// The fast sine's values are part of the result: an exact rotation gives
// 0.7071067812 at 45 degrees and fails the first row.
TEST(FlxPoint, RotateUsesTheFastSine) {
    struct Row {
        double degrees, x, y;
    };
    // The tiny x in the second row comes from the fast cosine's rounded quarter turn.
    const Row rows[] = {{45, 0.7078124998, 0.7078125000}, {90, -3.6e-10, 1}};
    for (const Row& r : rows) {
        FlxPoint p(1, 0);
        FlxPoint pivot(0, 0);
        p.rotate(&pivot, r.degrees);
        EXPECT_NEAR(p.x, r.x, 1e-9) << r.degrees;
        EXPECT_NEAR(p.y, r.y, 1e-9) << r.degrees;
    }
}

TEST(FlxPoint, RotateAboutAnOffsetPivot) {
    // The offset from the pivot is (1, 0), which turns into (0, 1) and is added back to (2, 2).
    FlxPoint p(3, 2);
    FlxPoint pivot(2, 2);
    p.rotate(&pivot, 90);
    EXPECT_NEAR(p.x, 2, 1e-9);
    EXPECT_NEAR(p.y, 3, 1e-9);
}

TEST(FlxPoint, RoundingTable) {
    struct Row {
        // A pointer to a member function lets one loop run all three rounding operations.
        FlxPoint* (FlxPoint::*op)();
        double x, y, ex, ey;
    };
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    const Row rows[] = {{&FlxPoint::round, 2.5, -2.5, 3, -2},
                        {&FlxPoint::floor, -0.5, 1.5, -1, 1},
                        {&FlxPoint::ceil, -0.5, 1.5, 0, 2},
                        // through a 32-bit integer: out of range gives its minimum
                        {&FlxPoint::floor, 3e9, -3.7, -2147483648.0, -4}};
    for (const Row& r : rows) {
        FlxPoint p(r.x, r.y);
        (p.*r.op)();
        EXPECT_EQ(p.x, r.ex) << r.x;
        EXPECT_EQ(p.y, r.ey) << r.y;
    }
}

TEST(FlxPoint, EqualsWithinEpsilon) {
    // The first difference equals the default tolerance exactly and still passes, so the limit is
    // inclusive.
    FlxPoint p(0, 0), near(1e-7, 0), far(2e-7, 0);
    EXPECT_TRUE(p.equals(&near));
    EXPECT_FALSE(p.equals(&far));
}

TEST(FlxPoint, InRectAndInCoordsIncludeEdges) {
    FlxRect* rect = FlxRect::weak(0, 0, 10, 10);
    FlxPoint corner(10, 10), origin(0, 0), outside(10.5, 0);
    EXPECT_TRUE(corner.inRect(rect));
    EXPECT_FALSE(outside.inRect(rect));
    EXPECT_TRUE(rect->_weak);  // read only, never put back
    EXPECT_FALSE(rect->_inPool);
    rect->put();
    EXPECT_TRUE(origin.inCoords(0, 0, 10, 10));
    EXPECT_TRUE(corner.inCoords(0, 0, 10, 10));
}

TEST(FlxPoint, CopyTargetsAndDisplayListPoints) {
    FlxPoint p(3, 4);
    FlxPoint* copy = p.copyTo();
    EXPECT_NE(copy, &p);
    EXPECT_EQ(copy->x, 3);
    EXPECT_EQ(copy->y, 4);
    EXPECT_FALSE(copy->_inPool);
    copy->put();

    // The result is an independent value, so adding to it and subtracting from it leaves the point
    // as it was.
    platform::GeomPoint flash = p.copyToFlash();
    EXPECT_EQ(flash.x, 3);
    EXPECT_EQ(flash.y, 4);
    p.addToFlash(flash);
    EXPECT_EQ(flash.x, 6);
    p.subtractFromFlash(flash);
    p.subtractFromFlash(flash);
    EXPECT_EQ(flash.x, 0);
    EXPECT_EQ(flash.y, 0);
    EXPECT_EQ(p.x, 3);
}

TEST(FlxPoint, TransformUsesTheCoordinatesBeforeTheCall) {
    FlxPoint p(1, 2);
    p.transform(FlxMatrix(2, 1, 3, 4, 10, 20));
    EXPECT_EQ(p.x, 1 * 2 + 2 * 3 + 10);
    EXPECT_EQ(p.y, 1 * 1 + 2 * 4 + 20);
}

TEST(FlxPoint, ToStringIsTheDebugText) {
    FlxPoint p(3, 4);
    EXPECT_EQ(p.toString(), "(x: 3 | y: 4)");
}

// Writes by name go through the setters; the pool flags cannot be written.
TEST(FlxPoint, ReflectionWritesCoordinatesButNotPoolFlags) {
    FlxPoint* p = FlxPoint::get(1, 2);
    const PropertyTable& t = FlxPoint::propertyTable();
    t.set(p, "x", 7.0);
    EXPECT_EQ(p->x, 7);
    // std::get also checks the stored type: it throws if the table yields something other than a
    // double.
    EXPECT_EQ(std::get<double>(t.get(p, "y")), 2);
    EXPECT_FALSE(std::get<bool>(t.get(p, "_inPool")));
    // Changing a flag by name would put it out of step with the pool's real contents, so the table
    // refuses.
    EXPECT_THROW(t.set(p, "_inPool", true), FlxException);
    EXPECT_THROW(t.set(p, "_weak", true), FlxException);
    EXPECT_FALSE(p->_inPool);
    EXPECT_FALSE(p->_weak);
    p->put();
}

struct Calls {
    std::vector<std::string> log;
    FlxCallbackPoint::Callback named(const char* name) {
        // The lambda keeps a pointer to this object, so a Calls must outlive the points using it.
        // The tests declare it first for that reason.
        return [this, name](FlxPoint*) { log.emplace_back(name); };
    }
};

TEST(FlxCallbackPoint, OneCallbackStandsInForAllThree) {
    Calls calls;
    FlxCallbackPoint p(calls.named("cb"));
    EXPECT_TRUE(calls.log.empty());  // construction fires nothing
    p.set_x(1);
    EXPECT_EQ(calls.log.size(), 1u);
    p.set_y(2);
    EXPECT_EQ(calls.log.size(), 2u);
    p.set(3, 4);
    // The set call adds three entries to the two before it: one each for x, y and the pair.
    EXPECT_EQ(calls.log.size(), 5u);
}

TEST(FlxCallbackPoint, SeparateCallbacksFireInOrder) {
    Calls calls;
    FlxCallbackPoint p(calls.named("X"), calls.named("Y"), calls.named("XY"));
    p.set(1, 2);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"X", "Y", "XY"}));
    calls.log.clear();
    p.add(1, 1);
    p.scale(2);
    // add and scale fire the callbacks for x and y but not the combined one, which set fires as
    // well.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"X", "Y", "X", "Y"}));
    calls.log.clear();
    // Writing by name must go through the virtual setter, or the callback would be missed.
    FlxPoint::propertyTable().set(&p, "y", 5.0);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Y"}));
}

TEST(FlxCallbackPoint, NeverPooledAndSilentAfterDestroy) {
    Calls calls;
    FlxCallbackPoint p(calls.named("cb"));
    const int before = FlxPoint::get_pool().get_length();
    p.put();
    // Forces the flag so that putWeak has a reason to act; the point must still stay out of the
    // pool, since it lives on the stack.
    p._weak = true;
    p.putWeak();
    EXPECT_FALSE(p._inPool);
    EXPECT_EQ(FlxPoint::get_pool().get_length(), before);
    p.destroy();
    calls.log.clear();
    p.set(1, 2);
    EXPECT_TRUE(calls.log.empty());
    // destroy drops the callbacks only, so the coordinates can still be written.
    EXPECT_EQ(p.x, 1);
}

}  // namespace
}  // namespace flx
