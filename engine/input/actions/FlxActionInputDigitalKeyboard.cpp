/*
 * Answers a key's trigger straight from the global keyboard at each check, with no update step of
 * its own.
 */
#include "engine/input/actions/FlxActionInputDigitalKeyboard.h"

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKeyboard.h"

namespace flx {

bool FlxActionInputDigitalKeyboard::check(FlxAction&) {
    const FlxKeyboard* keys = FlxG::keys;
    // Even a RELEASED trigger is false here, as the switch is not reached.
    if (!keys) return false;
    switch (trigger) {
        // PRESSED and RELEASED are each asked together with their just-state, so they also hold on
        // the step of the change.
        case FlxInputState::PRESSED:
            return keys->checkStatus(inputID, FlxInputState::PRESSED) ||
                   keys->checkStatus(inputID, FlxInputState::JUST_PRESSED);
        case FlxInputState::RELEASED:
            return keys->checkStatus(inputID, FlxInputState::RELEASED) ||
                   keys->checkStatus(inputID, FlxInputState::JUST_RELEASED);
        case FlxInputState::JUST_PRESSED: return keys->checkStatus(inputID, FlxInputState::JUST_PRESSED);
        case FlxInputState::JUST_RELEASED: return keys->checkStatus(inputID, FlxInputState::JUST_RELEASED);
        default: return false;
    }
}

}  // namespace flx
