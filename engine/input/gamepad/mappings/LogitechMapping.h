#pragma once
// Logitech gamepads with numbered buttons. The table keeps the logo button
// at raw id -5 as data (it is never a button). Buttons ONE..FOUR share raw
// ids 0..3 with the stick axes, so on this layout moving a stick would press
// face buttons; the windowing library presents such a pad in the default
// layout instead, and the gamepad manager gives it the XInput mapping (its
// detected model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct LogitechID {
    static constexpr int ONE = 0;
    static constexpr int TWO = 1;
    static constexpr int THREE = 2;
    static constexpr int FOUR = 3;
    static constexpr int FIVE = 4;
    static constexpr int SIX = 5;
    static constexpr int SEVEN = 6;
    static constexpr int EIGHT = 7;
    static constexpr int NINE = 8;
    static constexpr int TEN = 9;
    static constexpr int LEFT_STICK_CLICK = 10;
    static constexpr int RIGHT_STICK_CLICK = 11;
    static constexpr int DPAD_UP = 16;
    static constexpr int DPAD_DOWN = 17;
    static constexpr int DPAD_LEFT = 18;
    static constexpr int DPAD_RIGHT = 19;
    static constexpr int LOGITECH = -5;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 24, .down = 25, .left = 26, .right = 27}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 28, .down = 29, .left = 30, .right = 31}};
};

class LogitechMapping : public FlxGamepadMapping {
public:
    explicit LogitechMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
