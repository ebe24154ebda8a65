#pragma once
// The Nintendo Switch Pro Controller, and a pair of Joy-Cons used as one
// controller. Nintendo prints A and B (and X and Y) the other way round, so
// logical A, the south button, is the one printed B.
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct SwitchProID {
    static constexpr int ZL = 4;
    static constexpr int ZR = 5;
    static constexpr int B = 6;
    static constexpr int A = 7;
    static constexpr int Y = 8;
    static constexpr int X = 9;
    static constexpr int MINUS = 10;
    static constexpr int HOME = 11;
    static constexpr int PLUS = 12;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int RIGHT_STICK_CLICK = 14;
    static constexpr int L = 15;
    static constexpr int R = 16;
    static constexpr int DPAD_UP = 17;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
    static constexpr int CAPTURE = 21;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 26, .down = 27, .left = 28, .right = 29}};
};

// Motion is flagged as supported, yet no tilt axis is mapped.
class SwitchProMapping : public FlxGamepadMapping {
public:
    explicit SwitchProMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
