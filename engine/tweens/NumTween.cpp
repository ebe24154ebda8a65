/*
 * Interpolates a number as start plus range times eased progress, so 10 to 4 at scale 0.5 gives 7,
 * and passes it to an optional function.
 */
#include "engine/tweens/NumTween.h"

namespace flx {

NumTween::NumTween(TweenOptions* options, FlxTweenManager* manager) : FlxTween(options, manager) {}

NumTween* NumTween::tween(double fromValue, double toValue, double duration, Function tweenFunction) {
    value = fromValue;
    _start = fromValue;
    _range = toValue - fromValue;
    this->duration = duration;
    _tweenFunction = std::move(tweenFunction);
    start();
    return this;
}

void NumTween::update(double elapsed) {
    FlxTween::update(elapsed);
    value = _start + _range * scale;
    if (_tweenFunction) {
        // The function may cancel this tween and so clear itself.
        Ref<FlxTween> keep(this);
        // Runs from a local, so the function object survives even if the call replaces or clears
        // the member.
        Function f = std::move(_tweenFunction);
        _tweenFunction = nullptr;
        const std::uint32_t epoch = _destroyEpoch;
        f(value);
        // Goes back only if the call installed no other function and left _destroyEpoch unchanged;
        // otherwise a destroyed tween would regain its callback.
        if (!_tweenFunction && epoch == _destroyEpoch) _tweenFunction = std::move(f);
    }
}

void NumTween::destroy() {
    FlxTween::destroy();
    _tweenFunction = nullptr;
}

}  // namespace flx
