#pragma once
// The engine's playable sound: one platform sound, the channel playing it
// (present only while it plays) and its volume and pan. Its time advances
// only in update(), from the channel's position, so everything read in one
// update step agrees; the song clock is the music's time.
//
// Handles returned by the sound front end are list members that get
// recycled: after an auto-destroyed sound finishes, the same object may
// later carry another sound. Code that keeps a handle must not assume it
// still plays what it started.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/FlxBasic.h"
#include "engine/system/FlxSoundAsset.h"
#include "engine/system/FlxSoundGroup.h"
#include "engine/util/Ref.h"
#include "platform/audio/AudioTypes.h"

namespace platform {
class Sound;
class SoundChannel;
}  // namespace platform

namespace flx {

class FlxObject;
class FlxTween;

class FlxSound : public FlxBasic {
public:
    FlxSound();
    ~FlxSound() override;

    double x = 0;
    double y = 0;
    // Survives the front end's non-forced destroy (state switches).
    bool persist = false;
    // Vorbis comments are not read, so these stay empty.
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    bool autoDestroy = false;
    // Called on every completion, loop passes included.
    std::function<void()> onComplete;
    bool looped = false;
    double loopTime = 0;
    // Null after a plain play(): only the end of the data ends the sound.
    std::optional<double> endTime;
    Ref<FlxTween> fadeTween;

    void reset();
    // A null asset leaves the sound as it is. An unknown id gives a loaded
    // sound that plays nothing.
    FlxSound* loadEmbedded(const FlxSoundAsset& asset, bool looped = false, bool autoDestroy = false,
                           std::function<void()> onComplete = nullptr);
    // Only ids the asset library knows: nothing is fetched from a network or
    // opened by path. The sound comes back loaded with an empty platform
    // sound (length 0); the data is read at the next frame's audio pump,
    // which sets the length and then calls the load callback, once. An
    // unknown id gives no platform sound and no callback.
    FlxSound* loadStream(const std::string& id, bool looped = false, bool autoDestroy = false,
                         std::function<void()> onComplete = nullptr, std::function<void()> onLoad = nullptr);
    FlxSound* init(bool looped = false, bool autoDestroy = false, std::function<void()> onComplete = nullptr);

    FlxSound* play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
    FlxSound* pause();
    FlxSound* resume();
    FlxSound* stop();
    void cleanup(bool destroySound, bool resetPosition = true);

    FlxSound* fadeIn(double duration = 1, double from = 0, double to = 1,
                     std::function<void(FlxTween*)> onTweenComplete = nullptr);
    FlxSound* fadeOut(double duration = 1, double to = 0, std::function<void(FlxTween*)> onTweenComplete = nullptr);

    FlxSound* proximity(double x, double y, FlxObject* target, double radius, bool pan = true);
    void setPosition(double x = 0, double y = 0);
    double getActualVolume() const { return _volume * _volumeAdjust; }

    void onFocus();
    void onFocusLost();

    // Writers return their argument as given (set_volume(2) stores 1).
    double get_volume() const { return _volume; }
    double set_volume(double v);
    double get_time() const { return _time; }
    double set_time(double t);
    double get_length() const { return _length; }
    double get_pan() const { return _transform.pan; }
    double set_pan(double p);
    bool get_playing() const { return static_cast<bool>(_channel); }
    FlxSoundGroup* get_group() const { return _group.get(); }
    FlxSoundGroup* set_group(FlxSoundGroup* g);

    void updateTransform();

    // The transform applied to the channel (never null; destroy resets it).
    const platform::SoundTransform& transform() const { return _transform; }
    const Ref<platform::Sound>& platformSound() const { return _sound; }
    const Ref<platform::SoundChannel>& channel() const { return _channel; }
    bool paused() const { return _paused; }

    std::string toString() const override;
    void destroy() override;
    void kill() override;
    void update(double elapsed) override;

protected:
    void startSound(double startTime);
    void stopped();
    void volumeTween(double v) { set_volume(v); }

private:
    // Stops and drops the channel, its completion listener first.
    void dropChannel();
    // Takes this sound's listener off a stream that is still loading.
    void forgetLoad();

    Ref<platform::Sound> _sound;
    Ref<platform::SoundChannel> _channel;
    platform::SoundTransform _transform;
    Ref<FlxSoundGroup> _group;
    bool _paused = false;
    double _volume = 1.0;
    double _time = 0;
    double _length = 0;
    double _volumeAdjust = 1.0;
    Ref<FlxObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;
    // Counts channel starts, so a completion callback that restarted or
    // reloaded the sound is noticed before the loop step runs.
    std::uint32_t _playGeneration = 0;
    // A loop pass already ran since the last update: a looped sound whose
    // loop point is at or past its end time would otherwise pass twice per
    // step (once from the platform's completion, once from the end time).
    bool _loopedThisStep = false;
};

}  // namespace flx
