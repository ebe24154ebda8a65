// The global tween manager's per-frame pass over live field tweens. The
// heap allocations made inside the timed passes are reported as "allocs"
// (counted by the tests' replacement allocator); the pass must make none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/addons/transition/FlxTransitionSprite.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionTiles.h"
#include "engine/core/FlxG.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/tweens/MoreTweens.h"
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

// The colour, angle, motion and path kinds: 1,000 live one-shot tweens of
// ten frames spread over eight shapes (colour, angle, linear, quadratic,
// cubic and circular motions, an 8-point linear path and a 9-point
// quadratic path: a quadratic path needs an odd count), a tenth replaced
// from the kinds' free lists every pass.
void BM_PassOverShapeTweens(benchmark::State& state) {
    FlxG::boot();
    const int count = static_cast<int>(state.range(0));
    const double frame = 1.0 / 60;
    Ref<FlxTweenManager> manager = make<FlxTweenManager>();
    std::vector<Ref<FlxSprite>> sprites;
    for (int i = 0; i < count; ++i) sprites.push_back(make<FlxSprite>());
    std::vector<FlxPoint*> linearPoints;
    std::vector<FlxPoint*> quadPoints;
    for (int i = 0; i < 8; ++i) linearPoints.push_back(FlxPoint::get(i * 10.0, (i % 2) * 20.0));
    for (int i = 0; i < 9; ++i) quadPoints.push_back(FlxPoint::get(i * 10.0, (i % 3) * 15.0));
    int next = 0;
    auto spawn = [&](int framesLong) {
        FlxSprite* s = sprites[static_cast<std::size_t>(next % count)].get();
        const double d = framesLong * frame;
        TweenOptions o{.ease = kEases[next % 6]};
        switch (next % 8) {
            case 0: manager->color(s, d, 0xFFFF0000u, 0x0000FF00u, &o); break;
            case 1: manager->angle(s, 0, 360, d, &o); break;
            case 2: manager->linearMotion(s, 0, 0, 100, 50, d, true, &o); break;
            case 3: manager->quadMotion(s, 0, 0, 50, 100, 100, 0, d, true, &o); break;
            case 4: manager->cubicMotion(s, 0, 0, 0, 100, 100, 100, 100, 0, d, &o); break;
            case 5: manager->circularMotion(s, 50, 50, 20, 90, true, d, true, &o); break;
            case 6: manager->linearPath(s, &linearPoints, d, true, &o); break;
            default: manager->quadPath(s, &quadPoints, d, true, &o); break;
        }
        ++next;
    };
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
    for (FlxPoint* p : linearPoints) p->put();
    for (FlxPoint* p : quadPoints) p->put();
}
BENCHMARK(BM_PassOverShapeTweens)->Arg(1000);

// One frame of a running tile transition over 1280 x 720: the 920 tiles of
// the default 32 x 32 strip growing row by row, two effect updates (a
// 144 Hz update under a 72 Hz draw) and the draw into the camera's batch.
void BM_TileTransitionFrame(benchmark::State& state) {
    FlxG::boot();
    FlxG::renderTile = true;
    FlxG::renderBlit = false;
    auto camera = make<FlxCamera>(0, 0, 1280, 720, 1);
    auto cameras = make<FlxCameraList>();
    cameras->items.push_back(camera);
    // The built-in strip, as the content generator draws it in outline:
    // seventeen frames of a growing square.
    auto strip = make<platform::BitmapData>(32 * 17, 32, true, 0);
    for (int f = 0; f < 17; ++f)
        for (int y = 0; y < std::min(32, f * 2); ++y)
            for (int x = 0; x < 32; ++x) strip->setPixel32(f * 32 + x, y, 0xFFFFFFFFu);
    FlxG::bitmap->add(FlxGraphicAsset(strip), false, std::string(FlxTransitionSprite::kDefaultTile));

    FlxPoint down(0, 1);
    FlxRect screen(0, 0, 1280, 720);
    auto effect =
        make<TransitionTiles>(make<TransitionData>("tiles", 0xFF000000u, 1.0, &down, std::nullopt, &screen));
    effect->set_cameras(cameras.get());
    const double step = 1.0 / 144;
    auto frame = [&] {
        camera->clearDrawStack();
        effect->update(step);
        effect->update(step);
        effect->draw();
    };
    // Into the middle of the wave (some rows full, some growing, some still
    // waiting), and one frame so the camera's batch has its size. The last
    // row starts at update 80 and is full at about update 134, when the
    // effect starts its finish timer: every 40 frames (update 120 at most)
    // the wave starts again from empty, outside the timing and the
    // allocation count, so every timed frame is a frame of the running wave.
    auto restart = [&] {
        effect->setStatus(TransitionStatus::EMPTY);
        effect->start(TransitionStatus::IN);
        for (int i = 0; i < 40; ++i) effect->update(step);
        frame();
    };
    restart();

    testsupport::AllocCounter counter;
    std::size_t restartAllocations = 0;
    int framesInWave = 0;
    for (auto _ : state) {
        if (++framesInWave == 40) {
            state.PauseTiming();
            const std::size_t before = counter.allocations();
            restart();
            restartAllocations += counter.allocations() - before;
            framesInWave = 0;
            state.ResumeTiming();
        }
        frame();
    }
    state.counters["allocs"] = static_cast<double>(counter.allocations() - restartAllocations);
    state.counters["tiles"] = static_cast<double>(effect->tiles()->get_length());
    camera->clearDrawStack();
    effect->destroy();
}
BENCHMARK(BM_TileTransitionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

