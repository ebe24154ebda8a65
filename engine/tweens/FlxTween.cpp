/*
 * Runs one tween's clock and life cycle. update() adds the frame time, turns what lies past the
 * delay into the eased `scale` and marks the cycle finished at its end; the manager then calls
 * finish(), which counts the cycle, reports completion and either ends the tween or restarts it.
 * Ending goes through onEnd(), which also passes the remaining chain to the next tween, so
 * cancel() advances a chain just as a normal end does. Callbacks may destroy the tween, so
 * finish() and the cancel methods hold a Ref and test `manager` before using it.
 */
#include "engine/tweens/FlxTween.h"

#include <algorithm>
#include <cmath>

#include "engine/tweens/FlxTweenManager.h"
#include "engine/tweens/MoreTweens.h"
#include "engine/util/FlxException.h"

namespace flx {

FlxTweenManager* FlxTween::globalManager = nullptr;

FlxTween::FlxTween(TweenOptions* options, FlxTweenManager* manager) {
    TweenOptions oneShot;
    if (!options) options = &oneShot;
    if (!options->type) options->type = ONESHOT;
    set_type(*options->type);
    onStart = options->onStart;
    onUpdate = options->onUpdate;
    onComplete = options->onComplete;
    ease = options->ease;
    // Delays are stored as magnitudes, so -0.5 becomes 0.5, and a missing one counts as 0.
    startDelay = std::fabs(options->startDelay.value_or(0));
    _delayToUse = startDelay;
    loopDelay = std::fabs(options->loopDelay.value_or(0));
    this->manager = manager ? manager : globalManager;
}

FlxTween::~FlxTween() = default;

FlxTweenManager& FlxTween::global() {
    if (!globalManager) throw FlxException("The global tween manager does not exist yet.");
    return *globalManager;
}

void FlxTween::invoke(TweenCallback FlxTween::*which) {
    TweenCallback& slot = this->*which;
    if (!slot) return;
    // The callback may destroy this tween (clearing the slot) or reassign
    // it; moving it out keeps the running callable alive either way.
    Ref<FlxTween> keep(this);
    TweenCallback callback = std::move(slot);
    // A moved-from callable need not be empty; clearing it makes the later `!slot` test mean that
    // nothing new was assigned.
    slot = nullptr;
    const std::uint32_t epoch = _destroyEpoch;
    callback(this);
    // The callback goes back only if destroy() did not run meanwhile, as that would refill a slot
    // destroy() cleared, and only if no new callback took its place.
    if (epoch == _destroyEpoch && !slot) slot = std::move(callback);
}

void FlxTween::update(double elapsed) {
    _secondsSinceStart += elapsed;
    // The first cycle waits startDelay and later ones loopDelay, since finish() raises executions
    // before the next cycle starts.
    const double delay = executions > 0 ? loopDelay : startDelay;
    if (_secondsSinceStart < delay) return;

    if (duration == 0) {
        // A zero-length cycle ends on the update that reaches its delay,
        // with the end value and all three callbacks, instead of never
        // running (a chain waiting on it would stall).
        scale = backward ? 0 : 1;
        if (!_running) {
            _running = true;
            invoke(&FlxTween::onStart);
        }
        invoke(&FlxTween::onUpdate);
        finished = true;
        return;
    }

    // With delay 0.5, duration 2 and 1 second elapsed, progress is 0.25; without an ease, a
    // backward tween turns that into 0.75. Easing comes before the reversal, so a backward cycle
    // leaves the end value with the same easing a forward one uses to leave the start.
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    if (backward) scale = 1 - scale;
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        invoke(&FlxTween::onStart);
    }
    // The last update replaces the eased value with the exact end, whatever the ease returned for
    // a progress past 1. It sends no onUpdate; onComplete follows from finish().
    if (_secondsSinceStart >= delay + duration) {
        scale = backward ? 0 : 1;
        finished = true;
    } else {
        invoke(&FlxTween::onUpdate);
    }
}

FlxTween* FlxTween::start() {
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    active = true;
    _running = false;
    finished = false;
    return this;
}

// An inactive tween is not restarted at once: the request is remembered until set_active(true)
// carries it out. A looping tween cancelled from its own onComplete therefore stays stopped.
void FlxTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

