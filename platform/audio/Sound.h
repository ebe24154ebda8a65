#pragma once
// A loaded sound: either decoded PCM at the output rate or a stream source
// that every play decodes on its own. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/RefCounted.h"
#include "platform/audio/AudioTypes.h"

namespace platform {

class Mixer;
class SoundChannel;
struct SoundData;

class Sound : public RefCounted {
public:
    ~Sound() override;

    // Whole milliseconds of the source's own time (source frames / rate).
    double length() const;
    bool streamed() const;
    // Refused or unreadable data: plays end at once without sound.
    bool silent() const;
    int sourceRate() const;
    int sourceChannels() const;
    const std::string& name() const;
    // False only for a sound from Mixer::loadFileLater whose file the mixer
    // has not read yet.
    bool loaded() const { return _loaded; }
    // The "complete" event of a load that is still pending: called once,
    // from the Mixer::pump() that read the file. Replaces the listener set
    // before; null removes it. Nothing is called for a sound that is loaded.
    void setOnLoad(std::function<void()> listener) { _onLoad = std::move(listener); }

    // Starts a play at `startMs` (source time) with `loops` extra passes,
    // each restarting at `startMs`. Null when no voice is free or the mixer
    // is gone. Non-finite transform values are replaced by 0.
    Ref<SoundChannel> play(double startMs = 0.0, int loops = 0, SoundTransform transform = {});

private:
    friend class Mixer;
    friend struct MixerAccess;
    Sound(Mixer* mixer, std::shared_ptr<SoundData> data);
    Mixer* _mixer;
    std::shared_ptr<SoundData> _data;
    bool _loaded = true;
    std::function<void()> _onLoad;
};

}  // namespace platform
