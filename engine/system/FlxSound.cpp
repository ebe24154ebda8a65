/*
 * Plays, pauses, loops and fades one sound through a platform channel. Loading fills _sound and
 * init() sets exists, without which play() does nothing; startSound() then opens the channel and
 * dropChannel() lets it go. Pausing gives the channel up and keeps the position, so resuming opens
 * a new one there. The channel's completion listener and the end-time test in update() both lead
 * to stopped(), which runs the callback and then loops or cleans up. Volume and pan gather in
 * _transform.
 */
#include "engine/system/FlxSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/system/AudioService.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/NumTween.h"
#include "engine/util/FlxStringUtil.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

namespace flx {

FlxSound::FlxSound() { reset(); }

FlxSound::~FlxSound() {
    // The fade's update function points at this sound.
    if (fadeTween) fadeTween->cancel();
    dropChannel();
    forgetLoad();
    if (_group) {
        auto& v = _group->sounds;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Run by the constructor and by both loaders, so a recycled object starts out like a new one.
// Group membership and persist are left alone.
void FlxSound::reset() {
    destroy();
    x = y = 0;
    _time = 0;
    loopTime = 0;
    _radius = 0;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    _paused = false;
    looped = false;
    _proximityPan = false;
    autoDestroy = false;
    _volume = 1.0;
    _volumeAdjust = 1.0;
    endTime = 0.0;
    _target = nullptr;
    visible = false;
    _transform.pan = 0;
    // Tells stopped() that its callback reloaded the sound, even when no new channel was started.
    ++_playGeneration;
}

void FlxSound::dropChannel() {
    if (!_channel) return;
    // An ended channel never calls again, and its listener may be the one
    // running right now: leave it in place then.
    if (_channel->playing()) _channel->setOnComplete(nullptr);
    _channel->stop();
    _channel = nullptr;
}

FlxSound* FlxSound::loadEmbedded(const FlxSoundAsset& asset, bool looped_, bool autoDestroy_,
                                 std::function<void()> onComplete_) {
    if (asset.isNull()) return this;
    cleanup(true);
    if (asset.kind() == FlxSoundAsset::Kind::SOUND)
        _sound = asset.sound();
    else
        _sound = AudioService::getSound(asset.id());
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

FlxSound* FlxSound::loadStream(const std::string& id, bool looped_, bool autoDestroy_,
                               std::function<void()> onComplete_, std::function<void()> onLoad) {
    reset();
    _sound = AudioService::loadStream(id);
    if (_sound) {
        // The platform sound's "complete": only then is the length known.
        // The listener goes with the event; destroy() takes it off earlier.
        platform::Sound* target = _sound.get();
        _sound->setOnLoad([this, target, onLoad = std::move(onLoad)] {
            if (_sound.get() != target) return;  // the event of a sound let go of
            _length = _sound->length();
            if (onLoad) onLoad();
        });
    }
    // Before the event the length is the empty sound's, 0.
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

FlxSound* FlxSound::init(bool looped_, bool autoDestroy_, std::function<void()> onComplete_) {
    looped = looped_;
    autoDestroy = autoDestroy_;
    updateTransform();
    exists = true;
    onComplete = std::move(onComplete_);
    _length = _sound ? _sound->length() : 0.0;
    endTime = _length;
    return this;
}

// A playing sound is left as it is, end time included, unless forceRestart is set. After a pause
// at 1500, play(false, 200) goes on from 1500, since _paused wins over startTime; play(true, 200)
// starts at 200, since cleanup() has cleared _paused.
FlxSound* FlxSound::play(bool forceRestart, double startTime, std::optional<double> endTime_) {
    if (!exists) return this;
    if (forceRestart)
        cleanup(false, true);
    else if (_channel)
        return this;
    startSound(_paused ? _time : startTime);
    endTime = endTime_;
    return this;
}

FlxSound* FlxSound::pause() {
    if (!_channel) return this;
    // Has to be read before dropChannel() lets the channel go; _time still holds the position of
    // the last update.
    _time = _channel->position();
    _paused = true;
    dropChannel();
    active = false;
    return this;
}

FlxSound* FlxSound::resume() {
    if (_paused) startSound(_time);
    return this;
}

FlxSound* FlxSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

// With destroySound set, resetPosition plays no part, as reset() unloads the sound. Otherwise the
// platform sound stays and can be played again.
void FlxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    dropChannel();
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void FlxSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    _channel = _sound->play(startTime, 0, _transform);
    if (_channel) {
        ++_playGeneration;
        _channel->setOnComplete([this] { stopped(); });
        active = true;
    } else {
        exists = false;
        active = false;
    }
}

void FlxSound::stopped() {
    // The callback may drop the last outside reference, reload or restart
    // this sound; what it did is read back afterwards.
    Ref<FlxSound> keep(this);
    const std::uint32_t generation = _playGeneration;
    if (onComplete) {
        // Copied because a reset() or destroy() inside the callback clears onComplete, which would
        // free the function while it runs.
        auto callback = onComplete;
        callback();
    }
    if (generation != _playGeneration) return;
    if (looped) {
        const std::optional<double> kept = endTime;
        cleanup(false, true);
        // The generation does not move when the callback calls destroy(), and looped stays set, so
        // exists is what tells that the sound has gone.
        if (exists) {
            startSound(loopTime);
            endTime = kept;
        }
        _loopedThisStep = true;
    } else {
        cleanup(autoDestroy, true);
    }
}

FlxSound* FlxSound::fadeIn(double duration, double from, double to, std::function<void(FlxTween*)> onTweenComplete) {
    if (!get_playing()) play();
    if (fadeTween) fadeTween->cancel();
    TweenOptions options;
    options.onComplete = std::move(onTweenComplete);
    fadeTween = FlxTween::num(from, to, duration, options, [this](double v) { volumeTween(v); });
    return this;
}

// Starts from the stored volume, before master, group and distance are applied. Reaching 0 does
// not stop the sound: the channel plays on unless onTweenComplete ends it.
FlxSound* FlxSound::fadeOut(double duration, double to, std::function<void(FlxTween*)> onTweenComplete) {
    if (fadeTween) fadeTween->cancel();
    TweenOptions options;
    options.onComplete = std::move(onTweenComplete);
    fadeTween = FlxTween::num(_volume, to, duration, options, [this](double v) { volumeTween(v); });
    return this;
}

// Only stores the values. The next update() turns them into volume and pan, dividing by radius,
// which therefore has to be above 0.
FlxSound* FlxSound::proximity(double x_, double y_, FlxObject* target, double radius, bool pan) {
    x = x_;
    y = y_;
    _target = target;
    _radius = radius;
    _proximityPan = pan;
    return this;
}

void FlxSound::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
}

void FlxSound::onFocus() {
    if (!_alreadyPaused) resume();
}

void FlxSound::onFocusLost() {
    // Noted before pause() sets _paused, so that onFocus() does not resume a sound that was
    // already paused when focus went.
    _alreadyPaused = _paused;
    pause();
}

double FlxSound::set_volume(double v) {
    _volume = std::clamp(v, 0.0, 1.0);
    updateTransform();
    return v;
}

// A playing sound restarts at t on a new channel. A paused one only gets a new _time: paused at
// 1500, set_time(300) makes resume() start at 300.
double FlxSound::set_time(double t) {
    if (_channel) {
        cleanup(false, true);
        startSound(t);
    }
    _time = t;
    return t;
}

double FlxSound::set_pan(double p) {
    _transform.pan = p;
    return p;
}

FlxSoundGroup* FlxSound::set_group(FlxSoundGroup* g) {
    if (g == _group.get()) return g;
    // The assignment below may drop the last reference to the old group; this one keeps its list
    // valid for the erase.
    Ref<FlxSoundGroup> old = _group;
    _group = g;
    if (old) {
        auto& v = old->sounds;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    if (g && std::find(g->sounds.begin(), g->sounds.end(), this) == g->sounds.end()) g->sounds.push_back(this);
    updateTransform();
    return g;
}

void FlxSound::updateTransform() {
    const SoundFrontEnd* front = FlxG::sound;
    const double muted = front && front->muted ? 0.0 : 1.0;
    const double master = front ? front->volume : 1.0;
    // Unmuted, with master 0.5, group 0.8, own volume 0.5 and no distance loss, this gives 0.2. It
    // is stored even without a channel, so the next start uses it.
    _transform.volume = muted * master * (_group ? _group->get_volume() : 1.0) * _volume * _volumeAdjust;
    if (!_channel) return;
    const platform::SoundTransform applied = _channel->soundTransform();
    // Every playing sound runs this each step; an unchanged transform
    // needs no command to the audio thread.
    if (applied.volume != _transform.volume || applied.pan != _transform.pan) _channel->setSoundTransform(_transform);
}

std::string FlxSound::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("playing", get_playing()),
                                          LabelValuePair::weak("time", _time),
                                          LabelValuePair::weak("length", _length),
                                          LabelValuePair::weak("volume", _volume)});
}

void FlxSound::destroy() {
    // A value, never absent: a recycled or destroyed sound may still have
    // its volume or group set before it is loaded again.
    _transform = platform::SoundTransform{};
    exists = false;
    active = false;
    _target = nullptr;
    name.reset();
    artist.reset();
    dropChannel();
    forgetLoad();
    _sound = nullptr;
    onComplete = nullptr;
    FlxBasic::destroy();
}

void FlxSound::forgetLoad() {
    // A stream still loading keeps a listener that points at this sound.
    if (_sound && !_sound->loaded()) _sound->setOnLoad(nullptr);
}

void FlxSound::kill() {
    FlxBasic::kill();
    cleanup(false, true);
}

void FlxSound::update(double) {
    if (!_channel) return;
    _time = _channel->position();

    double factor = 1.0;
    if (_target) {
        const double dx = _target->x - x;
        const double dy = _target->y - y;
        // For a target 30 across and 40 down with radius 100, this is 50 / 100 = 0.5 and the
        // factor 0.5. From the radius outwards the factor is 0.
        const double distance = std::sqrt(dx * dx + dy * dy) / _radius;
        factor = 1.0 - std::clamp(distance, 0.0, 1.0);
        if (_proximityPan) _transform.pan = std::clamp((x - _target->x) / _radius, -1.0, 1.0);
    }
    _volumeAdjust = factor;
    updateTransform();

    // Dividing takes the volume back out: a peak of 0.2 at volume 0.5 reads as 0.4. The test keeps
    // a muted sound from dividing by 0.
    if (_channel && _transform.volume > 0) {
        amplitudeLeft = _channel->leftPeak() / _transform.volume;
        amplitudeRight = _channel->rightPeak() / _transform.volume;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitude = amplitudeLeft = amplitudeRight = 0;
    }

    // With an end time of 500, a step that reads 520 ends the sound here, before its data runs
    // out. If the platform's completion has looped the sound since the last update, the test is
    // skipped once.
    if (endTime && _time >= *endTime && !_loopedThisStep) stopped();
    _loopedThisStep = false;
}

}  // namespace flx
