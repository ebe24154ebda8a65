/*
 * Turns the sign of the wheel delta into presses and releases of its own FlxInput, which check
 * then compares with the trigger.
 */
#include "engine/input/actions/FlxActionInputDigitalMouseWheel.h"

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"

namespace flx {

FlxActionInputDigitalMouseWheel::FlxActionInputDigitalMouseWheel(bool positive, std::int32_t trigger_)
    : FlxActionInputDigital(FlxInputDevice::MOUSE_WHEEL, 0, trigger_), sign(positive ? 1 : -1) {}

void FlxActionInputDigitalMouseWheel::update() {
    const std::int32_t wheel = FlxG::mouse ? FlxG::mouse->wheel : 0;
    // The sign compared rather than wheel * sign: -INT32_MIN does not fit.
    const bool down = sign > 0 ? wheel > 0 : wheel < 0;
    // A wheel of 3 presses the input with sign 1 and releases the one with sign -1; 0 releases
    // both.
    if (down)
        input.press();
    else
        input.release();
}

bool FlxActionInputDigitalMouseWheel::check(FlxAction&) { return compareState(trigger, input.current); }

}  // namespace flx
