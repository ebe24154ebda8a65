#pragma once
// A gamepad stick, trigger, pointer axis or the directional pad as an
// analog input, on one pad or the first active pad (ALL is not served: such
// an input never moves).
#include "engine/input/actions/FlxActionInputAnalog.h"

namespace flx {

class FlxActionInputAnalogGamepad : public FlxActionInputAnalog {
public:
    FlxActionInputAnalogGamepad(int inputID_, std::int32_t trigger_, std::int32_t axis_ = FlxAnalogAxis::EITHER,
                                std::int32_t gamepadID = FlxInputDeviceID::FIRST_ACTIVE);

    // LEFT_TRIGGER, RIGHT_TRIGGER, POINTER_X, POINTER_Y: (axis with the
    // pad's dead zone, 0). The sticks: both axes through the dead-zone mode.
    // DPAD: -1 / 0 / 1 per axis, left over right and up over down. Without
    // a pad (or with a pad that is gone) the input comes to rest at (0, 0);
    // any other input id leaves it as it is.
    void update() override;
};

}  // namespace flx
