#pragma once
// Whether a stick has just left the dead zone (analog.justMoved, the state
// JUST_PRESSED) or just come back into it (analog.justReleased,
// JUST_RELEASED), read from the buttons of the stick's two axes.
#include <cstdint>

namespace flx {

class FlxGamepad;

class FlxGamepadAnalogStateList {
public:
    FlxGamepadAnalogStateList(std::int32_t status_, FlxGamepad& gamepad_) : gamepad(&gamepad_), status(status_) {}
    FlxGamepadAnalogStateList(const FlxGamepadAnalogStateList&) = delete;
    FlxGamepadAnalogStateList& operator=(const FlxGamepadAnalogStateList&) = delete;

    FlxGamepad* gamepad;
    std::int32_t status;

    // The button under the raw id in the given state (not the list's).
    bool checkRaw(int rawID, std::int32_t state) const;
    // False when the id names no stick; else the list's state on the
    // button of the stick's x (y) axis.
    bool checkX(int logicalID) const;
    bool checkY(int logicalID) const;
    // Both axes in the state, or one in it while the other rests (released).
    bool checkXY(int logicalID) const;

    bool get_LEFT_STICK() const;
    bool get_RIGHT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;
};

}  // namespace flx
