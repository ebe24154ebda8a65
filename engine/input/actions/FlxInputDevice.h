#pragma once
// The kinds of device an action input can be bound to.

namespace flx {

enum class FlxInputDevice {
    UNKNOWN = 0,
    MOUSE = 1,
    MOUSE_WHEEL = 2,
    KEYBOARD = 3,
    GAMEPAD = 4,
    STEAM_CONTROLLER = 5,
    IFLXINPUT_OBJECT = 6,
    OTHER = 7,
    ALL = 8,
    NONE = 9,
};

// The value name ("KEYBOARD", ...).
const char* toString(FlxInputDevice device);

}  // namespace flx
