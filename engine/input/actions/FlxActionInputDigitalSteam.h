#pragma once
// A Steam controller's digital action bound with one trigger, read through
// FlxSteamController. With the facade of this build the action is never
// active, so the input is released at every check: RELEASED answers true,
// every other trigger false.
#include <cstdint>

#include "engine/input/FlxInput.h"
#include "engine/input/actions/FlxActionInputDigital.h"

namespace flx {

class FlxActionInputDigitalSteam : public FlxActionInputDigital {
public:
    // inputID is the digital-action handle, deviceID the controller handle
    // (FIRST_ACTIVE: the first active controller).
    FlxActionInputDigitalSteam(std::int32_t actionHandle, std::int32_t trigger_,
                               std::int32_t deviceHandle = FlxInputDeviceID::FIRST_ACTIVE);

    // Starts released.
    FlxInput steamInput{0};

    // Whether the action is active and down on that controller
    // (FIRST_ACTIVE: the facade's first active one). Leaves steamInput alone.
    bool getSteamControllerData(std::int32_t controllerHandle) const;
    void update() override;
    bool check(FlxAction& action) override;
};

}  // namespace flx
