#include "engine/input/actions/FlxAction.h"

#include <algorithm>
#include <utility>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

FlxAction::FlxAction(FlxInputType type_, std::string name_) : type(type_), name(std::move(name_)) {}

bool FlxAction::check() {
    // Keyed on the displayed frame, not on the millisecond ticks: two frames
    // with equal ticks would otherwise share one answer (a press judged
    // twice, or lost), and the first frame would never evaluate.
    const FlxGame* game = FlxG::game;
    if (game) {
        auto frame = static_cast<std::int64_t>(game->frameCount);
        if (frame == _timestamp) {
            triggered = _checked;
            return _checked;
        }
        _timestamp = frame;
    }
    _checked = false;
    _x.reset();
    _y.reset();
    if (inputs) {
        // Index walk from the back: dropping a destroyed input at i leaves
        // the ones still to visit in place.
        for (std::size_t i = inputs->size(); i-- > 0;) {
            if (i >= inputs->size()) continue;
            // Held for the call: an input may drop its own last reference.
            Ref<FlxActionInput> input = (*inputs)[i];
            if (input->destroyed) {
                inputs->erase(inputs->begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            input->update();
            if (input->check(*this)) _checked = true;
            if (!inputs) break;  // the action was destroyed by its input
        }
    }
    triggered = _checked;
    return _checked;
}

void FlxAction::update() { check(); }

void FlxAction::destroy() {
    if (inputs) FlxDestroyUtil::destroyArray(*inputs);
    inputs.reset();
}

FlxAction& FlxAction::addGenericInput(const Ref<FlxActionInput>& input) {
    if (!input) return *this;
    if (!inputs) inputs.emplace();
    if (!checkExists(input.get())) inputs->push_back(input);
    return *this;
}

bool FlxAction::checkExists(const FlxActionInput* input) const {
    if (!inputs) return false;
    return std::any_of(inputs->begin(), inputs->end(), [&](const Ref<FlxActionInput>& i) { return i.get() == input; });
}

bool FlxAction::match(const FlxAction& other) const { return name == other.name && steamHandle == other.steamHandle; }

bool FlxAction::remove(const Ref<FlxActionInput>& input, bool destroy) {
    if (!input) return false;
    bool removed = false;
    if (inputs) {
        auto it = std::find_if(inputs->begin(), inputs->end(),
                               [&](const Ref<FlxActionInput>& i) { return i.get() == input.get(); });
        if (it != inputs->end()) {
            inputs->erase(it);
            removed = true;
        }
    }
    if (destroy) input->destroy();
    return removed;
}

void FlxAction::removeAll(bool destroy) {
    if (!inputs) return;
    while (!inputs->empty()) {
        Ref<FlxActionInput> input = std::move(inputs->back());
        inputs->pop_back();
        if (destroy) input->destroy();
    }
}

std::string FlxAction::toString() const { return "FlxAction(" + std::string(flx::toString(type)) + ") name:" + name; }

}  // namespace flx
