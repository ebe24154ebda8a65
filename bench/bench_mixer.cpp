// The mix callback with a full game load, and the decoder's speed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tests/platform/audio/OggWriter.h"

namespace {

// 16 voices: 14 decoded effects at different gains and pans and 2 streams
// (instrumental and vocals) fed from full rings; 512 frames per call. The
// budget is 5 % of the buffer's 11.6 ms: 0.58 ms.
void BM_MixCallback16Voices(benchmark::State& state) {
    platform::MixerConfig cfg;
    cfg.backend = platform::AudioBackend::Manual;
    platform::Mixer mixer(cfg);
    auto effect = mixer.loadMemory(torvtest::encodeOgg(torvtest::tone(2.0, 44100, 2, 660, 0.4), 2, 44100),
                                   platform::SoundLoadMode::Decode);
    auto song = torvtest::encodeOgg(torvtest::tone(30.0, 44100, 2, 220, 0.3), 2, 44100, 0.3f);
    auto inst = mixer.loadMemory(song, platform::SoundLoadMode::Stream);
    auto voc = mixer.loadMemory(song, platform::SoundLoadMode::Stream);
    std::vector<platform::Ref<platform::SoundChannel>> chs;
    for (int i = 0; i < 14; ++i)
        chs.push_back(effect->play(i * 100.0, 1000000, {0.2 + 0.05 * i, -0.9 + 0.13 * i}));
    chs.push_back(inst->play(0, 1000, {0.8, 0.0}));
    chs.push_back(voc->play(0, 1000, {0.9, 0.1}));
    mixer.fillStreams();
    std::vector<float> out(2 * 512);
    std::uint64_t ticks = 0;
    int sinceFill = 0;
    for (auto _ : state) {
        if (++sinceFill == 32) {  // keep the rings full outside the timing
            state.PauseTiming();
            mixer.fillStreams();
            sinceFill = 0;
            state.ResumeTiming();
        }
        mixer.mix(ticks, out.data(), 512);
        ticks += 512;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(mixer.activeVoices());
    state.counters["missing"] = static_cast<double>(mixer.missingFrames());
}
BENCHMARK(BM_MixCallback16Voices)->Unit(benchmark::kMicrosecond);

// Decoding a 3-minute stereo Ogg; "x_realtime" is seconds of audio decoded
// per second of wall time.
void BM_DecodeThreeMinuteStereo(benchmark::State& state) {
    static const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        torvtest::encodeOgg(torvtest::tone(180.0, 44100, 2, 220, 0.3), 2, 44100, 0.4f));
    std::vector<float> buf(2 * 4096);
    for (auto _ : state) {
        auto dec = platform::OggDecoder::openMemory(bytes);
        std::size_t frames = 0;
        while (std::size_t n = dec->readStereo(buf.data(), 4096)) frames += n;
        benchmark::DoNotOptimize(frames);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(180.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThreeMinuteStereo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
