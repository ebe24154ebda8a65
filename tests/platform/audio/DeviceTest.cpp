// The SDL device under the dummy driver (or the one SDL_AUDIODRIVER names:
// make stress runs it through a PulseAudio null sink too). The pacing figure
// is printed: a driver does not consume audio at exactly the real rate, and
// the song clock follows the audio the device has taken. The dummy driver
// has no clock of its own; its callbacks are held to the real rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "tests/platform/audio/OggWriter.h"

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
bool longRun() {
    const char* v = std::getenv("TORV_AUDIO_LONG");
    return v && *v == '1';
}
// The timer slack of every thread of this process, in nanoseconds.
std::vector<long> threadSlacks() {
    std::vector<long> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        // A thread's own entry under /proc (the task folder lacks this file).
        std::ifstream in("/proc/" + task.path().filename().string() + "/timerslack_ns");
        long ns = 0;
        if (in >> ns) out.push_back(ns);
    }
    return out;
}
}  // namespace

TEST(MixerDevice, TheThreadThatPacesTheAudioSleepsPrecisely) {
    // A late wake of the thread that paces the callbacks delays every one
    // after it: that thread alone asks for a microsecond of timer slack.
    const std::vector<long> before = threadSlacks();
    if (before.empty()) GTEST_SKIP() << "no per-thread timer slack here";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const auto backend : {platform::AudioBackend::Timer, platform::AudioBackend::Device}) {
        SCOPED_TRACE(backend == platform::AudioBackend::Timer ? "timer" : "device");
        platform::MixerConfig cfg;
        cfg.backend = backend;
        platform::Mixer mixer(cfg);
        if (!mixer.isOpen()) continue;  // no SDL audio driver at all
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (mixer.framesMixed() < 2u * static_cast<unsigned>(mixer.bufferFrames()) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(mixer.framesMixed(), 2u * static_cast<unsigned>(mixer.bufferFrames())) << "no callbacks";
        const auto slacks = threadSlacks();
        EXPECT_EQ(std::count(slacks.begin(), slacks.end(), 1000L), 1) << "one paced thread";
        EXPECT_EQ(std::count(slacks.begin(), slacks.end(), before.front()),
                  static_cast<long>(slacks.size()) - 1)
            << "every other thread keeps the slack it had";
    }
}

