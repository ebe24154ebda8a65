// The device clock estimate on a fake clock: a device consumes frames at a
// pace of its own, its callbacks come late by a pattern (never early), and a
// channel reads the clock at 144 Hz the way SoundChannel does (along the
// line, held near the latest callback's block, never going back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/audio/PaceEstimate.h"

namespace {

constexpr double kFreq = 1e9;  // ticks per second (nanoseconds)
constexpr double kRate = 44100;
constexpr std::uint64_t kBuffer = 512;
constexpr double kNominal = kRate / kFreq;
constexpr double kBufferMs = 1000.0 * kBuffer / kRate;

double toMs(double frames) { return frames * 1000.0 / kRate; }

// A device consuming `pace` × the nominal rate from t0, with an optional
// stall (it takes nothing for `stallS` seconds from `stallAtS`).
struct Device {
    double pace = 1.0;
    double t0 = 5e9;
    double stallAtS = -1.0, stallS = 0.0;
    double stallAt() const { return t0 + stallAtS * kFreq; }
    double frameAt(double t) const {
        if (stallAtS >= 0 && t > stallAt()) t = std::max(stallAt(), t - stallS * kFreq);
        return (t - t0) * kNominal * pace;
    }
    double timeOf(double frame) const {
        double t = t0 + frame / (kNominal * pace);
        if (stallAtS >= 0 && t > stallAt()) t += stallS * kFreq;
        return t;
    }
};

// How far the clock a channel reads wanders from the device, in ms: the
// spread of (read − device) over the reads. A fixed phase (the callbacks'
// usual lateness) is no error: the game's offset setting takes up any fixed
// latency.
struct Spread {
    double lo = 1e300, hi = -1e300;
    void add(double ms) { lo = std::min(lo, ms), hi = std::max(hi, ms); }
    double width() const { return hi > lo ? hi - lo : 0.0; }
};
struct ReadRun {
    Spread read;           // the channel's clock
    Spread latest;         // the latest callback plus the nominal time since it
    double worstBack = 0;  // the largest step back of the raw estimate, ms
    double worstAheadMs = 0;  // how far a read ran past the audio mixed
};

// `seconds` of callbacks, callback k `late(k)` ticks after the device needs
// buffer k (and never before the callback ahead of it). The reads after the
// first second, minus `skip` seconds from `skipFromS` (a stall's own span),
// count. A channel plays from frame 0 and never ends.
ReadRun simulate(const Device& d, double seconds, const std::function<double(std::uint64_t)>& late,
             double skipFromS = -1.0, double skipS = 0.0) {
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    est.setStallFrames(2.0 * kBuffer);
    ReadRun run;
    std::uint64_t k = 0;
    double nextRead = d.t0 + kFreq / 288.0;
    double lastTicks = 0.0, prevTicks = 0.0;
    std::uint64_t block = 0;
    double shown = 0.0, raw = 0.0;
    const double end = d.t0 + seconds * kFreq;
    while (true) {
        const double frame = static_cast<double>(k * kBuffer);
        const double t = std::max(d.timeOf(frame) + late(k), prevTicks);
        while (nextRead < t && nextRead < end) {
            if (k > 0) {
                const double into = est.line().framesInto(static_cast<std::uint64_t>(nextRead), block,
                                                          static_cast<double>(std::min(block, kBuffer)),
                                                          static_cast<double>(kBuffer), true, kBuffer);
                const double now = static_cast<double>(block) + into;
                run.worstBack = std::max(run.worstBack, toMs(raw - now));
                run.worstAheadMs = std::max(run.worstAheadMs, toMs(now - static_cast<double>(block + kBuffer)));
                raw = now;
                shown = std::max(shown, now);
                const double sinceS = (nextRead - d.t0) / kFreq;
                const bool counted = sinceS >= 1.0 && !(sinceS >= skipFromS && sinceS < skipFromS + skipS);
                if (counted) {
                    const double truth = d.frameAt(nextRead);
                    const double latest =
                        static_cast<double>(block) +
                        std::clamp((nextRead - lastTicks) * kNominal, 0.0, static_cast<double>(kBuffer));
                    run.read.add(toMs(shown - truth));
                    run.latest.add(toMs(latest - truth));
                }
            }
            nextRead += kFreq / 144.0;
        }
        if (t >= end) break;
        est.add(static_cast<std::uint64_t>(t), k * kBuffer);
        lastTicks = prevTicks = t;
        block = k * kBuffer;
        ++k;
    }
    return run;
}

struct Trace {
    const char* name;
    Device device;
    std::function<double(std::uint64_t)> late;  // ticks
    double maxSpreadMs;                         // the channel's clock
    double minLatestMs;                         // the latest callback alone (the trace has teeth)
    double maxBackMs;                           // a raw step back
    double skipFromS = -1.0, skipS = 0.0;
};

double ms(double v) { return v * 1e6; }

}  // namespace

