#pragma once
// A countdown of game time over a number of periods (its loops) with a
// completion function, advanced by a timer manager (FlxTimerManager.h).
//
// Timers are reference-counted: create them with flx::make<FlxTimer>() (or
// new); never on the stack or as a member, since the manager holds a
// reference while the timer runs and drops it when the timer leaves its
// list. A fire-and-forget timer therefore lives exactly as long as it runs:
//
//   make<FlxTimer>()->start(0.5, [](FlxTimer*) { ... });
#include <functional>

#include "engine/util/Ref.h"

namespace flx {

class FlxTimerManager;

class FlxTimer : public RefCounted {
public:
    using Callback = std::function<void(FlxTimer*)>;

    // The manager every timer uses unless given one: the global plugin,
    // set at boot. A timer made while it is null has no manager and only
    // advances when its own update is called.
    static FlxTimerManager* globalManager;

    explicit FlxTimer(FlxTimerManager* manager = nullptr);
    ~FlxTimer() override;
    FlxTimer(const FlxTimer&) = delete;
    FlxTimer& operator=(const FlxTimer&) = delete;

    // Not owned: the manager outlives its timers (the global one lives for
    // the whole run).
    FlxTimerManager* manager = nullptr;
    // Seconds per period.
    double time = 0;
    // 0 is endless.
    int loops = 0;
    bool active = false;
    bool finished = false;
    // Called after each update step in which a period ended. May be empty.
    Callback onComplete;

    // Restarts a running timer in place; a timer that is not in its
    // manager's list joins it at the end. Negative values count as positive.
    FlxTimer* start(double time = 1, Callback onComplete = {}, int loops = 1);
    // start with the current completion function and loops; a negative or
    // omitted length keeps the current one.
    FlxTimer* reset(double newTime = -1);
    // Stops without calling the completion function and leaves the list.
    void cancel();
    void update(double elapsed);
    void onLoopFinished();
    // Empties onComplete only: a running timer stays in its manager, which
    // keeps it alive until it finishes or the list is cleared.
    void destroy();

    double get_timeLeft() const { return time - _timeCounter; }
    double get_elapsedTime() const { return _timeCounter; }
    // Negative for an endless timer after its first period.
    int get_loopsLeft() const { return loops - _loopsCounter; }
    int get_elapsedLoops() const { return _loopsCounter; }
    double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

private:
    friend class FlxTimerManager;

    void restart(double time, int loops);

    double _timeCounter = 0;
    int _loopsCounter = 0;
    bool _inManager = false;
};

}  // namespace flx
