#pragma once
// The engine's 2D value. Points come from one class-wide pool and go back
// to it; they are not reference-counted. A point taken with weak() belongs
// to the first operation that consumes it: that operation reads it and puts
// it back, so a caller can build, pass and recycle a point in one expression:
//
//   pos->addPoint(FlxPoint::weak(1, 2));
//
// Every coordinate change goes through set_x/set_y (and set), so a subclass
// that reports its changes (FlxCallbackPoint) sees each one. A plain point,
// every point of the pool, just stores: the setters are inline and only a
// reporting point, marked at its construction, takes the virtual hooks.
//
// A point is also the engine's vector (there is no second type): lengths and
// angles, products, normals, projections, exact rotations, line crossings
// and bouncing, on the same protocol. An argument a vector operation
// consumes goes back to the pool when weak; the ...Weak forms only read.
// Optional result targets are never put back; without one, a new pooled
// (not weak) point is returned. A vector whose coordinates are both within
// EPSILON of 0 has no direction. Trigonometry is exact except in rotate,
// which keeps the fast sine of the point's turn about a pivot. The compound
// operations share three scratch vectors, so none of them is re-entrant.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "engine/math/FlxMath.h"
#include "engine/util/FlxPool.h"
#include "engine/util/IFlxPooled.h"
#include "engine/util/Reflect.h"
#include "platform/geom/Matrix.h"

namespace flx {

class FlxPoint;
class FlxRect;
using FlxPool_flx_math_FlxPoint = FlxPool<FlxPoint>;

class FlxPoint : public IFlxPooled {
public:
    // Read directly; write through set_x / set_y.
    double x = 0;
    double y = 0;
    // Pool bookkeeping. Reflection exposes both read-only: a name-based write
    // could hand one point to the pool twice (two owners of one object).
    bool _weak = false;
    bool _inPool = false;

    static FlxPool_flx_math_FlxPoint& get_pool() {
        // Never destroyed: pooled points live for the whole run, and no
        // static destructor can then see a freed pool.
        static FlxPool_flx_math_FlxPoint* pool = new FlxPool_flx_math_FlxPoint();
        return *pool;
    }

    static FlxPoint* get(double x = 0, double y = 0) {
        FlxPoint* p = get_pool().get();
        p->set(x, y);
        p->_inPool = false;
        p->_weak = false;
        return p;
    }
    static FlxPoint* weak(double x = 0, double y = 0) {
        FlxPoint* p = get(x, y);
        p->_weak = true;
        return p;
    }

    explicit FlxPoint(double x = 0, double y = 0) { set(x, y); }
    // A point that is a member of the object that uses it (an object's
    // velocity, a sprite's scale): it lives and dies with that object, next
    // to its other fields, and put() leaves it alone.
    struct Embedded {};
    explicit FlxPoint(Embedded) : _embedded(true) {}
    ~FlxPoint() override = default;
    // Points are shared by identity; a copy would duplicate pool flags.
    FlxPoint(const FlxPoint&) = delete;
    FlxPoint& operator=(const FlxPoint&) = delete;

    void put() override {
        if (_inPool || _embedded) return;
        _weak = false;
        _inPool = true;
        get_pool().putUnsafe(this);
#ifndef NDEBUG
        // Debug builds make a use after put() show up as NaN at once.
        x = y = std::numeric_limits<double>::quiet_NaN();
#endif
    }
    void putWeak() {
        if (_weak) put();
    }

    FlxPoint* set(double x = 0, double y = 0) {
        if (_reports) [[unlikely]]
            return reportSet(x, y);
        this->x = x;
        this->y = y;
        return this;
    }
    FlxPoint* add(double x = 0, double y = 0) {
        set_x(x + this->x);
        set_y(y + this->y);
        return this;
    }
    // Consumes point.
    FlxPoint* addPoint(FlxPoint* point) {
        add(point->x, point->y);
        point->putWeak();
        return this;
    }
    FlxPoint* addPointWeak(const FlxPoint* point) { return add(point->x, point->y); }
    FlxPoint* subtract(double x = 0, double y = 0) {
        set_x(this->x - x);
        set_y(this->y - y);
        return this;
    }
    // Consumes point.
    FlxPoint* subtractPoint(FlxPoint* point) {
        subtract(point->x, point->y);
        point->putWeak();
        return this;
    }
    FlxPoint* subtractPointWeak(const FlxPoint* point) { return subtract(point->x, point->y); }
    FlxPoint* scale(double k) {
        set_x(k * x);
        set_y(k * y);
        return this;
    }
    // Consumes point.
    FlxPoint* copyFrom(FlxPoint* point) {
        set_x(point->x);
        set_y(point->y);
        point->putWeak();
        return this;
    }
    // The target (a new pooled point when absent) is never put back.
    FlxPoint* copyTo(FlxPoint* point = nullptr) const {
        FlxPoint* target = point ? point : get();
        target->set_x(x);
        target->set_y(y);
        return target;
    }

