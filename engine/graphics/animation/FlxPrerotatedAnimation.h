#pragma once
// Shows one of a sprite's baked rotation frames, chosen from the sprite's
// angle. It has no play state: the frame changes only when the angle is set.
//
// A NaN (or infinite) angle is refused without a throw (it would otherwise
// escape the frame loop): frame and stored angle stay, and one warning per
// sprite goes to the log. A step that yields no rotation frames is refused at construction.
//
// Main thread only.
#include "engine/graphics/animation/FlxBaseAnimation.h"

namespace flx {

class FlxPrerotatedAnimation : public FlxBaseAnimation {
public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    int rotations = 0;  // floor(360 / baked + 0.5)
    double baked = 0;   // degrees between two baked frames
    double angle = 0;   // last angle set; write through set_angle

    // Throws FlxException("Mod by 0 Error.") when `baked` gives no rotation
    // frames (a step over 720 degrees, or one that is not a number).
    FlxPrerotatedAnimation(FlxAnimationController* parent, double baked);

    double set_angle(double value);
    // Sets the parent's frameIndex whenever there is a parent, current or not.
    int set_curIndex(int value) override;
    Ref<FlxBaseAnimation> clone(FlxAnimationController* parent) override;

private:
    bool _warnedNaN = false;  // used only without a parent
};

}  // namespace flx
