/*
 * Slides an object along a straight line: setMotion() stores the start and the offset to the end,
 * and update() adds that offset times the eased progress.
 */
#include "engine/tweens/LinearMotion.h"

#include <cmath>

namespace flx {

LinearMotion::LinearMotion(TweenOptions* options, FlxTweenManager* manager) : Motion(options, manager) {}

LinearMotion* LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    _distance = -1;
    // _distance was reset above, so the speed form measures this line: (0,0) to (30,40) at speed
    // 100 gives 50 / 100 = 0.5.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // Motion::update() wrote the older position, so the end point needs its own write. The time
    // test keeps an ease that touches the end early from finishing the tween.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) {
        finished = true;
        postUpdate();
    } else if (finished) {
        postUpdate();
    }
}

}  // namespace flx
