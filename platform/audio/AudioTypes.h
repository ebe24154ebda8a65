#pragma once
// Plain value types shared by the mixer, its sounds and channels. No
// third-party type appears here: engine code includes these headers.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Volume and pan of one play. Pan runs from -1 (left) to 1 (right).
struct SoundTransform {
    double volume = 1.0;
    double pan = 0.0;
};

// How a sound's data is held: decoded once into memory, or streamed from its
// source by the decoder thread while it plays.
enum class SoundLoadMode {
    Auto,    // stream Oggs longer than the stream threshold, decode the rest
    Decode,  // always decode fully
    Stream,  // always stream (music assets)
};

enum class AudioBackend {
    Device,  // SDL audio device (the dummy driver when headless)
    Manual,  // the caller pulls frames; decoding runs on the caller's thread
    Timer,   // an internal thread runs callbacks paced by a timer, output dropped
};

struct MixerConfig {
    AudioBackend backend = AudioBackend::Device;
    int rate = 44100;          // requested rate; a device may give another
    int bufferFrames = 512;    // requested buffer; a device may give another
    // Timer back end: callbacks run this many times faster than real time
    // (the audio clock runs just as fast), so long streams test quickly.
    double timerSpeed = 1.0;
};

// Where the mixer's warnings go (stderr by default). Called on the main thread.
using AudioLogSink = std::function<void(const std::string&)>;
void setAudioLogSink(AudioLogSink sink);
void audioLog(const std::string& message);

}  // namespace platform
