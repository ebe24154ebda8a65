/*
 * Forwards analog reads to the pad, choosing the call by kind of input: sticks go through getXAxis
 * and getYAxis with a stick id, triggers, pointer and tilt through getAxis with an axis id. The
 * motion and pointer lists first ask the current mapping whether the model supports them.
 */
#include "engine/input/gamepad/lists/FlxGamepadValueLists.h"

#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepad.h"

namespace flx {

using I = FlxGamepadInputID;

double FlxGamepadAnalogValueList::getXAxis(int logicalID) const { return gamepad->getXAxis(logicalID); }
double FlxGamepadAnalogValueList::getYAxis(int logicalID) const { return gamepad->getYAxis(logicalID); }
double FlxGamepadAnalogValueList::getAxis(int logicalID) const { return gamepad->getAxis(logicalID); }
double FlxGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(I::LEFT_ANALOG_STICK); }
double FlxGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(I::LEFT_ANALOG_STICK); }
double FlxGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(I::RIGHT_ANALOG_STICK); }
double FlxGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(I::RIGHT_ANALOG_STICK); }
double FlxGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(I::LEFT_TRIGGER); }
double FlxGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(I::RIGHT_TRIGGER); }
// Unlike FlxGamepadPointerValueList, this read does not check supportsPointer first.
double FlxGamepadAnalogValueList::get_POINTER_X() const { return getAxis(I::POINTER_X); }
double FlxGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(I::POINTER_Y); }

// All three members refer to the same pad; the two state lists differ only in the status fixed
// here.
FlxGamepadAnalogList::FlxGamepadAnalogList(FlxGamepad& gamepad_)
    : value(gamepad_),
      justMoved(FlxInputState::JUST_PRESSED, gamepad_),
      justReleased(FlxInputState::JUST_RELEASED, gamepad_) {}

bool FlxGamepadMotionValueList::get_isSupported() const { return gamepad->mapping->supportsMotion; }
double FlxGamepadMotionValueList::getAxis(int logicalID) const {
    // The flag is read from the mapping on every call, so the result follows a change of model.
    // Without support the pad is not asked at all.
    return get_isSupported() ? gamepad->getAxis(logicalID) : 0;
}
double FlxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(I::TILT_PITCH); }
double FlxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(I::TILT_ROLL); }

bool FlxGamepadPointerValueList::get_isSupported() const { return gamepad->mapping->supportsPointer; }
double FlxGamepadPointerValueList::getAxis(int logicalID) const {
    return get_isSupported() ? gamepad->getAxis(logicalID) : 0;
}
double FlxGamepadPointerValueList::get_X() const { return getAxis(I::POINTER_X); }
double FlxGamepadPointerValueList::get_Y() const { return getAxis(I::POINTER_Y); }

}  // namespace flx
