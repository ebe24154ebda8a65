/*
 * Polls a Steam digital action through the controller facade: update turns the answer into a press
 * or release of steamInput, and check compares that stored state with the trigger.
 */
#include "engine/input/actions/FlxActionInputDigitalSteam.h"

#include "engine/input/actions/FlxSteamController.h"

namespace flx {

namespace {
// Only FIRST_ACTIVE is replaced; other handles, ALL included, go through as they are.
std::int32_t resolve(std::int32_t handle) {
    return handle == FlxInputDeviceID::FIRST_ACTIVE ? FlxSteamController::getFirstActiveHandle() : handle;
}
}  // namespace

FlxActionInputDigitalSteam::FlxActionInputDigitalSteam(std::int32_t actionHandle, std::int32_t trigger_,
                                                       std::int32_t deviceHandle)
    : FlxActionInputDigital(FlxInputDevice::STEAM_CONTROLLER, actionHandle, trigger_, deviceHandle) {}

bool FlxActionInputDigitalSteam::getSteamControllerData(std::int32_t controllerHandle) const {
    const DigitalActionData data = FlxSteamController::getDigitalActionData(resolve(controllerHandle), inputID);
    // An inactive action counts as up whatever bState says.
    return data.bActive && data.bState;
}

void FlxActionInputDigitalSteam::update() {
    if (getSteamControllerData(deviceID))
        steamInput.press();
    else
        steamInput.release();
}

bool FlxActionInputDigitalSteam::check(FlxAction&) { return compareState(trigger, steamInput.current); }

}  // namespace flx
