// Reading layout attribute texts: the number tests and the point reader run
// once per attribute of every element a layout loads, so each reading must
// stay well under a microsecond. Their patterns are compiled once; the
// "compiled per call" run shows what a compile at every reading would cost.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/U.h"
#include "engine/util/FlxRegex.h"

namespace {

// Attribute texts as layouts write them: sizes, percentages, points, names.
const std::array<std::string, 12> kTexts = {"12",   "-4.5", "50%",     "12.5%",      "8pt",  "title.bottom",
                                            "0x1F", "(10, 20)", "640x480", "stretch:a,b", "",     "1.2.3"};

template <class Read>
void readAll(benchmark::State& state, Read read) {
    for (auto _ : state)
        for (const std::string& t : kTexts) benchmark::DoNotOptimize(read(t));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kTexts.size()));
}

void BM_IsStrNum(benchmark::State& state) {
    readAll(state, [](const std::string& t) { return flx::U::isStrNum(t); });
}
BENCHMARK(BM_IsStrNum);

void BM_IsStrInt(benchmark::State& state) {
    readAll(state, [](const std::string& t) { return flx::U::isStrInt(t); });
}
BENCHMARK(BM_IsStrInt);

void BM_IsStrFloat(benchmark::State& state) {
    readAll(state, [](const std::string& t) { return flx::U::isStrFloat(t); });
}
BENCHMARK(BM_IsStrFloat);

void BM_PercToFloat(benchmark::State& state) {
    readAll(state, [](const std::string& t) { return flx::U::perc_to_float(t); });
}
BENCHMARK(BM_PercToFloat);

void BM_Pointify(benchmark::State& state) {
    readAll(state, [](const std::string& t) {
        flx::FlxPoint* p = flx::U::pointify(t);
        if (p) p->put();
        return p != nullptr;
    });
}
BENCHMARK(BM_Pointify);

// The peer: the number test with its pattern compiled at every reading.
void BM_IsStrNumCompiledPerCall(benchmark::State& state) {
    readAll(state, [](const std::string& t) {
        const flx::FlxRegex re("-?([0-9]+)?(\\.)?([0-9]*)?");
        const auto m = re.match(t);
        return !t.empty() && m && m->start() == 0 && m->end() == t.size();
    });
}
BENCHMARK(BM_IsStrNumCompiledPerCall);

}  // namespace
