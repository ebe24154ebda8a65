#pragma once
// Moves an object once around a circle, by duration or by speed. Angles are
// in degrees on a screen whose y axis points down: a positive start angle
// lies counter-clockwise from the positive x axis (90 is straight above the
// centre).
#include "engine/tweens/Motion.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class CircularMotion : public Motion {
public:
    FLX_TWEEN_POOLED(CircularMotion)

    CircularMotion(TweenOptions* options, FlxTweenManager* manager);

    double angle = 0;  // current angle, radians

    CircularMotion* setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    double get_circumference() const;

private:
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    double _angleFinish = 0;
};

}  // namespace flx
