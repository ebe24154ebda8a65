/*
 * Samples a gamepad button into the input's own FlxInput and answers the trigger from that. update
 * finds the pad, or asks the manager about all of them, and calls press or release; check only
 * compares the state update left, so update has to run first for a current answer.
 */
#include "engine/input/actions/FlxActionInputDigitalGamepad.h"

#include "engine/core/FlxG.h"
#include "engine/input/actions/GamepadForDevice.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"

namespace flx {

FlxActionInputDigitalGamepad::FlxActionInputDigitalGamepad(int inputID_, std::int32_t trigger_,
                                                           std::int32_t gamepadID)
    : FlxActionInputDigital(FlxInputDevice::GAMEPAD, inputID_, trigger_, gamepadID), input(make<FlxInput>(inputID_)) {}

void FlxActionInputDigitalGamepad::update() {
    const FlxGamepadManager* pads = FlxG::gamepads;
    if (deviceID == FlxInputDeviceID::ALL) {
        // Both states are asked for, since a button that has just gone down counts as down too.
        // With no manager the button reads as up.
        bool down = pads && (pads->anyHasState(inputID, FlxInputState::PRESSED) ||
                             pads->anyHasState(inputID, FlxInputState::JUST_PRESSED));
        if (down)
            input->press();
        else
            input->release();
        return;
    }
    FlxGamepad* pad = gamepadForDevice(pads, deviceID);
    if (!pad || !pad->connected) {
        // A pad bound by id that is pulled out lets its buttons go: the
        // input reads JUST_RELEASED at the next check, so no direction stays
        // held until a pad of that id comes back.
        if (deviceID == FlxInputDeviceID::FIRST_ACTIVE || deviceID >= 0) input->release();
        return;
    }
    // This pairing asks the pad's released list, not its pressed one: true releases the input,
    // false presses it. ANY with another trigger takes the ordinary path below.
    if (inputID == FlxGamepadInputID::ANY && trigger == FlxInputState::RELEASED) {
        if (pad->released.get_ANY())
            input->release();
        else
            input->press();
        return;
    }
    if (pad->checkStatus(inputID, FlxInputState::PRESSED) || pad->checkStatus(inputID, FlxInputState::JUST_PRESSED))
        input->press();
    else
        input->release();
}

bool FlxActionInputDigitalGamepad::check(FlxAction&) { return compareState(trigger, input->current); }

std::string FlxActionInputDigitalGamepad::toString() const {
    return "FlxActionInputDigitalGamepad{inputID:" + std::to_string(inputID) + ",trigger:" + std::to_string(trigger) +
           ",deviceID:" + std::to_string(deviceID) + ",device:" + flx::toString(device) +
           ",type:" + flx::toString(type) + "}";
}

}  // namespace flx
