/*
 * Answers the pressed, just pressed and just released checks for a gamepad button or one direction
 * of a stick. For a button, check() maps the logical id to the pad's raw index and asks that
 * button. For a stick, readAxis() finds the axis and its value, the dead zone decides whether it
 * counts as pressed, and the pad's justMoved and justReleased records report the changes. The
 * mapping is consulted again at each check, so a replaced mapping takes effect at the next one.
 */
#include "engine/ui/FlxMultiGamepad.h"

#include <span>

#include "engine/input/FlxInputState.h"
#include "engine/input/gamepad/FlxGamepadButton.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"

namespace flx {

void FlxMultiGamepad::destroy() {
    FlxBaseMultiInput::destroy();
    gamepad = nullptr;
}

bool FlxMultiGamepad::check(std::int32_t state) const {
    if (!gamepad) return false;
    if (input == FlxGamepadInputID::ANY) return gamepad->anyButton(state);
    // The plain negation of ANY: with JUST_PRESSED it holds whenever no button was just pressed,
    // not only at a change.
    if (input == FlxGamepadInputID::NONE) return !gamepad->anyButton(state);
    if (!gamepad->mapping) return false;
    const int raw = gamepad->mapping->getRawID(input);
    // An index outside 0 to kMaxButtons - 1 reads as a button that is not in the state, and
    // buttonAt is not asked.
    if (raw < 0 || raw >= FlxGamepad::kMaxButtons) return false;
    FlxGamepadButton* button = gamepad->buttonAt(raw);
    return button && button->hasState(state);
}

bool FlxMultiGamepad::checkJustPressed() const { return check(FlxInputState::JUST_PRESSED); }
bool FlxMultiGamepad::checkJustReleased() const { return check(FlxInputState::JUST_RELEASED); }
bool FlxMultiGamepad::checkPressed() const { return check(FlxInputState::PRESSED); }

bool FlxMultiGamepad::checkCombos(bool value) const {
    // A missing list answers false for either value; passCombosAndForbiddens avoids this by
    // skipping absent lists.
    if (!gamepad || !combos) return false;
    return gamepad->checkButtonArrayState(std::span<const int>(*combos), FlxInputState::PRESSED) == value;
}

bool FlxMultiGamepad::checkForbiddens(bool value) const {
    if (!gamepad || !forbiddens) return false;
    return gamepad->checkButtonArrayState(std::span<const int>(*forbiddens), FlxInputState::PRESSED) == value;
}

// ---- stick directions ----------------------------------------------------------

std::optional<StickInput> FlxMultiGamepadAnalogStick::getStickInput(std::string_view name) {
    struct Row {
        std::string_view name;
        StickInput input;
    };
    static constexpr int L = FlxGamepadInputID::LEFT_ANALOG_STICK;
    static constexpr int R = FlxGamepadInputID::RIGHT_ANALOG_STICK;
    static constexpr Row kRows[] = {
        {"left_analog_stick_x_minus", {L, XY::X, false}},  {"left_analog_stick_x_plus", {L, XY::X, true}},
        {"left_analog_stick_y_minus", {L, XY::Y, false}},  {"left_analog_stick_y_plus", {L, XY::Y, true}},
        {"right_analog_stick_x_minus", {R, XY::X, false}}, {"right_analog_stick_x_plus", {R, XY::X, true}},
        {"right_analog_stick_y_minus", {R, XY::Y, false}}, {"right_analog_stick_y_plus", {R, XY::Y, true}},
    };
    for (const Row& r : kRows)
        if (r.name == name) return r.input;
    return std::nullopt;
}

void FlxMultiGamepadAnalogStick::destroy() {
    FlxMultiGamepad::destroy();
    sInput.reset();
}

std::optional<FlxMultiGamepadAnalogStick::Axis> FlxMultiGamepadAnalogStick::readAxis() const {
    if (!gamepad || !sInput || !gamepad->mapping) return std::nullopt;
    const int id = sInput->id;
    if (id != FlxGamepadInputID::LEFT_ANALOG_STICK && id != FlxGamepadInputID::RIGHT_ANALOG_STICK)
        return std::nullopt;
    Axis a;
    a.stick = gamepad->mapping->getAnalogStick(id);
    const bool onX = sInput->axis == XY::X;
    // When the mapping has no such stick, rawID stays -1; the two "just" checks therefore stop on
    // a null stick before passing it to checkRaw.
    if (a.stick) a.rawID = onX ? a.stick->x : a.stick->y;
    a.value = onX ? gamepad->getAnalogXAxisValue(a.stick) : gamepad->getAnalogYAxisValue(a.stick);
    return a;
}

bool FlxMultiGamepadAnalogStick::beyondDeadZone(double value) const {
    const double dz = gamepad->get_deadZone();
    // With a dead zone of 0.2, a positive direction needs more than 0.2 and a negative one less
    // than -0.2; exactly 0.2 is not enough. Call it only after readAxis() gave an axis, which
    // guarantees that sInput is set.
    return sInput->positive ? value > dz : value < -dz;
}

bool FlxMultiGamepadAnalogStick::checkPressed() const {
    const std::optional<Axis> a = readAxis();
    return a && beyondDeadZone(a->value);
}

bool FlxMultiGamepadAnalogStick::checkJustPressed() const {
    const std::optional<Axis> a = readAxis();
    if (!a || !a->stick) return false;
    // This record is looked up by axis alone, so the plus and minus bindings both pass here; the
    // sign of the value then picks one.
    if (!gamepad->analog.justMoved.checkRaw(a->rawID, gamepad->analog.justMoved.status)) return false;
    return beyondDeadZone(a->value);
}

bool FlxMultiGamepadAnalogStick::checkJustReleased() const {
    const std::optional<Axis> a = readAxis();
    if (!a || !a->stick) return false;
    // No direction test here: a stick let go from the right also reports a release to the left
    // binding of the same axis.
    return gamepad->analog.justReleased.checkRaw(a->rawID, gamepad->analog.justReleased.status);
}

}  // namespace flx
