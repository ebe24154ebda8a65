#include "engine/addons/transition/FlxTransitionableState.h"

#include "engine/addons/transition/Transition.h"
#include "engine/core/FlxG.h"

namespace flx {

FlxTransitionableState::FlxTransitionableState(const Ref<TransitionData>& transIn_,
                                               const Ref<TransitionData>& transOut_)
    : FlxState(0) {
    transOutFinished = false;
    _exiting = false;
    transIn = transIn_ ? transIn_ : defaultTransIn;
    transOut = transOut_ ? transOut_ : defaultTransOut;
}

FlxTransitionableState::~FlxTransitionableState() = default;

bool FlxTransitionableState::get_hasTransIn() const { return transIn && transIn->type != "none"; }

bool FlxTransitionableState::get_hasTransOut() const { return transOut && transOut->type != "none"; }

void FlxTransitionableState::destroy() {
    FlxState::destroy();
    transIn = nullptr;
    transOut = nullptr;
    _onExit = nullptr;
}

void FlxTransitionableState::create() {
    FlxState::create();
    transitionIn();
}

bool FlxTransitionableState::switchTo(FlxState* nextState) {
    if (!get_hasTransOut()) return true;
    if (!_exiting) transitionToState(nextState);
    return transOutFinished;
}

void FlxTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    Ref<Transition> trans = createTransition(transIn.get());
    if (!trans) return;
    trans->setStatus(TransitionStatus::FULL);
    openSubState(trans);
    if (_requestedSubState.get() != trans.get()) {
        // Another sub-state was requested first and keeps its place; an
        // in-transition that never opens must not close that one at its end.
        return;
    }
    trans->set_finishCallback([this] { finishTransIn(); });
    trans->start(TransitionStatus::OUT);
}

void FlxTransitionableState::transitionOut(std::function<void()> onExit) {
    _onExit = std::move(onExit);
    if (!get_hasTransOut()) {
        if (_onExit) _onExit();
        return;
    }
    Ref<Transition> trans = createTransition(transOut.get());
    if (!trans) {
        if (_onExit) _onExit();
        return;
    }
    trans->setStatus(TransitionStatus::EMPTY);
    openSubState(trans);
    if (_requestedSubState.get() != trans.get()) {
        // Another sub-state was requested first and keeps its place. The
        // switch must still happen, so the unseen out-transition ends now.
        finishTransOut();
        return;
    }
    trans->set_finishCallback([this] { finishTransOut(); });
    trans->start(TransitionStatus::IN);
}

void FlxTransitionableState::transitionToState(FlxState* nextState) {
    _exiting = true;
    // The target is held until the switch: the caller's reference to it may
    // be the only one and is gone once this request has been refused.
    Ref<FlxState> target(nextState);
    transitionOut([target] { FlxG::switchState(target); });
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

void FlxTransitionableState::finishTransIn() { closeSubState(); }

void FlxTransitionableState::finishTransOut() {
    transOutFinished = true;
    if (!_exiting) closeSubState();
    if (_onExit) {
        // Run from a copy: the switch it asks for may reach destroy(), which
        // clears the member while it runs.
        std::function<void()> onExit = _onExit;
        onExit();
    }
}

Ref<Transition> FlxTransitionableState::createTransition(TransitionData* data) {
    if (!data) return nullptr;
    if (data->type == "fade" || data->type == "tiles") return make<Transition>(Ref<TransitionData>(data));
    return nullptr;
}

}  // namespace flx
