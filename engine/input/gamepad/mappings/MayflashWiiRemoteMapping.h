#pragma once
// A Wii Remote connected through a Mayflash Wii Remote adapter for the PC,
// alone or with a Nunchuk or a Classic Controller: its tables follow the
// gamepad's attachment like the direct remote's, over the adapter's own raw
// ids, and it labels with the direct remote's labels. The adapter reports a
// pointer instead of tilt. The windowing library presents such a pad in the
// default layout, so the gamepad manager gives it the XInput mapping (its
// detected model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct MayflashWiiRemoteID {
    static constexpr int REMOTE_ONE = 8;
    static constexpr int REMOTE_TWO = 9;
    static constexpr int REMOTE_A = 10;
    static constexpr int REMOTE_B = 11;
    static constexpr int REMOTE_PLUS = 13;
    static constexpr int REMOTE_MINUS = 12;
    static constexpr int REMOTE_HOME = 19;
    static constexpr int REMOTE_DPAD_UP = 22;
    static constexpr int REMOTE_DPAD_DOWN = 23;
    static constexpr int REMOTE_DPAD_LEFT = 24;
    static constexpr int REMOTE_DPAD_RIGHT = 25;

    static constexpr int NUNCHUK_ONE = 8;
    static constexpr int NUNCHUK_TWO = 9;
    static constexpr int NUNCHUK_A = 10;
    static constexpr int NUNCHUK_B = 11;
    static constexpr int NUNCHUK_C = 15;
    static constexpr int NUNCHUK_Z = 14;
    static constexpr int NUNCHUK_PLUS = 13;
    static constexpr int NUNCHUK_MINUS = 12;
    static constexpr int NUNCHUK_HOME = 19;
    static constexpr int NUNCHUK_DPAD_UP = 4;
    static constexpr int NUNCHUK_DPAD_DOWN = 5;
    static constexpr int NUNCHUK_DPAD_LEFT = 6;
    static constexpr int NUNCHUK_DPAD_RIGHT = 7;
    static constexpr int NUNCHUK_POINTER_X = 2;
    static constexpr int NUNCHUK_POINTER_Y = 3;

    // The adapter does not report the Classic Controller's 1 and 2.
    static constexpr int CLASSIC_ONE = -1;
    static constexpr int CLASSIC_TWO = -1;
    static constexpr int CLASSIC_A = 11;
    static constexpr int CLASSIC_B = 10;
    static constexpr int CLASSIC_X = 9;
    static constexpr int CLASSIC_Y = 8;
    static constexpr int CLASSIC_L = 12;
    static constexpr int CLASSIC_R = 13;
    static constexpr int CLASSIC_ZL = 14;
    static constexpr int CLASSIC_ZR = 15;
    static constexpr int CLASSIC_START = 17;
    static constexpr int CLASSIC_SELECT = 16;
    static constexpr int CLASSIC_HOME = 19;
    static constexpr int CLASSIC_DPAD_UP = 4;
    static constexpr int CLASSIC_DPAD_DOWN = 5;
    static constexpr int CLASSIC_DPAD_LEFT = 6;
    static constexpr int CLASSIC_DPAD_RIGHT = 7;

    static constexpr int LEFT_TRIGGER_FAKE = 4;
    static constexpr int RIGHT_TRIGGER_FAKE = 5;

    static constexpr FlxGamepadAnalogStick REMOTE_DPAD{
        0, 1,
        {.up = REMOTE_DPAD_UP, .down = REMOTE_DPAD_DOWN, .left = REMOTE_DPAD_LEFT, .right = REMOTE_DPAD_RIGHT,
         .threshold = 0.5, .mode = FlxAnalogToDigitalMode::ONLY_DIGITAL}};
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 26, .down = 27, .left = 28, .right = 29}};
    // Direction ids of its own, after every other raw id of the adapter.
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 30, .down = 31, .left = 32, .right = 33}};
};

class MayflashWiiRemoteMapping : public FlxGamepadMapping {
public:
    explicit MayflashWiiRemoteMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) {
        setUp(attachment);
    }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    FlxGamepadAttachment set_attachment(FlxGamepadAttachment attachment) override;
    const char* getInputLabel(int logicalID) const override;

    int getIDDefault(int rawID) const;
    int getIDNunchuk(int rawID) const;
    int getIDClassicController(int rawID) const;
    int getRawDefault(int logicalID) const;
    int getRawNunchuk(int logicalID) const;
    int getRawClassicController(int logicalID) const;
};

}  // namespace flx
