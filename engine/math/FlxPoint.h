#pragma once
// The engine's 2D value. Points come from one class-wide pool and go back
// to it; they are not reference-counted. A point taken with weak() belongs
// to the first operation that consumes it: that operation reads it and puts
// it back, so a caller can build, pass and recycle a point in one expression:
//
//   pos->addPoint(FlxPoint::weak(1, 2));
//
// Every coordinate change goes through the virtual set_x/set_y, so a
// subclass (FlxCallbackPoint) sees each one. Vector operations are meant to
// be added as further members here, on the same protocol.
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
    ~FlxPoint() override = default;
    // Points are shared by identity; a copy would duplicate pool flags.
    FlxPoint(const FlxPoint&) = delete;
    FlxPoint& operator=(const FlxPoint&) = delete;

    void put() override {
        if (_inPool) return;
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

    virtual FlxPoint* set(double x = 0, double y = 0) {
        set_x(x);
        set_y(y);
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

    virtual double set_x(double value) {
        x = value;
        return value;
    }
    virtual double set_y(double value) {
        y = value;
        return value;
    }

    static const PropertyTable& propertyTable();
};

}  // namespace flx
