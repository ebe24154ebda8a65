// The game as a player meets it, on the real renderer: a 1280 × 720 window
// (the offscreen video driver unless SDL_VIDEODRIVER says otherwise), the
// generated content, a manual mixer, a fake clock and a throw-away save.
//
// - SongLoad/<song>: choosing a song in free play up to the play screen's
//   first update: reading the hard chart, the switch, the screen's create
//   (stage, characters, notes, vocals) and its first update; between runs
//   the game goes back to a blank screen, which empties the picture cache.
//   Counters: "first_load_ms", an untimed load before the runs, the first of
//   the song in this process, and "first_load_draw_ms", the whole frame drawn
//   right after it (the process's first uploads of these sheets);
//   "first_draw_ms", the whole frame drawn after a timed load (texture uploads
//   included); "song_start_ms", the step after the countdown that opens the
//   instrumental.
// - PlayFrame: one frame of the play screen at the densest second of a
//   generated 10,000-head chart with holds, played by a perfect player whose
//   arrow keys reach the game as key events. The timed part is the draw: the
//   cameras' draw into their batches ("draw_ms"), the renderer's pass over
//   the stage ("render_ms"), waiting for the rasteriser to finish it
//   ("raster_ms", a one-pixel read back) and the swap ("present_ms").
//   The update step runs untimed in the same frame; "update_ms" is its mean.
//   "allocs_per_frame" counts heap allocations of the draw and the render
//   ("render_allocs_per_frame" the render's share, and
//   "allocs_per_frame_without_hit" the frames in which no note was hit),
//   "update_allocs_per_frame" those of the update step.
//   The argument is the debugger overlay: 0 none (taken off the game), 1
//   built and hidden (as after F2 twice), 2 shown over the screen with the
//   tools window's selection holding 20 of its sprites (no notes: the stage,
//   the characters, the HUD), outlined, and no input; its frame
//   ("overlay_ms", "overlay_allocs_per_frame") runs timed before the draw,
//   and the outlines are drawn in the draw. The surface is redrawn only in
//   frames where an outline moved on the stage (the camera follows and
//   zooms on beats): "surface_redraws_per_frame".
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"
#include "engine/debug/ConsoleWindow.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/Trace.h"
#include "engine/debug/interaction/Interaction.h"
#include "engine/math/FlxRect.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/AudioService.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "platform/Allocator.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/WindowEvent.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "source/Conductor.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/ManifestResources.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/TorvEngineData.h"
#include "bench/PlayBenchSupport.h"
#include "support/AllocCounter.h"

namespace {

// The game's own start: large blocks in huge pages, as the torv program
// sets them up first in its main.
const bool kLargePages = (platform::preferLargePages(), true);

namespace fs = std::filesystem;
using game::Conductor;
using game::Note;
using game::PlayState;
using benchplay::KeyAction;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStepMs = 7;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- content and window ----------------------------------------------------

// The window lives for the whole run: one video system per process.
platform::Application* bootGame() {
    static platform::Application* app = []() -> platform::Application* {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!benchplay::bootContent("bench-game")) return nullptr;
        // Never destroyed: the GL context must outlive every texture, and
        // the engine's globals go at exit in no set order.
        auto* made = new platform::Application();
        platform::WindowAttributes attrs;
        attrs.title = "bench_game";
        attrs.width = kWidth;
        attrs.height = kHeight;
        attrs.resizable = false;
        attrs.context.vsync = false;
        made->createWindow(attrs);
        made->stage()->setFrameRate(0);
        return made;
    }();
    return app;
}

// ---- the game ----------------------------------------------------------------

// The game on the window's stage, starting on a blank screen. One for the
// whole run: a game stays on its stage for good (it listens to the stage
// from its creation on), so benchmarks share it and leave it on a blank
// screen.
class GameBench : public benchplay::KeyPlanPlayer<GameBench, kStepMs> {
public:
    explicit GameBench(platform::Application& application) : app(application) {
        slot = "bench-game-" + std::to_string(getpid());
        benchplay::freshPlayer(mixer, slot, "benchgame");

        game = flx::make<flx::FlxGame>(kWidth, kHeight, flx::FlxStateClass::of<flx::FlxState>(), 1, 144, 144, true);
        flx::FlxG::save->bind(slot, "benchgame");
        game->getTimer = [] { return now(); };
        app.stage()->addChild(game);
        flx::FlxG::fixedTimestep = false;
        frame();
        flx::FlxG::random->set_initialSeed(12345);
    }
    GameBench(const GameBench&) = delete;
    GameBench& operator=(const GameBench&) = delete;

