#include "engine/util/FlxTimer.h"

#include <climits>
#include <cmath>

#include "engine/util/FlxTimerManager.h"

namespace flx {

FlxTimerManager* FlxTimer::globalManager = nullptr;

namespace {
int absLoops(int loops) {
    if (loops == INT_MIN) return INT_MAX;  // -INT_MIN does not exist
    return loops < 0 ? -loops : loops;
}
}  // namespace

FlxTimer::FlxTimer(FlxTimerManager* manager) : manager(manager ? manager : globalManager) {}

FlxTimer::~FlxTimer() = default;

FlxTimer* FlxTimer::start(double newTime, Callback newOnComplete, int newLoops) {
    restart(newTime, newLoops);
    onComplete = std::move(newOnComplete);
    return this;
}

FlxTimer* FlxTimer::reset(double newTime) {
    restart(newTime < 0 ? time : newTime, loops);
    return this;
}

void FlxTimer::restart(double newTime, int newLoops) {
    if (manager && !_inManager) {
        manager->add(this);
        _inManager = true;
    }
    time = std::fabs(newTime);
    loops = absLoops(newLoops);
    active = true;
    finished = false;
    _timeCounter = 0;
    _loopsCounter = 0;
}

void FlxTimer::cancel() {
    active = false;
    finished = true;
    if (manager && _inManager) {
        _inManager = false;
        // Last: leaving the list may drop the last reference to this timer.
        manager->remove(this);
    }
}

void FlxTimer::update(double elapsed) {
    _timeCounter += elapsed;
    while (_timeCounter >= time && active && !finished) {
        ++_loopsCounter;
        _timeCounter -= time;
        if (loops > 0 && _loopsCounter >= loops) {
            finished = true;
        } else if (time <= 0 && loops <= 0) {
            // An endless timer without a positive period would never leave
            // this loop: it ends one period per step.
            break;
        }
    }
}

void FlxTimer::onLoopFinished() {
    // cancel() drops the manager's reference, and the completion function
    // may drop its owner's: keep the timer alive until this returns.
    Ref<FlxTimer> self(refCount() > 0 ? this : nullptr);
    if (finished) cancel();
    if (onComplete) {
        // Called through a copy: the function may replace or empty
        // onComplete (start, destroy) while it runs.
        Callback call = onComplete;
        call(this);
    }
}

void FlxTimer::destroy() { onComplete = nullptr; }

}  // namespace flx
