#include "engine/addons/transition/TransitionEffect.h"

#include "engine/util/FlxTimer.h"

namespace flx {

TransitionEffect::TransitionEffect(const Ref<TransitionData>& data) : FlxTypedSpriteGroup<FlxSprite>(0, 0, 0) {
    _finalDelayTime = 0;
    finished = false;
    _started = false;
    _data = data;
}

TransitionEffect::~TransitionEffect() = default;

void TransitionEffect::start(TransitionStatus status) {
    _started = true;
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::setStatus(TransitionStatus) {}

void TransitionEffect::destroy() {
    FlxTypedSpriteGroup<FlxSprite>::destroy();
    finishCallback = nullptr;
}

void TransitionEffect::delayThenFinish() {
    // The timer holds the effect until it fires: a screen may drop its
    // transition (it is destroyed at a switch) while the timer still runs;
    // the effect then only marks itself finished, its callback being gone.
    Ref<TransitionEffect> self(this);
    make<FlxTimer>()->start(
        _finalDelayTime, [self](FlxTimer* t) { self->onFinish(t); }, 1);
}

void TransitionEffect::onFinish(FlxTimer*) {
    finished = true;
    if (finishCallback) {
        // Run from a copy: the callback may switch screens and so destroy
        // this effect (the timer's reference keeps the object itself).
        std::function<void()> callback = finishCallback;
        callback();
        finishCallback = nullptr;
    }
}

}  // namespace flx
