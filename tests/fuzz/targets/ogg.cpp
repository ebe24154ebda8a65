// A sound file's bytes as the game loads them: the decoder opened, every
// frame read, a seek to the middle and back to the start (as a play from
// an offset and a loop do), then the mixer's own load of the same bytes
// (whole decode and resampling of a short sound, or a stream) and a short
// play of it. Unreadable data is a silent sound, never an exception.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(ogg) {
    static platform::Mixer* mixer = [] {
        platform::setAudioLogSink([](const std::string&) {});
        platform::MixerConfig config;
        config.backend = platform::AudioBackend::Manual;
        config.rate = 44100;
        config.bufferFrames = 512;
        return new platform::Mixer(config);
    }();
    static std::vector<float> block(2 * 4096);

    auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    if (std::unique_ptr<platform::OggDecoder> dec = platform::OggDecoder::openMemory(data)) {
        std::int64_t frames = 0;
        while (const std::size_t got = dec->readStereo(block.data(), 4096)) frames += static_cast<std::int64_t>(got);
        dec->seekFrame(frames / 2);
        dec->readStereo(block.data(), 4096);
        dec->seekFrame(0);
        dec->readStereo(block.data(), 4096);
    }

    platform::Ref<platform::Sound> sound =
        mixer->loadMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), platform::SoundLoadMode::Auto, "fuzz.ogg");
    if (platform::Ref<platform::SoundChannel> channel = sound->play(sound->length() / 2)) {
        mixer->pull(2048);
        channel->stop();
    }
    mixer->pump();
}
