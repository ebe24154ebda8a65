#pragma once
// One binding of the focus cursor: a key, a gamepad button or one direction
// of a stick, qualified by combo ids (at least one must be held) and
// forbidden ids (none may be held). Shift+Tab and Tab without Shift are two
// such inputs. The base answers false to every check; FlxMultiKey reads the
// keyboard, FlxMultiGamepad and FlxMultiGamepadAnalogStick a gamepad.
//
// Main thread only; the checks read the input managers' current state.
#include <optional>
#include <vector>

#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxBaseMultiInput : public RefCounted, public IFlxDestroyable {
public:
    using Ids = std::optional<std::vector<int>>;

    explicit FlxBaseMultiInput(int input_, Ids combos_ = std::nullopt, Ids forbiddens_ = std::nullopt)
        : input(input_), combos(std::move(combos_)), forbiddens(std::move(forbiddens_)) {}

    // A key code or a logical gamepad id; -2 any, -1 none.
    int input;
    Ids combos;
    Ids forbiddens;

    void destroy() override;
    virtual bool checkJustPressed() const { return false; }
    virtual bool checkJustReleased() const { return false; }
    virtual bool checkPressed() const { return false; }
    // Whether "some id of the list is held" equals value.
    virtual bool checkCombos(bool) const { return false; }
    virtual bool checkForbiddens(bool) const { return false; }

    bool justPressed() const { return checkJustPressed() && passCombosAndForbiddens(); }
    bool pressed() const { return checkPressed() && passCombosAndForbiddens(); }
    // The combos are not consulted: letting go of the key ends the input
    // whatever the modifiers do meanwhile.
    bool justReleased() const { return checkJustReleased() && (!forbiddens || checkForbiddens(false)); }
    bool passCombosAndForbiddens(bool combosValue = true, bool forbiddensValue = false) const;

    // A containment test, not a symmetric one: every combo and forbidden id
    // of this input occurs in the other's. The class and `input` must match;
    // gamepads and stick directions are not compared.
    bool equals(const FlxBaseMultiInput* other) const;
};

}  // namespace flx