TEST(PaceEstimate, ClockFollowsTheDeviceThroughLateCallbacks) {
    std::mt19937 rng(44);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto sched = [&](double maxMs) { return ms(maxMs) * u(rng); };
    Device slow;
    slow.pace = 0.996;
    Device fast;
    fast.pace = 1.04;  // a driver that sleeps whole milliseconds
    Device stalled;
    stalled.stallAtS = 5.0;
    stalled.stallS = 0.15;
    const Trace traces[] = {
        {"steady", Device{}, [](std::uint64_t) { return 0.0; }, 0.01, 0.0, 0.001},
        {"scheduling jitter", Device{}, [&](std::uint64_t) { return sched(2.5); }, 0.6, 2.0, 0.2},
        // A sound server: every second callback late by 6 ms on top of the
        // scheduling delay, on a device 0.4 % slow.
        {"server bursts, slow device", slow,
         [&](std::uint64_t k) { return (k % 2 ? ms(6.0) : 0.0) + sched(2.5); }, 1.0, 6.0, 0.3},
        // Now and then one callback comes 5 ms late: the device plays on
        // from its queue, and so does the clock.
        {"late outliers", Device{}, [&](std::uint64_t k) { return (k % 97 == 50 ? ms(5.0) : 0.0) + sched(1.0); },
         0.6, 4.5, 0.2},
        // 9 ms is more than half a buffer past the line: the clock waits
        // for the rest.
        {"very late outliers", Device{},
         [&](std::uint64_t k) { return (k % 97 == 50 ? ms(9.0) : 0.0) + sched(1.0); }, 9.0 - 0.5 * kBufferMs,
         8.0, 0.2},
        // The server's timer beats against the buffer: the callbacks'
        // lateness drifts 3 ms over 4 s and drops back.
        {"beating lateness", Device{},
         [&](std::uint64_t k) { return ms(3.0) * std::fmod(static_cast<double>(k) / 344.0, 1.0) + sched(1.0); },
         2.6, 3.5, 0.2},
        {"fast driver", fast, [&](std::uint64_t) { return sched(1.5); }, 0.5, 1.0, 0.2},
        // The device takes nothing for 150 ms: the clock waits within a
        // buffer and a half, then locks on again at once (the estimate
        // steps back by the half buffer it ran on; the reads hold).
        {"stall", stalled, [&](std::uint64_t) { return sched(1.0); }, 0.6, 0.0, 0.5 * kBufferMs, 5.0, 0.2},
    };
    for (const Trace& tr : traces) {
        SCOPED_TRACE(tr.name);
        const ReadRun r = simulate(tr.device, 10.0, tr.late, tr.skipFromS, tr.skipS);
        EXPECT_LE(r.read.width(), tr.maxSpreadMs) << "the latest callback alone: " << r.latest.width() << " ms";
        EXPECT_GE(r.latest.width(), tr.minLatestMs);
        EXPECT_LE(r.worstBack, tr.maxBackMs);
        EXPECT_LE(r.worstAheadMs, 0.5 * kBufferMs + 1e-9);
    }
}

TEST(PaceEstimate, AStallWaitsWithinABufferAndAHalf) {
    // While the device takes nothing, the clock runs on at most half a
    // buffer past the audio mixed, then waits for the device.
    Device d;
    d.stallAtS = 3.0;
    d.stallS = 0.2;
    const ReadRun r = simulate(d, 6.0, [](std::uint64_t) { return 0.0; });
    EXPECT_LE(r.read.width(), 1.5 * kBufferMs + 0.05);
    EXPECT_GE(r.read.width(), 0.5 * kBufferMs);
    // After it the clock is back on the device's phase at once.
    const ReadRun after = simulate(d, 6.0, [](std::uint64_t) { return 0.0; }, 3.0, 0.25);
    EXPECT_LE(after.read.width(), 0.05);

    // A sound that ends in the latest block stops at its end however late
    // the next callback; one that goes on runs half a buffer past it.
    platform::PaceLine line;
    line.slope = kNominal;
    line.valid = true;
    const std::uint64_t late = static_cast<std::uint64_t>(0.1 * kFreq);
    EXPECT_EQ(line.framesInto(late, 1024, 512, 300, false, kBuffer), 300.0);
    EXPECT_EQ(line.framesInto(late, 1024, 512, 512, true, kBuffer), 512.0 + kBuffer / 2);
    // A callback early by more than the frames before the block: no further back.
    EXPECT_EQ(line.framesInto(0, 1024, 512, 512, true, kBuffer), -512.0);
}

TEST(PaceEstimate, SteadyCallbacksGiveTheExactLine) {
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const double period = kBuffer / kNominal;
    for (std::uint64_t k = 0; k < 300; ++k) est.add(static_cast<std::uint64_t>(1e9 + k * period), k * kBuffer);
    EXPECT_NEAR(est.line().slope, kNominal, kNominal * 1e-9);
    EXPECT_NEAR(est.line().frameAt(static_cast<std::uint64_t>(1e9 + 300.5 * period)), 300.5 * kBuffer, 1e-3);
}

