// Random draws and colour conversions: both run per sprite per frame in
// effects, tints and tweens, so they must stay a few nanoseconds each.
#include <benchmark/benchmark.h>

#include "engine/math/FlxRandom.h"
#include "engine/util/FlxColor.h"

namespace {

void BM_RandomInt(benchmark::State& state) {
    flx::FlxRandom r(1);
    for (auto _ : state) benchmark::DoNotOptimize(r.int_(0, 9));
}
BENCHMARK(BM_RandomInt);

void BM_RandomFloat(benchmark::State& state) {
    flx::FlxRandom r(1);
    for (auto _ : state) benchmark::DoNotOptimize(r.float_(-5, 5));
}
BENCHMARK(BM_RandomFloat);

void BM_ColorFromHSB(benchmark::State& state) {
    double hue = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flx::FlxColor::fromHSB(hue, 0.8, 0.9));
        hue = hue >= 359 ? 0 : hue + 1;
    }
}
BENCHMARK(BM_ColorFromHSB);

void BM_ColorHue(benchmark::State& state) {
    flx::FlxColor c(0xFF336699);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.get_hue());
        c.value += 0x010101;
    }
}
BENCHMARK(BM_ColorHue);

void BM_ColorInterpolate(benchmark::State& state) {
    double f = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flx::FlxColor::interpolate(flx::FlxColor::RED, flx::FlxColor::BLUE, f));
        f = f >= 1 ? 0 : f + 0.01;
    }
}
BENCHMARK(BM_ColorInterpolate);

}  // namespace
