/*
 * Checks the limiter's gain curve and its behaviour over time, the float to 16-bit conversion, and
 * the resampler. Levels are set in decibels and turned into linear amplitudes for the calls, while
 * audio buffers hold interleaved stereo, so each has two floats per frame. The limiter and
 * resampler keep state between calls, so the order of calls within a test matters, and a new
 * object is made where a clean start is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/Resampler.h"

using platform::Limiter;

namespace {
// Amplitude decibels: 2.0 gives about 6.02. The input must be above zero, since log10(0) is minus
// infinity.
double db(double lin) { return 20.0 * std::log10(lin); }
double lin(double d) { return std::pow(10.0, d / 20.0); }
}  // namespace

TEST(Limiter, StaticCurve) {
    struct Case {
        double inDb;
        double outLoDb, outHiDb;
    } cases[] = {
        {-20.0, -20.0, -20.0}, {-1.0, -1.0, -1.0},   // transparent up to -1 dBFS
        {-0.5, -0.6, -0.5},    {0.0, -0.4, -0.2},    // inside the knee
        {5.0, -0.0001, 0.0},   {24.0, -0.0001, 0.0}, // past the knee: 0 dBFS
    };
    double lastOut = -100.0;
    // Cases must stay in rising order of inDb, because each output is compared with the one
    // before.
    for (const Case& c : cases) {
        const double out = db(lin(c.inDb) * Limiter::staticGain(lin(c.inDb)));
        EXPECT_GE(out, c.outLoDb - 1e-9) << c.inDb;
        EXPECT_LE(out, c.outHiDb + 1e-9) << c.inDb;
        EXPECT_GE(out, lastOut - 1e-9) << "output level must not fall as input rises";
        lastOut = out;
    }
    EXPECT_EQ(Limiter::staticGain(lin(-1.0) * 0.999), 1.0);
}

TEST(Limiter, AttackReleaseAndFinalClamp) {
    const int rate = 44100;
    Limiter lim(rate);
    std::vector<float> quiet(2 * 1000, 0.5f);
    auto copy = quiet;
    lim.process(copy.data(), 1000);
    EXPECT_EQ(copy, quiet) << "bit-exact below the threshold";

    // A step to +12 dBFS: within 1 ms (44 frames) the gain covers 63 % of the way.
    std::vector<float> loud(2 * 4410, 4.0f);
    lim.process(loud.data(), 4410);
    // Holds from the first frame, while the gain is still falling and gain alone would leave 4.0
    // above full scale.
    for (float v : loud) ASSERT_LE(v, 1.0f);
    const double settled = Limiter::staticGain(4.0);
    EXPECT_NEAR(lim.currentGain(), settled, 1e-3);
    // A new limiter, since lim has already settled. With a settled gain near 0.25, the bound is
    // about 1 - 0.63 * 0.75 + 0.01 = 0.54.
    Limiter probe(rate);
    std::vector<float> one(2 * 44, 4.0f);
    probe.process(one.data(), 44);
    EXPECT_LE(probe.currentGain(), 1.0 - 0.63 * (1.0 - settled) + 0.01);

    // Release: 100 ms after the loud part, 63 % of the reduction is gone.
    const double g0 = lim.currentGain();
    std::vector<float> after(2 * 4410, 0.1f);
    lim.process(after.data(), 4410);
    // From a gain near 0.25, the 0.75 reduction shrinks to 0.75 / e = 0.28, so about 0.72 is
    // expected.
    EXPECT_NEAR(lim.currentGain(), 1.0 - (1.0 - g0) / std::exp(1.0), 0.01);

    std::vector<float> odd = {NAN, 2.0f, -7.0f, 0.25f};
    Limiter fresh(rate);
    fresh.process(odd.data(), 2);
    for (float v : odd) {
        EXPECT_FALSE(std::isnan(v));
        EXPECT_LE(std::fabs(v), 1.0f);
    }
}

TEST(Limiter, IntegerConversionSaturates) {
    const float in[] = {0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 1e30f, -1e30f, NAN, 0.5f};
    // The scale is 32767, so -1.0 gives -32767 and only values beyond it reach -32768; 0.5 gives
    // 16383.5, rounded up to 16384.
    const std::int16_t want[] = {0, 32767, -32767, 32767, -32768, 32767, -32768, 0, 16384};
    std::int16_t out[9];
    platform::floatToInt16(in, out, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

TEST(Resampler, StreamedOutputMatchesOneShotAndKeepsLength) {
    struct Case {
        int src, dst;
    } cases[] = {{48000, 44100}, {22050, 44100}, {44100, 44100}, {32000, 48000}};
    for (const Case& c : cases) {
        const std::size_t in = 10007;
        std::vector<float> x(2 * in);
        for (std::size_t i = 0; i < in; ++i) x[2 * i] = x[2 * i + 1] = static_cast<float>(std::sin(0.01 * i));
        const auto total = platform::Resampler::outputFrames(in, c.src, c.dst);
        platform::Resampler whole;
        whole.reset(c.src, c.dst);
        whole.push(x.data(), in);
        std::vector<float> a(2 * total + 16);
        // Asks for 8 frames more than expected, so output that runs too long fails as well; the 16
        // spare floats hold them.
        ASSERT_EQ(whole.pull(a.data(), total + 8, true), total);

        platform::Resampler parts;
        parts.reset(c.src, c.dst);
        std::vector<float> b(2 * total + 16);
        std::size_t got = 0;
        // 333 does not divide 10007, so the last push is a short one of 17 frames.
        for (std::size_t pos = 0; pos < in; pos += 333) {
            const std::size_t n = std::min<std::size_t>(333, in - pos);
            parts.push(x.data() + 2 * pos, n);
            got += parts.pull(b.data() + 2 * got, total - got, false);
        }
        got += parts.pull(b.data() + 2 * got, total + 8 - got, true);
        ASSERT_EQ(got, total) << c.src << "->" << c.dst;
        // Exact equality: where the input is split must not change a single sample.
        for (std::size_t i = 0; i < 2 * total; ++i) ASSERT_EQ(a[i], b[i]) << i;
        // Output frame d sits on source frame d * src / dst.
        const std::size_t d = total / 2;
        // For 22050 to 44100, output frame 10007 sits at source frame 5003.5. The middle is used
        // to stay clear of both ends of the signal.
        const double t = static_cast<double>(d) * c.src / c.dst;
        EXPECT_NEAR(a[2 * d], std::sin(0.01 * t), 1e-4);
    }
}
