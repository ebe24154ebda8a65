#pragma once
// Any object with the four IFlxInput answers (an FlxInput, a mouse button, a
// touch, a button widget) bound with one trigger. The input reads the
// object's getters at each check and keeps no state of its own.
//
// The object belongs to its creator. When it is an engine object held by a
// Ref, the input holds one too, so a bound object destroyed elsewhere stays
// inert rather than freed until the input lets go; destroy() lets go. Any
// other object must outlive the binding.
#include <cstdint>

#include "engine/input/IFlxInput.h"
#include "engine/input/actions/FlxActionInputDigital.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxActionInputDigitalIFlxInput : public FlxActionInputDigital {
public:
    FlxActionInputDigitalIFlxInput(IFlxInput* input_, std::int32_t trigger_);

    // Null after destroy (and for a null object: every check is false).
    IFlxInput* input;

    bool check(FlxAction& action) override;
    // Marks the input destroyed and drops the object.
    void destroy() override;

private:
    Ref<RefCounted> _held;
};

}  // namespace flx
