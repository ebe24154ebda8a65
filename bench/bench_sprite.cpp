// The sprite's own share of a frame: update (motion and animation) and draw
// (empty-frame check, culling, screen position, matrix set-up) for sprites
// that share one sheet, against one camera. The camera's draw call is still a
// stand-in, so this is the cost before any batching.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace {

using namespace flx;

void BM_SpriteUpdateAndDraw(benchmark::State& state) {
    FlxG::boot();
    FlxG::renderTile = true;
    FlxG::renderBlit = false;
    const int count = static_cast<int>(state.range(0));
    const bool turned = state.range(1) != 0;

    auto camera = make<FlxCamera>(0, 0, 1280, 720, 1);
    camera->viewOffsetWidth = 1280;
    camera->viewOffsetHeight = 720;
    auto cameras = make<FlxCameraList>();
    cameras->items.push_back(camera);

    auto sheet = make<platform::BitmapData>(16 * 8, 16, true, 0xFFFFFFFFu);
    std::vector<Ref<FlxSprite>> sprites;
    sprites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto s = make<FlxSprite>(i % 1280, (i / 1280) * 16 % 720);
        s->loadGraphic(sheet, true, 16, 16);
        s->animation->add("spin", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 24);
        s->animation->play(std::string_view("spin"), false, false, i % 8);
        s->set_cameras(cameras.get());
        s->velocity->set(10, 0);
        if (turned) {
            s->angularVelocity = 90;
            s->scale->set(1.5, 1.5);
        }
        sprites.push_back(s);
    }

    for (auto _ : state) {
        // A frame starts with an empty draw stack, as the game's draw does.
        camera->clearDrawStack();
        for (auto& s : sprites) s->update(1.0 / 144);
        for (auto& s : sprites) s->draw();
    }
    camera->clearDrawStack();
    state.counters["sprites"] = count;
    for (auto& s : sprites) s->destroy();
    FlxG::bitmap->reset();
}
// (sprites, turned and scaled)
BENCHMARK(BM_SpriteUpdateAndDraw)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
