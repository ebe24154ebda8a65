#pragma once
// Moves an object along a quadratic curve with one control point, by
// duration or by speed (the speed form times the whole curve's length; the
// speed along the curve is not constant).
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class QuadMotion : public Motion {
public:
    FLX_TWEEN_POOLED(QuadMotion)

    QuadMotion(TweenOptions* options, FlxTweenManager* manager);

    QuadMotion* setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                          double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // The length from the current position through the control point to the
    // end (the whole curve until the motion has moved).
    double get_distance() const;

private:
    double _distance = -1;
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;
};

}  // namespace flx
