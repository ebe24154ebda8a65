// The global tween manager's per-frame pass over live field tweens. The
// heap allocations made inside the timed passes are reported as "allocs"
// (counted by the tests' replacement allocator); the pass must make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/tweens/FlxTweenManager.h"
#include "support/AllocCounter.h"

namespace {

using namespace flx;

// Stands for a sprite: position, a clamping alpha and a scale point.
class Sprite : public RefCounted {
public:
    Sprite() : scale(FlxPoint::get(1, 1)) {}
    ~Sprite() override { scale->put(); }
    double x = 0;
    double y = 0;
    FlxPoint* scale;
    double get_alpha() const { return _alpha; }
    double set_alpha(double v) { return _alpha = std::clamp(v, 0.0, 1.0); }

    static const PropertyTable& propertyTable() {
        static const PropertyTable t(
            "Sprite", nullptr,
            {field<&Sprite::x>("x"), field<&Sprite::y>("y"), accessor<&Sprite::get_alpha, &Sprite::set_alpha>("alpha")},
            {ObjectProperty{"scale", [](void* s) { return ObjectRef(static_cast<Sprite*>(s)->scale); }}});
        return t;
    }

private:
    double _alpha = 1;
};

const EaseFunction kEases[] = {&FlxEase::quadOut, &FlxEase::cubeInOut, &FlxEase::sineInOut, &FlxEase::elasticOut,
                               &FlxEase::bounceOut, nullptr};

void BM_PassOverLoopingTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Ref<FlxTweenManager> manager = make<FlxTweenManager>();
    std::vector<Ref<Sprite>> sprites;
    for (int i = 0; i < count; ++i) {
        sprites.push_back(make<Sprite>());
        TweenOptions o{.type = FlxTween::PINGPONG, .ease = kEases[i % 6]};
        manager->tween(sprites.back(), {{"x", 100}, {"alpha", 0}, {"scale.x", 2}}, 0.5 + (i % 7) * 0.1, o);
    }
    // Until every cycle length has ended together with the others once, so
    // the finished list has reached its largest size.
    for (int i = 0; i < 600; ++i) manager->update(1.0 / 60);

    testsupport::AllocCounter counter;
    for (auto _ : state) manager->update(1.0 / 60);
    state.counters["allocs"] = static_cast<double>(counter.allocations());
    state.counters["tweens"] = static_cast<double>(manager->tweens().size());
    manager->clear();
}
BENCHMARK(BM_PassOverLoopingTweens)->Arg(1000)->Arg(10000);

// One-shot tweens of ten frames, a tenth of them finishing every frame and
// replaced by new ones (from the kinds' free lists) in the same frame.
void BM_PassWithReplacement(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const double frame = 1.0 / 60;
    Ref<FlxTweenManager> manager = make<FlxTweenManager>();
    std::vector<Ref<Sprite>> sprites;
    for (int i = 0; i < count; ++i) sprites.push_back(make<Sprite>());
    int next = 0;
    auto spawn = [&](int framesLong) {
        Sprite* s = sprites[next % count].get();
        TweenOptions o{.ease = kEases[next % 6]};
        manager->tween(s, {{"x", s->x + 10}, {"alpha", 0.5}, {"scale.x", 1.5}}, framesLong * frame, o);
        ++next;
    };
    // Staggered start: lengths of 1 to 10 frames, then always 10.
    for (int i = 0; i < count; ++i) spawn(1 + i % 10);
    auto tick = [&] {
        manager->update(frame * 1.0001);
        while (static_cast<int>(manager->tweens().size()) < count) spawn(10);
    };
    for (int i = 0; i < 30; ++i) tick();

    testsupport::AllocCounter counter;
    const int before = next;
    for (auto _ : state) tick();
    state.counters["allocs"] = static_cast<double>(counter.allocations());
    state.counters["replaced_per_pass"] =
        static_cast<double>(next - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    manager->clear();
}
BENCHMARK(BM_PassWithReplacement)->Arg(1000)->Arg(10000);

}  // namespace
