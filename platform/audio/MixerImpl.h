#pragma once
// Internal to platform/audio: the shared state of the mixer, its voices and
// streams. Not included outside this folder.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/PaceEstimate.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SpscRing.h"

namespace platform {

constexpr std::size_t kChunkFrames = 512;
constexpr std::size_t kMaxBlock = 4096;

// Decoded PCM at the output rate, interleaved stereo.
struct PcmData {
    std::vector<float> samples;
    std::uint64_t frames = 0;
};

// What a Sound holds; reopened by every streamed play.
struct SoundData {
    std::string name;
    std::string path;
    AudioBytes bytes;
    bool streamed = false;
    bool silent = false;
    int sourceRate = 0;
    int sourceChannels = 0;
    std::int64_t sourceFrames = 0;
    double lengthMs = 0.0;
    std::shared_ptr<const PcmData> pcm;  // decoded sounds
};

struct StreamChunk {
    std::uint32_t gen = 0;
    std::uint32_t frames = 0;
    std::uint64_t first = 0;  // output frame index within its generation
    bool eos = false;
    float data[kChunkFrames * 2];
};

inline std::uint64_t packConsumer(std::uint32_t gen, std::uint64_t frame) {
    return (static_cast<std::uint64_t>(gen) << 40) | (frame & ((std::uint64_t{1} << 40) - 1));
}

// One streamed play. The producer half is used by exactly one thread at a
// time: the main thread during the start pre-roll, then the decoder thread.
struct Stream {
    Stream(std::unique_ptr<OggDecoder> d, int dstRate, std::size_t ringChunks);

    // Producer side.
    void prepare(std::uint32_t gen, std::int64_t startSrc, int loops);
    bool produceChunk();
    void fill(std::uint64_t targetFrames);
    void skipTo(std::uint64_t frame);

    std::unique_ptr<OggDecoder> decoder;
    Resampler resampler;
    SpscRing<StreamChunk> ring;
    std::vector<float> scratch;
    int srcRate = 0;
    int dstRate = 0;
    std::int64_t srcTotal = 0;
    std::uint32_t gen = 0;
    std::uint64_t written = 0;
    std::int64_t startSrc = 0;
    int loopsLeft = 0;
    std::uint64_t passStart = 0;
    std::uint64_t passLen = 0;
    bool inputEnded = false;
    bool eosPushed = false;

    std::atomic<std::uint64_t> consumer{0};  // packConsumer(gen, next frame)
    std::atomic<bool> decoderReleased{false};

    // Guarded by Mixer::Impl::decMutex.
    bool removeRequested = false;
    bool seekPending = false;
    std::uint32_t seekGen = 0;
    std::int64_t seekSrc = 0;
    std::atomic<std::uint32_t> prerolledGen{0};
};

struct Command {
    enum class Type : std::uint8_t { Start, Stop, Seek, Transform };
    Type type = Type::Start;
    int slot = 0;
    std::uint32_t gen = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    std::uint64_t startAt = 0;
    std::uint64_t pcmStart = 0;
    int loops = 0;
    const PcmData* pcm = nullptr;
    Stream* stream = nullptr;
};

struct Voice {
    // Audio-thread state.
    bool active = false;
    bool started = false;
    const PcmData* pcm = nullptr;
    Stream* stream = nullptr;
    std::uint64_t pcmStart = 0;
    std::uint64_t pcmPos = 0;
    int loopsLeft = 0;
    std::uint32_t gen = 0;
    std::uint64_t played = 0;   // output frames of this generation
    std::uint64_t startAt = 0;  // mixer frame this play starts on
    float gl = 1.0f, gr = 1.0f, tl = 1.0f, tr = 1.0f;

