// The main menu drawn in the blit mode (`--window-hardware=false`), on the
// real window: a 1280 × 720 window (the offscreen video driver unless
// SDL_VIDEODRIVER says otherwise), the generated content, a manual mixer, a
// fake clock and a throw-away save.
//
// - MainMenuFrame: one frame of the main menu once its intro has settled.
//   "draw_ms" is the game's draw (every camera's buffer composed on the CPU:
//   background, sprites, effects), "show_ms" the renderer's pass that
//   converts and uploads each buffer and draws its quad, waited for with a
//   one-pixel read back. The benchmark's time is the two together. The goal
//   is under 16.7 ms (60 frames a second), below which the fixed-step menus
//   run slow.
//
// TORV_BENCH_TILE=1 runs the same screen in the tile mode, the peer figure.
// The data root is the torv build's game folder (<build>/game), or
// $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/PlayBenchSupport.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"
#include "engine/util/FlxSave.h"
#include "platform/Application.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Stage.h"
#include "source/MainMenuState.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStepMs = 16;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool tileMode() {
    const char* env = std::getenv("TORV_BENCH_TILE");
    return env && std::string(env) == "1";
}

struct MenuBench {
    platform::Application app;
    platform::Mixer mixer{benchplay::manualMixer()};
    flx::Ref<flx::FlxGame> game;
    std::vector<std::uint8_t> pixel;
    // The game's clock: a plain function, so the time lives in a static.
    static int& now() {
        static int ms = 10000;
        return ms;
    }

    bool boot() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!benchplay::bootContent("bench-blit")) return false;
        platform::WindowAttributes attrs;
        attrs.title = "bench_blit";
        attrs.width = kWidth;
        attrs.height = kHeight;
        attrs.resizable = false;
        attrs.context.vsync = false;
        attrs.context.hardware = tileMode();
        app.createWindow(attrs);
        app.stage()->setFrameRate(0);
        const std::string slot = "bench-blit-" + std::to_string(getpid());
        benchplay::freshPlayer(mixer, slot, "benchblit");
        game = flx::make<flx::FlxGame>(kWidth, kHeight, flx::FlxStateClass::of<flx::FlxState>(), 1, 60, 60, true);
        flx::FlxG::save->bind(slot, "benchblit");
        game->getTimer = [] { return now(); };
        app.stage()->addChild(game);
        flx::FlxG::fixedTimestep = false;
        frame();
        flx::FlxG::switchState(flx::make<game::MainMenuState>());
        // The menu's intro (items sliding in, the camera settling).
        for (int i = 0; i < 180; ++i) frame();
        return dynamic_cast<game::MainMenuState*>(flx::FlxG::state()) != nullptr;
    }
    void frame() {
        now() += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        app.stage()->broadcastEnterFrame();
    }
};

void MainMenuFrame(benchmark::State& state) {
    // Never destroyed: the GL context must outlive every texture, and the
    // engine's globals go at exit in no set order.
    static MenuBench* bench = [] {
        auto* b = new MenuBench();
        return b->boot() ? b : nullptr;
    }();
    if (!bench) {
        state.SkipWithError("no generated content or no window");
        return;
    }
    if (flx::FlxG::renderBlit == tileMode()) {
        state.SkipWithError("the window did not give the asked render mode");
        return;
    }
    double drawMs = 0, showMs = 0;
    for (auto _ : state) {
        // The update runs untimed; the draw and the show are the frame.
        state.PauseTiming();
        MenuBench::now() += kStepMs;
        bench->mixer.pull(44100 * kStepMs / 1000);
        bench->game->ticks += kStepMs;
        ++bench->game->frameCount;
        bench->game->step();
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        bench->game->draw();
        const Clock::time_point t1 = Clock::now();
        bench->app.render();
        bench->app.readPixels(0, 0, 1, 1, bench->pixel);
        const double show = msSince(t1);
        drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        showMs += show;
        bench->app.present();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = drawMs / n;
    state.counters["show_ms"] = showMs / n;
    state.counters["blit"] = flx::FlxG::renderBlit ? 1 : 0;
    state.SetLabel(flx::FlxG::renderBlit ? "blit" : "tile");
}
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