void FlxTween::finish() {
    Ref<FlxTween> keep(this);
    // Counted before onComplete, so the callback sees the cycle that just ended and a start() made
    // there already uses loopDelay.
    executions += 1;
    invoke(&FlxTween::onComplete);
    // BACKWARD is a flag on top of the kind: 24 (16 + 8) becomes 8, ONESHOT.
    const int t = type & ~BACKWARD;
    if (t == PERSIST || t == ONESHOT) {
        onEnd();
        _secondsSinceStart = startDelay + duration;
        if (t == ONESHOT && manager) manager->remove(this);
    } else if (t == LOOPING || t == PINGPONG) {
        if (duration == 0) {
            _secondsSinceStart = _delayToUse;
            scale = 0;
        } else {
            _secondsSinceStart = _delayToUse + std::fmod(_secondsSinceStart - _delayToUse, duration);
            scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
            if (ease && scale > 0 && scale < 1) scale = ease(scale);
        }
        if (t == PINGPONG) {
            // `type` stays as it is, so after this flip only `backward` tells the current
            // direction.
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        restart();
    }
}

void FlxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

void FlxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// With B and C chained, B is taken out and started and receives C as its own chain, so C starts
// when B ends.
void FlxTween::processTweenChain() {
    if (_chainedTweens.empty()) return;
    Ref<FlxTween> next = _chainedTweens.front();
    _chainedTweens.erase(_chainedTweens.begin());
    _nextTweenInChain = next;
    doNextTween(next);
    _chainedTweens.clear();
}

void FlxTween::doNextTween(const Ref<FlxTween>& next) {
    if (!next->active) {
        next->start();
        // A destroyed tween has no manager: the next tween is started but
        // nothing runs it.
        if (manager) manager->add(next);
    }
    next->setChain(std::move(_chainedTweens));
}

// The list goes behind what the tween already had chained: X, given C, becomes X, C.
void FlxTween::setChain(std::vector<Ref<FlxTween>>&& chain) {
    if (chain.empty()) return;
    if (_chainedTweens.empty()) {
        _chainedTweens = std::move(chain);
    } else {
        for (Ref<FlxTween>& t : chain) _chainedTweens.push_back(std::move(t));
    }
    chain.clear();
}

void FlxTween::cancel() {
    Ref<FlxTween> keep(this);
    // Must precede the removal: one that destroys the tween clears its chain and its manager, and
    // starting the next tween needs both.
    onEnd();
    if (manager) manager->remove(this);
}

// The tween already started from this chain is cancelled first; then the waiting ones are dropped,
// so that the onEnd() inside cancel() finds nothing to start.
void FlxTween::cancelChain() {
    Ref<FlxTween> keep(this);
    if (_nextTweenInChain) _nextTweenInChain->cancelChain();
    _chainedTweens.clear();
    cancel();
}

// The shortcuts return tweens that are already listed and running, so the added one is stopped and
// unlisted, but not destroyed, until its turn comes. A null tween is ignored.
FlxTween* FlxTween::then(const Ref<FlxTween>& tween) {
    if (!tween) return this;
    tween->setVarsOnEnd();
    if (tween->manager) tween->manager->remove(tween.get(), false);
    _chainedTweens.push_back(tween);
    return this;
}

// The pause is a number tween from 0 to 0 lasting `delay`. It comes from the global manager, so
// this throws when there is none.
FlxTween* FlxTween::wait(double delay) { return then(global().num(0, 0, delay)); }

// An omitted delay is set to 0, not left unchanged.
FlxTween* FlxTween::setDelays(std::optional<double> start, std::optional<double> loop) {
    set_startDelay(start.value_or(0));
    set_loopDelay(loop.value_or(0));
    return this;
}

void FlxTween::destroy() {
    ++_destroyEpoch;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = nullptr;
    manager = nullptr;
    _chainedTweens.clear();
    _nextTweenInChain = nullptr;
}

// Kinds that do not override this are not found by the per-object cancel and complete calls.
bool FlxTween::isTweenOf(const void*, std::optional<std::string_view>) const { return false; }

bool FlxTween::set_active(bool value) {
    active = value;
    if (_waitingForRestart && value) start();
    return value;
}

// 0 becomes ONESHOT, and BACKWARD alone (16) becomes 17, BACKWARD with PERSIST, so that finish()
// finds a kind to act on.
int FlxTween::set_type(int value) {
    backward = (value & BACKWARD) != 0;
    if (value == 0)
        value = ONESHOT;
    else if (value == BACKWARD)
        value = BACKWARD | PERSIST;
    type = value;
    return type;
}

// The delay in use changes only before the first completed cycle; after that loopDelay governs the
// wait.
double FlxTween::set_startDelay(double value) {
    const double d = std::fabs(value);
    if (executions == 0) _delayToUse = d;
    startDelay = d;
    return d;
}

double FlxTween::set_loopDelay(std::optional<double> value) {
    const double d = std::fabs(value.value_or(0));
    if (executions > 0) {
        // duration × percent, without the 0/0 of a zero-length tween.
        const double progress = duration == 0 ? 0 : duration * get_percent();
        _secondsSinceStart = progress + std::max(d - loopDelay, 0.0);
        _delayToUse = d;
    }
    loopDelay = d;
    return d;
}

double FlxTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

// Inverse of get_percent(): with duration 4 and a delay of 1, a value of 0.25 sets the clock to 2.
// `scale` follows at the next update.
double FlxTween::set_percent(double value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

// This and the shortcuts below go through global(), so each throws while no global manager is set.
Ref<VarTween> FlxTween::tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                              TweenOptions* options) {
    return global().tween(object, values, duration, options);
}
Ref<VarTween> FlxTween::tween(ObjectRef object, std::initializer_list<TweenValue> values, double duration,
                              const TweenOptions& options) {
    return global().tween(object, values, duration, options);
}
Ref<VarTween> FlxTween::tweenRecord(ObjectRef object, const Dynamic& values, double duration,
                                    TweenOptions* options) {
    return global().tween(object, values, duration, options);
}
Ref<VarTween> FlxTween::tweenRecord(ObjectRef object, const Dynamic& values, double duration,
                                    const TweenOptions& options) {
    return global().tween(object, values, duration, options);
}
Ref<NumTween> FlxTween::num(double fromValue, double toValue, double duration, TweenOptions* options,
                            std::function<void(double)> tweenFunction) {
    return global().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}
Ref<NumTween> FlxTween::num(double fromValue, double toValue, double duration, const TweenOptions& options,
                            std::function<void(double)> tweenFunction) {
    return global().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}
void FlxTween::cancelTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths) {
    global().cancelTweensOf(object, fieldPaths);
}
void FlxTween::cancelTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths) {
    global().cancelTweensOf(object, fieldPaths);
}
void FlxTween::completeTweensOf(ObjectRef object, std::initializer_list<std::string_view> fieldPaths) {
    global().completeTweensOf(object, fieldPaths);
}
void FlxTween::completeTweensOf(ObjectRef object, const std::vector<std::string>& fieldPaths) {
    global().completeTweensOf(object, fieldPaths);
}

