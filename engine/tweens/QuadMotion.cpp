/*
 * Evaluates a quadratic curve at the eased progress and moves the object there.
 */
#include "engine/tweens/QuadMotion.h"

namespace flx {

QuadMotion::QuadMotion(TweenOptions* options, FlxTweenManager* manager) : Motion(options, manager) {}

QuadMotion* QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    // The speed form measures from x and y, so both must already hold the start.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double QuadMotion::get_distance() const {
    if (_distance >= 0) return _distance;
    return quadraticCurveLength(x, y, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    const double t = scale;
    const double u = 1 - t;
    // From 0 with control 10 to 10, t = 0.5 gives 5 + 0 + 2.5 = 7.5.
    x = 2 * _controlX * u * t + u * u * _fromX + t * t * _toX;
    y = 2 * _controlY * u * t + u * u * _fromY + t * t * _toY;
    // Motion::update() wrote the previous position, so without this the object would stop short of
    // the end.
    if (finished) postUpdate();
}

}  // namespace flx
