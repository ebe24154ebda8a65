/*
 * Adds an x / y value and a callback to the base action's evaluation. Each typed adder wraps its
 * arguments in a new input and hands it to add, which stores it in the base list. On check the
 * base walks that list, inputs that fire fill the value, and the callback runs last if the answer
 * is true. update takes the same path and drops the answer.
 */
#include "engine/input/actions/FlxActionAnalog.h"

#include <utility>

#include "engine/input/actions/FlxActionInputAnalogClickAndDragMouseMotion.h"
#include "engine/input/actions/FlxActionInputAnalogGamepad.h"
#include "engine/input/actions/FlxActionInputAnalogMouseMotion.h"
#include "engine/input/actions/FlxActionInputAnalogMousePosition.h"
#include "engine/util/NumberText.h"

namespace flx {

FlxActionAnalog::FlxActionAnalog(std::string name_, Callback callback_)
    : FlxAction(FlxInputType::ANALOG, std::move(name_)), callback(std::move(callback_)) {}

bool FlxActionAnalog::check() {
    bool answer = FlxAction::check();
    // The base check has filled _x and _y by now, so the callback can read x() and y(). It runs
    // for cached answers too: one update and two checks in a frame that triggers make three calls.
    if (answer && callback) callback(*this);
    return answer;
}

void FlxActionAnalog::update() {
    // The evaluation itself clears the value; clearing it here as well would
    // leave a cached answer (a second step in the frame) without one.
    check();
}

void FlxActionAnalog::destroy() {
    // A cached true answer outlives the input list, so a check later in the same frame would still
    // run the callback if it were kept.
    callback = nullptr;
    FlxAction::destroy();
}

FlxActionAnalog& FlxActionAnalog::add(const Ref<FlxActionInput>& input) {
    addGenericInput(input);
    return *this;
}

FlxActionAnalog& FlxActionAnalog::addGamepad(int inputID, std::int32_t trigger, std::int32_t axis,
                                             std::int32_t gamepadID) {
    return add(make<FlxActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID));
}

FlxActionAnalog& FlxActionAnalog::addMouseMotion(std::int32_t trigger, std::int32_t axis, std::int32_t pixelsPerUnit,
                                                 double deadZone, bool invertY, bool invertX) {
    return add(make<FlxActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
}

FlxActionAnalog& FlxActionAnalog::addMousePosition(std::int32_t trigger, std::int32_t axis) {
    return add(make<FlxActionInputAnalogMousePosition>(trigger, axis));
}

FlxActionAnalog& FlxActionAnalog::addMouseClickAndDragMotion(int buttonID, std::int32_t trigger, std::int32_t axis,
                                                             std::int32_t pixelsPerUnit, double deadZone,
                                                             bool invertY, bool invertX) {
    return add(make<FlxActionInputAnalogClickAndDragMouseMotion>(buttonID, trigger, axis, pixelsPerUnit, deadZone,
                                                                 invertY, invertX));
}

std::string FlxActionAnalog::toString() const {
    // Keeps an absent value apart from a real 0, which x() and y() cannot do.
    auto text = [](const std::optional<double>& v) { return v ? numberToText(*v) : std::string("null"); };
    return FlxAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

}  // namespace flx