    FlxPoint* copyFromFlash(const platform::GeomPoint& p) {
        set_x(p.x);
        set_y(p.y);
        return this;
    }
    platform::GeomPoint& copyToFlash(platform::GeomPoint& p) const {
        p.x = x;
        p.y = y;
        return p;
    }
    platform::GeomPoint copyToFlash() const { return {x, y}; }
    platform::GeomPoint& addToFlash(platform::GeomPoint& p) const {
        p.x = x + p.x;
        p.y = y + p.y;
        return p;
    }
    platform::GeomPoint& subtractFromFlash(platform::GeomPoint& p) const {
        p.x = p.x - x;
        p.y = p.y - y;
        return p;
    }

    bool inCoords(double x, double y, double width, double height) const {
        return FlxMath::pointInCoordinates(this->x, this->y, x, y, width, height);
    }
    // The rectangle is only read, weak or not.
    bool inRect(const FlxRect* rect) const;

    // Consumes point.
    double distanceTo(FlxPoint* point) {
        const double dx = x - point->x;
        const double dy = y - point->y;
        point->putWeak();
        return std::sqrt(dx * dx + dy * dy);
    }

    FlxPoint* floor() {
        set_x(toInt32(std::floor(x)));
        set_y(toInt32(std::floor(y)));
        return this;
    }
    FlxPoint* ceil() {
        set_x(toInt32(std::ceil(x)));
        set_y(toInt32(std::ceil(y)));
        return this;
    }
    // Halves go toward +infinity: 2.5 -> 3, -2.5 -> -2.
    FlxPoint* round() {
        set_x(toInt32(std::floor(x + 0.5)));
        set_y(toInt32(std::floor(y + 0.5)));
        return this;
    }

    // Turns about pivot by degrees (clockwise on a y-down screen) with the
    // fast sine and cosine, whose values are part of the result. Consumes
    // pivot.
    FlxPoint* rotate(FlxPoint* pivot, double degrees) {
        const double r = (std::numbers::pi / 180) * degrees;
        const double s = FlxMath::fastSin(r);
        const double c = FlxMath::fastCos(r);
        const double dx = x - pivot->x;
        const double dy = y - pivot->y;
        set_x((c * dx - s * dy) + pivot->x);
        set_y((c * dy + s * dx) + pivot->y);
        pivot->putWeak();
        return this;
    }

    // Degrees from this point to point: 0 is up, growing clockwise, in
    // (-180, 180]. A piecewise arc tangent, not an exact one. Consumes point.
    double angleBetween(FlxPoint* point);

    // A new pooled point with these coordinates; this one is untouched.
    FlxPoint* toVector() const { return get(x, y); }

    // Within FlxMath::EPSILON on both axes. Consumes point.
    bool equals(FlxPoint* point) {
        const bool same = FlxMath::equal(x, point->x) && FlxMath::equal(y, point->y);
        point->putWeak();
        return same;
    }

    void destroy() override {}

    FlxPoint* transform(const platform::Matrix& matrix) {
        const double nx = x * matrix.a + y * matrix.c + matrix.tx;
        const double ny = x * matrix.b + y * matrix.d + matrix.ty;
        return set(nx, ny);
    }

    std::string toString() const;

    // ---- vector operations ----

    static constexpr double EPSILON = 1e-7;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;
    // Scratch vectors of the compound operations; never pooled.
    static FlxPoint* _vector1();
    static FlxPoint* _vector2();
    static FlxPoint* _vector3();

    // A point outside the pool; put() hands it to the pool.
    static FlxPoint* _new(double x = 0, double y = 0) { return new FlxPoint(x, y); }

    // The target (a new pooled point when absent) is never put back.
    FlxPoint* clone(FlxPoint* vec = nullptr) const { return copyTo(vec); }
    FlxPoint* scaleNew(double k) const { return clone()->scale(k); }
    // Consume v.
    FlxPoint* addNew(FlxPoint* v) const { return clone()->addPoint(v); }
    FlxPoint* subtractNew(FlxPoint* v) const { return clone()->subtractPoint(v); }

