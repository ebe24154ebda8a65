// Replay files: the end of a song saves one (text built, written to a
// temporary file, synced and linked under its name), and the picker reads
// every file of the folder when it opens and the selected one on every move.
// 20,000 key events is about a long song mashed hard: the goal is well under
// 50 ms for each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "source/Replay.h"

namespace {

namespace fs = std::filesystem;

// Presses and releases alternating over the four lanes, 10,000 of each.
game::Replay longReplay(int events) {
    static const char* names[4] = {"left", "down", "up", "right"};
    game::Replay rep("na");
    rep.replay.keyPresses.reserve(static_cast<std::size_t>(events / 2));
    rep.replay.keyReleases.reserve(static_cast<std::size_t>(events / 2));
    for (int i = 0; i < events / 2; ++i) {
        const double t = -1500.0 + i * 16.6666666666667;
        rep.replay.keyPresses.push_back({names[i % 4], t});
        rep.replay.keyReleases.push_back({names[i % 4], t + 50.25});
    }
    return rep;
}

// The folder of one run, removed at its end; traces go nowhere.
class Folder {
public:
    Folder() : _trace(flx::getTraceFunction()) {
        flx::FlxG::boot();
        char tmpl[] = "/tmp/torv-bench-replays-XXXXXX";
        if (mkdtemp(tmpl)) _root = tmpl;
        game::Replay::folder = _root.string() + "/";
        flx::setTraceFunction(flx::TraceFunction{[](void*, const flx::Dynamic&, const flx::TracePosition&) {}, nullptr});
    }
    ~Folder() {
        flx::setTraceFunction(_trace);
        game::Replay::folder = "assets/replays/";
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    void clear() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(_root, ec)) fs::remove(e.path(), ec);
    }

private:
    fs::path _root;
    flx::TraceFunction _trace;
};

void BM_ReplaySave(benchmark::State& state) {
    Folder folder;
    const game::Replay rep = longReplay(static_cast<int>(state.range(0)));
    int saved = 0;
    for (auto _ : state) {
        if (rep.SaveReplay("Bopeebo", 2)) ++saved;
        state.PauseTiming();
        folder.clear();
        state.ResumeTiming();
    }
    state.counters["saved"] = saved;
}
BENCHMARK(BM_ReplaySave)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReplayLoad(benchmark::State& state) {
    Folder folder;
    const std::optional<std::string> name = longReplay(static_cast<int>(state.range(0))).SaveReplay("Bopeebo", 2);
    if (!name) {
        state.SkipWithError("the replay could not be saved");
        return;
    }
    std::size_t events = 0;
    for (auto _ : state) {
        std::shared_ptr<game::Replay> rep = game::Replay::LoadReplay(*name);
        events = rep->replay.keyPresses.size() + rep->replay.keyReleases.size();
        benchmark::DoNotOptimize(rep.get());
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ReplayLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

// The parse alone, from text in memory.
void BM_ReplayParse(benchmark::State& state) {
    const std::string text = game::Replay::toJson(longReplay(static_cast<int>(state.range(0))).replay);
    for (auto _ : state) {
        game::Replay::Parsed p = game::Replay::parse(text);
        benchmark::DoNotOptimize(p.data);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayParse)->Arg(20000)->Unit(benchmark::kMillisecond);

// The text alone, as the save builds it.
void BM_ReplayText(benchmark::State& state) {
    const game::Replay rep = longReplay(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = game::Replay::toJson(rep.replay);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReplayText)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
