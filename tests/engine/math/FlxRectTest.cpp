/*
 * Pins down rectangle geometry, rounding, pooling, conversion and reflection with worked numbers.
 * Expected fields mostly go through one exact-comparison helper, while the pool tests read the
 * flags directly. Rectangles are either stack values, which stay outside the pool, or pooled
 * objects. A weak argument goes back to the pool inside the call that receives it, so the tests
 * keep its pointer only to read _inPool afterwards. A rectangle obtained from get, or created as a
 * result, stays with the test until put.
 */
#include "engine/math/FlxRect.h"

#include <gtest/gtest.h>

namespace flx {
namespace {

// Compares without a tolerance and with EXPECT, so one call can report several wrong fields. The
// text in what only labels the failure.
void expectRect(const FlxRect* r, double x, double y, double w, double h, const char* what = "") {
    EXPECT_EQ(r->x, x) << what;
    EXPECT_EQ(r->y, y) << what;
    EXPECT_EQ(r->width, w) << what;
    EXPECT_EQ(r->height, h) << what;
}

TEST(FlxRect, OverlapIsStrict) {
    struct Row {
        double x, y, w, h;
        bool overlaps;
    };
    // Strict means a shared coordinate is not enough: in the first row the left edge 10 is not
    // below the base's right edge 10. In the fourth, -5 + 5.001 reaches just past 0, so it
    // overlaps.
    const Row rows[] = {{10, 0, 10, 10, false},  // shares the right edge
                        {9.5, 0, 10, 10, true},
                        {10, 10, 5, 5, false},  // shares only a corner
                        {-5, -5, 5.001, 5.001, true},
                        {2, 2, 1, 1, true},  // inside
                        {0, 11, 10, 10, false}};
    FlxRect base(0, 0, 10, 10);
    for (const Row& r : rows) {
        FlxRect* other = FlxRect::weak(r.x, r.y, r.w, r.h);
        EXPECT_EQ(base.overlaps(other), r.overlaps) << r.x << "," << r.y;
        EXPECT_TRUE(other->_inPool);  // consumed whichever test failed first
    }
}

TEST(FlxRect, ContainsPointIncludesEveryEdge) {
    struct Row {
        double x, y;
        bool inside;
    };
    // Unlike overlaps, the limits themselves count as inside: x = 10 passes, 10.001 does not.
    const Row rows[] = {{0, 0, true}, {10, 10, true}, {10, 0, true}, {10.001, 5, false}, {5, -0.001, false}};
    FlxRect rect(0, 0, 10, 10);
    for (const Row& r : rows) {
        FlxPoint* p = FlxPoint::weak(r.x, r.y);
        EXPECT_EQ(rect.containsPoint(p), r.inside) << r.x << "," << r.y;
        EXPECT_TRUE(p->_inPool);
    }
}

TEST(FlxRect, IntersectionTable) {
    FlxRect rect(0, 0, 10, 10);
    // The edges are max(0, 5) = 5 and min(10, 15) = 10 on both axes, which leaves a size of 5.
    FlxRect* made = rect.intersection(FlxRect::weak(5, 5, 10, 10));
    expectRect(made, 5, 5, 5, 5, "overlapping");
    made->put();

    // Touching rectangles have no intersection: a result passed in keeps
    // its values, a created one stays all zeros.
    FlxRect kept(1, 2, 3, 4);
    EXPECT_EQ(rect.intersection(FlxRect::weak(10, 0, 5, 5), &kept), &kept);
    expectRect(&kept, 1, 2, 3, 4, "touching, passed in");
    made = rect.intersection(FlxRect::weak(0, 10, 5, 5));
    expectRect(made, 0, 0, 0, 0, "touching below, created");
    // Even an empty created result is live and belongs to the caller, so it needs put like the
    // first one.
    EXPECT_FALSE(made->_inPool);
    made->put();

    FlxRect* weakRect = FlxRect::weak(2, 2, 2, 2);
    FlxRect result;
    rect.intersection(weakRect, &result);
    expectRect(&result, 2, 2, 2, 2, "contained");
    EXPECT_TRUE(weakRect->_inPool);
}

TEST(FlxRect, UnionAndBuildingFromPoints) {
    FlxRect a(0, 0, 10, 10);
    // The union also covers the gap between the two: the right edge is max(10, 25) = 25.
    a.union_(FlxRect::weak(20, 20, 5, 5));
    expectRect(&a, 0, 0, 25, 25, "union");

    FlxRect b(0, 0, 10, 10);
    FlxPoint* p = FlxPoint::weak(-5, 3);
    // Only the left edge moves, to -5; the right edge stays at 10, so the width becomes 15. y = 3
    // is already covered.
    b.unionWithPoint(p);
    expectRect(&b, -5, 0, 15, 10, "unionWithPoint");
    EXPECT_TRUE(p->_inPool);

    // A negative size is not normalised: x stays the left edge and x + width
    // the right one, so (10, 0, -10, 5) counts as spanning 0..0 at most.
    FlxRect c(10, 0, -10, 5);
    // The left edge is min(10, 0) = 0 and the right edge is max(0, 1) = 1, giving width 1.
    c.union_(FlxRect::weak(0, 0, 1, 1));
    expectRect(&c, 0, 0, 1, 5, "negative width");

    FlxRect d;
    FlxPoint* p1 = FlxPoint::weak(10, 0);
    FlxPoint* p2 = FlxPoint::weak(0, 5);
    // The points may be opposite corners in either order: x runs from 0 to 10 although p1 holds
    // the larger x.
    d.fromTwoPoints(p1, p2);
    expectRect(&d, 0, 0, 10, 5, "fromTwoPoints");
    EXPECT_TRUE(p1->_inPool);
    EXPECT_TRUE(p2->_inPool);
}

TEST(FlxRect, EdgeSettersKeepTheOppositeEdge) {
    FlxRect r(0, 0, 10, 10);
    r.set_left(4);
    expectRect(&r, 4, 0, 6, 10, "left");
    r.set_right(4);
    EXPECT_EQ(r.width, 0);
    EXPECT_TRUE(r.get_isEmpty());
    FlxRect s(0, 0, 10, 10);
    s.set_top(3);
    expectRect(&s, 0, 3, 10, 7, "top");
    s.set_bottom(20);
    EXPECT_EQ(s.height, 17);
    EXPECT_TRUE(FlxRect(0, 0, 0, 5).get_isEmpty());
    // Empty means a size of exactly zero, so a negative width does not count.
    EXPECT_FALSE(FlxRect(0, 0, -5, 5).get_isEmpty());
}

TEST(FlxRect, RoundingGoesHalfUp) {
    FlxRect r(0.5, -0.5, 2.5, -2.5);
    // Ties go towards positive infinity: -0.5 becomes 0 and -2.5 becomes -2, where std::round
    // would give -1 and -3.
    r.round();
    expectRect(&r, 1, 0, 3, -2);
    FlxRect f(0.5, -0.5, 2.5, -2.5);
    // Position and size are floored separately, so the right edge moves from 3 to 0 + 2 = 2.
    f.floor();
    expectRect(&f, 0, -1, 2, -3);
    FlxRect c(0.5, -0.5, 2.5, -2.5);
    c.ceil();
    expectRect(&c, 1, 0, 3, -2);
}

TEST(FlxRect, EqualsWithinEpsilonAndAlwaysConsumes) {
    FlxRect r(0, 0, 10, 10);
    FlxRect* close = FlxRect::weak(0, 0, 10, 10.00000005);
    EXPECT_TRUE(r.equals(close));
    EXPECT_TRUE(close->_inPool);
    // The tolerance lies between the 5e-8 accepted above and the 2e-7 rejected here.
    FlxRect* off = FlxRect::weak(0, 0, 10, 10.0000002);
    EXPECT_FALSE(r.equals(off));
    EXPECT_TRUE(off->_inPool);
    FlxRect* farX = FlxRect::weak(1, 0, 10, 10);  // fails on the first field
    EXPECT_FALSE(r.equals(farX));
    EXPECT_TRUE(farX->_inPool);
}

TEST(FlxRect, PoolFlags) {
    FlxRect* r = FlxRect::get(1, 2, 3, 4);
    EXPECT_FALSE(r->_weak);
    r->putWeak();
    EXPECT_FALSE(r->_inPool);  // not weak: left alone
    // Read after get, which may itself have taken an object out of the pool.
    const int before = FlxRect::get_pool().get_length();
    r->put();
    // The second put must do nothing; a duplicate entry would let two later get calls share one
    // object.
    r->put();
    EXPECT_EQ(FlxRect::get_pool().get_length(), before + 1);
    FlxRect* again = FlxRect::get(5, 6, 7, 8);
    EXPECT_EQ(again, r);
    expectRect(again, 5, 6, 7, 8);
    EXPECT_FALSE(again->_inPool);
    again->put();
}

TEST(FlxRect, CopiesAndDisplayListRectangles) {
    FlxRect src(1, 2, 3, 4);
    FlxRect* w = FlxRect::weak(9, 9, 9, 9);
    FlxRect dst;
    dst.copyFrom(w);
    expectRect(&dst, 9, 9, 9, 9);
    EXPECT_TRUE(w->_inPool);
    EXPECT_EQ(src.copyTo(&dst), &dst);
    expectRect(&dst, 1, 2, 3, 4);

    platform::Rectangle flash = src.copyToFlash();
    EXPECT_EQ(flash, platform::Rectangle(1, 2, 3, 4));
    flash.x = 7;
    dst.copyFromFlash(flash);
    expectRect(&dst, 7, 2, 3, 4);
    dst.offset(1, -2);
    expectRect(&dst, 8, 0, 3, 4);
}

TEST(FlxRect, ToStringIsTheDebugText) { EXPECT_EQ(FlxRect(1, 2, 3, 4).toString(), "(x: 1 | y: 2 | w: 3 | h: 4)"); }

TEST(FlxRect, ReflectionTable) {
    FlxRect* r = FlxRect::get(0, 0, 10, 10);
    const PropertyTable& t = FlxRect::propertyTable();
    // Setting by name runs the edge setter: the right edge stays at 10, so the width drops to 6.
    t.set(r, "left", 4.0);
    EXPECT_EQ(r->x, 4);
    EXPECT_EQ(r->width, 6);
    t.set(r, "height", 0.0);
    EXPECT_TRUE(std::get<bool>(t.get(r, "isEmpty")));
    EXPECT_EQ(std::get<double>(t.get(r, "bottom")), 0);
    EXPECT_THROW(t.set(r, "isEmpty", false), FlxException);
    EXPECT_THROW(t.set(r, "_inPool", true), FlxException);
    EXPECT_THROW(t.set(r, "_weak", true), FlxException);
    EXPECT_FALSE(r->_inPool);
    EXPECT_FALSE(r->_weak);
    r->put();
}

}  // namespace
}  // namespace flx
