#pragma once
// One of a button's four events (up, down, over, out): a callback and a
// sound, fired in that order. The event owns its sound.
#include <functional>

#include "engine/system/FlxSound.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxButtonEvent : public RefCounted, public IFlxDestroyable {
public:
    using Callback = std::function<void()>;

    explicit FlxButtonEvent(Callback callback_ = nullptr, const Ref<FlxSound>& sound_ = nullptr)
        : callback(std::move(callback_)), sound(sound_) {}

    Callback callback;
    Ref<FlxSound> sound;

    // The callback, then the sound from its start (restarted when playing).
    // A callback may destroy its own button: the event stays alive and its
    // callback object is only dropped once the call has returned.
    void fire() {
        Ref<FlxButtonEvent> pin(this);
        if (callback) {
            _firing = true;
            callback();
            _firing = false;
            if (_destroyed) callback = nullptr;
        }
        if (sound) sound->play(true);
    }
    void destroy() override {
        _destroyed = true;
        if (!_firing) callback = nullptr;
        if (sound) sound->destroy();
        sound = nullptr;
    }

private:
    bool _firing = false;
    bool _destroyed = false;
};

}  // namespace flx
