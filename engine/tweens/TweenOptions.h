#pragma once
// The options record every tween takes. Each field may be left out; the
// tween's constructor says what a missing field means.
#include <functional>
#include <optional>

#include "engine/tweens/FlxEase.h"

namespace flx {

class FlxTween;

// Small captures (a pointer or two) fit std::function's inline buffer, so
// passing a callback does not allocate.
using TweenCallback = std::function<void(FlxTween*)>;

struct TweenOptions {
    std::optional<int> type = {};
    EaseFunction ease = nullptr;
    TweenCallback onStart = {};
    TweenCallback onUpdate = {};
    TweenCallback onComplete = {};
    std::optional<double> startDelay = {};
    std::optional<double> loopDelay = {};
};

}  // namespace flx
