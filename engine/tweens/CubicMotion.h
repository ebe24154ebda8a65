#pragma once
// Moves an object along a cubic Bezier curve with two control points.
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class CubicMotion : public Motion {
public:
    FLX_TWEEN_POOLED(CubicMotion)

    CubicMotion(TweenOptions* options, FlxTweenManager* manager);

    CubicMotion* setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;

private:
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _aX = 0;
    double _aY = 0;
    double _bX = 0;
    double _bY = 0;
};

}  // namespace flx
