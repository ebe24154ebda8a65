/*
 * Reads a mouse button's current state at each check and compares it with the trigger.
 */
#include "engine/input/actions/FlxActionInputDigitalMouse.h"

#include "engine/input/FlxInputState.h"
#include "engine/input/mouse/FlxMouseButton.h"

namespace flx {

bool FlxActionInputDigitalMouse::check(FlxAction&) {
    const FlxMouseButton* button = FlxMouseButton::getByID(inputID);
    if (!button) return false;
    const std::int32_t c = button->current;
    // A button in JUST_RELEASED is not down, so it satisfies both RELEASED and JUST_RELEASED; one
    // in JUST_PRESSED satisfies PRESSED and JUST_PRESSED.
    const bool down = c == FlxInputState::PRESSED || c == FlxInputState::JUST_PRESSED;
    switch (trigger) {
        case FlxInputState::PRESSED: return down;
        case FlxInputState::RELEASED: return !down;
        case FlxInputState::JUST_PRESSED: return c == FlxInputState::JUST_PRESSED;
        case FlxInputState::JUST_RELEASED: return c == FlxInputState::JUST_RELEASED;
        default: return false;
    }
}

}  // namespace flx
