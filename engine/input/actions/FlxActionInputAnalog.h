#pragma once
// Base of the analog action inputs: feeds an x / y pair into the analog
// action being checked and decides, like a digital input, whether its
// trigger holds. Each axis counts as down ("moved") while its value is not
// 0, so the four trigger states read as just moved, moved, stopped and just
// stopped (FlxAnalogState). `axis` says which axes the trigger looks at
// (FlxAnalogAxis).
//
// xMoved and yMoved advance only through updateValues, which runs when the
// owning action evaluates, so the just-states are relative to the previous
// evaluation of the action, not to the previous frame.
#include <cstdint>

#include "engine/input/FlxInput.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/actions/FlxActionInput.h"

namespace flx {

// The trigger states as analog inputs read them.
namespace FlxAnalogState {
inline constexpr std::int32_t JUST_STOPPED = FlxInputState::JUST_RELEASED;
inline constexpr std::int32_t STOPPED = FlxInputState::RELEASED;
inline constexpr std::int32_t MOVED = FlxInputState::PRESSED;
inline constexpr std::int32_t JUST_MOVED = FlxInputState::JUST_PRESSED;
}  // namespace FlxAnalogState

// Which axes the trigger looks at.
namespace FlxAnalogAxis {
inline constexpr std::int32_t X = 0;
inline constexpr std::int32_t Y = 1;
inline constexpr std::int32_t BOTH = 2;
inline constexpr std::int32_t EITHER = 3;
}  // namespace FlxAnalogAxis

class FlxActionInputAnalog : public FlxActionInput {
public:
    // checkAxis's axis argument: true selects x, false y.
    static constexpr bool A_X = true;
    static constexpr bool A_Y = false;

    FlxActionInputAnalog(FlxInputDevice device_, std::int32_t inputID_, std::int32_t trigger_,
                         std::int32_t axis_ = FlxAnalogAxis::EITHER,
                         std::int32_t deviceID_ = FlxInputDeviceID::FIRST_ACTIVE);

    std::int32_t axis;
    // The last values given to updateValues.
    double x = 0;
    double y = 0;
    // Down while x (y) is not 0; NaN counts as not 0.
    FlxInput xMoved{0};
    FlxInput yMoved{1};

    // Presses or releases each axis by its value, then stores the values.
    virtual void updateValues(double newX, double newY);
    bool checkAxis(bool axisX, std::int32_t state) const;
    // The trigger decision; when it holds, the action's absent x and y are
    // filled with this input's.
    bool check(FlxAction& action) override;

private:
    bool triggered() const;
};

}  // namespace flx
