#pragma once
// A question about a gamepad's buttons in one input state, asked as a
// property read (pad.justPressed.get_A()). The lists are members of their
// gamepad and keep no state: every read goes to the pad's buttons and
// mapping at the moment of the read, so they follow a change of model or
// attachment and answer false on a destroyed pad.
#include <cstdint>

namespace flx {

class FlxGamepad;

class FlxBaseGamepadList {
public:
    FlxBaseGamepadList(std::int32_t status_, FlxGamepad& gamepad_) : status(status_), gamepad(&gamepad_) {}
    FlxBaseGamepadList(const FlxBaseGamepadList&) = delete;
    FlxBaseGamepadList& operator=(const FlxBaseGamepadList&) = delete;

    // The FlxInputState tested.
    std::int32_t status;
    FlxGamepad* gamepad;

    // ANY: some button has the state; NONE: no button has it; any other
    // logical id: the state of the button behind it (false without one).
    bool check(int logicalID) const;
    bool checkRaw(int rawID) const;
    // Over the buttons the pad has made so far: some / every / none passes
    // (ALL is true for a pad without buttons).
    bool get_ANY() const;
    bool get_ALL() const;
    bool get_NONE() const;

protected:
    // The button behind the logical id, without ANY or NONE handling.
    bool test(int logicalID) const;
};

}  // namespace flx