Ref<AngleTween> FlxTween::angle(FlxSprite* sprite, double fromAngle, double toAngle, double duration,
                                TweenOptions* options) {
    return global().angle(sprite, fromAngle, toAngle, duration, options);
}
Ref<ColorTween> FlxTween::color(FlxSprite* sprite, double duration, FlxColor fromColor, FlxColor toColor,
                                TweenOptions* options) {
    return global().color(sprite, duration, fromColor, toColor, options);
}
Ref<LinearMotion> FlxTween::linearMotion(FlxObject* object, double fromX, double fromY, double toX, double toY,
                                         double durationOrSpeed, bool useDuration, TweenOptions* options) {
    return global().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}
Ref<QuadMotion> FlxTween::quadMotion(FlxObject* object, double fromX, double fromY, double controlX,
                                     double controlY, double toX, double toY, double durationOrSpeed,
                                     bool useDuration, TweenOptions* options) {
    return global().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration,
                               options);
}
Ref<CubicMotion> FlxTween::cubicMotion(FlxObject* object, double fromX, double fromY, double aX, double aY,
                                       double bX, double bY, double toX, double toY, double duration,
                                       TweenOptions* options) {
    return global().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}
Ref<CircularMotion> FlxTween::circularMotion(FlxObject* object, double centerX, double centerY, double radius,
                                             double angle, bool clockwise, double durationOrSpeed,
                                             bool useDuration, TweenOptions* options) {
    return global().circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed,
                                   useDuration, options);
}
Ref<LinearPath> FlxTween::linearPath(FlxObject* object, const std::vector<FlxPoint*>* points,
                                     double durationOrSpeed, bool useDuration, TweenOptions* options) {
    return global().linearPath(object, points, durationOrSpeed, useDuration, options);
}
Ref<QuadPath> FlxTween::quadPath(FlxObject* object, const std::vector<FlxPoint*>* points, double durationOrSpeed,
                                 bool useDuration, TweenOptions* options) {
    return global().quadPath(object, points, durationOrSpeed, useDuration, options);
}

}  // namespace flx
