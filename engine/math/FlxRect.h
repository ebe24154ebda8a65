#pragma once
// The engine's axis-aligned rectangle, pooled like FlxPoint and on the same
// weak-temporary protocol: an operation that consumes a rectangle or point
// argument gives a weak one back to its pool after reading it. Sizes may be
// zero or negative and are never normalised.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/FlxPool.h"
#include "engine/util/IFlxPooled.h"
#include "engine/util/Reflect.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxRect;
using FlxPool_flx_math_FlxRect = FlxPool<FlxRect>;

class FlxRect : public IFlxPooled {
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Pool bookkeeping, read-only by name (see FlxPoint).
    bool _weak = false;
    bool _inPool = false;

    static FlxPool_flx_math_FlxRect& get_pool() {
        static FlxPool_flx_math_FlxRect* pool = new FlxPool_flx_math_FlxRect();
        return *pool;
    }

    static FlxRect* get(double x = 0, double y = 0, double width = 0, double height = 0) {
        FlxRect* r = get_pool().get();
        r->set(x, y, width, height);
        r->_inPool = false;
        r->_weak = false;
        return r;
    }
    static FlxRect* weak(double x = 0, double y = 0, double width = 0, double height = 0) {
        FlxRect* r = get(x, y, width, height);
        r->_weak = true;
        return r;
    }

    explicit FlxRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}
    // A member of the object that uses it (an object's scratch box): it
    // lives and dies with that object, and put() leaves it alone.
    struct Embedded {};
    explicit FlxRect(Embedded) : _embedded(true) {}
    ~FlxRect() override = default;
    FlxRect(const FlxRect&) = delete;
    FlxRect& operator=(const FlxRect&) = delete;

    void put() override {
        if (_inPool || _embedded) return;
        _weak = false;
        _inPool = true;
        get_pool().putUnsafe(this);
    }
    void putWeak() {
        if (_weak && !_inPool) put();
    }

    FlxRect* setSize(double width = 0, double height = 0) {
        this->width = width;
        this->height = height;
        return this;
    }
    FlxRect* setPosition(double x = 0, double y = 0) {
        this->x = x;
        this->y = y;
        return this;
    }
    FlxRect* set(double x = 0, double y = 0, double width = 0, double height = 0) {
        this->x = x;
        this->y = y;
        this->width = width;
        this->height = height;
        return this;
    }
    // Consumes rect.
    FlxRect* copyFrom(FlxRect* rect) {
        set(rect->x, rect->y, rect->width, rect->height);
        rect->putWeak();
        return this;
    }
    // The target must be present and not weak: it is consumed like any
    // argument, and a weak one would come back already in the pool.
    FlxRect* copyTo(FlxRect* rect) const {
        rect->set(x, y, width, height);
        rect->putWeak();
        return rect;
    }
    FlxRect* copyFromFlash(const platform::Rectangle& r) { return set(r.x, r.y, r.width, r.height); }
    platform::Rectangle& copyToFlash(platform::Rectangle& r) const {
        r.x = x;
        r.y = y;
        r.width = width;
        r.height = height;
        return r;
    }
    platform::Rectangle copyToFlash() const { return {x, y, width, height}; }

    // Strict: rectangles that only touch do not overlap. Consumes rect.
    bool overlaps(FlxRect* rect) {
        const bool result = rect->x + rect->width > x && x + width > rect->x && rect->y + rect->height > y &&
                            y + height > rect->y;
        rect->putWeak();
        return result;
    }
    // Every edge inside. Consumes point.
    bool containsPoint(FlxPoint* point) {
        const bool result = FlxMath::pointInCoordinates(point->x, point->y, x, y, width, height);
        point->putWeak();
        return result;
    }

    // The smallest rectangle holding both; `union` is a keyword. Consumes rect.
    FlxRect* union_(FlxRect* rect) {
        const double minX = std::min(x, rect->x);
        const double minY = std::min(y, rect->y);
        const double maxX = std::max(x + width, rect->x + rect->width);
        const double maxY = std::max(y + height, rect->y + rect->height);
        rect->putWeak();
        return set(minX, minY, maxX - minX, maxY - minY);
    }
    // Consumes point.
    FlxRect* unionWithPoint(FlxPoint* point) {
        const double minX = std::min(x, point->x);
        const double minY = std::min(y, point->y);
        const double maxX = std::max(x + width, point->x);
        const double maxY = std::max(y + height, point->y);
        point->putWeak();
        return set(minX, minY, maxX - minX, maxY - minY);
    }

    FlxRect* floor() {
        x = toInt32(std::floor(x));
        y = toInt32(std::floor(y));
        width = toInt32(std::floor(width));
        height = toInt32(std::floor(height));
        return this;
    }
    FlxRect* ceil() {
        x = toInt32(std::ceil(x));
        y = toInt32(std::ceil(y));
        width = toInt32(std::ceil(width));
        height = toInt32(std::ceil(height));
        return this;
    }
    // Halves go toward +infinity.
    FlxRect* round() {
        x = toInt32(std::floor(x + 0.5));
        y = toInt32(std::floor(y + 0.5));
        width = toInt32(std::floor(width + 0.5));
        height = toInt32(std::floor(height + 0.5));
        return this;
    }

    // Consumes point1, then point2.
    FlxRect* fromTwoPoints(FlxPoint* point1, FlxPoint* point2) {
        const double x1 = point1->x, y1 = point1->y;
        point1->putWeak();
        const double x2 = point2->x, y2 = point2->y;
        point2->putWeak();
        const double nx = std::min(x1, x2), ny = std::min(y1, y2);
        return set(nx, ny, std::max(x1, x2) - nx, std::max(y1, y2) - ny);
    }

    FlxRect* offset(double dx = 0, double dy = 0) {
        x += dx;
        y += dy;
        return this;
    }

    // Nothing to release; a quad-tree node overrides it.
    void destroy() override {}

    // Each field within FlxMath::EPSILON. Consumes rect.
    bool equals(FlxRect* rect) {
        const bool result = FlxMath::equal(x, rect->x) && FlxMath::equal(y, rect->y) &&
                            FlxMath::equal(width, rect->width) && FlxMath::equal(height, rect->height);
        rect->putWeak();
        return result;
    }

    // Writes the overlap into result (a new pooled rectangle when absent).
    // Touching or disjoint rectangles leave result as it was. Consumes rect;
    // result is never put back.
    FlxRect* intersection(FlxRect* rect, FlxRect* result = nullptr);

    std::string toString() const;

    double get_left() const { return x; }
    double set_left(double value) {
        width -= value - x;
        x = value;
        return value;
    }
    double get_right() const { return x + width; }
    double set_right(double value) {
        width = value - x;
        return value;
    }
    double get_top() const { return y; }
    double set_top(double value) {
        height -= value - y;
        y = value;
        return value;
    }
    double get_bottom() const { return y + height; }
    double set_bottom(double value) {
        height = value - y;
        return value;
    }
    // Exactly zero on either axis; a negative size is not empty.
    bool get_isEmpty() const { return width == 0 || height == 0; }

    static const PropertyTable& propertyTable();

private:
    bool _embedded = false;
};

}  // namespace flx
