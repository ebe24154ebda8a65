/*
 * Wraps one transition effect in a sub-state and passes status, start and callback calls on to it.
 * The constructor picks the effect from the record's type; without one, these calls do nothing.
 */
#include "engine/addons/transition/Transition.h"

#include "engine/addons/transition/TransitionFade.h"
#include "engine/addons/transition/TransitionTiles.h"

namespace flx {

Transition::Transition(const Ref<TransitionData>& data) : FlxSubState(0) {
    _effect = createEffect(data);
    if (_effect) {
        _effect->scrollFactor->set(0, 0);
        add(_effect);
    }
}

Transition::~Transition() = default;

// The type names must match those accepted by FlxTransitionableState::createTransition(), which
// decides whether a Transition is made at all.
Ref<TransitionEffect> Transition::createEffect(const Ref<TransitionData>& data) {
    if (!data) return nullptr;
    if (data->type == "fade") return make<TransitionFade>(data);
    if (data->type == "tiles") return make<TransitionTiles>(data);
    return nullptr;
}

std::function<void()> Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : std::function<void()>();
}

std::function<void()> Transition::set_finishCallback(std::function<void()> callback) {
    // Without an effect the callback is dropped and will not run.
    if (!_effect) return {};
    _effect->finishCallback = std::move(callback);
    return _effect->finishCallback;
}

void Transition::setStatus(TransitionStatus status) {
    if (_effect) _effect->setStatus(status);
}

void Transition::start(TransitionStatus status) {
    if (_effect) _effect->start(status);
}

void Transition::update(double elapsed) {
    FlxSubState::update(elapsed);
    if (_effect) _effect->update(elapsed);
}

void Transition::destroy() {
    FlxSubState::destroy();
    if (_effect) {
        // Moved out first, so `_effect` is already null for anything that calls back in during the
        // teardown.
        Ref<TransitionEffect> effect = std::move(_effect);
        effect->finishCallback = nullptr;
        effect->destroy();
    }
}

}  // namespace flx
