// Reuse from groups, as the play screen spawns notes: the rotating form
// (maxSize > 0) steps one index, the growing form scans for the first
// non-existing member, so its cost grows with the number of live members
// ahead of the free one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"

namespace {

using namespace flx;

class Member : public FlxBasic {};

void BM_RecycleRotating(benchmark::State& state) {
    FlxG::boot();
    const int size = static_cast<int>(state.range(0));
    Ref<FlxTypedGroup<Member>> group = make<FlxTypedGroup<Member>>(size);
    for (int i = 0; i < size; ++i) group->recycle(classOf<Member>);
    for (auto _ : state) benchmark::DoNotOptimize(group->recycle(classOf<Member>).get());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RecycleRotating)->Arg(64)->Arg(1024);

// `live` members exist ahead of the one dead member that is handed out and
// killed again each time.
void BM_RecycleGrowing(benchmark::State& state) {
    FlxG::boot();
    const int live = static_cast<int>(state.range(0));
    Ref<FlxTypedGroup<Member>> group = make<FlxTypedGroup<Member>>();
    for (int i = 0; i <= live; ++i) group->add(make<Member>());
    group->member(live)->kill();
    for (auto _ : state) {
        Ref<Member> m = group->recycle(classOf<Member>);
        m->kill();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RecycleGrowing)->Arg(0)->Arg(64)->Arg(1024);

// A state filling a group with `count` new members, as a screen builds its
// sprites: each add checks for the object already being a member and for an
// empty slot to fill, so its cost must not grow with the group.
void BM_AddMembers(benchmark::State& state) {
    FlxG::boot();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Ref<Member>> objects;
    objects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) objects.push_back(make<Member>());
    for (auto _ : state) {
        Ref<FlxTypedGroup<Member>> group = make<FlxTypedGroup<Member>>();
        for (const Ref<Member>& m : objects) group->add(m);
        benchmark::DoNotOptimize(group->length);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_AddMembers)->Arg(1000)->Arg(10000);

}  // namespace
