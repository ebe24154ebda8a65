#pragma once
// Logical gamepad inputs, the same whatever the model: plain ints, so any
// integer may be held; the per-model mappings turn them into raw ids.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace flx {

struct FlxGamepadInputID {
    // Any input has the state (queries only).
    static constexpr int ANY = -2;
    // No input; also the answer for an unknown name.
    static constexpr int NONE = -1;

    static constexpr int A = 0;
    static constexpr int B = 1;
    static constexpr int X = 2;
    static constexpr int Y = 3;
    static constexpr int LEFT_SHOULDER = 4;
    static constexpr int RIGHT_SHOULDER = 5;
    static constexpr int BACK = 6;
    static constexpr int START = 7;
    static constexpr int LEFT_STICK_CLICK = 8;
    static constexpr int RIGHT_STICK_CLICK = 9;
    static constexpr int GUIDE = 10;
    static constexpr int DPAD_UP = 11;
    static constexpr int DPAD_DOWN = 12;
    static constexpr int DPAD_LEFT = 13;
    static constexpr int DPAD_RIGHT = 14;
    static constexpr int LEFT_TRIGGER_BUTTON = 15;
    static constexpr int RIGHT_TRIGGER_BUTTON = 16;
    static constexpr int LEFT_TRIGGER = 17;
    static constexpr int RIGHT_TRIGGER = 18;
    static constexpr int LEFT_ANALOG_STICK = 19;
    static constexpr int RIGHT_ANALOG_STICK = 20;
    static constexpr int DPAD = 21;
    // 22 to 25 name nothing.
    static constexpr int TILT_PITCH = 26;
    static constexpr int TILT_ROLL = 27;
    static constexpr int POINTER_X = 28;
    static constexpr int POINTER_Y = 29;
    static constexpr int EXTRA_0 = 30;
    static constexpr int EXTRA_1 = 31;
    static constexpr int EXTRA_2 = 32;
    static constexpr int EXTRA_3 = 33;
    // Stick directions as buttons: up, right, down, left for each stick.
    static constexpr int LEFT_STICK_DIGITAL_UP = 34;
    static constexpr int LEFT_STICK_DIGITAL_RIGHT = 35;
    static constexpr int LEFT_STICK_DIGITAL_DOWN = 36;
    static constexpr int LEFT_STICK_DIGITAL_LEFT = 37;
    static constexpr int RIGHT_STICK_DIGITAL_UP = 38;
    static constexpr int RIGHT_STICK_DIGITAL_RIGHT = 39;
    static constexpr int RIGHT_STICK_DIGITAL_DOWN = 40;
    static constexpr int RIGHT_STICK_DIGITAL_LEFT = 41;

    struct Entry {
        std::string_view name;
        int id;
    };
    // The named ids in declared order, ANY first; NONE is left out.
    static const std::array<Entry, 39> entries;

    static const std::unordered_map<std::string, int>& fromStringMap();
    static const std::unordered_map<int, std::string>& toStringMap();

    // Case-insensitive; NONE for a name not in the table.
    static int fromString(std::string_view name);
    // Null for NONE and for any integer that names nothing.
    static const char* toString(int id);
};

}  // namespace flx
