#pragma once
// One control of a gamepad as a digital button, by raw id.
#include "engine/input/FlxInput.h"

namespace flx {

class FlxGamepadButton : public FlxInput {
public:
    explicit FlxGamepadButton(int rawID) : FlxInput(rawID) {}

    // The control's value at the last read, unflipped.
    double value = 0;
};

}  // namespace flx
