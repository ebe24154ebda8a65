// The real decoder thread against callbacks paced by a timer, with the main
// thread busy. TORV_STRESS_REALTIME=1 (the "stress" ctest entry) plays a
// 3-minute stream with callbacks at the real buffer duration. The default
// run keeps to a few seconds: a 1-minute stream with the timer (and the audio
// clock) 15x faster than real time, which squeezes the ring's 0.75 s of
// lead into 50 ms of wall time, a harder test of the decoder's scheduling.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tests/platform/audio/OggWriter.h"

namespace {
bool realtime() {
    const char* v = std::getenv("TORV_STRESS_REALTIME");
    return v && *v == '1';
}
}  // namespace

TEST(MixerStress, LongStreamNeverStarvesWithBusyMainThread) {
    // The decoder thread races a paced clock, so other processes competing
    // for the cores (a parallel test run) starve it: this runs with the
    // stress runs only (make stress).
    if (!realtime() && !std::getenv("TORV_STRESS")) GTEST_SKIP() << "stress run: make stress";
    constexpr int kRate = 44100;
    const double seconds = realtime() ? 180.0 : 60.0;
    // A varied signal so the codec does real work on every block.
    auto pcm = torvtest::tone(seconds, kRate, 2, 220, 0.3);
    for (std::size_t i = 0; i < pcm.size(); i += 2) pcm[i + 1] = static_cast<float>(pcm[i] * std::cos(1e-4 * i));
    const auto ogg = torvtest::encodeOgg(pcm, 2, kRate, 0.3f);
    pcm.clear();
    pcm.shrink_to_fit();

    platform::MixerConfig cfg;
    cfg.backend = platform::AudioBackend::Timer;
    cfg.timerSpeed = realtime() ? 1.0 : 15.0;
    platform::Mixer mixer(cfg);
    auto music = mixer.loadMemory(ogg, platform::SoundLoadMode::Stream, "stress");
    auto effect = mixer.loadMemory(torvtest::encodeOgg(torvtest::tone(0.3, kRate, 2, 880, 0.2), 2, kRate),
                                   platform::SoundLoadMode::Decode, "effect");
    ASSERT_TRUE(music->streamed());
    bool done = false;
    auto ch = music->play();
    ch->setOnComplete([&] { done = true; });

    double last = 0.0;
    volatile double sink = 0.0;
    int frame = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    while (!done) {
        // A busy main thread: a frame's worth of work, volume changes, effects.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(static_cast<int>(6900 / cfg.timerSpeed) + 200);
        while (std::chrono::steady_clock::now() < until) sink = sink + std::sqrt(static_cast<double>(frame));
        ch->setSoundTransform({0.5 + 0.5 * std::sin(frame * 0.01), std::sin(frame * 0.003)});
        if (frame % 50 == 0) effect->play(0, 0, {0.3, 0.0});
        mixer.pump();
        const double p = ch->position();
        ASSERT_GE(p, last);
        last = p;
        ++frame;
        ASSERT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(400));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::cout << "[stress] " << seconds << " s of audio at " << cfg.timerSpeed << "x took " << wall
              << " s of wall time; missing frames " << mixer.missingFrames() << "\n";
    EXPECT_EQ(ch->missingFrames(), 0u);
    EXPECT_EQ(mixer.missingFrames(), 0u);
    EXPECT_NEAR(ch->position(), seconds * 1000.0, 1.0);
}
