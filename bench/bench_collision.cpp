// FlxG::collide of 2,000 moving objects against 2,000 immovable ones spread
// over 1280 × 720 (world bounds of a reset game, worldDivisions 6). Before
// each timed call (untimed) every mover is put back where it started and
// moved one 144 Hz step, so every call does the same work. Heap allocations
// inside the timed calls are reported as "allocs" (after the first call
// there must be none); "separated" is the number of movers that touched a
// wall in the last call. The second case adds a notify callback (game code
// that runs on each separated pair).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/core/FlxObject.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "support/AllocCounter.h"

namespace {

using namespace flx;

constexpr int kMovers = 2000;
constexpr int kWalls = 2000;
constexpr double kStep = 1.0 / 144;

struct Start {
    double x, y, vx, vy;
};

struct Scene {
    Ref<FlxGroup> movers = make<FlxGroup>();
    Ref<FlxGroup> walls = make<FlxGroup>();
    std::vector<Start> starts;

    Scene() {
        FlxG::boot();
        FlxG::worldBounds->set(-10, -10, 1300, 740);
        FlxG::worldDivisions = 6;
        FlxRandom random(42);
        for (int i = 0; i < kMovers; ++i) {
            starts.push_back({random.float_(0, 1272), random.float_(0, 712), random.float_(-120, 120),
                              random.float_(-120, 120)});
            movers->add(make<FlxObject>(0, 0, 8, 8));
        }
        for (int i = 0; i < kWalls; ++i) {
            auto o = make<FlxObject>(random.float_(0, 1272), random.float_(0, 712), 8, 8);
            o->immovable = true;
            o->last->set(o->x, o->y);
            walls->add(o);
        }
    }
    FlxObject* mover(std::size_t i) const { return static_cast<FlxObject*>(movers->members[i].get()); }
    void step() {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            FlxObject* o = mover(i);
            const Start& s = starts[i];
            o->last->set(s.x, s.y);
            o->velocity->set(s.vx, s.vy);
            o->setPosition(s.x + s.vx * kStep, s.y + s.vy * kStep);
            o->touching = FlxObject::NONE;
        }
    }
    int separated() const {
        int n = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) n += mover(i)->touching != FlxObject::NONE;
        return n;
    }
};

void run(benchmark::State& state, const FlxG::NotifyCallback& notify) {
    Scene scene;
    // The first call fills the node caches.
    scene.step();
    FlxG::collide(scene.movers.get(), scene.walls.get(), notify);

    std::uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.step();
        state.ResumeTiming();
        testsupport::AllocCounter counter;
        benchmark::DoNotOptimize(FlxG::collide(scene.movers.get(), scene.walls.get(), notify));
        allocs += counter.allocations();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["separated"] = scene.separated();
}

void BM_CollideMovingWithImmovable(benchmark::State& state) { run(state, nullptr); }
BENCHMARK(BM_CollideMovingWithImmovable)->Unit(benchmark::kMillisecond);

void BM_CollideWithNotify(benchmark::State& state) {
    int pairs = 0;
    run(state, [&pairs](FlxObject*, FlxObject*) { ++pairs; });
}
BENCHMARK(BM_CollideWithNotify)->Unit(benchmark::kMillisecond);

}  // namespace