    PlayState* screen() const { return dynamic_cast<PlayState*>(flx::FlxG::state()); }
    bool alive() const { return ps && screen() == ps.get(); }

    // A frame as the loop runs it, without the GL pass.
    void frame() {
        now() += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        app.stage()->broadcastEnterFrame();
    }
    // Starts a frame as the loop does (input actions answer once per frame);
    // the update itself is game->step().
    void nextFrame() {
        now() += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        game->ticks += kStepMs;
        ++game->frameCount;
    }
    // The GL side of a frame: the renderer's pass, the wait for the
    // rasteriser, the swap.
    void glFrame() {
        app.render();
        app.readPixels(0, 0, 1, 1, pixel);
        app.present();
    }

    // Steps until the requested play screen is the current one; its create
    // and its first update ran in that step.
    bool stepIntoPlay() {
        for (int i = 0; i < 10 && !screen(); ++i) {
            nextFrame();
            game->step();
        }
        ps = flx::Ref<PlayState>(screen());
        return ps != nullptr;
    }
    void toBlank() {
        ps = nullptr;
        clearKeys();
        flx::FlxG::switchState(flx::make<flx::FlxState>());
        // The first frame's elapsed time spans every step since the last
        // frame; the second one's is one step again, as the next screen's
        // first update must see.
        frame();
        frame();
    }

    platform::Stage& keyStage() { return *app.stage(); }

    platform::Application& app;
    platform::Mixer mixer{benchplay::manualMixer()};
    flx::Ref<flx::FlxGame> game;
    flx::Ref<PlayState> ps;
    std::string slot;
    std::vector<std::uint8_t> pixel;

private:
    static int& now() {
        static int ms = 10000;
        return ms;
    }
};

// Leaves the shared game on a blank screen, however a benchmark ends.
struct BackToBlank {
    GameBench& bench;
    ~BackToBlank() { bench.toBlank(); }
};

// The game of every benchmark; nullptr, with the case skipped, without
// content or a window.
GameBench* sharedGame(benchmark::State& state) {
    static GameBench* bench = []() -> GameBench* {
        platform::Application* app = bootGame();
        return app ? new GameBench(*app) : nullptr;
    }();
    if (!bench) state.SkipWithError("no generated content or no window");
    return bench;
}

// ---- benchmarks ----------------------------------------------------------

struct SongCase {
    const char* folder;
    int week;
};
// Week 1 on the default stage; weeks 2 and 3 bring their own stages and
// opponents.
constexpr std::array<SongCase, 3> kSongs{{{"bopeebo", 1}, {"spookeez", 2}, {"pico", 3}}};

