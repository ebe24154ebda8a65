/*
 * Carries a computed position to an object and holds that object immovable meanwhile. A subclass
 * calls update() here first, which advances the tween and writes the old x and y, then computes
 * new ones and calls postUpdate() itself when they must arrive at once. The curve length function
 * lets the quadratic kinds turn a speed into a duration.
 */
#include "engine/tweens/Motion.h"

#include <cmath>

#include "engine/util/FlxException.h"

namespace flx {

Motion::Motion(TweenOptions* options, FlxTweenManager* manager) : FlxTween(options, manager) {}

Motion* Motion::setObject(FlxObject* object) {
    if (!object) throw FlxException("A motion needs an object to move.");
    _object = object;
    _wasObjectImmovable = object->immovable;
    // The old flag must be saved before this, or onEnd() would restore true.
    object->set_immovable(true);
    return this;
}

void Motion::postUpdate() {
    if (_object) _object->setPosition(x, y);
}

void Motion::update(double elapsed) {
    FlxTween::update(elapsed);
    postUpdate();
}

void Motion::onEnd() {
    if (_object) _object->set_immovable(_wasObjectImmovable);
    FlxTween::onEnd();
}

void Motion::destroy() {
    FlxTween::destroy();
    _object = nullptr;
}

bool Motion::isTweenOf(const void* object, std::optional<std::string_view> field) const {
    return _object && _object.get() == object && (!field || *field == "x" || *field == "y");
}

double quadraticCurveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double ax = x0 - 2 * x1 + x2;
    const double ay = y0 - 2 * y1 + y2;
    const double bx = 2 * x1 - 2 * x0;
    const double by = 2 * y1 - 2 * y0;
    // The squared speed along the curve is A*t*t + B*t + C; the result integrates its square root
    // from t = 0 to 1.
    const double A = 4 * (ax * ax + ay * ay);
    const double B = 4 * (ax * bx + ay * by);
    const double C = bx * bx + by * by;
    const double straight = std::hypot(x2 - x0, y2 - y0);
    // Control 5 between 0 and 10 gives A = 0, which the divisions below cannot take.
    if (A == 0) return straight;
    const double Sabc = 2 * std::sqrt(A + B + C);
    const double A2 = std::sqrt(A);
    const double A32 = 2 * A * A2;
    const double C2 = 2 * std::sqrt(C);
    const double BA = B / A2;
    const double L = (A32 * Sabc + A2 * B * (Sabc - C2) +
                      (4 * C * A - B * B) * std::log((2 * A2 + BA + Sabc) / (BA + C2))) /
                     (4 * A32);
    // A control point equal to the start makes B and C 0, so the logarithm divides by 0 and L is
    // not finite.
    return std::isfinite(L) ? L : straight;
}

}  // namespace flx
