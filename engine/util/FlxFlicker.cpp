#include "engine/util/FlxFlicker.h"

#include <utility>

#include "engine/core/FlxG.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {
// The signal front end the state-switch listener was added to; a new one
// (a fresh boot) gets the listener again.
SignalFrontEnd* listeningOn = nullptr;

// destroy() hands an object's motion points back and nothing else empties
// them, so a missing velocity marks a destroyed object.
bool isDestroyed(const FlxObject* object) { return object->velocity == nullptr; }
}  // namespace

FlxPool<FlxFlicker>& FlxFlicker::_pool() {
    // Never destroyed: pooled flickers live for the whole run.
    static FlxPool<FlxFlicker>* pool = new FlxPool<FlxFlicker>();
    return *pool;
}

std::unordered_map<FlxObject*, FlxFlicker*>& FlxFlicker::_boundObjects() {
    static auto* map = new std::unordered_map<FlxObject*, FlxFlicker*>();
    return *map;
}

void FlxFlicker::listenForStateSwitch() {
    if (!FlxG::signals || listeningOn == FlxG::signals) return;
    listeningOn = FlxG::signals;
    FlxG::signals->preStateSwitch.add(&FlxFlicker::stopAll);
}

void FlxFlicker::stopAll() {
    auto& map = _boundObjects();
    while (!map.empty()) {
        FlxFlicker* f = map.begin()->second;
        if (!f->dropIfDestroyed()) f->stop();
    }
}

FlxFlicker* FlxFlicker::flicker(FlxObject* object, double duration, double interval, bool endVisibility,
                                bool forceRestart, Callback completionCallback, Callback progressCallback) {
    if (!object) return nullptr;
    listenForStateSwitch();
    auto& map = _boundObjects();
    if (auto it = map.find(object); it != map.end() && !it->second->dropIfDestroyed()) {
        if (!forceRestart) return it->second;
        stopFlickering(object);
    }
    if (interval <= 0) interval = FlxG::elapsed;
    // Before the first update step elapsed is still 0: a timer with a
    // period of 0 would end a period on every step forever.
    if (interval <= 0) interval = 1.0 / FlxG::updateFramerate;

    FlxFlicker* f = _pool().get();
    f->start(object, duration, interval, endVisibility, std::move(completionCallback), std::move(progressCallback));
    map[object] = f;
    return f;
}

bool FlxFlicker::isFlickering(FlxObject* object) {
    auto& map = _boundObjects();
    auto it = map.find(object);
    return it != map.end() && !it->second->dropIfDestroyed();
}

void FlxFlicker::stopFlickering(FlxObject* object) {
    auto& map = _boundObjects();
    auto it = map.find(object);
    if (it == map.end()) return;
    if (!it->second->dropIfDestroyed()) it->second->stop();
}

void FlxFlicker::start(FlxObject* object_, double duration_, double interval_, bool endVisibility_,
                       Callback completionCallback_, Callback progressCallback_) {
    object = object_;
    // Only a counted object can be pinned; an uncounted one must outlive
    // its flicker.
    _pin = object_ && object_->refCount() > 0 ? Ref<FlxObject>(object_) : Ref<FlxObject>();
    duration = duration_;
    interval = interval_;
    endVisibility = endVisibility_;
    completionCallback = std::move(completionCallback_);
    progressCallback = std::move(progressCallback_);
    timer = make<FlxTimer>();
    // Saturating: an infinite or NaN quotient (interval 0, an infinite
    // duration) must not reach an integer conversion.
    const int loops = saturatingToInt32(duration / interval);
    timer->start(interval, [this](FlxTimer* t) { flickerProgress(t); }, loops);
}

void FlxFlicker::flickerProgress(FlxTimer* t) {
    // A timer of an earlier run of this pooled flicker (released since) has
    // no say over the current one.
    if (!t || t != timer.get() || !object) return;
    if (dropIfDestroyed()) return;
    object->set_visible(!object->visible);
    // The callbacks run from locals: one may stop or restart this flicker,
    // and releasing it empties the fields while the function still runs.
    if (progressCallback) {
        Callback progress = std::move(progressCallback);
        progress(this);
        if (t != timer.get()) return;
        progressCallback = std::move(progress);
    }
    if (t->loops > 0 && t->get_elapsedLoops() == t->loops) {
        object->set_visible(endVisibility);
        if (completionCallback) {
            Callback completion = std::move(completionCallback);
            completion(this);
            if (t != timer.get()) return;
        }
        release();
    }
}

void FlxFlicker::stop() {
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    release();
}

void FlxFlicker::release() {
    auto& map = _boundObjects();
    if (auto it = map.find(object); it != map.end() && it->second == this) map.erase(it);
    _pool().put(this);
}

void FlxFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
    _pin = nullptr;
}

bool FlxFlicker::dropIfDestroyed() {
    if (!object || !isDestroyed(object)) return false;
    if (timer) timer->cancel();
    release();
    return true;
}

}  // namespace flx
