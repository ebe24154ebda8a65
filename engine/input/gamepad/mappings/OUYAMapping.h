#pragma once
// The OUYA controller. Its HOME button's raw id (16777234) lies past every
// raw id a gamepad keeps buttons for, so it is data here and never a button.
// The windowing library presents such a pad in the default layout, so the
// gamepad manager gives it the XInput mapping (its detected model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct OUYAID {
    static constexpr int O = 6;
    static constexpr int U = 8;
    static constexpr int Y = 9;
    static constexpr int A = 7;
    static constexpr int LB = 15;
    static constexpr int RB = 16;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int RIGHT_STICK_CLICK = 14;
    static constexpr int HOME = 0x1000012;
    static constexpr int LEFT_TRIGGER = 4;
    static constexpr int RIGHT_TRIGGER = 5;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_UP = 17;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 23, .down = 24, .left = 25, .right = 26}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 27, .down = 28, .left = 29, .right = 30}};
};

class OUYAMapping : public FlxGamepadMapping {
public:
    explicit OUYAMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
