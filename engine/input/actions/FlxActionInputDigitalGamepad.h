#pragma once
// A gamepad input (or ANY / NONE) on one pad, the first active pad or all
// pads. It owns an FlxInput advanced only when the owning action evaluates,
// so its just-states are relative to the previous evaluation of the action,
// not to the previous frame.
#include <string>

#include "engine/input/FlxInput.h"
#include "engine/input/actions/FlxActionInputDigital.h"

namespace flx {

class FlxActionInputDigitalGamepad : public FlxActionInputDigital {
public:
    FlxActionInputDigitalGamepad(int inputID_, std::int32_t trigger_,
                                 std::int32_t gamepadID = FlxInputDeviceID::FIRST_ACTIVE);

    // Starts released; its id is the gamepad input id.
    Ref<FlxInput> input;

    // Reads the pad's button for the logical id through the pad's mapping.
    // FIRST_ACTIVE with no active pad, and a fixed pad id whose pad is
    // absent or no longer connected, release; any other negative id keeps
    // the state it had.
    void update() override;
    bool check(FlxAction& action) override;

    // "FlxActionInputDigitalGamepad{inputID:0,trigger:1,deviceID:-2,device:GAMEPAD,type:DIGITAL}"
    std::string toString() const;
};

}  // namespace flx
