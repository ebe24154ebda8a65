/*
 * Declares the raw ids of an MFi controller and the mapping that translates them to and from
 * logical inputs.
 */
#pragma once
// MFi ("made for iPhone") controllers.
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

// Axes and buttons share one number range: sticks use 0 to 3, triggers 4 and 5, buttons 6 to 20
// and stick directions 21 to 28. Two rows that read back the same id do not compile, so a new
// button needs a free number.
struct MFiID {
    static constexpr int A = 6;
    static constexpr int B = 7;
    static constexpr int X = 8;
    static constexpr int Y = 9;
    static constexpr int LB = 15;
    static constexpr int RB = 16;
    static constexpr int BACK = 10;
    static constexpr int START = 12;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int RIGHT_STICK_CLICK = 14;
    static constexpr int GUIDE = 11;
    static constexpr int DPAD_UP = 17;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 25, .down = 26, .left = 27, .right = 28}};
    static constexpr int LEFT_TRIGGER = 4;
    static constexpr int RIGHT_TRIGGER = 5;
};

// Labels are the common ones.
class MFiMapping : public FlxGamepadMapping {
public:
    // setUp is called from this constructor's body, not the base's, so virtual calls made during
    // it reach the overrides below.
    explicit MFiMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
};

}  // namespace flx
