// The point seen as a vector: exact values from double arithmetic and the
// library's trigonometry, the zero tolerance, and which arguments go back
// to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/FlxCallbackPoint.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/FlxException.h"

namespace flx {
namespace {

TEST(FlxVector, ZeroToleranceIsStrict) {
    // Squaring the double nearest 1e-7 does not give exactly 1e-14, so the rounded product is
    // pinned.
    EXPECT_EQ(FlxPoint::EPSILON_SQUARED, 9.999999999999998e-15);
    // A coordinate equal to the tolerance is already not zero. The second point shows that each
    // coordinate is tested separately: its squared length, about 1.96e-14, is above the squared
    // tolerance, yet it counts as zero.
    FlxPoint a(1e-7, 0), b(9.9e-8, -9.9e-8);
    EXPECT_FALSE(a.isZero());
    EXPECT_TRUE(b.isZero());
    // No direction: normalising leaves it, and its angle and unit are 0.
    FlxPoint c(1e-8, 0);
    c.normalize();
    EXPECT_EQ(c.x, 1e-8);
    EXPECT_EQ(c.get_dx(), 0);
    EXPECT_EQ(c.get_degrees(), 0);
    // A new length needs a direction, so this has no effect on a zero vector.
    c.set_length(5);
    EXPECT_EQ(c.x, 1e-8);
}

TEST(FlxVector, LengthsAndAnglesTable) {
    FlxPoint v(3, 4);
    EXPECT_EQ(v.get_length(), 5);
    EXPECT_EQ(v.get_lengthSquared(), 25);
    v.normalize();
    // Scaling by the reciprocal gives 3 * 0.2 = 0.6000000000000001, whereas dividing 3 by 5 would
    // give 0.6.
    EXPECT_EQ(v.x, 0.6000000000000001);
    EXPECT_EQ(v.y, 0.8);
    EXPECT_TRUE(FlxPoint(0.6, 0.8).isNormalized());

    struct Row {
        const char* name;
        void (*op)(FlxPoint&);
        double x, y;
    };
    // The last digits show the route taken. set_length and truncate rebuild the vector from its
    // angle, so doubling (3, 4) does not give exactly (6, 8), and truncating to 10 alters digits
    // although the length is only 5. rotateWithTrig takes the sine first here, the reverse of
    // FlxMatrix.
    const Row rows[] = {
        {"set_length 10", [](FlxPoint& p) { p.set_length(10); }, 6.000000000000001, 7.999999999999999},
        {"truncate 2", [](FlxPoint& p) { p.truncate(2); }, 1.2000000000000002, 1.5999999999999999},
        {"truncate 10 rewrites", [](FlxPoint& p) { p.truncate(10); }, 3.0000000000000004, 3.9999999999999996},
        {"rotateByDegrees 90", [](FlxPoint& p) { p.set(1, 0)->rotateByDegrees(90); }, 6.123233995736766e-17, 1},
        {"rotateWithTrig (sine first)", [](FlxPoint& p) { p.set(1, 0)->rotateWithTrig(1, 0); }, 0, 1},
        {"negate", [](FlxPoint& p) { p.negate(); }, -3, -4},
        {"zero", [](FlxPoint& p) { p.zero(); }, 0, 0},
        {"set_degrees 90 keeps the length", [](FlxPoint& p) { p.set_degrees(90); }, 3.061616997868383e-16, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new point for each row, so no operation sees the result of the one before.
        FlxPoint p(3, 4);
        r.op(p);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
    }

    struct Angle {
        double x, y, degrees;
    };
    // These angles count from the positive x axis, unlike angleBetween, which counts from straight
    // up.
    const Angle angles[] = {{0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {0, 0, 0}, {1, 0, 0}};
    for (const Angle& a : angles) EXPECT_EQ(FlxPoint(a.x, a.y).get_degrees(), a.degrees) << a.x << "," << a.y;

    // The point's own turn about a pivot keeps the fast sine.
    FlxPoint turned(1, 0), pivot(0, 0);
    turned.rotate(&pivot, 90);
    // The library cosine would leave about 6e-17, which this narrow tolerance rejects.
    EXPECT_NEAR(turned.x, -3.6e-10, 1e-11);
}

TEST(FlxVector, ProductsNormalsAndSides) {
    FlxPoint v(1, 2);
    FlxPoint n;
    // The right normal is (-y, x) and the left one (y, -x); with y pointing down, the right normal
    // is a clockwise quarter turn.
    v.rightNormal(&n);
    EXPECT_EQ(n.x, -2);
    EXPECT_EQ(n.y, 1);
    v.leftNormal(&n);
    EXPECT_EQ(n.x, 2);
    EXPECT_EQ(n.y, -1);
    EXPECT_EQ(v.get_rx(), -2);
    EXPECT_EQ(v.get_ry(), 1);
    EXPECT_EQ(v.get_lx(), 2);
    EXPECT_EQ(v.get_ly(), -1);

    FlxPoint i(1, 0), j(0, 1), back(-3, 0);
    EXPECT_EQ(i.crossProductLength(&j), 1);
    // Same size as the cross product but opposite sign, so the two cannot be swapped.
    EXPECT_EQ(i.perpProduct(&j), -1);
    EXPECT_TRUE(i.isPerpendicular(&j));
    // Opposite directions count as parallel.
    EXPECT_TRUE(i.isParallel(&back));
    EXPECT_EQ(i.dotProduct(&back), -3);
    // Only the argument is normalised: (0, 10) becomes (0, 1), and the product with (3, 4) is 4.
    EXPECT_EQ(FlxPoint(3, 4).dotProdWithNormalizing(FlxPoint::weak(0, 10)), 4);
    EXPECT_EQ(i.degreesBetween(&j), 90);
    FlxPoint none(0, 0);
    // A zero vector has no direction, so the angle to it is NaN rather than 0.
    EXPECT_TRUE(std::isnan(i.degreesBetween(&none)));
    EXPECT_EQ(FlxPoint(0, 0).dist(FlxPoint::weak(3, 4)), 5);

    FlxPoint origin(0, 0);
    // The sign tells the turning direction from the first point to the second as seen from the
    // origin. Swapping them flips it, and three points on one line give 0.
    EXPECT_EQ(origin.sign(FlxPoint::weak(1, 0), FlxPoint::weak(0, 1)), 1);
    EXPECT_EQ(origin.sign(FlxPoint::weak(0, 1), FlxPoint::weak(1, 0)), -1);
    EXPECT_EQ(origin.sign(FlxPoint::weak(1, 0), FlxPoint::weak(2, 0)), 0);

    FlxPoint proj;
    FlxPoint(3, 4).projectTo(FlxPoint::weak(2, 0), &proj);
    // The dot product 6 over the squared length 4 scales (2, 0) by 1.5.
    EXPECT_EQ(proj.x, 3);
    EXPECT_EQ(proj.y, 0);
}

TEST(FlxVector, BouncesOffASurface) {
    struct Row {
        const char* name;
        void (*op)(FlxPoint&);
        double x, y;
    };
    // The normal (0, 1) splits (1, -1) into a part along the surface, x, and a part into it, y. A
    // bounce reverses y. With the default arguments the x part is lost; with both set to 1 it is
    // kept.
    const Row rows[] = {
        {"bounce", [](FlxPoint& p) { p.bounce(FlxPoint::weak(0, 1)); }, 1, 1},
        {"with friction 0", [](FlxPoint& p) { p.bounceWithFriction(FlxPoint::weak(0, 1)); }, 0, 1},
        {"with friction 1", [](FlxPoint& p) { p.bounceWithFriction(FlxPoint::weak(0, 1), 1, 1); }, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlxPoint p(1, -1);
        r.op(p);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
    }
}

TEST(FlxVector, LineCrossings) {
    FlxPoint dir(2, 0);
    // a = (0, 0) along (2, 0); b = (1, −1) along v.
    FlxPoint a(0, 0), b(1, -1), v(0, 2), shortV(0, 0.5), out;
    // The ratio is the fraction of this vector at which the lines cross: half of (2, 0) from the
    // origin is (1, 0).
    EXPECT_EQ(dir.ratio(&a, &b, &v), 0.5);
    dir.findIntersection(&a, &b, &v, &out);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 0);
    dir.findIntersectionInBounds(&a, &b, &v, &out);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 0);
    // The second segment ends before the crossing.
    EXPECT_EQ(dir.ratio(&a, &b, &shortV), 0.5);
    // The unbounded form treats both vectors as endless lines, so the short one still crosses at x
    // = 1.
    dir.findIntersection(&a, &b, &shortV, &out);
    EXPECT_EQ(out.x, 1);
    dir.findIntersectionInBounds(&a, &b, &shortV, &out);
    // Reaching y = 0 from -1 takes twice the short vector, so there is no crossing within bounds,
    // and NaN in both coordinates reports it.
    EXPECT_TRUE(std::isnan(out.x));
    EXPECT_TRUE(std::isnan(out.y));

    // Parallel: NaN, and every weak argument still goes back.
    FlxPoint* wa = FlxPoint::weak(0, 0);
    FlxPoint* wb = FlxPoint::weak(1, -1);
    FlxPoint* wv = FlxPoint::weak(2, 0);
    // Both directions lie along x. The early result must not skip returning the arguments.
    EXPECT_TRUE(std::isnan(FlxPoint(1, 0).ratio(wa, wb, wv)));
    EXPECT_TRUE(wa->_inPool);
    EXPECT_TRUE(wb->_inPool);
    EXPECT_TRUE(wv->_inPool);
    FlxPoint* crossing = FlxPoint(1, 0).findIntersection(FlxPoint::weak(), FlxPoint::weak(), FlxPoint::weak(2, 0));
    EXPECT_TRUE(std::isnan(crossing->x));
    // Without an output argument the result is a pooled point that the caller owns and must put
    // back.
    EXPECT_FALSE(crossing->_weak);
    crossing->put();
}

TEST(FlxVector, WhichArgumentsGoBackToThePool) {
    struct Row {
        const char* name;
        bool consumes;
        void (*call)(FlxPoint* self, FlxPoint* arg);
    };
    // Rows whose call returns a new point put it back inside the lambda, so only the argument's
    // state is left to check.
    const Row rows[] = {
        {"dotProduct", true, [](FlxPoint* s, FlxPoint* a) { s->dotProduct(a); }},
        {"dotProductWeak", false, [](FlxPoint* s, FlxPoint* a) { s->dotProductWeak(a); }},
        {"dotProdWithNormalizing", true, [](FlxPoint* s, FlxPoint* a) { s->dotProdWithNormalizing(a); }},
        {"crossProductLengthWeak", false, [](FlxPoint* s, FlxPoint* a) { s->crossProductLengthWeak(a); }},
        {"isParallel", true, [](FlxPoint* s, FlxPoint* a) { s->isParallel(a); }},
        {"isParallelWeak", false, [](FlxPoint* s, FlxPoint* a) { s->isParallelWeak(a); }},
        {"perpProductWeak", false, [](FlxPoint* s, FlxPoint* a) { s->perpProductWeak(a); }},
        {"projectToNormalized", true, [](FlxPoint* s, FlxPoint* a) { s->projectToNormalized(a)->put(); }},
        {"projectToNormalizedWeak", false,
         [](FlxPoint* s, FlxPoint* a) { s->projectToNormalizedWeak(a)->put(); }},
        {"radiansBetween", true, [](FlxPoint* s, FlxPoint* a) { s->radiansBetween(a); }},
        {"distSquared", true, [](FlxPoint* s, FlxPoint* a) { s->distSquared(a); }},
        {"bounce", true, [](FlxPoint* s, FlxPoint* a) { s->bounce(a); }},
        {"addNew", true, [](FlxPoint* s, FlxPoint* a) { s->addNew(a)->put(); }},
        {"subtractNew", true, [](FlxPoint* s, FlxPoint* a) { s->subtractNew(a)->put(); }},
    };
    for (const Row& r : rows) {
        FlxPoint* self = FlxPoint::get(5, 5);
        FlxPoint* arg = FlxPoint::weak(1, 2);
        r.call(self, arg);
        EXPECT_EQ(arg->_inPool, r.consumes) << r.name;
        if (!r.consumes) arg->put();
        self->put();
    }

    // The ...New forms leave the vector and hand out a pooled, strong one.
    FlxPoint v(3, 4);
    // All five results are held at once, so any two sharing one object would show up as a wrong x.
    FlxPoint* made[] = {v.scaleNew(2), v.addNew(FlxPoint::weak(1, 1)), v.subtractNew(FlxPoint::weak(1, 1)),
                        v.negateNew(), v.clone()};
    const double expectX[] = {6, 4, 2, -3, 3};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        EXPECT_EQ(made[i]->x, expectX[i]) << i;
        EXPECT_FALSE(made[i]->_weak) << i;
        EXPECT_FALSE(made[i]->_inPool) << i;
        made[i]->put();
    }
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 4);
}

TEST(FlxVector, ZeroOnACallbackPointSetsYFirst) {
    std::vector<std::string> log;
    FlxCallbackPoint p([&](FlxPoint*) { log.push_back("X"); }, [&](FlxPoint*) { log.push_back("Y"); },
                       [&](FlxPoint*) { log.push_back("XY"); });
    p.zero();
    // Here y is written before x and the combined callback stays silent, unlike with set.
    EXPECT_EQ(log, (std::vector<std::string>{"Y", "X"}));
}

TEST(FlxVector, PropertiesByName) {
    FlxPoint v(3, 4);
    EXPECT_EQ(propToNumber(FlxPoint::propertyTable().get(&v, "length")), 5);
    // The write runs the length setter, which explains the same rounded 6.000000000000001 as a
    // direct call.
    FlxPoint::propertyTable().set(&v, "length", 10.0);
    EXPECT_EQ(v.x, 6.000000000000001);
    // The squared length is derived and can only be read.
    EXPECT_THROW(FlxPoint::propertyTable().set(&v, "lengthSquared", 1.0), FlxException);
}

}  // namespace
}  // namespace flx
