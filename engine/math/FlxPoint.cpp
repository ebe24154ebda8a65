/*
 * Computes the longer point operations: angles, line and segment crossings, the side test,
 * bouncing with friction, and the table that exposes a point by name. An operation that consumes
 * points finishes reading them before it puts weak ones back, since a pooled point may be
 * overwritten. Both crossing searches rest on ratioWeak, which only reads its arguments.
 * Intermediate vectors live in shared scratch points, so what one holds lasts only until the next
 * operation that uses it.
 */
#include "engine/math/FlxPoint.h"

#include <limits>

#include "engine/math/FlxRect.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

bool FlxPoint::inRect(const FlxRect* rect) const { return FlxMath::pointInFlxRect(x, y, rect); }

// The ratio runs from -1 to 1 over each quarter turn and stands in for the arc tangent. For dx =
// -1, dy = -1 it is 0, so a is 135 degrees, negated to -135, and the result is -45. Coinciding
// points would divide by zero, so they give 0.
double FlxPoint::angleBetween(FlxPoint* point) {
    const double dx = point->x - x;
    const double dy = point->y - y;
    double angle = 0;
    if (dx != 0 || dy != 0) {
        const double c1 = std::numbers::pi * 0.25;
        const double c2 = c1 * 3.0;
        const double ay = std::fabs(dy);
        double a;
        if (dx >= 0)
            a = c1 - ((dx - ay) / (dx + ay)) * c1;
        else
            a = c2 - ((ay + dx) / (ay - dx)) * c1;
        if (dy < 0) a = -a;
        a = (180 / std::numbers::pi) * a;
        // Moves zero from +x to straight up. Above 90 the sum would pass 180, so a full turn comes
        // off as well: due left is 180 and becomes -90.
        angle = a > 90 ? a - 270 : a + 90;
    }
    point->putWeak();
    return angle;
}

// Overwritten by dotProdWithNormalizing, ratioWeak, findIntersectionInBounds and
// bounceWithFriction, so do not hold a value here across a call to them.
FlxPoint* FlxPoint::_vector1() {
    static FlxPoint* v = new FlxPoint();
    return v;
}

FlxPoint* FlxPoint::_vector2() {
    static FlxPoint* v = new FlxPoint();
    return v;
}

FlxPoint* FlxPoint::_vector3() {
    static FlxPoint* v = new FlxPoint();
    return v;
}

// Normalizes a copy, so a v that is not weak keeps its length. For (3, 4) and v = (0, 10) the copy
// becomes (0, 1) and the result is 4.
double FlxPoint::dotProdWithNormalizing(FlxPoint* v) {
    FlxPoint* n = _vector1();
    n->set_x(v->x);
    n->set_y(v->y);
    n->normalize();
    v->putWeak();
    return n->y * y + n->x * x;
}

double FlxPoint::ratioWeak(const FlxPoint* a, const FlxPoint* b, const FlxPoint* v) const {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Parallel directions would make the divisor below zero or nearly so.
    if (isParallelWeak(v)) return nan;
    if (get_lengthSquared() < EPSILON_SQUARED || v->get_lengthSquared() < EPSILON_SQUARED) return nan;
    FlxPoint* w = _vector1();
    w->set_x(b->x);
    w->set_y(b->y);
    w->subtract(a->x, a->y);
    // Cross products with v cancel the unknown multiple of v. For this = (2, 0), a = (0, 0), b =
    // (1, -1) and v = (0, 2), w is (1, -1) and t is -2 / -4 = 0.5.
    return (v->x * w->y - v->y * w->x) / (v->x * y - v->y * x);
}

double FlxPoint::ratio(FlxPoint* a, FlxPoint* b, FlxPoint* v) {
    const double t = ratioWeak(a, b, v);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return t;
}