TEST(MixerDevice, DummyDriverPacingAndSongClock) {
    // Compares against the wall clock, so a loaded machine (a parallel test
    // run) disturbs it: it runs with the real-time stress runs (make stress).
    if (!std::getenv("TORV_STRESS_REALTIME")) GTEST_SKIP() << "wall-clock run: make stress";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::Mixer mixer;  // the SDL device back end
    if (!mixer.isOpen()) GTEST_SKIP() << "no SDL audio driver";
    const int rate = mixer.rate();
    const double bufferMs = 1000.0 * mixer.bufferFrames() / rate;

    // A sound server may begin a stream with one long block (a null sink's
    // idle latency of seconds) before it settles at the buffer asked for:
    // the figures start once ten callbacks in a row came on time.
    std::uint64_t f0 = mixer.framesMixed();
    {
        const auto wait = Clock::now();
        auto lastChange = Clock::now();
        int onTime = 0;
        while (onTime < 10 && since(wait) < 10000.0) {
            const std::uint64_t f = mixer.framesMixed();
            if (f != f0) {
                const double gap =
                    std::chrono::duration<double, std::milli>(Clock::now() - lastChange).count();
                onTime = gap < 4.0 * bufferMs ? onTime + 1 : 0;
                lastChange = Clock::now();
                f0 = f;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_EQ(onTime, 10) << "the device never settled at its buffer size";
    }

    // 1. Pacing: wall time per buffer the driver takes, over 1 s.
    while (mixer.framesMixed() == f0) std::this_thread::yield();
    f0 = mixer.framesMixed();
    const auto t0 = Clock::now();
    double worstGap = 0.0, lastChange = 0.0;
    std::uint64_t seen = f0;
    while (since(t0) < 1000.0) {
        const std::uint64_t f = mixer.framesMixed();
        if (f != seen) {
            worstGap = std::max(worstGap, since(t0) - lastChange);
            lastChange = since(t0);
            seen = f;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double buffers = static_cast<double>(seen - f0) / mixer.bufferFrames();
    const double perBuffer = lastChange / buffers;
    const double ratio = bufferMs / perBuffer;  // audio ms per wall ms
    std::cout << "[pacing] driver " << mixer.driverName() << ", " << rate << " Hz, " << mixer.bufferFrames()
              << "-frame buffer (" << bufferMs << " ms): " << perBuffer << " ms per callback, worst gap "
              << worstGap << " ms, audio runs at " << ratio << "x real time\n";
    ASSERT_GT(buffers, 10.0);
    if (mixer.driverName() == "dummy") {
        EXPECT_NEAR(ratio, 1.0, 0.01) << "held to the real rate";
    }

    // 2. Menu music: each read in the frame loop is within 2 ms + one buffer of
    // the time since the start (in the driver's own pace) and never decreases.
    const double seconds = longRun() ? 10.0 : 2.0;
    auto music = mixer.loadMemory(
        torvtest::encodeOgg(torvtest::tone(seconds + 2.0, 44100, 2, 330, 0.2), 2, 44100, 0.2f),
        platform::SoundLoadMode::Stream, "menu");
    // The callbacks' own times (a change of the frames mixed, seen within
    // 0.1 ms) against their straight line: how far the driver itself
    // wanders, which a clock that follows the audio taken follows too.
    struct Poller {
        std::vector<std::pair<double, double>> callbacks;  // (wall ms, frames)
        std::atomic<bool> on{true};
        std::thread thread;
        void stop() {
            on = false;
            if (thread.joinable()) thread.join();
        }
        ~Poller() { stop(); }
    } poller;
    poller.callbacks.reserve(2048);
    auto ch = music->play();
    const auto start = Clock::now();
    poller.thread = std::thread([&] {
        std::uint64_t seenFrames = mixer.framesMixed();
        while (poller.on.load(std::memory_order_relaxed)) {
            const std::uint64_t f = mixer.framesMixed();
            if (f != seenFrames && poller.callbacks.size() < poller.callbacks.capacity()) {
                poller.callbacks.emplace_back(since(start), static_cast<double>(f));
                seenFrames = f;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::vector<std::pair<double, double>> reads;  // (wall ms, time ms)
    double last = 0.0;
    while (since(start) < seconds * 1000.0) {
        std::this_thread::sleep_for(std::chrono::microseconds(6944));  // 144 Hz
        mixer.pump();
        const double p = ch->position();
        ASSERT_GE(p, last);
        last = p;
        reads.emplace_back(since(start), p);
    }
    poller.stop();
    // The driver's own pace over this run (audio ms per wall ms), from the
    // play call: this counts the wait for the play's first buffer too.
    const double pace = reads.back().second / reads.back().first;
    double worst = 0.0, worstRaw = 0.0;
    for (const auto& [wall, p] : reads) {
        worst = std::max(worst, std::fabs(p - wall * pace));
        worstRaw = std::max(worstRaw, std::fabs(p - wall));
    }
    // How steadily the clock runs once the sound is heard: the least-squares
    // line of the reads against the wall clock (the device's pace and the
    // play's start), and the reads' worst distance from it.
    auto fitLine = [](const std::vector<std::pair<double, double>>& pts, double& slope, double& offset) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
        for (const auto& [x, y] : pts)
            if (y > 0) sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        offset = (sy - slope * sx) / n;
    };
    double slope = 0, offset = 0;
    fitLine(reads, slope, offset);
    double steady = 0.0;
    for (const auto& [wall, p] : reads)
        if (p > 0) steady = std::max(steady, std::fabs(p - (offset + slope * wall)));
    double cbSlope = 0, cbOffset = 0, wanderLo = 0, wanderHi = 0;
    fitLine(poller.callbacks, cbSlope, cbOffset);
    for (const auto& [wall, f] : poller.callbacks) {
        const double d = wall - (f - cbOffset) / cbSlope;  // ms late against the line
        wanderLo = std::min(wanderLo, d), wanderHi = std::max(wanderHi, d);
    }
    std::cout << "[clock] " << reads.size() << " reads over " << seconds << " s, pace " << slope
              << ", heard from " << -offset / slope << " ms: worst |time - paced wall| " << steady
              << " ms (from the play call: " << worst << " ms at pace " << pace << "; |time - wall| " << worstRaw
              << " ms); callbacks wander " << wanderHi - wanderLo << " ms about their own line\n";
    EXPECT_LE(steady, 2.0 + bufferMs);
    EXPECT_LE(worst, 2.0 + bufferMs);
    EXPECT_EQ(ch->missingFrames(), 0u);
}
