/*
 * Turns a logical stick id into the raw ids of its two axes through the pad's current mapping,
 * then tests the buttons under those ids. The named properties all go through checkX, checkY or
 * checkXY with a fixed stick id.
 */
#include "engine/input/gamepad/lists/FlxGamepadAnalogStateList.h"

#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepad.h"

namespace flx {

using I = FlxGamepadInputID;

bool FlxGamepadAnalogStateList::checkRaw(int rawID, std::int32_t state) const {
    return gamepad->checkStatusRaw(rawID, state);
}

bool FlxGamepadAnalogStateList::checkX(int logicalID) const {
    const FlxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(logicalID);
    return stick && checkRaw(stick->x, status);
}

bool FlxGamepadAnalogStateList::checkY(int logicalID) const {
    const FlxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(logicalID);
    return stick && checkRaw(stick->y, status);
}

bool FlxGamepadAnalogStateList::checkXY(int logicalID) const {
    const FlxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(logicalID);
    if (!stick) return false;
    const bool xs = checkRaw(stick->x, status);
    const bool ys = checkRaw(stick->y, status);
    // With JUST_PRESSED, x leaving the dead zone while y is released gives true, but x leaving
    // while y is already held gives false. The stick as a whole therefore reports a move only when
    // it starts from rest, and a release only once neither axis is still held.
    if (xs && ys) return true;
    // A missing button on the other axis does not count as released.
    if (xs) return checkRaw(stick->y, FlxInputState::RELEASED);
    if (ys) return checkRaw(stick->x, FlxInputState::RELEASED);
    return false;
}

bool FlxGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(I::LEFT_ANALOG_STICK); }
bool FlxGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(I::RIGHT_ANALOG_STICK); }
bool FlxGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(I::LEFT_ANALOG_STICK); }
bool FlxGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(I::LEFT_ANALOG_STICK); }
bool FlxGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(I::RIGHT_ANALOG_STICK); }
bool FlxGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(I::RIGHT_ANALOG_STICK); }

}  // namespace flx