FlxPoint* FlxPoint::findIntersection(FlxPoint* a, FlxPoint* b, FlxPoint* v, FlxPoint* intersection) {
    const double t = ratioWeak(a, b, v);
    // Taken before the arguments go back, so a new target cannot be one of the points still being
    // read.
    FlxPoint* target = intersection ? intersection : get();
    if (std::isnan(t))
        target->set(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    else
        target->set(x * t + a->x, y * t + a->y);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}

FlxPoint* FlxPoint::findIntersectionInBounds(FlxPoint* a, FlxPoint* b, FlxPoint* v, FlxPoint* intersection) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    FlxPoint* target = intersection ? intersection : get();
    const double t1 = ratioWeak(a, b, v);
    // The same from the other segment: v from b, crossing this vector from a.
    double t2 = nan;
    if (!(std::abs(v->x * y - v->y * x) < EPSILON_SQUARED) && !(v->get_lengthSquared() < EPSILON_SQUARED) &&
        !(get_lengthSquared() < EPSILON_SQUARED)) {
        // ratioWeak has finished with this scratch vector by now, so it can be refilled, this time
        // with a - b.
        FlxPoint* w = _vector1();
        w->set_x(a->x);
        w->set_y(a->y);
        w->subtract(b->x, b->y);
        t2 = (x * w->y - y * w->x) / (x * v->y - y * v->x);
    }
    // Both multiples must lie in (0, 1]. With this = (2, 0) from (0, 0) and v = (0, 2) from (1,
    // 0), t1 is 0.5 but t2 is 0, so the result is NaN.
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1)
        target->set(x * t1 + a->x, y * t1 + a->y);
    else
        target->set(nan, nan);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}

int FlxPoint::sign(FlxPoint* a, FlxPoint* b) {
    const double s = (b->y - y) * (a->x - x) - (a->y - y) * (b->x - x);
    a->putWeak();
    b->putWeak();
    if (s == 0) return 0;
    // s / |s| is 1 or -1, and the floor of 1.5 or -0.5 gives that same integer. Zero has to return
    // earlier, as 0 / 0 has no sign.
    return toInt32(std::floor(s / std::abs(s) + 0.5));
}

// The normal must have length 1, or both parts grow with its squared length. For (3, 4), normal
// (0, -1), bounce 0.5 and friction 0.9, along is (3, 0), across is (0, 4) and the result is (2.7,
// -2).
FlxPoint* FlxPoint::bounceWithFriction(FlxPoint* normal, double bounceCoeff, double friction) {
    FlxPoint* surface = _vector3();
    surface->set(-normal->y, normal->x);
    const double dp1 = surface->x * x + surface->y * y;
    FlxPoint* along = _vector1();
    along->set(surface->x * dp1, surface->y * dp1);
    const double dp2 = y * normal->y + x * normal->x;
    FlxPoint* across = _vector2();
    across->set(normal->x * dp2, normal->y * dp2);
    set_x(-across->x * bounceCoeff + friction * along->x);
    set_y(along->y * friction + (-across->y) * bounceCoeff);
    normal->putWeak();
    return this;
}

std::string FlxPoint::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

// Of the vector properties only length, degrees and radians can be written. Writing length keeps
// the direction, and writing an angle keeps the length.
const PropertyTable& FlxPoint::propertyTable() {
    // x and y are written through the setters, so a callback point reports
    // a write by name like any other change.
    static const PropertyTable table(
        "FlxPoint", nullptr,
        {Property{"x", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxPoint*>(self)->x); },
                  [](void* self, const PropValue& v) { static_cast<FlxPoint*>(self)->set_x(propToNumber(v)); }},
         Property{"y", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxPoint*>(self)->y); },
                  [](void* self, const PropValue& v) { static_cast<FlxPoint*>(self)->set_y(propToNumber(v)); }},
         field<&FlxPoint::_weak>("_weak", Access::ReadOnly), field<&FlxPoint::_inPool>("_inPool", Access::ReadOnly),
         // The vector view's properties.
         accessor<&FlxPoint::get_dx>("dx"), accessor<&FlxPoint::get_dy>("dy"),
         accessor<&FlxPoint::get_length, &FlxPoint::set_length>("length"),
         accessor<&FlxPoint::get_lengthSquared>("lengthSquared"),
         accessor<&FlxPoint::get_degrees, &FlxPoint::set_degrees>("degrees"),
         accessor<&FlxPoint::get_radians, &FlxPoint::set_radians>("radians"), accessor<&FlxPoint::get_rx>("rx"),
         accessor<&FlxPoint::get_ry>("ry"), accessor<&FlxPoint::get_lx>("lx"), accessor<&FlxPoint::get_ly>("ly")});
    return table;
}

}  // namespace flx
