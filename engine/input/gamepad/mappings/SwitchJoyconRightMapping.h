#pragma once
// A right Joy-Con held sideways on its own; its one stick is read as the
// left stick. The windowing library presents such a pad in the default
// layout, so the gamepad manager gives it the XInput mapping (its detected
// model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct SwitchJoyconRightID {
    static constexpr int ZR = 5;
    static constexpr int A = 6;
    static constexpr int X = 7;
    static constexpr int B = 8;
    static constexpr int Y = 9;
    static constexpr int R = 10;
    static constexpr int HOME = 11;
    static constexpr int PLUS = 12;
    static constexpr int LEFT_STICK_CLICK = 13;
    static constexpr int SL = 15;
    static constexpr int SR = 16;
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
};

class SwitchJoyconRightMapping : public FlxGamepadMapping {
public:
    explicit SwitchJoyconRightMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) {
        setUp(attachment);
    }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