void BM_SongLoad(benchmark::State& state) {
    GameBench* shared = sharedGame(state);
    if (!shared) return;
    GameBench& b = *shared;
    const BackToBlank leave{b};
    const SongCase& song = kSongs[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(song.folder) + "-hard");
    // Free play's accept: the chart, then the switch; true once the play
    // screen ran its first update.
    auto load = [&] {
        PlayState::SONG = game::Song::loadFromJson(std::string(song.folder) + "-hard", song.folder);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = song.week;
        game::LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
        return b.stepIntoPlay();
    };
    // The first load of the song in this process stands apart: the timed
    // runs after it find its files in the page cache.
    double firstLoad = 0, firstLoadDraw = 0;
    try {
        const auto begin = Clock::now();
        const bool entered = load();
        firstLoad = msSince(begin);
        if (!entered) {
            state.SkipWithError("the play screen did not open");
            return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    {
        const auto drawBegin = Clock::now();
        b.game->draw();
        b.glFrame();
        firstLoadDraw = msSince(drawBegin);
    }
    b.toBlank();
    double draws = 0, starts = 0;
    std::uint64_t runs = 0, started = 0;
    for (auto _ : state) {
        bool entered = false;
        try {
            entered = load();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (!entered) {
            state.SkipWithError("the play screen did not open");
            break;
        }
        ++runs;
        const auto drawBegin = Clock::now();
        b.game->draw();
        b.glFrame();
        draws += msSince(drawBegin);
        // The countdown, then the step that opens the instrumental.
        for (int i = 0; i < 2000 && b.alive() && !b.ps->songStarted; ++i) {
            b.nextFrame();
            const auto stepBegin = Clock::now();
            b.game->step();
            if (b.ps->songStarted) {
                starts += msSince(stepBegin);
                ++started;
            }
        }
        // Off the play screen again: its pictures leave the cache.
        b.toBlank();
        state.ResumeTiming();
    }
    state.counters["first_load_ms"] = firstLoad;
    state.counters["first_load_draw_ms"] = firstLoadDraw;
    state.counters["first_draw_ms"] = runs ? draws / static_cast<double>(runs) : 0;
    state.counters["song_start_ms"] = started ? starts / static_cast<double>(started) : 0;
}
BENCHMARK(BM_SongLoad)
    ->DenseRange(0, static_cast<int>(kSongs.size()) - 1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Puts the debugger overlay in the state a PlayFrame case measures and back
// to hidden at the end (an overlay taken off goes back on the game).
class OverlayCase {
public:
    OverlayCase(GameBench& b, int mode) : _b(b), _mode(mode) {
        flx::FlxDebugger* overlay = flx::FlxDebugger::instance();
        if (!overlay) return;
        _overlay = flx::Ref<flx::FlxDebugger>(overlay);
        if (mode == 0) {
            overlay->detach();
            b.game->removeChild(overlay);
            return;
        }
        // Built afresh after a case without it: its windows take the first
        // saved ids again.
        if (!overlay->built()) flx::Window::WINDOW_AMOUNT = 0;
        flx::FlxG::debugger->set_visible(true);
        if (overlay->console()) overlay->console()->setFocus(false);
        if (mode == 1) flx::FlxG::debugger->set_visible(false);
    }
    ~OverlayCase() {
        flx::FlxG::debugger->set_visible(false);
        if (_overlay && _mode == 0) {
            _b.game->addChild(_overlay);
            _overlay->attach(_b.app.stage());
        }
        if (_overlay && _overlay->interaction()) _overlay->interaction()->clearSelection();
    }
    // 20 sprites of the screen other than notes (which move every frame),
    // the topmost first, in the selection.
    int select20() {
        flx::Interaction* tools = _overlay ? _overlay->interaction() : nullptr;
        if (!tools) return 0;
        std::vector<flx::Ref<flx::FlxBasic>> found;
        flx::FlxRect* all = flx::FlxRect::get(-1e6, -1e6, 2e6, 2e6);
        tools->findItemsWithinState(found, flx::FlxG::state(), *all);
        all->put();
        int n = 0;
        for (const auto& f : found)
            if (n < 20 && !dynamic_cast<game::Note*>(f.get())) {
                tools->selectedItems->add(f);
                ++n;
            }
        return n;
    }
    flx::FlxDebugger* overlay() const { return _overlay.get(); }

private:
    GameBench& _b;
    int _mode;
    flx::Ref<flx::FlxDebugger> _overlay;
};

// The dense chart on three stages (first argument): 0 the main stage,
// 1 "philly" with the train passing all the time, 2 "limo" with the fast car
// driving all the time; the second argument is the debugger overlay's case
// (none, hidden, shown over 20 outlined sprites), on the main stage only.
void BM_PlayFrame(benchmark::State& state) {
    GameBench* shared = sharedGame(state);
    if (!shared) return;
    GameBench& b = *shared;
    const BackToBlank leave{b};
    static const char* const kStageSongs[] = {"Dadbattle", "Pico", "Milf"};
    const int stageRun = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    static const char* const kModes[] = {"no overlay", "overlay hidden", "overlay shown, 20 outlined"};
    PlayState::SONG = benchplay::denseChart(kStageSongs[stageRun]);
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 2;
    PlayState::storyWeek = 1;
    game::LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
    if (!b.stepIntoPlay()) {
        state.SkipWithError("the play screen did not open");
        return;
    }
    state.SetLabel(b.app.contextInfo().renderer + " \"" + PlayState::curStage + "\", " + kModes[mode]);
    b.planKeys();
    // The train's sound is well past the point where the train moves once
    // the measured frames begin.
    if (stageRun == 1) {
        if (!b.playTo(500)) {
            state.SkipWithError("the play screen did not reach the train's start");
            return;
        }
        b.ps->trainStart();
    }
    // Into the dense part, with a full screen of notes ahead; one whole frame
    // first so that every picture is on the GPU.
    if (!b.playTo(5500)) {
        state.SkipWithError("the play screen did not reach the dense part");
        return;
    }
    OverlayCase overlayCase(b, mode);
    if (mode == 2 && overlayCase.select20() != 20) {
        state.SkipWithError("fewer than 20 sprites to select");
        return;
    }
    flx::FlxDebugger* overlay = mode == 2 ? overlayCase.overlay() : nullptr;
    b.glFrame();
    // The overlay's first frame after its first show lays out the console's
    // output: warm it like the screen's pictures.
    if (overlay) overlay->update();
    // The renderer records into one command list per frame in flight and one
    // more: each grows to the frame's size once, here rather than in the
    // measured frames.
    for (int i = 0; i <= platform::gl::Renderer::kFrameSlots; ++i) {
        if (overlay) overlay->update();
        b.game->draw();
        b.glFrame();
    }
    flx::DebugSurface* surface = overlay && overlay->interaction() ? overlay->interaction()->surface() : nullptr;
    const int redrawsBefore = surface ? surface->redraws() : 0;
    double updateMs = 0, drawMs = 0, renderMs = 0, rasterMs = 0, presentMs = 0, overlayMs = 0;
    std::uint64_t allocs = 0, renderAllocs = 0, updateAllocs = 0, overlayAllocs = 0, frames = 0, live = 0;
    std::uint64_t quietAllocs = 0, quietFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The train or the car again as soon as it is back.
        if (stageRun == 1 && !b.ps->trainMoving) {
            b.ps->trainMoving = true;
            b.ps->startedMoving = true;
        }
        if (stageRun == 2 && b.ps->fastCarCanDrive) b.ps->fastCarDrive();
        b.sendDueKeys();
        b.nextFrame();
        const double judged = b.ps->totalNotesHit;
        {
            const auto t = Clock::now();
            testsupport::AllocCounter counter;
            b.game->step();
            updateAllocs += counter.allocations();
            updateMs += msSince(t);
        }
        live += static_cast<std::uint64_t>(b.ps->notes->length);
        state.ResumeTiming();
        if (overlay) {
            const auto t = Clock::now();
            testsupport::AllocCounter counter;
            overlay->update();
            overlayAllocs += counter.allocations();
            overlayMs += msSince(t);
        }
        const auto t0 = Clock::now();
        testsupport::AllocCounter counter;
        b.game->draw();
        const auto t1 = Clock::now();
        const std::uint64_t drawn = counter.allocations();
        b.app.render();
        const std::uint64_t made = counter.allocations();
        const auto t2 = Clock::now();
        allocs += made;
        renderAllocs += made - drawn;
        // A hit changes what is shown (score line, popups); frames without
        // one show what drawing an unchanged screen makes.
        if (b.ps->totalNotesHit == judged) {
            quietAllocs += made;
            ++quietFrames;
        }
        b.app.readPixels(0, 0, 1, 1, b.pixel);
        const auto t3 = Clock::now();
        b.app.present();
        presentMs += msSince(t3);
        rasterMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
        renderMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ++frames;
    }
    if (!b.alive()) state.SkipWithError("the play screen left during the run");
    const double n = frames ? static_cast<double>(frames) : 1;
    state.counters["update_ms"] = updateMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["raster_ms"] = rasterMs / n;
    state.counters["present_ms"] = presentMs / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocs) / n;
    state.counters["allocs_per_frame_without_hit"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    state.counters["update_allocs_per_frame"] = static_cast<double>(updateAllocs) / n;
    state.counters["live_notes"] = static_cast<double>(live) / n;
    state.counters["misses"] = PlayState::misses;
    if (mode == 2) {
        state.counters["overlay_ms"] = overlayMs / n;
        state.counters["overlay_allocs_per_frame"] = static_cast<double>(overlayAllocs) / n;
        if (surface) state.counters["surface_redraws_per_frame"] = (surface->redraws() - redrawsBefore) / n;
    }
}
// 1,000 steps of 7 ms stay inside the dense part (5.5 s to 12.5 s).
BENCHMARK(BM_PlayFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Iterations(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
