// The chart editor's hot paths, in a real game on a bare stage (generated
// content, manual mixer, fake clock, throw-away save):
//
// - EditorUpdateGrid: one rebuild of the grid of a 16-step section with 64
//   entries, half of them with sustains (what every edit, section change and
//   tempo change costs). "frame_share" is the time over one 144 Hz frame
//   (6.94 ms); "allocs_per_call" counts heap allocations (the sprites are
//   pooled).
// - EditorFrame: one update step of the editor with nothing edited, the
//   music paused.
// - AutosaveSerialise: the play benchmarks' generated 10,000-head chart
//   written as the autosave's JSON text.
// - AutosaveFlush: that text stored in the save slot and flushed (temporary
//   file, fsync, rename, folder sync), the text alternating so that every
//   flush writes; AtomicWriteFloor is the platform's atomic write of the
//   same bytes alone, the floor the flush stands on.
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/PlayBenchSupport.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxStateClass.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/Storage.h"
#include "source/ChartWriter.h"
#include "source/ChartingState.h"
#include "source/Paths.h"
#include "support/AllocCounter.h"

namespace {

using game::ChartingState;
using game::PlayState;

constexpr int kStepMs = 7;

bool bootContent() {
    static const bool ready = benchplay::bootContent("bench-chart");
    return ready;
}

// One 16-step section of 64 entries at 120 bpm, every other one held for
// one to four steps, in both halves.
game::Song gridChart() {
    game::Section s(16);
    s.bpm = 120;
    for (int i = 0; i < 64; ++i) {
        const double t = (i % 16) * 125.0 + (i / 16) * 31.25;
        s.sectionNotes.push_back({t, static_cast<double>(i % 8), i % 2 ? 125.0 * (1 + i % 4) : 0});
    }
    game::Song song("Test", {s, game::Section(16)}, 120);
    return song;
}

class EditorBench {
public:
    explicit EditorBench(const game::Song& chart) {
        benchplay::freshPlayer(mixer, "bench-chart", "benchchart");
        PlayState::SONG = chart;
        ChartingState::lastSection = 0;
        game::Paths::currentLevel = "week1";
        stage = flx::make<platform::Stage>(1280, 720);
        game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<ChartingState>(), 1, 144, 144, true);
        game->getTimer = [] { return now(); };
        stage->addChild(game);
        flx::FlxG::fixedTimestep = false;
        for (int i = 0; i < 5; ++i) frame();
        editor = dynamic_cast<ChartingState*>(flx::FlxG::state());
    }
    ~EditorBench() {
        editor = nullptr;
        game = nullptr;
        stage = nullptr;
        if (flx::FlxG::sound) flx::FlxG::sound->destroy(true);
        mixer.pull(512);
        mixer.pump();
        flx::AudioService::useMixer(nullptr);
        flx::FlxG::fixedTimestep = true;
        PlayState::SONG.reset();
        game::Paths::currentLevel.reset();
        flx::FlxG::save->erase();
        flx::FlxG::save->destroy();
    }
    void frame() {
        now() += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        stage->broadcastEnterFrame();
    }

    platform::Mixer mixer{benchplay::manualMixer()};
    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;
    ChartingState* editor = nullptr;

private:
    static int& now() {
        static int ms = 10000;
        return ms;
    }
};

void BM_EditorUpdateGrid(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    EditorBench b(gridChart());
    if (!b.editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    b.editor->updateGrid();
    std::uint64_t allocs = 0, calls = 0;
    for (auto _ : state) {
        testsupport::AllocCounter counter;
        b.editor->updateGrid();
        allocs += counter.allocations();
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocs) / static_cast<double>(calls);
    state.counters["notes"] = b.editor->curRenderedNotes->length;
    state.counters["sustains"] = b.editor->curRenderedSustains->length;
    state.counters["frame_share"] = benchmark::Counter(
        static_cast<double>(calls) / 144.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorUpdateGrid)->Unit(benchmark::kMicrosecond);

void BM_EditorFrame(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    EditorBench b(gridChart());
    if (!b.editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    std::uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        testsupport::AllocCounter counter;
        b.frame();
        allocs += counter.allocations();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["frame_share"] = benchmark::Counter(
        static_cast<double>(frames) / 144.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

void BM_AutosaveSerialise(benchmark::State& state) {
    const game::Song chart = benchplay::denseChart();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = game::ChartWriter::text(chart);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AutosaveSerialise)->Unit(benchmark::kMillisecond);

// Two autosave texts of the dense chart that differ in one note.
std::vector<std::string> twoTexts() {
    game::Song chart = benchplay::denseChart();
    std::vector<std::string> texts{game::ChartWriter::text(chart)};
    chart.notes.back().sectionNotes.back()[0] += 1;
    texts.push_back(game::ChartWriter::text(chart));
    return texts;
}

void BM_AutosaveFlush(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    flx::FlxG::save->bind("bench-autosave", "benchchart");
    const std::vector<std::string> texts = twoTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        flx::FlxG::save->data->set("autosave", texts[i++ % 2]);
        if (!flx::FlxG::save->flush()) {
            state.SkipWithError("the flush failed");
            break;
        }
    }
    state.counters["text_bytes"] = static_cast<double>(texts[0].size());
    flx::FlxG::save->erase();
    flx::FlxG::save->destroy();
}
BENCHMARK(BM_AutosaveFlush)->Unit(benchmark::kMillisecond);

void BM_AtomicWriteFloor(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    const std::vector<std::string> texts = twoTexts();
    const std::string file = platform::storageFolder() + "/floor.json";
    std::filesystem::create_directories(platform::storageFolder());
    std::size_t i = 0;
    for (auto _ : state)
        if (!platform::writeAtomically(file, texts[i++ % 2])) {
            state.SkipWithError("the write failed");
            break;
        }
    std::filesystem::remove(file);
}
BENCHMARK(BM_AtomicWriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace
