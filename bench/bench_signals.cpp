// Signal dispatch: the game loop dispatches four global signals per frame
// (pre/post update and draw), and groups and inputs add their own, so a
// dispatch must cost little per listener and allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/util/FlxSignal.h"

namespace {

struct Listener {
    long total = 0;
    void onValue(int v) { total += v; }
};

void BM_DispatchToMethods(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    flx::FlxSignal1<int> signal;
    for (Listener& l : listeners) signal.add(&l, &Listener::onValue);
    int v = 0;
    for (auto _ : state) signal.dispatch(++v & 7);
    benchmark::DoNotOptimize(listeners.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DispatchToMethods)->Arg(1)->Arg(4)->Arg(16)->Arg(256);

void BM_DispatchToLambdas(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<long> totals(n);
    flx::FlxSignal1<int> signal;
    for (long& t : totals) signal.add([&t](int v) { t += v; });
    int v = 0;
    for (auto _ : state) signal.dispatch(++v & 7);
    benchmark::DoNotOptimize(totals.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DispatchToLambdas)->Arg(1)->Arg(16)->Arg(256);

// A once-listener registered, called and removed each round: the deferred
// removal path, with its reused pending list.
void BM_AddOnceThenDispatch(benchmark::State& state) {
    std::vector<Listener> listeners(16);
    flx::FlxSignal1<int> signal;
    for (Listener& l : listeners) signal.add(&l, &Listener::onValue);
    Listener once;
    for (auto _ : state) {
        signal.addOnce(&once, &Listener::onValue);
        signal.dispatch(1);
    }
    benchmark::DoNotOptimize(once.total);
}
BENCHMARK(BM_AddOnceThenDispatch);

void BM_DispatchEmpty(benchmark::State& state) {
    flx::FlxSignal0 signal;
    for (auto _ : state) signal.dispatch();
}
BENCHMARK(BM_DispatchEmpty);

}  // namespace
