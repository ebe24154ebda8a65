// Textured quads through the display list's GL path on the offscreen driver:
// each frame records N quads of one 32 × 32 texture with drawQuads under the
// default batch shader and renders the stage (events, enterFrame, draw, swap).
// The vector path: the engine logo's five polygons on a display sprite,
// unchanged over the run, against a bitmap of the same on-screen size (the
// sprite's drawing is rasterised once into a texture and then drawn as one
// quad, so the two should cost about the same).
// Run with SDL_VIDEODRIVER=offscreen; skips when no GL context can be made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/FlxGraphicsShader.h"
#include "engine/system/FlxAssets.h"
#include "platform/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

namespace {

std::unique_ptr<platform::Application> openWindow(benchmark::State& state) {
    auto app = std::make_unique<platform::Application>();
    platform::WindowAttributes attrs;
    attrs.title = "bench_gl";
    attrs.width = 1280;
    attrs.height = 720;
    try {
        app->createWindow(attrs);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    app->stage()->setFrameRate(0);
    return app;
}

void BM_DrawQuadsFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto app = openWindow(state);
    if (!app) return;
    auto canvas = platform::make<platform::Sprite>();
    app->stage()->addChild(canvas);

    auto bitmap = platform::make<platform::BitmapData>(32, 32, true, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) bitmap->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 8 << 16 | y * 8));
    auto shader = platform::make<flx::FlxGraphicsShader>();
    shader->bitmap.input = bitmap;

    // What a quad batch hands over: rects, matrices, per-vertex alphas.
    std::vector<double> rects, transforms, alphas(static_cast<std::size_t>(n) * 4, 1.0);
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < n; ++i) {
        rects.insert(rects.end(), {0, 0, 32, 32});
        transforms.insert(transforms.end(), {1, 0, 0, 1, rnd() * 1248, rnd() * 688});
    }
    canvas->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
        platform::Graphics& g = canvas->graphics();
        g.clear();
        shader->alpha.value = alphas;
        platform::setParameterValue(shader->hasTransform, true);
        platform::setParameterValue(shader->hasColorTransform, false);
        g.overrideBlendMode(platform::BlendMode::NORMAL);
        g.beginShaderFill(shader);
        g.drawQuads(rects, {}, transforms);
    });
    for (int i = 0; i < 5; ++i) app->frame();  // upload, compile, warm buffers

    for (auto _ : state) app->frame();
    state.counters["quads"] = n;
}

// The CPU side alone: recording N quads (corners, uv, per-vertex alpha and
// colour values interleaved) into a Graphics that keeps its storage.
void BM_RecordQuads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto shader = platform::make<flx::FlxGraphicsShader>();
    shader->bitmap.input = platform::make<platform::BitmapData>(32, 32, true, 0xFFFFFFFF);
    std::vector<double> rects, transforms;
    for (int i = 0; i < n; ++i) {
        rects.insert(rects.end(), {0, 0, 32, 32});
        transforms.insert(transforms.end(), {1, 0, 0, 1, static_cast<double>(i % 1248), static_cast<double>(i % 688)});
    }
    shader->alpha.value.assign(static_cast<std::size_t>(n) * 4, 1.0);
    shader->colorMultiplier.value.assign(static_cast<std::size_t>(n) * 16, 1.0);
    shader->colorOffset.value.assign(static_cast<std::size_t>(n) * 16, 0.0);
    platform::Graphics g;
    for (auto _ : state) {
        g.clear();
        g.beginShaderFill(shader);
        g.drawQuads(rects, {}, transforms);
        benchmark::DoNotOptimize(g.gpu().vertexData.data());
    }
    state.counters["quads"] = n;
}

// The logo (100 units square) shown 360 pixels square.
constexpr double kLogoScale = 3.6;

void BM_VectorLogoFrame(benchmark::State& state) {
    auto app = openWindow(state);
    if (!app) return;
    auto logo = platform::make<platform::Sprite>();
    flx::FlxAssets::drawLogo(logo->graphics());
    logo->x = 460;
    logo->y = 180;
    logo->scaleX = logo->scaleY = kLogoScale;
    app->stage()->addChild(logo);
    int rasters = 0;
    for (int i = 0; i < 5; ++i) {
        app->frame();
        rasters += platform::gl::Renderer::current()->stats().vectorRasters;
    }
    for (auto _ : state) {
        app->frame();
        rasters += platform::gl::Renderer::current()->stats().vectorRasters;
    }
    state.counters["rasters"] = rasters;
}

void BM_BitmapLogoFrame(benchmark::State& state) {
    auto app = openWindow(state);
    if (!app) return;
    platform::Graphics g;
    flx::FlxAssets::drawLogo(g);
    auto pixels = platform::make<platform::BitmapData>(360, 360, true, 0);
    platform::Matrix m(kLogoScale, 0, 0, kLogoScale, 0, 0);
    pixels->draw(g, &m);
    auto logo = platform::make<platform::Bitmap>(pixels);
    logo->x = 460;
    logo->y = 180;
    app->stage()->addChild(logo);
    for (int i = 0; i < 5; ++i) app->frame();
    for (auto _ : state) app->frame();
}

}  // namespace

BENCHMARK(BM_VectorLogoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BitmapLogoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordQuads)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawQuadsFrame)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
