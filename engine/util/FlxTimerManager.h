#pragma once
// Advances its timers once per update step, as a plugin. Completion
// functions run after every timer has advanced, in list order, at most once
// per timer per step.
#include <cstddef>
#include <vector>

#include "engine/core/FlxBasic.h"
#include "engine/util/FlxTimer.h"

namespace flx {

class FlxTimerManager : public FlxBasic {
public:
    // Not drawn: visible is false. Adds its clear() to
    // FlxG::signals->preStateSwitch (when the signals exist), so every
    // state switch empties it; destroy() and the destructor take it off
    // again, and the destructor also stops FlxTimer::globalManager from
    // pointing at a manager that is gone.
    FlxTimerManager();
    ~FlxTimerManager() override;

    // Used by FlxTimer::start only.
    void add(FlxTimer* timer);
    // Swap-and-pop: the former last timer takes the removed one's place.
    void remove(FlxTimer* timer);
    void update(double elapsed) override;
    // Ends every period left of each running, finite timer, calling its
    // completion function once per period.
    void completeAll();
    // Empties the list; every state switch calls it (preStateSwitch).
    // The timers learn that they left it, so starting one again re-adds it.
    void clear();
    // Calls fn(FlxTimer*) for each timer in list order, re-reading the
    // length before each call.
    template <class F>
    void forEach(F&& fn) {
        for (std::size_t i = 0; i < _timers.size(); ++i) {
            Ref<FlxTimer> timer = _timers[i];
            fn(timer.get());
        }
    }
    void destroy() override;

private:
    void unsubscribe();

    std::vector<Ref<FlxTimer>> _timers;
    // Timers that ended a period in the running step(s); reused so that a
    // step allocates nothing once it has grown. A nested update uses the
    // part past the length it found.
    std::vector<Ref<FlxTimer>> _looped;
    bool _subscribed = false;  // clear() is hooked to the state switch
};

}  // namespace flx