TEST(PaceEstimate, APauseOrAClockGoingBackStartsAfreshAtThePaceFound) {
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

    // Half a second without a callback (the device paused): only the new
    // one places the line, at the pace the device showed.
    const std::uint64_t resumed = static_cast<std::uint64_t>(1e9 + 100 * period * 0.8 + 5e8);
    est.add(resumed, 100 * kBuffer);
    EXPECT_EQ(est.size(), 1u);
    EXPECT_NEAR(est.line().slope, kNominal / 0.8, kNominal * 1e-6);
    EXPECT_NEAR(est.line().frameAt(resumed), 100.0 * kBuffer, 1e-6);

    // A host clock earlier than the newest callback: no line through both.
    est.add(resumed - 1000, 101 * kBuffer);
    EXPECT_EQ(est.size(), 1u);
    EXPECT_NEAR(est.line().frameAt(resumed - 1000), 101.0 * kBuffer, 1e-6);
}

TEST(PaceEstimate, OldCallbacksFadeOut) {
    // The device's pace changes by 1 %: within a few seconds the line has
    // the new pace, whatever it saw before.
    platform::PaceEstimate est;
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    double t = 1e9;
    std::uint64_t frame = 0;
    for (int k = 0; k < 2000; ++k, frame += kBuffer) {
        est.add(static_cast<std::uint64_t>(t), frame);
        t += kBuffer / kNominal * (k < 1000 ? 1.0 : 1.01);
    }
    EXPECT_NEAR(est.line().slope * 1.01, kNominal, kNominal * 2e-4);
    // Tiny buffers: hundreds of callbacks a second cost nothing more, and
    // the line stays exact.
    est.reset(kNominal, static_cast<std::uint64_t>(kFreq));
    const double period = 64 / kNominal;
    for (std::uint64_t k = 0; k < 20000; ++k) est.add(static_cast<std::uint64_t>(k * period), k * 64);
    EXPECT_NEAR(est.line().frameAt(static_cast<std::uint64_t>(20100 * period)), 20100.0 * 64, 1e-2);
}

TEST(CallbackSlots, HoldADriverThatSleepsWholeMillisecondsToTheBufferLength) {
    // SDL's dummy driver: the next callback comes 11 ms after this one
    // returns (a 20 µs mix), plus a wake-up lateness of 0–300 µs, and now
    // and then 3 ms (the machine held the thread up).
    const double period = 1e6 * kBufferMs;  // ns
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wake(0.0, 3e5);
    auto lateness = [&](int k) { return k % 97 == 50 ? 3e6 : wake(rng); };
    auto run = [&](bool slotted, double& walkMs, double& worstLateMs, double& perCallbackMs) {
        platform::CallbackSlots slots(period);
        double arrive = 1e9, first = 0, start = 0;
        double lo = 1e300, hi = -1e300;
        worstLateMs = 0;
        const int n = 900;  // ten seconds
        for (int k = 0; k < n; ++k) {
            start = slotted ? static_cast<double>(slots.next(static_cast<std::int64_t>(arrive))) : arrive;
            EXPECT_GE(start, arrive - 1.0) << "no callback starts before it arrives";
            if (k == 0) first = start;
            const double off = (start - (first + k * period)) / 1e6;  // ms against the real-time line
            lo = std::min(lo, off), hi = std::max(hi, off);
            worstLateMs = std::max(worstLateMs, off);
            arrive = start + 2e4 + 11e6 + lateness(k);
        }
        walkMs = hi - lo;
        perCallbackMs = (start - first) / (n - 1) / 1e6;
    };
    double walk = 0, late = 0, per = 0;
    run(false, walk, late, per);
    EXPECT_LT(per, kBufferMs * 0.97) << "the driver alone runs fast";
    EXPECT_GT(walk, 100.0) << "and walks off the line";
    run(true, walk, late, per);
    EXPECT_NEAR(per, kBufferMs, 1e-3) << "held to the real buffer length";
    // Never early, and late only by the one callback's own lateness.
    EXPECT_LE(walk, 3.0);
    EXPECT_GT(late, 2.0) << "a 3 ms hold delays the callback after it";
}

TEST(CallbackSlots, ALongGapStartsANewLineAShortOneCatchesUp) {
    const double period = 1e7;  // 10 ms
    platform::CallbackSlots slots(period);
    EXPECT_EQ(slots.next(1000), 1000) << "the first callback starts the line";
    EXPECT_EQ(slots.next(1000 + 9'000'000), 1000 + 10'000'000) << "an early one waits for its slot";
    // Two and a half periods late: no wait, and the line stays where it was;
    // callbacks that come back sooner than a period catch up to it.
    EXPECT_EQ(slots.next(1000 + 45'000'000), 1000 + 45'000'000);
    EXPECT_EQ(slots.next(1000 + 47'000'000), 1000 + 47'000'000);
    EXPECT_EQ(slots.next(1000 + 49'000'000), 1000 + 49'000'000);
    EXPECT_EQ(slots.next(1000 + 51'000'000), 1000 + 51'000'000);
    EXPECT_EQ(slots.next(1000 + 53'000'000), 1000 + 60'000'000) << "back on its line";
    // Paused for a second: a new line from the callback after it.
    const std::int64_t resumed = 2'000'000'000;
    EXPECT_EQ(slots.next(resumed), resumed);
    EXPECT_EQ(slots.next(resumed + 5'000'000), resumed + 10'000'000);
}
