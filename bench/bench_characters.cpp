// Loading the three characters of a week the way the play screen builds
// them: atlas image and description, then the roster's animations and
// offsets. "cold" empties the graphics cache first (PNG decode, description
// parse, frame cut); "warm" keeps the sheets in use by an earlier set of
// the same characters, as a retry that keeps its graphics alive would, so
// only the animations and offsets are built again.
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/Ref.h"
#include "platform/Assets.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Paths.h"

namespace {

namespace fs = std::filesystem;

struct Week {
    const char* level;
    const char* player;
    const char* girlfriend;
    const char* opponent;
};
constexpr Week kWeeks[] = {
    {"week1", "bf", "gf", "dad"},
    {"week4", "bf-car", "gf-car", "mom-car"},
    {"week6", "bf-pixel", "gf-pixel", "spirit"},
};

bool setUpContent() {
    static bool ready = [] {
        flx::FlxG::boot();
        fs::path root;
        if (const char* env = std::getenv("TORV_DATA_ROOT"))
            root = env;
        else
            root = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
        for (const char* lib : {"default", "shared"})
            if (!fs::exists(root / "manifest" / (std::string(lib) + ".json"))) return false;
        platform::Assets::setContentRoot(root.string());
        for (const char* lib : {"default", "shared"}) {
            const std::string manifest = (root / "manifest" / (std::string(lib) + ".json")).string();
            platform::Assets::registerLibrary(
                lib, flx::make<platform::AssetLibrary>(platform::AssetManifest::fromFile(manifest, root.string())));
        }
        return true;
    }();
    return ready;
}

void loadWeek(const Week& w) {
    auto bf = flx::make<game::Boyfriend>(770, 450, w.player);
    auto gf = flx::make<game::Character>(400, 130, w.girlfriend);
    auto dad = flx::make<game::Character>(100, 100, w.opponent);
    benchmark::DoNotOptimize(bf->animation->get_curAnim());
    benchmark::DoNotOptimize(gf->animation->get_curAnim());
    benchmark::DoNotOptimize(dad->animation->get_curAnim());
    bf->destroy();
    gf->destroy();
    dad->destroy();
}

void BM_LoadWeekCharactersCold(benchmark::State& state) {
    if (!setUpContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    const Week& w = kWeeks[state.range(0)];
    game::Paths::currentLevel = w.level;
    state.SetLabel(std::string(w.player) + ", " + w.girlfriend + ", " + w.opponent);
    for (auto _ : state) {
        state.PauseTiming();
        flx::FlxG::bitmap->reset();
        state.ResumeTiming();
        loadWeek(w);
    }
}
BENCHMARK(BM_LoadWeekCharactersCold)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LoadWeekCharactersWarm(benchmark::State& state) {
    if (!setUpContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    const Week& w = kWeeks[state.range(0)];
    game::Paths::currentLevel = w.level;
    state.SetLabel(std::string(w.player) + ", " + w.girlfriend + ", " + w.opponent);
    flx::FlxG::bitmap->reset();
    // Holding these keeps each sheet's use count above 0, so it stays cached.
    auto keepBf = flx::make<game::Boyfriend>(0, 0, w.player);
    auto keepGf = flx::make<game::Character>(0, 0, w.girlfriend);
    auto keepDad = flx::make<game::Character>(0, 0, w.opponent);
    for (auto _ : state) loadWeek(w);
    keepBf->destroy();
    keepGf->destroy();
    keepDad->destroy();
}
BENCHMARK(BM_LoadWeekCharactersWarm)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One character at a time, cold: which sheets cost the most.
constexpr const char* kSingles[] = {"bf", "gf", "dad", "bf-car", "gf-car", "mom-car"};

void BM_LoadCharacterCold(benchmark::State& state) {
    if (!setUpContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    const char* name = kSingles[state.range(0)];
    game::Paths::currentLevel = "week1";
    state.SetLabel(name);
    for (auto _ : state) {
        state.PauseTiming();
        flx::FlxG::bitmap->reset();
        state.ResumeTiming();
        auto c = flx::make<game::Character>(0, 0, name);
        benchmark::DoNotOptimize(c->animation->get_curAnim());
        c->destroy();
    }
}
BENCHMARK(BM_LoadCharacterCold)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
