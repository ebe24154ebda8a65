/*
 * Holds the shared defaults: an index write that passes through to the controller for the current
 * animation, and empty update and clone bodies for subclasses to override.
 */
#include "engine/graphics/animation/FlxBaseAnimation.h"

#include <utility>

#include "engine/graphics/animation/FlxAnimationController.h"

namespace flx {

FlxBaseAnimation::FlxBaseAnimation(FlxAnimationController* parent, std::string name)
    : parent(parent), name(std::move(name)) {}

int FlxBaseAnimation::set_curIndex(int value) {
    curIndex = value;
    if (parent && parent->_curAnim.get() == this) parent->set_frameIndex(value);
    return value;
}

void FlxBaseAnimation::destroy() {
    // With no parent, a later set_curIndex only stores its value.
    parent = nullptr;
    name.reset();
}

void FlxBaseAnimation::update(double) {}

Ref<FlxBaseAnimation> FlxBaseAnimation::clone(FlxAnimationController*) { return nullptr; }

}  // namespace flx
