#pragma once
// A mouse button of FlxG::mouse bound with one trigger: -1 left, -2 middle,
// -3 right (FlxMouseButton's ids). It keeps no state of its own: the mouse
// rolls its buttons once per update step.
#include "engine/input/actions/FlxActionInputDigital.h"

namespace flx {

class FlxActionInputDigitalMouse : public FlxActionInputDigital {
public:
    FlxActionInputDigitalMouse(int buttonID, std::int32_t trigger_)
        : FlxActionInputDigital(FlxInputDevice::MOUSE, buttonID, trigger_) {}

    // False for any other button id, and while there is no mouse. RELEASED
    // holds in every state but PRESSED and JUST_PRESSED.
    bool check(FlxAction& action) override;
};

}  // namespace flx