    // Published to the main thread. The position record is a seqlock.
    std::atomic<std::uint32_t> seq{0};
    std::atomic<std::uint64_t> recTicks{0};
    std::atomic<std::uint64_t> recBlock{0};
    std::atomic<std::uint64_t> recFrames{0};
    std::atomic<std::uint32_t> recCount{0};
    std::atomic<std::uint32_t> recLead{0};
    std::atomic<bool> recLast{false};
    std::atomic<std::uint32_t> recGen{0};
    std::atomic<float> peakL{0.0f}, peakR{0.0f};
    std::atomic<bool> ended{false};
    std::atomic<bool> released{true};
    std::atomic<bool> starved{false};
    std::atomic<std::uint64_t> missing{0};
};

// Main-thread bookkeeping of a voice slot.
struct Slot {
    bool inUse = false;
    Ref<SoundChannel> channel;  // kept alive until the voice is let go
    std::shared_ptr<const PcmData> pcm;
    std::shared_ptr<SoundData> data;
    std::unique_ptr<Stream> stream;
    bool streamHandedOver = false;
    bool removalRequested = false;
    bool starvationLogged = false;
};

struct PositionRecord {
    std::uint64_t ticks = 0, block = 0, frames = 0;
    std::uint32_t count = 0, lead = 0, gen = 0;
    bool last = false;  // the voice ended in this block
};

// A file that Mixer::loadFileLater will read at the next pump.
struct PendingLoad {
    Ref<Sound> sound;
    std::string path;
    std::string name;
    SoundLoadMode mode = SoundLoadMode::Auto;
};

struct Mixer::Impl {
    explicit Impl(Mixer* owner, const MixerConfig& cfg);

    // Main thread.
    int allocSlot();
    void post(const Command& c);
    std::uint64_t batchStartFrame();
    void requestSeek(Stream* s, std::uint32_t gen, std::int64_t srcFrame);
    void handOver(Stream* s);
    std::uint32_t nextGen() { return ++genCounter; }
    std::uint64_t streamTarget() const;
    std::uint64_t prerollFrames() const;
    // Decodes (or prepares for streaming) one Ogg Vorbis file.
    std::shared_ptr<SoundData> readFile(const std::string& path, SoundLoadMode mode, const std::string& name);

    // Decoder side (decoder thread, or the caller with the manual back end).
    void serviceDecoder(bool fill);
    void decoderLoop();

    // Audio side.
    void drainCommands();
    void mixBlock(std::uint64_t ticks, float* out, std::size_t n);
    std::size_t renderVoice(Voice& v, float* buf, std::size_t n, bool& ended);
    void skipVoice(Voice& v, std::uint64_t frames, bool& ended);
    static void publish(Voice& v, const PositionRecord& r);
    static PositionRecord readRecord(const Voice& v);
    // Device back end: the audio thread notes each callback in `pace` and
    // publishes its line (a seqlock); channels read it on the main thread.
    void noteCallback(std::uint64_t ticks);
    PaceLine paceLine() const;

    Mixer* owner;
    MixerConfig config;
    int rate = 44100;
    int bufferFrames = 512;
    bool open = false;
    std::string driver;
    std::uint64_t freq = 44100;

    // Back ends.
    std::uint32_t device = 0;
    bool deviceS16 = false;
    bool audioThreadTuned = false;  // set and read on the audio thread only
    // Set when the driver has no clock of its own: each callback waits for
    // its slot (audio thread only).
    bool callbackPaced = false;
    CallbackSlots callbackSlots;
    std::vector<float> deviceScratch;
    std::vector<std::int16_t> deviceS16Scratch;
    std::uint64_t manualTicks = 0;
    bool decoderHeld = false;
    std::thread timerThread;
    std::atomic<bool> timerQuit{false};
    std::int64_t timerEpochNs = 0;

    // Main-thread state.
    std::vector<Slot> slots;
    std::vector<Sound*> sounds;  // live sounds, detached when the mixer goes
    // Sounds made by loadFileLater, read by the next pump.
    std::vector<PendingLoad> pendingLoads;
    std::uint32_t genCounter = 0;
    bool batchOpen = false;
    std::uint64_t batchFrame = 0;

    // Shared.
    SpscRing<Command> commands{1024};
    std::vector<Voice> voices;
    std::atomic<std::uint64_t> framesMixed{0};
    std::atomic<std::uint64_t> missingTotal{0};
    std::atomic<double> limiterGain{1.0};

    // Decoder thread.
    std::thread decoderThread;
    std::mutex decMutex;
    std::condition_variable decCv;
    std::condition_variable prerollCv;
    bool decQuit = false;
    bool decWork = false;
    std::vector<Stream*> decPending;
    std::vector<Stream*> decActive;  // decoder-side only

    // The device's pace: estimated on the audio thread, read on the main one.
    PaceEstimate pace;
    std::atomic<std::uint32_t> paceSeq{0};
    std::atomic<std::uint64_t> paceTicks{0}, paceFrame{0};
    std::atomic<double> paceOffset{0.0}, paceSlope{0.0};
    std::atomic<bool> paceValid{false};

    // Audio-thread state.
    Limiter limiter;
    std::uint64_t frame = 0;
    std::vector<float> sum;
    std::vector<float> voiceBuf;
};

}  // namespace platform
