/*
 * Puts a callback on top of the base action's once-per-frame answer. The typed adders each create
 * an input and pass it through add into the list that check evaluates. They return the action as
 * its derived type, so several bindings can be chained in one expression.
 */
#include "engine/input/actions/FlxActionDigital.h"

#include <utility>

#include "engine/input/actions/FlxActionInputDigitalGamepad.h"
#include "engine/input/actions/FlxActionInputDigitalIFlxInput.h"
#include "engine/input/actions/FlxActionInputDigitalKeyboard.h"
#include "engine/input/actions/FlxActionInputDigitalMouse.h"
#include "engine/input/actions/FlxActionInputDigitalMouseWheel.h"

namespace flx {

FlxActionDigital::FlxActionDigital(std::string name_, Callback callback_)
    : FlxAction(FlxInputType::DIGITAL, std::move(name_)), callback(std::move(callback_)) {}

// The base update calls this override, so the callback also runs from update, without game code
// asking for the answer.
bool FlxActionDigital::check() {
    bool answer = FlxAction::check();
    if (answer && callback) callback(*this);
    return answer;
}

void FlxActionDigital::destroy() {
    callback = nullptr;
    FlxAction::destroy();
}

FlxActionDigital& FlxActionDigital::add(const Ref<FlxActionInput>& input) {
    addGenericInput(input);
    return *this;
}

// Duplicates are recognised by object, not by key: two calls with the same arguments leave two
// inputs in the list.
FlxActionDigital& FlxActionDigital::addKey(int key, std::int32_t trigger) {
    return add(make<FlxActionInputDigitalKeyboard>(key, trigger));
}

FlxActionDigital& FlxActionDigital::addMouse(int buttonID, std::int32_t trigger) {
    return add(make<FlxActionInputDigitalMouse>(buttonID, trigger));
}

FlxActionDigital& FlxActionDigital::addMouseWheel(bool positive, std::int32_t trigger) {
    return add(make<FlxActionInputDigitalMouseWheel>(positive, trigger));
}

FlxActionDigital& FlxActionDigital::addGamepad(int inputID, std::int32_t trigger, std::int32_t gamepadID) {
    return add(make<FlxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
}

FlxActionDigital& FlxActionDigital::addInput(IFlxInput* input, std::int32_t trigger) {
    return add(make<FlxActionInputDigitalIFlxInput>(input, trigger));
}

}  // namespace flx