    // Consumes v.
    double dotProduct(FlxPoint* v) {
        const double dp = dotProductWeak(v);
        v->putWeak();
        return dp;
    }
    double dotProductWeak(const FlxPoint* v) const { return y * v->y + x * v->x; }
    // The dot product with v's direction. Consumes v.
    double dotProdWithNormalizing(FlxPoint* v);
    // Consumes v.
    bool isPerpendicular(FlxPoint* v) {
        const bool result = std::abs(dotProductWeak(v)) < EPSILON_SQUARED;
        v->putWeak();
        return result;
    }
    // Consumes v.
    double crossProductLength(FlxPoint* v) {
        const double cp = crossProductLengthWeak(v);
        v->putWeak();
        return cp;
    }
    double crossProductLengthWeak(const FlxPoint* v) const { return x * v->y - y * v->x; }
    // Consumes v.
    bool isParallel(FlxPoint* v) {
        const bool result = isParallelWeak(v);
        v->putWeak();
        return result;
    }
    bool isParallelWeak(const FlxPoint* v) const { return std::abs(x * v->y - y * v->x) < EPSILON_SQUARED; }

    bool isZero() const { return std::abs(x) < EPSILON && std::abs(y) < EPSILON; }
    // y first, then x.
    FlxPoint* zero() {
        set_y(0);
        set_x(0);
        return this;
    }
    // A vector without direction stays as it is.
    FlxPoint* normalize() {
        if (isZero()) return this;
        return scale(1 / get_length());
    }
    bool isNormalized() const { return std::abs(x * x + y * y - 1) < EPSILON_SQUARED; }

    FlxPoint* rotateByRadians(double radians) {
        const double s = std::sin(radians);
        const double c = std::cos(radians);
        const double oldX = x;
        set_x(x * c - s * y);
        set_y(oldX * s + c * y);
        return this;
    }
    FlxPoint* rotateByDegrees(double degrees) { return rotateByRadians((std::numbers::pi / 180) * degrees); }
    // Sine first.
    FlxPoint* rotateWithTrig(double sin, double cos) {
        const double oldX = x;
        set_x(cos * x - sin * y);
        set_y(cos * y + sin * oldX);
        return this;
    }

    FlxPoint* rightNormal(FlxPoint* vec = nullptr) const {
        FlxPoint* target = vec ? vec : get();
        return target->set(-y, x);
    }
    FlxPoint* leftNormal(FlxPoint* vec = nullptr) const {
        FlxPoint* target = vec ? vec : get();
        return target->set(y, -x);
    }
    FlxPoint* negate() {
        set_x(x * -1);
        set_y(y * -1);
        return this;
    }
    FlxPoint* negateNew() const { return clone()->negate(); }

    // Projections onto v (projectToNormalized takes v to have length 1).
    // Consume v; the ...Weak form does not.
    FlxPoint* projectTo(FlxPoint* v, FlxPoint* proj = nullptr) {
        const double dp = v->x * x + v->y * y;
        const double q = v->x * v->x + v->y * v->y;
        const double px = v->x * dp / q, py = v->y * dp / q;
        v->putWeak();
        return (proj ? proj : get())->set(px, py);
    }
    FlxPoint* projectToNormalized(FlxPoint* v, FlxPoint* proj = nullptr) {
        FlxPoint* target = projectToNormalizedWeak(v, proj);
        v->putWeak();
        return target;
    }
    FlxPoint* projectToNormalizedWeak(const FlxPoint* v, FlxPoint* proj = nullptr) const {
        const double dp = v->x * x + v->y * y;
        return (proj ? proj : get())->set(v->x * dp, v->y * dp);
    }
    // The left normal's dot product with v. Consumes v.
    double perpProduct(FlxPoint* v) {
        const double pp = perpProductWeak(v);
        v->putWeak();
        return pp;
    }
    double perpProductWeak(const FlxPoint* v) const { return y * v->x - x * v->y; }

