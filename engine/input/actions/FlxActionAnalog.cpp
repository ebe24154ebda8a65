#include "engine/input/actions/FlxActionAnalog.h"

#include <utility>

#include "engine/util/NumberText.h"

namespace flx {

FlxActionAnalog::FlxActionAnalog(std::string name_, Callback callback_)
    : FlxAction(FlxInputType::ANALOG, std::move(name_)), callback(std::move(callback_)) {}

bool FlxActionAnalog::check() {
    bool answer = FlxAction::check();
    if (answer && callback) callback(*this);
    return answer;
}

void FlxActionAnalog::update() {
    _x.reset();
    _y.reset();
    check();
}

void FlxActionAnalog::destroy() {
    callback = nullptr;
    FlxAction::destroy();
}

FlxActionAnalog& FlxActionAnalog::add(const Ref<FlxActionInput>& input) {
    addGenericInput(input);
    return *this;
}

std::string FlxActionAnalog::toString() const {
    auto text = [](const std::optional<double>& v) { return v ? numberToText(*v) : std::string("null"); };
    return FlxAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

}  // namespace flx
