#pragma once
// One play of a sound. Its clock interpolates between callbacks along the
// device's estimated pace and phase (PaceEstimate), so reads between
// callbacks advance smoothly and never go back. Main thread only.
#include <cstdint>
#include <functional>

#include "platform/RefCounted.h"
#include "platform/audio/AudioTypes.h"

namespace platform {

class Mixer;
struct PositionRecord;

class SoundChannel : public RefCounted {
public:
    ~SoundChannel() override;

    // Whole ms in the source's time; starts at the start time, never
    // decreases within one play (a seek starts a new one).
    double position();
    // Largest |sample| of each side in the last buffer, after this play's
    // gain and pan, before the sum and the limiter.
    double leftPeak() const;
    double rightPeak() const;

    SoundTransform soundTransform() const { return _transform; }
    // False (and the previous transform kept) for a non-finite volume or pan.
    bool setSoundTransform(const SoundTransform& transform);

    // Stops at once; no "soundComplete" follows. The position stays readable.
    void stop();
    // Restarts this play at `ms` (a new play for the clock). Streams decode
    // the first buffers before the seek takes effect, so no silence or old
    // samples are heard.
    void seek(double ms);

    // Raised on the main thread from Mixer::pump when the play ends by itself.
    void setOnComplete(std::function<void()> listener) { _onComplete = std::move(listener); }

    // True until it ends, is stopped, or its mixer goes away.
    bool playing() const { return _state == State::Playing; }
    // Frames of silence put out because the stream's ring ran dry.
    std::uint64_t missingFrames() const;

private:
    friend class Mixer;
    friend class Sound;
    friend struct MixerAccess;
    enum class State { Playing, Ended, Stopped, Detached };
    SoundChannel(Mixer* mixer, int slot, std::uint32_t gen, double startMs, SoundTransform t);

    double computePosition() const;
    double positionFrom(const PositionRecord& record) const;

    Mixer* _mixer;
    int _slot;
    std::uint32_t _gen;
    double _startMs;
    double _last = 0.0;
    std::uint64_t _missingFinal = 0;
    SoundTransform _transform;
    State _state = State::Playing;
    std::function<void()> _onComplete;
};

}  // namespace platform
