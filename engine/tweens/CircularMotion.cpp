/*
 * Carries a point once round a circle by adding a scaled full turn to the start angle. setMotion
 * fixes the circle, the start point and the duration; update then recomputes x and y from the
 * base's scale.
 */
#include "engine/tweens/CircularMotion.h"

#include <cmath>
#include <numbers>

namespace flx {

CircularMotion::CircularMotion(TweenOptions* options, FlxTweenManager* manager) : Motion(options, manager) {}

CircularMotion* CircularMotion::setMotion(double centerX, double centerY, double radius, double angle_,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // The sign flips because y grows downward: 90 becomes -pi/2, whose sine of -1 puts y one
    // radius above the centre.
    angle = _angleStart = angle_ * std::numbers::pi / -180.0;
    _angleFinish = clockwise ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    x = std::cos(_angleStart) * _radius + _centerX;
    y = std::sin(_angleStart) * _radius + _centerY;
    // Speed is distance per unit of time: radius 50 at speed 100 takes about 3.14. A speed of 0
    // would divide by zero.
    duration = useDuration ? durationOrSpeed : get_circumference() / durationOrSpeed;
    start();
    return this;
}

double CircularMotion::get_circumference() const { return 2 * std::numbers::pi * _radius; }

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    angle = _angleStart + _angleFinish * scale;
    x = std::cos(angle) * _radius + _centerX;
    y = std::sin(angle) * _radius + _centerY;
    if (finished) postUpdate();
}

}  // namespace flx
