#include "engine/input/actions/FlxActionInputAnalog.h"

#include "engine/input/actions/FlxAction.h"

namespace flx {

namespace {
bool isUp(std::int32_t s) { return s == FlxInputState::RELEASED || s == FlxInputState::JUST_RELEASED; }
}  // namespace

FlxActionInputAnalog::FlxActionInputAnalog(FlxInputDevice device_, std::int32_t inputID_, std::int32_t trigger_,
                                           std::int32_t axis_, std::int32_t deviceID_)
    : FlxActionInput(FlxInputType::ANALOG, device_, inputID_, trigger_, deviceID_), axis(axis_) {}

void FlxActionInputAnalog::updateValues(double newX, double newY) {
    // `!= 0` is true for NaN, so a NaN axis counts as moved.
    if (newX != 0)
        xMoved.press();
    else
        xMoved.release();
    if (newY != 0)
        yMoved.press();
    else
        yMoved.release();
    x = newX;
    y = newY;
}

bool FlxActionInputAnalog::checkAxis(bool axisX, std::int32_t state) const {
    return compareState(state, axisX ? xMoved.current : yMoved.current);
}

bool FlxActionInputAnalog::triggered() const {
    const std::int32_t X = xMoved.current;
    const std::int32_t Y = yMoved.current;
    switch (axis) {
        case FlxAnalogAxis::X: return compareState(trigger, X);
        case FlxAnalogAxis::Y: return compareState(trigger, Y);
        case FlxAnalogAxis::BOTH: return compareState(trigger, X) && compareState(trigger, Y);
        case FlxAnalogAxis::EITHER:
            switch (trigger) {
                case FlxInputState::PRESSED:
                    return compareState(FlxInputState::PRESSED, X) || compareState(FlxInputState::PRESSED, Y);
                case FlxInputState::RELEASED:
                    return compareState(FlxInputState::RELEASED, X) || compareState(FlxInputState::RELEASED, Y);
                // The stick as a whole has just moved (or just come to
                // rest): one axis just did while the other just did too or
                // is at rest. An axis already moving keeps the stick from
                // counting as just moved.
                case FlxInputState::JUST_PRESSED:
                    return (X == FlxInputState::JUST_PRESSED && (Y == FlxInputState::JUST_PRESSED || isUp(Y))) ||
                           (isUp(X) && Y == FlxInputState::JUST_PRESSED);
                case FlxInputState::JUST_RELEASED:
                    return (X == FlxInputState::JUST_RELEASED && isUp(Y)) ||
                           (isUp(X) && Y == FlxInputState::JUST_RELEASED);
                default: return false;
            }
        default: return false;
    }
}

bool FlxActionInputAnalog::check(FlxAction& action) {
    if (!triggered()) return false;
    if (!action._x) action._x = x;
    if (!action._y) action._y = y;
    return true;
}

}  // namespace flx
