#pragma once
// One physical control bound to an input action. The owning action asks it
// at most once per frame: first update() (poll the device, advance any own
// state), then check(action) (does the trigger condition hold now?).
// Inputs are reference-counted: two control sets may share one input.
#include <cstdint>

#include "engine/input/actions/FlxInputDevice.h"
#include "engine/input/actions/FlxInputDeviceID.h"
#include "engine/input/actions/FlxInputType.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxAction;

class FlxActionInput : public RefCounted, public IFlxDestroyable {
public:
    FlxActionInput(FlxInputType type_, FlxInputDevice device_, std::int32_t inputID_, std::int32_t trigger_,
                   std::int32_t deviceID_ = FlxInputDeviceID::FIRST_ACTIVE)
        : type(type_), device(device_), deviceID(deviceID_), inputID(inputID_), trigger(trigger_) {}

    // Fixed after construction.
    FlxInputType type;
    FlxInputDevice device;
    // Which device of the kind: a device id, or ALL / FIRST_ACTIVE / NONE.
    std::int32_t deviceID;
    bool destroyed = false;
    // The control on the device: key code, gamepad input id, ...
    std::int32_t inputID;
    // The FlxInputState tested for; any other value never triggers.
    std::int32_t trigger;

    virtual void update() {}
    // Final: the owning action drops the input at its next evaluation.
    void destroy() override { destroyed = true; }
    virtual bool check(FlxAction& action);

    // The shared trigger test: PRESSED holds in JUST_PRESSED too, RELEASED
    // in JUST_RELEASED; any other condition is false.
    static bool compareState(std::int32_t condition, std::int32_t state);
};

}  // namespace flx
