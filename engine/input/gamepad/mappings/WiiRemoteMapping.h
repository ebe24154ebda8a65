#pragma once
// A Wii Remote connected directly, alone or with a Nunchuk or a Classic
// Controller plugged in: the only mappings (with the Mayflash adapter's)
// whose tables follow the gamepad's attachment. The remote's own d-pad
// arrives as two axes, which the d-pad stick's digital emulation turns into
// the four d-pad buttons. The windowing library presents such a pad in the
// default layout, so the gamepad manager gives it the XInput mapping (its
// detected model stays).
#include "engine/input/gamepad/mappings/FlxGamepadMapping.h"

namespace flx {

struct WiiRemoteID {
    static constexpr int REMOTE_ONE = 9;
    static constexpr int REMOTE_TWO = 10;
    static constexpr int REMOTE_A = 11;
    static constexpr int REMOTE_B = 12;
    static constexpr int REMOTE_PLUS = 13;
    static constexpr int REMOTE_MINUS = 14;
    static constexpr int REMOTE_HOME = 15;
    static constexpr int REMOTE_DPAD_UP = 22;
    static constexpr int REMOTE_DPAD_DOWN = 23;
    static constexpr int REMOTE_DPAD_LEFT = 24;
    static constexpr int REMOTE_DPAD_RIGHT = 25;
    static constexpr int REMOTE_TILT_PITCH = 2;
    static constexpr int REMOTE_TILT_ROLL = 3;
    static constexpr int REMOTE_NULL_AXIS = 4;

    static constexpr int NUNCHUK_ONE = 13;
    static constexpr int NUNCHUK_TWO = 14;
    static constexpr int NUNCHUK_A = 9;
    static constexpr int NUNCHUK_B = 10;
    static constexpr int NUNCHUK_C = 11;
    static constexpr int NUNCHUK_Z = 12;
    static constexpr int NUNCHUK_PLUS = 15;
    static constexpr int NUNCHUK_MINUS = 16;
    static constexpr int NUNCHUK_HOME = 17;
    static constexpr int NUNCHUK_DPAD_UP = 5;
    static constexpr int NUNCHUK_DPAD_DOWN = 6;
    static constexpr int NUNCHUK_DPAD_LEFT = 7;
    static constexpr int NUNCHUK_DPAD_RIGHT = 8;
    static constexpr int NUNCHUK_TILT_PITCH = 3;
    static constexpr int NUNCHUK_TILT_ROLL = 2;
    static constexpr int NUNCHUK_NULL_AXIS = 4;

    static constexpr int CLASSIC_ONE = 20;
    static constexpr int CLASSIC_TWO = 21;
    static constexpr int CLASSIC_A = 9;
    static constexpr int CLASSIC_B = 10;
    static constexpr int CLASSIC_X = 12;
    static constexpr int CLASSIC_Y = 11;
    static constexpr int CLASSIC_L = 13;
    static constexpr int CLASSIC_R = 14;
    static constexpr int CLASSIC_ZL = 15;
    static constexpr int CLASSIC_ZR = 16;
    static constexpr int CLASSIC_START = 17;
    static constexpr int CLASSIC_SELECT = 18;
    static constexpr int CLASSIC_HOME = 19;
    static constexpr int CLASSIC_DPAD_UP = 5;
    static constexpr int CLASSIC_DPAD_DOWN = 6;
    static constexpr int CLASSIC_DPAD_LEFT = 7;
    static constexpr int CLASSIC_DPAD_RIGHT = 8;

    static constexpr int LEFT_TRIGGER_FAKE = 4;
    static constexpr int RIGHT_TRIGGER_FAKE = 5;
    static constexpr int REMOTE_DPAD_X = 26;
    static constexpr int REMOTE_DPAD_Y = 27;

    static constexpr FlxGamepadAnalogStick REMOTE_DPAD{
        0, 1,
        {.up = REMOTE_DPAD_UP, .down = REMOTE_DPAD_DOWN, .left = REMOTE_DPAD_LEFT, .right = REMOTE_DPAD_RIGHT,
         .threshold = 0.5, .mode = FlxAnalogToDigitalMode::ONLY_DIGITAL}};
    static constexpr FlxGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 28, .down = 29, .left = 30, .right = 31}};
    static constexpr FlxGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 32, .down = 33, .left = 34, .right = 35}};
};

class WiiRemoteMapping : public FlxGamepadMapping {
public:
    explicit WiiRemoteMapping(std::optional<FlxGamepadAttachment> attachment = std::nullopt) { setUp(attachment); }

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int logicalID) const override;
    bool isAxisFlipped(int rawAxis) const override;
    bool isAxisForMotion(int rawAxis) const override;
    FlxGamepadAttachment set_attachment(FlxGamepadAttachment attachment) override;
    const char* getInputLabel(int logicalID) const override;

    // One table per attachment.
    int getIDDefault(int rawID) const;
    int getIDNunchuk(int rawID) const;
    int getIDClassicController(int rawID) const;
    int getRawDefault(int logicalID) const;
    int getRawNunchuk(int logicalID) const;
    int getRawClassicController(int logicalID) const;

    // BACK "minus", START "plus" and GUIDE "home" under every attachment,
    // else the attachment's own label; null where it has none. The Mayflash
    // adapter labels with these too.
    static const char* getWiiInputLabel(int logicalID, FlxGamepadAttachment attachment);
    static const char* getLabelDefault(int logicalID);
    static const char* getLabelNunchuk(int logicalID);
    static const char* getLabelClassicController(int logicalID);
};

}  // namespace flx
