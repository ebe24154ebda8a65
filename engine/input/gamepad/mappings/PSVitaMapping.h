/*
 * Declares the raw ids of the PS Vita and the mapping that translates them to and from logical
 * inputs.
 */
#pragma once
// The PS Vita. No device name yields this model; game code may set it.
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

// Buttons take 6 to 20, with 11, 13 and 14 unused.
struct PSVitaID {
    static constexpr int X = 6;
    static constexpr int CIRCLE = 7;
    static constexpr int SQUARE = 8;
    static constexpr int TRIANGLE = 9;
    static constexpr int SELECT = 10;
    static constexpr int START = 12;
    static constexpr int L = 15;
    static constexpr int R = 16;
    static constexpr int DPAD_UP = 17;
    static constexpr int DPAD_DOWN = 18;
    static constexpr int DPAD_LEFT = 19;
    static constexpr int DPAD_RIGHT = 20;
    // Axes 0 and 1, then direction ids that start at 21, right after DPAD_RIGHT, so that no
    // direction shares a number with a button.
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 25, .down = 26, .left = 27, .right = 28}};
};

// Both y axes run the wrong way.
class PSVitaMapping : public FlxGamepadMapping {
public:
    explicit PSVitaMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    // Tied to the y axes of the two sticks above, so a change to their axis numbers changes the
    // answer here too.
    bool isAxisFlipped(int rawAxis) const override;
    const char* getInputLabel(int logicalID) const override;
};

}  // namespace flx
