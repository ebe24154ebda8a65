// One frame of the game loop (one fixed update step and one draw) over a
// state holding 10,000 moving objects in 10 groups, driven headless with a
// fake clock. Heap allocations inside the timed frames are reported as
// "allocs" (the loop must make none); "per_object" is the time per object.
#include <benchmark/benchmark.h>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxGroup.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxState.h"
#include "engine/math/FlxPoint.h"
#include "platform/Timer.h"
#include "platform/display/Stage.h"
#include "support/AllocCounter.h"

namespace {

using namespace flx;

int gNow = 0;
int fakeClock() { return gNow; }

constexpr int kGroups = 10;
constexpr int kPerGroup = 1000;

class CrowdState : public FlxState {
public:
    void create() override {
        for (int g = 0; g < kGroups; ++g) {
            Ref<FlxGroup> group = make<FlxGroup>();
            for (int i = 0; i < kPerGroup; ++i) {
                Ref<FlxObject> o = make<FlxObject>(i, g * 10, 8, 8);
                o->velocity->set(30 + i % 7, -20 + g);
                o->acceleration->set(0, 5);
                group->add(o);
            }
            add(group);
        }
    }
};

void BM_LoopFrame(benchmark::State& state) {
    FlxG::boot();
    platform::setClockSource(&fakeClock);
    Ref<platform::Stage> stage = make<platform::Stage>(1280, 720);
    Ref<FlxGame> game = make<FlxGame>(1280, 720, FlxStateClass::of<CrowdState>(), 1, 144, 144, true);
    stage->addChild(game);
    for (int i = 0; i < 10; ++i) {
        gNow += 7;
        stage->broadcastEnterFrame();
    }

    std::uint64_t allocs = 0;
    for (auto _ : state) {
        testsupport::AllocCounter counter;
        gNow += 7;  // one fixed step per frame at 144 Hz
        stage->broadcastEnterFrame();
        allocs += counter.allocations();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(kGroups * kPerGroup),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    game = nullptr;
    stage = nullptr;
    platform::setClockSource(nullptr);
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
