#pragma once
// The display list's 2D affine matrix. A point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). Operations mirror the classic display-list
// API: each changes this matrix in place.
#include <cmath>

namespace platform {

struct GeomPoint {
    double x = 0, y = 0;
};

class Matrix {
public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
        a = a_; b = b_; c = c_; d = d_; tx = tx_; ty = ty_;
    }
    void identity() { setTo(1, 0, 0, 1, 0, 0); }
    void copyFrom(const Matrix& m) { *this = m; }
    Matrix clone() const { return *this; }

    // this = this followed by m.
    void concat(const Matrix& m) {
        double na = a * m.a + b * m.c;
        double nb = a * m.b + b * m.d;
        double nc = c * m.a + d * m.c;
        double nd = c * m.b + d * m.d;
        double ntx = tx * m.a + ty * m.c + m.tx;
        double nty = tx * m.b + ty * m.d + m.ty;
        setTo(na, nb, nc, nd, ntx, nty);
    }

    // Inverts in place; a singular matrix becomes the zero-scale matrix
    // translated by (-tx, -ty), as the display list does.
    void invert() {
        double det = a * d - b * c;
        if (det == 0) {
            setTo(0, 0, 0, 0, -tx, -ty);
            return;
        }
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        double itx = -(ia * tx + ic * ty);
        double ity = -(ib * tx + id * ty);
        setTo(ia, ib, ic, id, itx, ity);
    }

    void rotate(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        setTo(a * cs - b * sn, a * sn + b * cs, c * cs - d * sn, c * sn + d * cs, tx * cs - ty * sn,
              tx * sn + ty * cs);
    }
    void scale(double sx, double sy) { setTo(a * sx, b * sy, c * sx, d * sy, tx * sx, ty * sy); }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }

    // Scale, then rotate, then translate.
    void createBox(double sx, double sy, double rotation = 0, double dx = 0, double dy = 0) {
        double cs = std::cos(rotation), sn = std::sin(rotation);
        setTo(sx * cs, sy * sn, -sx * sn, sy * cs, dx, dy);
    }

    // The box a gradient fill of width x height at that rotation maps onto.
    void createGradientBox(double width, double height, double rotation = 0, double dx = 0, double dy = 0) {
        createBox(width / 1638.4, height / 1638.4, rotation, dx + width / 2, dy + height / 2);
    }

    GeomPoint transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    GeomPoint deltaTransformPoint(double x, double y) const { return {a * x + c * y, b * x + d * y}; }

    friend bool operator==(const Matrix& l, const Matrix& r) {
        return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
    }
};

}  // namespace platform
