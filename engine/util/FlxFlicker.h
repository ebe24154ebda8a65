#pragma once
// Makes an object blink: its `visible` flag toggles every `interval` seconds
// for `duration` seconds (0: until stopped), then takes `endVisibility`.
// One flicker per object at a time; a static map finds it. Flickers come
// from a pool and go back to it when they complete or are stopped. The
// toggling runs on a timer of the global timer manager, so it follows the
// game's scaled time.
//
// Two rules beyond the plain timer behaviour keep the map honest:
// - a state switch (preStateSwitch, which also empties the timer manager)
//   stops every running flicker, so the objects are left visible rather
//   than stuck half-way and in the map for good;
// - an object that was destroyed leaves the map the next time its flicker
//   is looked at or its timer fires, without being touched again.
// The flicker holds a reference to a reference-counted object while it
// runs, so the map never keys on freed memory.
//
// Main thread only.
#include <functional>
#include <unordered_map>

#include "engine/core/FlxObject.h"
#include "engine/util/FlxPool.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxFlicker : public IFlxDestroyable {
public:
    using Callback = std::function<void(FlxFlicker*)>;

    // Returns the flicker that runs on the object afterwards. Without the
    // force flag a running flicker is returned unchanged. An interval of 0
    // or less takes FlxG::elapsed, and when that is still 0 or less (before
    // the first update step) one update step, 1 / FlxG::updateFramerate.
    static FlxFlicker* flicker(FlxObject* object, double duration = 1, double interval = 0.04,
                               bool endVisibility = true, bool forceRestart = true,
                               Callback completionCallback = {}, Callback progressCallback = {});
    static bool isFlickering(FlxObject* object);
    // Leaves the object visible; the completion function is not called.
    static void stopFlickering(FlxObject* object);

    FlxFlicker() = default;
    FlxFlicker(const FlxFlicker&) = delete;
    FlxFlicker& operator=(const FlxFlicker&) = delete;

    FlxObject* object = nullptr;
    bool endVisibility = false;
    Ref<FlxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    // The first toggle comes one interval after the start; the loop count
    // is duration / interval truncated (0: endless).
    void start(FlxObject* object, double duration, double interval, bool endVisibility,
               Callback completionCallback, Callback progressCallback);
    void flickerProgress(FlxTimer* timer);
    void stop();
    // Leaves the map and goes back to the pool.
    void release();
    // Empties the fields; does not cancel the timer.
    void destroy() override;

private:
    static FlxPool<FlxFlicker>& _pool();
    static std::unordered_map<FlxObject*, FlxFlicker*>& _boundObjects();
    static void listenForStateSwitch();
    static void stopAll();
    // True (and the flicker released, its timer cancelled) when the
    // object has been destroyed since the flicker started.
    bool dropIfDestroyed();

    Ref<FlxObject> _pin;
};

}  // namespace flx
