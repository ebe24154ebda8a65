/*
 * Gives the spelling of each device kind for use in text.
 */
#include "engine/input/actions/FlxInputDevice.h"

namespace flx {

const char* toString(FlxInputDevice device) {
    // Without a default case, a compiler that checks switches over enums can report an enumerator
    // added but not named here.
    switch (device) {
        case FlxInputDevice::UNKNOWN: return "UNKNOWN";
        case FlxInputDevice::MOUSE: return "MOUSE";
        case FlxInputDevice::MOUSE_WHEEL: return "MOUSE_WHEEL";
        case FlxInputDevice::KEYBOARD: return "KEYBOARD";
        case FlxInputDevice::GAMEPAD: return "GAMEPAD";
        case FlxInputDevice::STEAM_CONTROLLER: return "STEAM_CONTROLLER";
        case FlxInputDevice::IFLXINPUT_OBJECT: return "IFLXINPUT_OBJECT";
        case FlxInputDevice::OTHER: return "OTHER";
        case FlxInputDevice::ALL: return "ALL";
        case FlxInputDevice::NONE: return "NONE";
    }
    // Reached by a value outside the enumeration, such as 10.
    return "UNKNOWN";
}

}  // namespace flx
