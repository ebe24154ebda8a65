/*
 * Supplies the default answer of an input, which never fires, and the shared test of a trigger
 * condition against a control's state.
 */
#include "engine/input/actions/FlxActionInput.h"

#include "engine/input/FlxInputState.h"

namespace flx {

bool FlxActionInput::check(FlxAction&) { return false; }

bool FlxActionInput::compareState(std::int32_t condition, std::int32_t state) {
    switch (condition) {
        case FlxInputState::PRESSED: return state == FlxInputState::PRESSED || state == FlxInputState::JUST_PRESSED;
        case FlxInputState::RELEASED:
            return state == FlxInputState::RELEASED || state == FlxInputState::JUST_RELEASED;
        // State PRESSED fails here, so the trigger does not repeat while the control stays down.
        case FlxInputState::JUST_PRESSED: return state == FlxInputState::JUST_PRESSED;
        case FlxInputState::JUST_RELEASED: return state == FlxInputState::JUST_RELEASED;
        default: return false;
    }
}

}  // namespace flx
