#pragma once
// The display list's affine matrix with the few turns sprite drawing needs.
// The quarter turns swap and negate fields instead of multiplying by a
// rounded sine, so frames stored rotated in an atlas come out exact.
#include "platform/geom/Matrix.h"

namespace flx {

class FlxMatrix : public platform::Matrix {
public:
    FlxMatrix() = default;
    FlxMatrix(double a, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : platform::Matrix(a, b, c, d, tx, ty) {}

    // A rotation whose cosine and sine are already known (cosine first).
    FlxMatrix& rotateWithTrig(double cos, double sin) {
        const double a1 = a * cos - b * sin;
        b = b * cos + a * sin;
        a = a1;
        const double c1 = c * cos - d * sin;
        d = d * cos + c * sin;
        c = c1;
        const double tx1 = tx * cos - ty * sin;
        ty = ty * cos + tx * sin;
        tx = tx1;
        return *this;
    }
    FlxMatrix& rotateBy180() {
        setTo(-a, -b, -c, -d, -tx, -ty);
        return *this;
    }
    // From positive x towards positive y.
    FlxMatrix& rotateByPositive90() {
        setTo(-b, a, -d, c, -ty, tx);
        return *this;
    }
    FlxMatrix& rotateByNegative90() {
        setTo(b, -a, d, -c, ty, -tx);
        return *this;
    }

    double transformX(double px, double py) const { return px * a + py * c + tx; }
    double transformY(double px, double py) const { return px * b + py * d + ty; }
};

static_assert(sizeof(FlxMatrix) == sizeof(platform::Matrix), "FlxMatrix adds no fields");

}  // namespace flx
