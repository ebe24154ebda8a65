// Hot paths of the value core: the pools behind every point and rectangle,
// the weak-temporary round trip, and the math helpers used per sprite.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"

namespace {

using flx::FlxMath;
using flx::FlxPoint;
using flx::FlxRect;

void BM_PointGetPut(benchmark::State& state) {
    for (auto _ : state) {
        FlxPoint* p = FlxPoint::get(1, 2);
        benchmark::DoNotOptimize(p);
        p->put();
    }
}
BENCHMARK(BM_PointGetPut);

void BM_RectGetPut(benchmark::State& state) {
    for (auto _ : state) {
        FlxRect* r = FlxRect::get(1, 2, 3, 4);
        benchmark::DoNotOptimize(r);
        r->put();
    }
}
BENCHMARK(BM_RectGetPut);

// The checked put of the generic pool searches its storage linearly; this
// shows what the point's own flag and putUnsafe save with a full pool.
void BM_PoolCheckedPut(benchmark::State& state) {
    flx::FlxPool<FlxPoint> pool;
    pool.preAllocate(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        FlxPoint* p = pool.get();
        pool.put(p);
    }
}
BENCHMARK(BM_PoolCheckedPut)->Arg(16)->Arg(256);

void BM_WeakPointRoundTrip(benchmark::State& state) {
    FlxPoint* pos = FlxPoint::get();
    for (auto _ : state) {
        pos->addPoint(FlxPoint::weak(1, 2));
        benchmark::DoNotOptimize(pos->x);
    }
    pos->put();
}
BENCHMARK(BM_WeakPointRoundTrip);

void BM_PointRotate(benchmark::State& state) {
    FlxPoint* p = FlxPoint::get(1, 0);
    double deg = 0;
    for (auto _ : state) {
        p->rotate(FlxPoint::weak(0, 0), deg);
        deg += 0.5;
        benchmark::DoNotOptimize(p->x);
    }
    p->put();
}
BENCHMARK(BM_PointRotate);

void BM_FastSin(benchmark::State& state) {
    double n = -3.0, sum = 0;
    for (auto _ : state) {
        sum += FlxMath::fastSin(n);
        n = n > 3 ? -3.0 : n + 0.001;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FastSin);

void BM_LibrarySin(benchmark::State& state) {
    double n = -3.0, sum = 0;
    for (auto _ : state) {
        sum += std::sin(n);
        n = n > 3 ? -3.0 : n + 0.001;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LibrarySin);

void BM_Wrap(benchmark::State& state) {
    int v = -1000, sum = 0;
    for (auto _ : state) {
        sum += FlxMath::wrap(v, 0, 9);
        v = v > 1000 ? -1000 : v + 1;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Wrap);

void BM_BoundAndRoundDecimal(benchmark::State& state) {
    double v = 0, sum = 0;
    for (auto _ : state) {
        sum += FlxMath::roundDecimal(FlxMath::bound(v, 0.0, 100.0), 2);
        v = v > 120 ? -20 : v + 0.37;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BoundAndRoundDecimal);

}  // namespace
