#include "engine/core/FlxState.h"

#include "engine/core/FlxG.h"
#include "engine/core/FlxStateClass.h"
#include "engine/core/FlxSubState.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"

namespace flx {

Ref<FlxState> FlxStateClass::create() const {
    if (!_factory) return nullptr;
    return _factory();
}

FlxState::FlxState(int maxSize) : FlxTypedGroup<FlxBasic>(maxSize) {}

FlxState::~FlxState() = default;

void FlxState::create() {}

void FlxState::openSubState(const Ref<FlxSubState>& sub) {
    _requestSubStateReset = true;
    _requestedSubState = sub;
}

void FlxState::closeSubState() { _requestSubStateReset = true; }

bool FlxState::switchTo(FlxState*) { return true; }

void FlxState::onResize(int, int) {}

std::uint32_t FlxState::get_bgColor() const { return FlxG::cameras ? FlxG::cameras->get_bgColor() : 0xff000000u; }

std::uint32_t FlxState::set_bgColor(std::uint32_t color) {
    return FlxG::cameras ? FlxG::cameras->set_bgColor(color) : color;
}

void FlxState::resetSubState() {
    if (subState) {
        Ref<FlxSubState> closing = subState;
        if (closing->closeCallback) closing->closeCallback();
        if (destroySubStates) closing->destroy();
    }
    subState = _requestedSubState;
    _requestedSubState = nullptr;
    if (subState) {
        if (!persistentUpdate && FlxG::inputs) FlxG::inputs->onStateSwitch();
        subState->_parentState = this;
        if (!subState->_created) {
            subState->_created = true;
            subState->create();
        }
        if (subState->openCallback) subState->openCallback();
    }
}

void FlxState::tryUpdate(double elapsed) {
    // The caller holds this state; a reference keeps each sub-state alive
    // while an update closes or replaces it.
    FlxState* s = this;
    Ref<FlxState> hold;
    while (s) {
        if (s->persistentUpdate || !s->subState) s->update(elapsed);
        if (s->_requestSubStateReset) {
            s->_requestSubStateReset = false;
            s->resetSubState();
        }
        hold = s->subState;
        s = hold.get();
    }
}

void FlxState::draw() {
    if (persistentDraw || !subState) FlxTypedGroup<FlxBasic>::draw();
    if (subState) subState->draw();
}

void FlxState::destroy() {
    if (subState) {
        Ref<FlxSubState> open = subState;
        subState = nullptr;
        open->destroy();
    }
    FlxTypedGroup<FlxBasic>::destroy();
}

}  // namespace flx
