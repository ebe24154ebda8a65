#include "engine/util/FlxTimerManager.h"

#include "engine/core/FlxG.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/FlxArrayUtil.h"

namespace flx {

FlxTimerManager::FlxTimerManager() {
    visible = false;
    if (FlxG::signals) {
        FlxG::signals->preStateSwitch.add(this, &FlxTimerManager::clear);
        _subscribed = true;
    }
}

FlxTimerManager::~FlxTimerManager() {
    // A manager dropped without destroy() (taken out of the plugins, say)
    // must leave nothing behind that still points at it.
    unsubscribe();
    if (FlxTimer::globalManager == this) FlxTimer::globalManager = nullptr;
    // Timers that outlive their manager must not reach back into it.
    for (const Ref<FlxTimer>& timer : _timers) {
        if (timer->manager == this) {
            timer->_inManager = false;
            timer->manager = nullptr;
        }
    }
}

void FlxTimerManager::add(FlxTimer* timer) { _timers.emplace_back(timer); }

void FlxTimerManager::remove(FlxTimer* timer) { FlxArrayUtil::fastSplice(_timers, timer); }

void FlxTimerManager::update(double elapsed) {
    const std::size_t base = _looped.size();
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        FlxTimer* timer = _timers[i].get();
        if (!timer->active || timer->finished || timer->time < 0) continue;
        const int before = timer->_loopsCounter;
        timer->update(elapsed);
        if (timer->_loopsCounter != before) _looped.push_back(_timers[i]);
    }
    if (_looped.size() == base) return;

    // A completion function may release this manager.
    Ref<FlxTimerManager> self(refCount() > 0 ? this : nullptr);
    for (std::size_t i = base; i < _looped.size(); ++i) {
        Ref<FlxTimer> timer = _looped[i];
        timer->onLoopFinished();
    }
    _looped.erase(_looped.begin() + static_cast<std::ptrdiff_t>(base), _looped.end());
}

void FlxTimerManager::completeAll() {
    std::vector<Ref<FlxTimer>> running;
    for (const Ref<FlxTimer>& timer : _timers)
        if (timer->loops > 0 && timer->active) running.push_back(timer);

    for (const Ref<FlxTimer>& timer : running) {
        while (!timer->finished && timer->active) {
            const int before = timer->_loopsCounter;
            timer->update(timer->get_timeLeft());
            if (timer->_loopsCounter == before) {
                // counter + (time - counter) can fall an ulp short of time;
                // end the period exactly rather than call the function for
                // a period that did not end.
                timer->_timeCounter = timer->time;
                timer->update(0);
                // Paused by its own function, or a period that cannot end.
                if (timer->_loopsCounter == before) break;
            }
            timer->onLoopFinished();
        }
    }
}

void FlxTimerManager::clear() {
    while (!_timers.empty()) {
        Ref<FlxTimer> timer = std::move(_timers.back());
        _timers.pop_back();
        if (timer->manager == this) timer->_inManager = false;
    }
}

void FlxTimerManager::destroy() {
    clear();
    std::vector<Ref<FlxTimer>>().swap(_timers);
    unsubscribe();
    FlxBasic::destroy();
}

void FlxTimerManager::unsubscribe() {
    if (_subscribed && FlxG::signals) FlxG::signals->preStateSwitch.remove(this, &FlxTimerManager::clear);
    _subscribed = false;
}

}  // namespace flx
