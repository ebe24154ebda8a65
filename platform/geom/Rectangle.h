/*
 * Stores a rectangle as origin and size and derives the far edges on demand, so moving x or y
 * moves the whole box. The overlap tests build on those edges, and a size of zero or less counts
 * as empty.
 */
#pragma once
// The display list's axis-aligned rectangle (x, y, width, height).
#include <algorithm>

namespace platform {

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w_, double h_) : x(x_), y(y_), width(w_), height(h_) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    void setTo(double x_, double y_, double w_, double h_) {
        x = x_; y = y_; width = w_; height = h_;
    }
    // Left and top edges are inside, right and bottom outside, so a point on the border shared by
    // two adjoining rectangles belongs to one of them.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }

    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch do not overlap: x 0..10 against x 10..15 gives r = l = 10,
        // and the result is the all-zero rectangle, not an empty one at the contact point.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }

    friend bool operator==(const Rectangle& l, const Rectangle& r) {
        return l.x == r.x && l.y == r.y && l.width == r.width && l.height == r.height;
    }
};

}  // namespace platform
