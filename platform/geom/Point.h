#pragma once
// The display list's 2D point (a destination or alpha offset in pixels).
namespace platform {

struct Point {
    double x = 0, y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}
    void setTo(double x_, double y_) {
        x = x_;
        y = y_;
    }

    friend bool operator==(const Point& l, const Point& r) { return l.x == r.x && l.y == r.y; }
};

}  // namespace platform
