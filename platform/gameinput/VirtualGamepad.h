#pragma once
// A game controller made in software through the windowing library: the
// test and script stand-in for a real pad. Once attached it is a joystick
// like any other, so it takes the whole road a real controller takes: the
// library's mapping, GameControllers' device, the event pump's reports and
// the gamepad manager. Values set here reach the device at the next event
// pump, as a real pad's do.
//
// With `mapped` (the default) the library maps it itself, from its button
// and axis counts, in this order: a, b, x, y, back, guide, start, leftstick,
// rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright
// (buttons 0..14), leftx, lefty, rightx, righty, lefttrigger, righttrigger
// (axes 0..5). A pad with fewer buttons or axes gets a mapping of the first
// ones only. Without `mapped` it is a plain joystick with no mapping, which
// is no game-input device.
//
// Main thread only. The pad keeps the library's joystick subsystem running
// while it is attached, so it may outlive the window.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class VirtualGamepad {
public:
    struct Desc {
        std::string name = "Torv Virtual Pad";
        int axes = 6;
        int buttons = 15;
        bool mapped = true;
    };
    // Button indexes of the library's mapping for such a pad.
    enum Button {
        A = 0, B = 1, X = 2, Y = 3, BACK = 4, GUIDE = 5, START = 6, LEFT_STICK = 7, RIGHT_STICK = 8,
        LEFT_SHOULDER = 9, RIGHT_SHOULDER = 10, DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14,
    };
    enum Axis { LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5 };

    VirtualGamepad() = default;
    ~VirtualGamepad() { detach(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Plugs the pad in, with its triggers at rest. When the controllers run
    // (a window is open) the device list takes it at once, so a pad attached
    // before the game object is made is counted by the gamepad manager's
    // construction; the library's own report follows at the next pump. A
    // pad already attached is pulled out first. False, with the reason in
    // error(), when the library refuses.
    bool attach(const Desc& desc);
    bool attach() { return attach(Desc{}); }
    // Pulls the pad out; the device list hears of it at the next pump.
    void detach();
    bool attached() const { return _joystick != nullptr; }
    const std::string& error() const { return _error; }

    // False for an index the pad does not have, or without a pad.
    bool setButton(int button, bool down);
    // A raw joystick value, -32768..32767 (a trigger rests at -32768).
    bool setAxis(int axis, std::int16_t value);

    // The button of a script name (A, B, X, Y, START, BACK, DPAD_UP,
    // DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT; any case); -1 for another name.
    static int buttonFromName(std::string_view name);

private:
    void* _joystick = nullptr;  // the library's joystick, opened by the pad
    std::int32_t _instance = -1;
    std::string _error;
};

}  // namespace platform
