#pragma once
// A left Joy-Con held sideways on its own: its four direction buttons are
// the face buttons, its one stick is the left stick. The windowing library
// presents such a pad in the default layout, so the gamepad manager gives it
// the XInput mapping (its detected model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct SwitchJoyconLeftID {
    static constexpr int ZL = 4;
    static constexpr int DOWN = 6;
    static constexpr int RIGHT = 7;
    static constexpr int LEFT = 8;
    static constexpr int UP = 9;
    static constexpr int L = 10;
    static constexpr int MINUS = 12;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int SL = 15;
    static constexpr int SR = 16;
    // Named by no logical input.
    static constexpr int CAPTURE = 21;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
};

class SwitchJoyconLeftMapping : public FlxGamepadMapping {
public:
    explicit SwitchJoyconLeftMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) {
        setUp(attachment);
    }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
