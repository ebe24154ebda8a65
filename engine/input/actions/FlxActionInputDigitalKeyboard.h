#pragma once
// A keyboard key (or ANY / NONE) bound with one trigger. It keeps no state of
// its own: FlxG.keys rolls the key once per update step, so its just-states
// are relative to the previous step.
#include "engine/input/actions/FlxActionInputDigital.h"

namespace flx {

class FlxActionInputDigitalKeyboard : public FlxActionInputDigital {
public:
    FlxActionInputDigitalKeyboard(int key, std::int32_t trigger_)
        : FlxActionInputDigital(FlxInputDevice::KEYBOARD, key, trigger_) {}

    // False while there is no keyboard.
    bool check(FlxAction& action) override;
};

}  // namespace flx
