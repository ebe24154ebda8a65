#pragma once
// Moves an object along a straight line, by duration or by speed.
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class LinearMotion : public Motion {
public:
    FLX_TWEEN_POOLED(LinearMotion)

    LinearMotion(TweenOptions* options, FlxTweenManager* manager);

    // With useDuration false the value is a speed in pixels per second.
    LinearMotion* setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    double get_distance();

private:
    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    double _distance = -1;
};

}  // namespace flx
