#pragma once
// A gamepad's analog reads as property reads: stick, trigger and pointer
// values (analog.value), tilt (motion) and the pointer (pointer). Each read
// is computed on the pad at the moment of the read; motion and pointer read
// 0 on a model that does not report them.
#include "engine/input/gamepad/lists/FlxGamepadAnalogStateList.h"

namespace flx {

class FlxGamepad;

class FlxGamepadAnalogValueList {
public:
    explicit FlxGamepadAnalogValueList(FlxGamepad& gamepad_) : gamepad(&gamepad_) {}
    FlxGamepadAnalogValueList(const FlxGamepadAnalogValueList&) = delete;
    FlxGamepadAnalogValueList& operator=(const FlxGamepadAnalogValueList&) = delete;

    FlxGamepad* gamepad;

    // The stick the id names, through the pad's dead-zone mode (0 for none).
    double getXAxis(int logicalID) const;
    double getYAxis(int logicalID) const;
    // The axis behind the id, cut by the dead zone on its own.
    double getAxis(int logicalID) const;

    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_RIGHT_TRIGGER() const;
    double get_POINTER_X() const;
    double get_POINTER_Y() const;
};

class FlxGamepadAnalogList {
public:
    explicit FlxGamepadAnalogList(FlxGamepad& gamepad_);

    FlxGamepadAnalogValueList value;
    FlxGamepadAnalogStateList justMoved;
    FlxGamepadAnalogStateList justReleased;
};

class FlxGamepadMotionValueList {
public:
    explicit FlxGamepadMotionValueList(FlxGamepad& gamepad_) : gamepad(&gamepad_) {}
    FlxGamepadMotionValueList(const FlxGamepadMotionValueList&) = delete;
    FlxGamepadMotionValueList& operator=(const FlxGamepadMotionValueList&) = delete;

    FlxGamepad* gamepad;

    bool get_isSupported() const;
    double getAxis(int logicalID) const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;
};

class FlxGamepadPointerValueList {
public:
    explicit FlxGamepadPointerValueList(FlxGamepad& gamepad_) : gamepad(&gamepad_) {}
    FlxGamepadPointerValueList(const FlxGamepadPointerValueList&) = delete;
    FlxGamepadPointerValueList& operator=(const FlxGamepadPointerValueList&) = delete;

    FlxGamepad* gamepad;

    bool get_isSupported() const;
    double getAxis(int logicalID) const;
    double get_X() const;
    double get_Y() const;
};

}  // namespace flx
