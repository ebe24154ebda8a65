// The device clock estimate on a fake clock: callbacks arrive in bursts
// around a device that consumes frames at a steady pace of its own, and the
// fitted line must follow that pace where the latest callback alone does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/audio/PaceEstimate.h"

namespace {

constexpr double kFreq = 1e9;  // ticks per second (nanoseconds)
constexpr double kRate = 44100;
constexpr std::uint64_t kBuffer = 512;
constexpr double kNominal = kRate / kFreq;

// A device consuming `pace` × the nominal rate from t0: the frame it is at.
struct Device {
    double pace;
    double t0;
    double frameAt(double t) const { return (t - t0) * kNominal * pace; }
    double timeOf(double frame) const { return t0 + frame / (kNominal * pace); }
};

// How far each clock wanders from the device, in ms: the spread of (clock −
// device) over the reads. A fixed phase (the callbacks' mean lateness) is no
// error: the game's offset setting takes up any fixed latency.
struct Spread {
    double lo = 1e300, hi = -1e300;
    void add(double ms) { lo = std::min(lo, ms), hi = std::max(hi, ms); }
    double width() const { return hi - lo; }
};
struct Errors {
    Spread fitted;  // the estimated line
    Spread latest;  // the latest callback plus the nominal time since it
};

// Runs `seconds` of callbacks, each `burst(k)` ticks off the moment the
// device needs buffer k, and reads both clocks at 144 Hz after the first
// second (the window filled).
template <typename Burst>
Errors run(const Device& d, double seconds, Burst burst, platform::PaceEstimate& est) {
    Errors e;
    std::uint64_t k = 0;
    double nextRead = d.t0 + kFreq;
    double lastTicks = 0.0, lastFrame = 0.0;
    const double end = d.t0 + seconds * kFreq;
    while (true) {
        const double frame = static_cast<double>(k * kBuffer);
        const double t = d.timeOf(frame) + burst(k);
        while (nextRead < t && nextRead < end) {
            if (k > 0) {
                const double truth = d.frameAt(nextRead);
                const double fitted = est.line().frameAt(static_cast<std::uint64_t>(nextRead));
                const double latest =
                    lastFrame + std::clamp((nextRead - lastTicks) * kNominal, 0.0, static_cast<double>(kBuffer));
                e.fitted.add((fitted - truth) * 1000.0 / kRate);
                e.latest.add((latest - truth) * 1000.0 / kRate);
            }
            nextRead += kFreq / 144.0;
        }
        if (t >= end) break;
        est.add(static_cast<std::uint64_t>(t), k * kBuffer);
        lastTicks = t;
        lastFrame = frame;
        ++k;
    }
    return e;
}

}  // namespace

TEST(PaceEstimate, BurstyCallbacksFollowTheDevicesOwnPace) {
    // A sound server's pattern: every second callback comes late by up to
    // 6 ms on top of a random scheduling delay, on a device 0.4 % slow.
    std::mt19937 rng(44);
    std::uniform_real_distribution<double> delay(0.0, 2.5e6);
    const Device d{0.996, 5e9};
    auto burst = [&](std::uint64_t k) { return (k % 2 ? 6e6 : 0.0) + delay(rng); };
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const Errors e = run(d, 10.0, burst, est);
    // The fixture has teeth: the latest callback alone wanders by several
    // milliseconds.
    EXPECT_GT(e.latest.width(), 6.0);
    // A second of this jitter pins the line to within a few tenths of a
    // millisecond; the reads' worst case over ten seconds stays well inside
    // the 3 ms the song clock may wander.
    EXPECT_LT(e.fitted.width(), 1.5) << "the latest callback alone: " << e.latest.width() << " ms";
    EXPECT_NEAR(est.line().slope / kNominal, 0.996, 3e-4);
}

TEST(PaceEstimate, SteadyCallbacksGiveTheExactLine) {
    const Device d{1.0, 1e9};
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const Errors e = run(d, 3.0, [](std::uint64_t) { return 0.0; }, est);
    EXPECT_LT(std::max(std::fabs(e.fitted.lo), std::fabs(e.fitted.hi)), 1e-3);
    EXPECT_NEAR(est.line().slope, kNominal, kNominal * 1e-9);
}

TEST(PaceEstimate, AStallOrAClockGoingBackStartsAfresh) {
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const double period = kBuffer / kNominal;
    // Warm-up: until a tenth of a second of callbacks, the phase alone is
    // fitted at the nominal pace, so a device far off its nominal rate does
    // not throw the first reads off.
    for (std::uint64_t k = 0; k < 4; ++k)
        est.add(static_cast<std::uint64_t>(1e9 + k * period * 0.8), k * kBuffer);
    EXPECT_EQ(est.line().slope, kNominal);
    for (std::uint64_t k = 4; k < 100; ++k)
        est.add(static_cast<std::uint64_t>(1e9 + k * period * 0.8), k * kBuffer);
    EXPECT_NEAR(est.line().slope, kNominal / 0.8, kNominal * 1e-6);
    EXPECT_EQ(est.size(), 100u);

    // Half a second without a callback (the device paused): only the new one counts.
    const std::uint64_t resumed = static_cast<std::uint64_t>(1e9 + 100 * period * 0.8 + 5e8);
    est.add(resumed, 100 * kBuffer);
    EXPECT_EQ(est.size(), 1u);
    EXPECT_EQ(est.line().slope, kNominal);
    EXPECT_NEAR(est.line().frameAt(resumed), 100.0 * kBuffer, 1e-6);

    // A host clock earlier than the newest callback: no line through both.
    est.add(resumed - 1000, 101 * kBuffer);
    EXPECT_EQ(est.size(), 1u);
    EXPECT_NEAR(est.line().frameAt(resumed - 1000), 101.0 * kBuffer, 1e-6);
}

TEST(PaceEstimate, KeepsOnlyTheLastSecond) {
    // 64-frame buffers: 689 callbacks a second, more than the fixed storage.
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const double period = 64 / kNominal;
    for (std::uint64_t k = 0; k < 2000; ++k) est.add(static_cast<std::uint64_t>(k * period), k * 64);
    EXPECT_EQ(est.size(), platform::PaceEstimate::kCapacity);
    EXPECT_NEAR(est.line().frameAt(static_cast<std::uint64_t>(2100 * period)), 2100.0 * 64, 1e-3);
    // 100 Hz callbacks of 441 frames: a second holds 101 of them.
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    for (std::uint64_t k = 0; k < 400; ++k) est.add(k * 10000000ull, k * 441);
    EXPECT_EQ(est.size(), 101u);
}
