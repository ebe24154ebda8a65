#pragma once
// One analog stick of a gamepad model: its two raw axes, the raw ids under
// which the gamepad reports the stick's four emulated digital directions,
// the threshold at which an axis counts as a direction, and whether
// directions are emulated at all. The per-model raw-id classes hold these as
// constants for the whole run; mappings point at them and never change them.
#include <optional>
#include <string>

#include "engine/input/gamepad/FlxAnalogToDigitalMode.h"

namespace flx {

// The optional part of a stick record; an absent field keeps the default.
struct FlxGamepadAnalogStickSettings {
    std::optional<int> up = std::nullopt;
    std::optional<int> down = std::nullopt;
    std::optional<int> left = std::nullopt;
    std::optional<int> right = std::nullopt;
    std::optional<double> threshold = std::nullopt;
    std::optional<FlxAnalogToDigitalMode> mode = std::nullopt;
};

class FlxGamepadAnalogStick {
public:
    constexpr FlxGamepadAnalogStick(int x_, int y_, const FlxGamepadAnalogStickSettings& s = {})
        : x(x_),
          y(y_),
          rawUp(s.up.value_or(-1)),
          rawDown(s.down.value_or(-1)),
          rawLeft(s.left.value_or(-1)),
          rawRight(s.right.value_or(-1)),
          digitalThreshold(s.threshold.value_or(0.5)),
          mode(s.mode.value_or(FlxAnalogToDigitalMode::BOTH)) {}

    // Raw axis ids; positive y counts as down.
    const int x;
    const int y;
    // Raw ids of the direction buttons; -1 for none.
    int rawUp;
    int rawDown;
    int rawLeft;
    int rawRight;
    // An axis value beyond it, in a direction's sense, is that direction.
    double digitalThreshold;
    // BOTH and ONLY_DIGITAL emulate the directions; no analog read looks at it.
    FlxAnalogToDigitalMode mode;

    bool hasAxis(int raw) const { return raw == x || raw == y; }

    // "(x: 0 | y: 1 | rawUp: 21 | ... | mode: BOTH)"
    std::string toString() const;
};

const char* toString(FlxAnalogToDigitalMode mode);

}  // namespace flx
