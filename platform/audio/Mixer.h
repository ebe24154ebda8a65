#pragma once
// The audio engine: one output (SDL device, manual pulls or a timer thread),
// a fixed set of voices mixed in a real-time callback, a decoder thread that
// keeps streamed plays fed, and the main-thread API that loads sounds and
// delivers their completions.
//
// Threads: everything public is main-thread only, except `mix`, which the
// back end calls on the audio thread (or the caller's, for the manual back
// end and the benchmark). Main and audio threads talk through a lock-free
// command queue and per-voice atomics; the callback never locks or allocates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/audio/AudioTypes.h"

namespace platform {

class Sound;
class SoundChannel;
class Limiter;

class Mixer {
public:
    static constexpr int kMaxVoices = 128;
    // Oggs longer than this stream even when not marked as music.
    static constexpr double kStreamThresholdMs = 10000.0;

    explicit Mixer(const MixerConfig& config = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The most recently created mixer still alive (the engine's one output).
    static Mixer* current();

    // False when the output could not be opened; sounds still load and play
    // silently (their clocks do not advance).
    bool isOpen() const;
    AudioBackend backend() const;
    int rate() const;           // the obtained rate
    int bufferFrames() const;   // the obtained buffer size
    std::string driverName() const;

    // Loads an Ogg Vorbis sound. Unreadable data and files with more than two
    // channels give a silent sound (length 0) and one logged warning.
    // `name` labels the sound in warnings (the path when empty).
    Ref<Sound> loadFile(const std::string& path, SoundLoadMode mode = SoundLoadMode::Auto,
                        const std::string& name = {});
    Ref<Sound> loadMemory(std::vector<std::uint8_t> bytes, SoundLoadMode mode = SoundLoadMode::Auto,
                          const std::string& name = {});
    // The same load in two halves, as a sound fetched from elsewhere
    // arrives: the sound comes back at once, empty (length 0, not
    // loaded(); a play ends at once without sound), and the next pump()
    // reads the file into it and then raises its "complete" event
    // (Sound::setOnLoad). Unreadable data completes too, as a silent sound.
    Ref<Sound> loadFileLater(const std::string& path, SoundLoadMode mode = SoundLoadMode::Auto,
                             const std::string& name = {});

    // Main thread, once per frame: completes the loads asked for since the
    // last pump (their "complete" events), raises "soundComplete" for ended channels,
    // frees voices the audio and decoder threads have let go of, writes
    // pending warnings, and ends the current start batch (plays issued before
    // the next pump share one start frame).
    void pump();

    // Manual back end. `pull` runs one device-sized callback after another
    // until `frames` are mixed, each at the clock's time, advancing the clock
    // by its length; before each it fills every stream ring to its target on
    // this thread (unless the decoder is held). `out` (interleaved stereo,
    // 2 * frames floats) may be null.
    void pull(std::size_t frames, float* out = nullptr);
    // Withholds the decoder so streams starve (tests of starvation).
    void holdDecoder(bool held);
    // Fills every stream ring to its target now (manual back end).
    void fillStreams();
    void advanceClock(std::uint64_t ticks);  // manual back end only

    // The audio clock (SDL's performance counter, or the injected clock).
    std::uint64_t clockTicks() const;
    std::uint64_t clockFrequency() const;

    std::uint64_t framesMixed() const;
    std::uint64_t missingFrames() const;  // starvation, summed over all plays
    int activeVoices() const;             // voices holding a slot
    double limiterGain() const;

    // The mix callback: `frames` of interleaved stereo float at `rate()`.
    void mix(std::uint64_t hostTicks, float* out, std::size_t frames);

    struct Impl;

private:
    // Reads every pending load's file and raises each sound's "complete".
    void completeLoads();

    std::unique_ptr<Impl> _impl;
    friend class Sound;
    friend class SoundChannel;
};

}  // namespace platform
