/*
 * Turns one gamepad control into an (x, y) pair and hands it to the inherited updateValues. The
 * pad is looked up again at each update, so no pad pointer is kept here between calls.
 */
#include "engine/input/actions/FlxActionInputAnalogGamepad.h"

#include "engine/core/FlxG.h"
#include "engine/input/actions/GamepadForDevice.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"

namespace flx {

using I = FlxGamepadInputID;

FlxActionInputAnalogGamepad::FlxActionInputAnalogGamepad(int inputID_, std::int32_t trigger_, std::int32_t axis_,
                                                         std::int32_t gamepadID)
    : FlxActionInputAnalog(FlxInputDevice::GAMEPAD, inputID_, trigger_, axis_, gamepadID) {}

void FlxActionInputAnalogGamepad::update() {
    // Returns ahead of the lookup, so not even a rest value is written for ALL.
    if (deviceID == FlxInputDeviceID::ALL) return;
    const FlxGamepadManager* pads = FlxG::gamepads;
    FlxGamepad* pad = gamepadForDevice(pads, deviceID);
    // A destroyed pad reads as no pad, so a pulled pad holds no stick.
    if (!pad || !pad->connected) {
        updateValues(0, 0);
        return;
    }
    switch (inputID) {
        case I::LEFT_TRIGGER:
        case I::RIGHT_TRIGGER:
        case I::POINTER_X:
        case I::POINTER_Y: updateValues(pad->getAxis(inputID), 0); return;
        case I::LEFT_ANALOG_STICK:
        case I::RIGHT_ANALOG_STICK: {
            // A pad without a mapping gives a null stick, and both axis getters are then called
            // with null.
            const FlxGamepadAnalogStick* stick = pad->mapping ? pad->mapping->getAnalogStick(inputID) : nullptr;
            updateValues(pad->getAnalogXAxisValue(stick), pad->getAnalogYAxisValue(stick));
            return;
        }
        case I::DPAD: {
            // Opposite directions do not cancel: left and right together give dx = -1. Left with
            // down gives (-1, 1).
            const double dx = pad->pressed.get_DPAD_LEFT() ? -1 : pad->pressed.get_DPAD_RIGHT() ? 1 : 0;
            const double dy = pad->pressed.get_DPAD_UP() ? -1 : pad->pressed.get_DPAD_DOWN() ? 1 : 0;
            updateValues(dx, dy);
            return;
        }
        default: return;
    }
}

}  // namespace flx
