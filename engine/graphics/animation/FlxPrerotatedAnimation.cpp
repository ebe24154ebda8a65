#include "engine/graphics/animation/FlxPrerotatedAnimation.h"

#include <cmath>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/FlxException.h"

namespace flx {

namespace {
// floor(360 / baked + 0.5); a step whose count is not a representable number
// (0, NaN) counts as no rotations at all.
int rotationCount(double baked) {
    const double r = std::floor(360.0 / baked + 0.5);
    if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0) return 0;
    return static_cast<int>(r);
}
}  // namespace

FlxPrerotatedAnimation::FlxPrerotatedAnimation(FlxAnimationController* parent, double baked)
    : FlxBaseAnimation(parent, PREROTATED), rotations(rotationCount(baked)), baked(baked) {
    // Refused here rather than on the first angle, which would throw from the
    // frame loop.
    if (rotations == 0) throw FlxException("Mod by 0 Error.");
}

double FlxPrerotatedAnimation::set_angle(double value) {
    if (!std::isfinite(value)) {
        // Throwing would escape the sprite's update; keep the frame instead.
        // An infinite angle has no direction either.
        if (parent) {
            parent->warnNaNAngle();
        } else if (!_warnedNaN) {
            _warnedNaN = true;
            FlxAnimationController::logWarning("angle must not be NaN");
        }
        return value;
    }
    double h = std::floor(std::fmod(value, 360.0));
    while (h < 0) h += 360;
    const double q = std::floor(h / baked + 0.5);
    const long long n = static_cast<long long>(q) % rotations;
    if (n != curIndex) set_curIndex(static_cast<int>(n));
    angle = value;
    return value;
}

int FlxPrerotatedAnimation::set_curIndex(int value) {
    curIndex = value;
    if (parent) parent->set_frameIndex(value);
    return value;
}

Ref<FlxBaseAnimation> FlxPrerotatedAnimation::clone(FlxAnimationController* newParent) {
    return make<FlxPrerotatedAnimation>(newParent, baked);
}

}  // namespace flx
