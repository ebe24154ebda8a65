// The per-frame animation pass: FlxAnimationController::update for every
// animated sprite, at the game's 144 updates a second. The sprites share one
// sheet's frame collection, as the notes of a chart do. Heap allocations made
// inside the timed passes are reported as "allocs" (counted by the tests'
// replacement allocator); the pass must make none.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/animation/IFlxAnimationTarget.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "platform/display/BitmapData.h"
#include "support/AllocCounter.h"

namespace {

using namespace flx;

// The controller's view of a sprite, with a frame setter as light as the
// sprite's own bookkeeping allows measuring the controller alone.
class Target : public IFlxAnimationTarget {
public:
    Ref<FlxFramesCollection> frames;
    FlxFrame* frame = nullptr;
    bool dirty = false;
    double angle = 0;

    FlxFramesCollection* get_frames() const override { return frames.get(); }
    int get_numFrames() const override { return frames->get_numFrames(); }
    FlxFrame* get_frame() const override { return frame; }
    FlxFrame* set_frame(FlxFrame* value) override {
        dirty = true;
        return frame = value ? value : frames->frames.front().get();
    }
    bool set_dirty(bool value) override { return dirty = value; }
    double get_angle() const override { return angle; }
    double get_bakedRotationAngle() const override { return 10; }
};

Ref<FlxFramesCollection> sheet(Ref<FlxGraphic>& graphic) {
    FlxG::boot();
    graphic = FlxGraphic::fromBitmapData(make<platform::BitmapData>(256, 256, true, 0u), false, std::nullopt, false);
    auto frames = make<FlxFramesCollection>(graphic);
    const char* prefixes[] = {"idle", "left", "down", "up", "right"};
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < 12; ++i)
            frames->addAtlasFrame(FlxRect::get(i * 16, p * 16, 16, 16), FlxPoint::get(16, 16), FlxPoint::get(0, 0),
                                  std::string(prefixes[p]) + std::to_string(i));
    return frames;
}

// Looped 24 fps animations, a fifth of the sprites replaying a forced one
// every 30th frame (the sing animations of a character on every hit).
void BM_ControllerUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Ref<FlxGraphic> graphic;
    Ref<FlxFramesCollection> frames = sheet(graphic);
    std::vector<Target> targets(static_cast<std::size_t>(count));
    std::vector<Ref<FlxAnimationController>> controllers;
    controllers.reserve(targets.size());
    const char* names[] = {"idle", "left", "down", "up", "right"};
    for (int i = 0; i < count; ++i) {
        Target& t = targets[static_cast<std::size_t>(i)];
        t.frames = frames;
        auto c = make<FlxAnimationController>(&t);
        for (const char* n : names) c->addByPrefix(n, n, 24);
        c->callback = [](std::optional<std::string_view>, int, int) {};
        c->play(names[i % 5], false, false, i % 12);
        controllers.push_back(c);
    }
    const std::string sing = "left";
    long frame = 0;
    testsupport::AllocCounter counter;
    for (auto _ : state) {
        const bool hit = frame++ % 30 == 0;
        for (std::size_t i = 0; i < controllers.size(); ++i) {
            if (hit && i % 5 == 0) controllers[i]->play(sing, true);
            controllers[i]->update(1.0 / 144);
        }
    }
    state.counters["allocs"] = static_cast<double>(counter.allocations());
    state.counters["sprites"] = count;
    for (auto& c : controllers) c->destroy();
    frames->destroy();
    graphic->destroy();
}
BENCHMARK(BM_ControllerUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Pre-rotated sprites whose angle changes every frame.
void BM_PrerotatedUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Ref<FlxGraphic> graphic;
    Ref<FlxFramesCollection> frames = sheet(graphic);
    std::vector<Target> targets(static_cast<std::size_t>(count));
    std::vector<Ref<FlxAnimationController>> controllers;
    for (int i = 0; i < count; ++i) {
        Target& t = targets[static_cast<std::size_t>(i)];
        t.frames = frames;
        t.angle = i;
        auto c = make<FlxAnimationController>(&t);
        c->createPrerotated();
        controllers.push_back(c);
    }
    testsupport::AllocCounter counter;
    for (auto _ : state) {
        for (std::size_t i = 0; i < controllers.size(); ++i) {
            targets[i].angle += 3.7;
            controllers[i]->update(1.0 / 144);
        }
    }
    state.counters["allocs"] = static_cast<double>(counter.allocations());
    for (auto& c : controllers) c->destroy();
    frames->destroy();
    graphic->destroy();
}
BENCHMARK(BM_PrerotatedUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
