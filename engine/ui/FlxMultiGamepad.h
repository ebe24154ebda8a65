#pragma once
// A gamepad button (by logical id) with combo and forbidden buttons, and
// one direction of a stick. The gamepad is held by reference: a pad that
// was removed reads as one without buttons (every check false), and its
// holder sees `connected` false.
#include <optional>
#include <string_view>

#include "engine/input/gamepad/FlxGamepad.h"
#include "engine/ui/FlxBaseMultiInput.h"
#include "engine/ui/XY.h"

namespace flx {

class FlxMultiGamepad : public FlxBaseMultiInput {
public:
    FlxMultiGamepad(FlxGamepad* gamepad_, int input_, Ids combos_ = std::nullopt, Ids forbiddens_ = std::nullopt)
        : FlxBaseMultiInput(input_, std::move(combos_), std::move(forbiddens_)), gamepad(gamepad_) {}

    // Null: every check is false.
    Ref<FlxGamepad> gamepad;

    void destroy() override;
    bool checkJustPressed() const override;
    bool checkJustReleased() const override;
    bool checkPressed() const override;
    bool checkCombos(bool value) const override;
    bool checkForbiddens(bool value) const override;

private:
    bool check(std::int32_t state) const;
};

// One direction of a stick: the stick's logical id (LEFT_ANALOG_STICK 19,
// RIGHT_ANALOG_STICK 20), its axis and whether the direction is the
// positive one (right, down).
struct StickInput {
    int id = 0;
    XY axis = XY::X;
    bool positive = false;
};

class FlxMultiGamepadAnalogStick : public FlxMultiGamepad {
public:
    FlxMultiGamepadAnalogStick(FlxGamepad* gamepad_, const StickInput& stick, Ids combos_ = std::nullopt,
                               Ids forbiddens_ = std::nullopt)
        : FlxMultiGamepad(gamepad_, stick.id, std::move(combos_), std::move(forbiddens_)), sInput(stick) {}

    std::optional<StickInput> sInput;

    // "left_analog_stick_x_minus" ... "right_analog_stick_y_plus", exact
    // case; nullopt for any other name.
    static std::optional<StickInput> getStickInput(std::string_view name);

    void destroy() override;
    // Beyond the dead zone (strictly) in the record's direction.
    bool checkPressed() const override;
    // The stick just left its dead zone on this axis, in this direction.
    bool checkJustPressed() const override;
    // The stick just came back on this axis, whichever direction it left.
    bool checkJustReleased() const override;

private:
    struct Axis {
        const FlxGamepadAnalogStick* stick = nullptr;
        int rawID = -1;
        double value = 0;
    };
    std::optional<Axis> readAxis() const;
    bool beyondDeadZone(double value) const;
};

}  // namespace flx
