/*
 * Ages a press over two updates: the first copies JUST_PRESSED into last, the second turns both
 * fields into PRESSED.
 */
#include "engine/input/FlxInput.h"

namespace flx {

void FlxInput::update() {
    if (last == FlxInputState::JUST_RELEASED && current == FlxInputState::JUST_RELEASED) {
        current = last = FlxInputState::RELEASED;
    } else if (last == FlxInputState::JUST_PRESSED && current == FlxInputState::JUST_PRESSED) {
        current = last = FlxInputState::PRESSED;
    } else {
        last = current;
    }
}

}  // namespace flx