    // Where the line through a along this vector meets the line through b
    // along v, as the multiple t of this vector from a; NaN for parallel or
    // zero directions. Consumes a, b and v; the ...Weak form does not.
    double ratio(FlxPoint* a, FlxPoint* b, FlxPoint* v);
    double ratioWeak(const FlxPoint* a, const FlxPoint* b, const FlxPoint* v) const;
    // The crossing point of those lines, (NaN, NaN) when there is none.
    // Consumes a, b and v.
    FlxPoint* findIntersection(FlxPoint* a, FlxPoint* b, FlxPoint* v, FlxPoint* intersection = nullptr);
    // The crossing of the segments from a along this vector and from b along
    // v (a crossing at a segment's end counts, at its start not), else
    // (NaN, NaN). Consumes a, b and v.
    FlxPoint* findIntersectionInBounds(FlxPoint* a, FlxPoint* b, FlxPoint* v, FlxPoint* intersection = nullptr);

    // Rewrites the coordinates at the smaller length (through the angle,
    // even when max is larger).
    FlxPoint* truncate(double max) {
        const double length = get_length();
        set_length(std::isnan(max) || max < length ? max : length);
        return this;
    }
    // Consume v; NaN with a zero vector.
    double radiansBetween(FlxPoint* v) {
        const double r = std::acos((v->x * x + v->y * y) / (v->get_length() * get_length()));
        v->putWeak();
        return r;
    }
    double degreesBetween(FlxPoint* v) { return (180 / std::numbers::pi) * radiansBetween(v); }
    // The side of the line from this point through a on which b lies: 1,
    // -1, or 0 on the line. Consumes a, then b.
    int sign(FlxPoint* a, FlxPoint* b);
    // Consume v.
    double dist(FlxPoint* v) { return std::sqrt(distSquared(v)); }
    double distSquared(FlxPoint* v) {
        const double dx = v->x - x, dy = v->y - y;
        v->putWeak();
        return dy * dy + dx * dx;
    }
    // Reflects off a surface with the given unit normal. Consumes normal.
    FlxPoint* bounce(FlxPoint* normal, double bounceCoeff = 1) {
        const double d = (1 + bounceCoeff) * (normal->x * x + y * normal->y);
        const double nx = normal->x, ny = normal->y;
        normal->putWeak();
        set_x(x - nx * d);
        set_y(y - d * ny);
        return this;
    }
    // The part along the normal reversed and scaled by bounceCoeff, the part
    // along the surface scaled by friction. Consumes normal.
    FlxPoint* bounceWithFriction(FlxPoint* normal, double bounceCoeff = 1, double friction = 0);
    bool isValid() const { return std::isfinite(x) && std::isfinite(y); }

    // The unit vector's components; 0 without a direction.
    double get_dx() const { return isZero() ? 0 : x / get_length(); }
    double get_dy() const { return isZero() ? 0 : y / get_length(); }
    double get_length() const { return std::sqrt(x * x + y * y); }
    double set_length(double l) {
        if (!isZero()) {
            const double a = std::atan2(y, x);
            set_x(std::cos(a) * l);
            set_y(std::sin(a) * l);
        }
        return l;
    }
    double get_lengthSquared() const { return x * x + y * y; }
    // 0 along +x, growing towards +y; 0 without a direction.
    double get_radians() const { return isZero() ? 0 : std::atan2(y, x); }
    double set_radians(double r) {
        const double l = get_length();
        set_x(std::cos(r) * l);
        set_y(std::sin(r) * l);
        return r;
    }
    double get_degrees() const { return (180 / std::numbers::pi) * get_radians(); }
    double set_degrees(double d) {
        set_radians((std::numbers::pi / 180) * d);
        return d;
    }
    // The right normal (-y, x) and the left normal (y, -x).
    double get_rx() const { return -y; }
    double get_ry() const { return x; }
    double get_lx() const { return y; }
    double get_ly() const { return -x; }

    double set_x(double value) {
        if (_reports) [[unlikely]]
            return reportX(value);
        x = value;
        return value;
    }
    double set_y(double value) {
        if (_reports) [[unlikely]]
            return reportY(value);
        y = value;
        return value;
    }

    static const PropertyTable& propertyTable();

protected:
    // For a subclass that sees every coordinate change: its setters run the
    // hooks below instead of storing.
    struct Reporting {};
    explicit FlxPoint(Reporting) : _reports(true) {}
    virtual FlxPoint* reportSet(double x, double y) {
        reportX(x);
        reportY(y);
        return this;
    }
    virtual double reportX(double value) { return x = value; }
    virtual double reportY(double value) { return y = value; }

private:
    bool _reports = false;
    bool _embedded = false;
};

}  // namespace flx
