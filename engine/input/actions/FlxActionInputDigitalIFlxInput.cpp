#include "engine/input/actions/FlxActionInputDigitalIFlxInput.h"

#include "engine/input/FlxInputState.h"

namespace flx {

FlxActionInputDigitalIFlxInput::FlxActionInputDigitalIFlxInput(IFlxInput* input_, std::int32_t trigger_)
    : FlxActionInputDigital(FlxInputDevice::IFLXINPUT_OBJECT, 0, trigger_),
      input(input_) {
    // Only an object some Ref owns already is held: one on the stack, or a
    // member of another object, counts 0 and must never be released here.
    auto* counted = dynamic_cast<RefCounted*>(input_);
    if (counted && counted->refCount() > 0) _held = counted;
}

bool FlxActionInputDigitalIFlxInput::check(FlxAction&) {
    if (!input) return false;
    switch (trigger) {
        case FlxInputState::PRESSED: return input->get_pressed() || input->get_justPressed();
        case FlxInputState::RELEASED: return !input->get_pressed() || input->get_justReleased();
        case FlxInputState::JUST_PRESSED: return input->get_justPressed();
        case FlxInputState::JUST_RELEASED: return input->get_justReleased();
        default: return false;
    }
}

void FlxActionInputDigitalIFlxInput::destroy() {
    FlxActionInputDigital::destroy();
    input = nullptr;
    _held = nullptr;
}

}  // namespace flx
