#include "engine/core/FlxState.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/FlxG.h"
#include "engine/core/FlxStateClass.h"
#include "engine/core/FlxSubState.h"
#include "engine/debug/EngineWarning.h"
#include "engine/input/InputFrontEnd.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

Ref<FlxState> FlxStateClass::create() const {
    if (!_factory) return nullptr;
    return _factory();
}

namespace {
// Function-local so nothing is built before main; lives for the run.
std::unordered_map<std::type_index, FlxStateClass>& stateClasses() {
    static auto* classes = new std::unordered_map<std::type_index, FlxStateClass>();
    return *classes;
}
}  // namespace

void FlxStateClass::registerClass(const FlxStateClass& c) {
    if (c._type) stateClasses().try_emplace(std::type_index(*c._type), c);
}

FlxStateClass FlxStateClass::forType(const std::type_info& type) {
    auto& classes = stateClasses();
    auto it = classes.find(std::type_index(type));
    return it == classes.end() ? FlxStateClass() : it->second;
}

FlxState::FlxState(int maxSize) : FlxTypedGroup<FlxBasic>(maxSize) {}

FlxState::~FlxState() = default;

void FlxState::create() {}

void FlxState::openSubState(const Ref<FlxSubState>& sub) {
    // Replacing a request that has not opened yet would orphan it: a
    // transition would never open nor be destroyed, and its end would close
    // whatever sub-state is open by then. The first request stands.
    if (_requestSubStateReset && _requestedSubState && _requestedSubState != sub) {
        engineWarning("openSubState: a sub-state is already waiting to open; the new request is ignored");
        return;
    }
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

FlxState::SubStateSignal* FlxState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened = make<SubStateSignal>();
    return _subStateOpened.get();
}

FlxState::SubStateSignal* FlxState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed = make<SubStateSignal>();
    return _subStateClosed.get();
}

void FlxState::resetSubState() {
    if (subState) {
        Ref<FlxSubState> closing = subState;
        if (closing->closeCallback) closing->closeCallback();
        if (_subStateClosed) _subStateClosed->dispatch(closing.get());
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
        // A callback may replace the open sub-state; report the one opened.
        Ref<FlxSubState> opened = subState;
        if (opened->openCallback) opened->openCallback();
        if (_subStateOpened) _subStateOpened->dispatch(opened.get());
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
    // The signals are destroyed but stay referenced, so a late reader gets
    // an inert signal rather than a new one.
    FlxDestroyUtil::destroy(_subStateOpened);
    FlxDestroyUtil::destroy(_subStateClosed);
    if (subState) {
        Ref<FlxSubState> open = subState;
        subState = nullptr;
        open->destroy();
    }
    FlxTypedGroup<FlxBasic>::destroy();
}

}  // namespace flx
