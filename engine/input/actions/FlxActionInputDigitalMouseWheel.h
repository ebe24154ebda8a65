#pragma once
// One direction of the mouse wheel as a button: down on every evaluation
// that sees a wheel delta of that sign in FlxG::mouse (a delta lasts one
// update step). Its own FlxInput advances only when the owning action
// evaluates, so its just-states are relative to the previous evaluation of
// the action, not to the previous frame.
#include <cstdint>

#include "engine/input/FlxInput.h"
#include "engine/input/actions/FlxActionInputDigital.h"

namespace flx {

class FlxActionInputDigitalMouseWheel : public FlxActionInputDigital {
public:
    // positive: the wheel turned away from the user (delta > 0).
    FlxActionInputDigitalMouseWheel(bool positive, std::int32_t trigger_);

    // Starts released; id 0.
    FlxInput input{0};
    // +1 or -1.
    std::int32_t sign;

    // Released while there is no mouse.
    void update() override;
    bool check(FlxAction& action) override;
};

}  // namespace flx
