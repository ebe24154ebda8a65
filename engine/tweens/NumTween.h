#pragma once
// Moves a plain number from a start to an end value and hands it to an
// update function every frame (sound fades, waits in a chain).
#include <functional>

#include "engine/tweens/FlxTween.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class NumTween : public FlxTween {
public:
    FLX_TWEEN_POOLED(NumTween)

    using Function = std::function<void(double)>;

    NumTween(TweenOptions* options, FlxTweenManager* manager);

    double value = 0;

    NumTween* tween(double fromValue, double toValue, double duration, Function tweenFunction = nullptr);
    void update(double elapsed) override;
    void destroy() override;

private:
    Function _tweenFunction;
    double _start = 0;
    double _range = 0;
};

}  // namespace flx
