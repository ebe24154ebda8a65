/*
 * Declares the raw ids of the PlayStation 4 controller and the mapping that translates them to and
 * from logical inputs.
 */
#pragma once
// The PlayStation 4 controller.
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

// Sticks use axes 0 to 3, triggers 4 and 5, buttons 6 to 20, and 21 is unused.
struct PS4ID {
    static constexpr int X = 6;
    static constexpr int CIRCLE = 7;
    static constexpr int SQUARE = 8;
    static constexpr int TRIANGLE = 9;
    static constexpr int PS = 11;
    static constexpr int OPTIONS = 12;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int RIGHT_STICK_CLICK = 14;
    static constexpr int L1 = 15;
    static constexpr int R1 = 16;
    static constexpr int SHARE = 10;
    // The first two numbers are the stick's axes; the other four are ids for its directions, which
    // must not coincide with a button's. They run from 22 to 29 over both sticks, just below the
    // touchpad click at 30.
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 26, .down = 27, .left = 28, .right = 29}};
    // Named by no logical input.
    static constexpr int TOUCHPAD_CLICK = 30;
    static constexpr int L2 = 4;
    static constexpr int R2 = 5;
    static constexpr int DPAD_UP = 17;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
};

// Motion and pointer are flagged as supported, yet no axis of either is
// mapped.
class PS4Mapping : public FlxGamepadMapping {
public:
    // Calling setUp here, once the base is built, lets virtual calls reach this class's overrides.
    explicit PS4Mapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
