#pragma once
// A Steam controller's analog action. Without a back end it has nothing to
// read: its update is the base's (none), so it stays at (0, 0) with both
// axes at rest, and only a RELEASED trigger answers true.
#include <cstdint>

#include "engine/input/actions/FlxActionInputAnalog.h"

namespace flx {

class FlxActionInputAnalogSteam : public FlxActionInputAnalog {
public:
    // inputID is the analog-action handle, deviceID the controller handle.
    FlxActionInputAnalogSteam(std::int32_t actionHandle, std::int32_t trigger_,
                              std::int32_t axis_ = FlxAnalogAxis::EITHER,
                              std::int32_t deviceHandle = FlxInputDeviceID::ALL)
        : FlxActionInputAnalog(FlxInputDevice::STEAM_CONTROLLER, actionHandle, trigger_, axis_, deviceHandle) {}
};

}  // namespace flx
