#pragma once

#include <cstdint>

#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"

namespace flx {

class FlxGamepad;

// The pad an action input bound to `deviceID` reads: the first active pad,
// the pad of that id, or none (no manager, ALL, or an unknown id).
inline FlxGamepad* gamepadForDevice(const FlxGamepadManager* pads, std::int32_t deviceID) {
    if (!pads) return nullptr;
    if (deviceID == FlxInputDeviceID::FIRST_ACTIVE) return pads->getFirstActiveGamepad();
    if (deviceID >= 0) return pads->getByID(deviceID);
    return nullptr;
}

}  // namespace flx
