/*
 * Evaluates a cubic curve at the base tween's scale to place a point. setMotion stores the end
 * points and the two control points, and update recomputes both axes independently.
 */
#include "engine/tweens/CubicMotion.h"

namespace flx {

CubicMotion::CubicMotion(TweenOptions* options, FlxTweenManager* manager) : Motion(options, manager) {}

CubicMotion* CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                    double toX, double toY, double duration_) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = duration_;
    start();
    return this;
}

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    const double t = scale;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The curve is written out in powers of t. At t = 0 only the from term remains, and at t = 1
    // the control points cancel and leave the to point.
    x = t3 * (_toX + 3 * (_aX - _bX) - _fromX) + 3 * t2 * (_fromX - 2 * _aX + _bX) + 3 * t * (_aX - _fromX) + _fromX;
    y = t3 * (_toY + 3 * (_aY - _bY) - _fromY) + 3 * t2 * (_fromY - 2 * _aY + _bY) + 3 * t * (_aY - _fromY) + _fromY;
    if (finished) postUpdate();
}

}  // namespace flx
