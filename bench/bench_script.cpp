// The per-song script host's paths:
//
// - ScriptHandOff: one frame's hand-off as the play screen makes it, on a
//   script whose "update" only returns: one call scope, the three globals
//   set, "update" called, then the five read-backs (two angles as floats,
//   three visibility flags as bools). "allocs_per_frame" counts C++ heap
//   allocations inside the timed part (goal: 0; goal for the time: under
//   10 us).
// - ScriptHostFunctions: script calls that call each of the 42 host
//   functions once (a script sprite made from an 8 x 8 picture and taken off
//   the screen again, the cameras, a rendered note, the actors, six tweens),
//   on a real play screen; also without the sprite pair, whose picture load
//   outweighs the other forty.
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT; the host-function case plays in a
// hard-linked copy of it, so the script and its picture never enter the
// build's content.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/PlayBenchSupport.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/SoundFrontEnd.h"
#include "platform/FrameCapture.h"
#include "source/LoadingState.h"
#include "source/Paths.h"
#include "source/PlayStateScript.h"
#include "support/AllocCounter.h"
#include "tests/source/ContentTreeCopy.h"

namespace {

using game::PlayState;
using game::PlayStateScript;

constexpr int kStepMs = 7;

void BM_ScriptHandOff(benchmark::State& state) {
    flx::FlxG::boot();
    flx::setTraceFunction({[](void*, const flx::Dynamic&, const flx::TracePosition&) {}, nullptr});
    std::unique_ptr<PlayStateScript> script = PlayStateScript::open("bench");
    std::string error;
    if (!script || !script->runText("function update(elapsed) end", "=bench", error)) {
        state.SkipWithError("the script did not open");
        return;
    }
    double songPos = 0;
    std::uint64_t allocs = 0, frames = 0;
    bool hud = false;
    for (auto _ : state) {
        testsupport::AllocCounter counter;
        {
            PlayStateScript::Call call(*script);
            script->setVar("songPos", songPos += 7);
            script->setVar("hudZoom", 1.0);
            script->setVar("cameraZoom", 1.05);
            const flx::Dynamic arg(0.007);
            script->callLua("update", {&arg, 1});
            double angle = script->getFloat("cameraAngle") + script->getFloat("camHudAngle");
            hud = script->getBool("showOnlyStrums") ^ script->getBool("strumLine1Visible") ^
                  script->getBool("strumLine2Visible");
            benchmark::DoNotOptimize(angle);
        }
        allocs += counter.allocations();
        ++frames;
    }
    benchmark::DoNotOptimize(hud);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ScriptHandOff)->Unit(benchmark::kMicrosecond);

constexpr const char* kMixScript = R"(
function start() end
function update() end
function stepHit() end
function beatHit() end
function sprite()
    makeSprite("pic", "s", false)
    destroySprite("s")
end
function mix()
    setHudPosition(0, 0) getHudX() getHudY()
    setCamPosition(0, 0) getCameraX() getCameraY()
    setCamZoom(1) setHudZoom(1)
    getRenderedNotes()
    getRenderedNoteX(0) getRenderedNoteY(0) getRenderedNoteScaleX(0) getRenderedNoteScaleY(0)
    getRenderedNoteAlpha(0)
    setRenderedNotePos(0, 0, 0) setRenderedNoteAlpha(1, 0) setRenderedNoteScale(1, 0)
    setRenderedNoteScaleX(1, 0) setRenderedNoteScaleY(1, 0)
    setActorX(0, "4") setActorAlpha(1, "4") setActorY(0, "4") setActorAngle(0, "4")
    setActorScale(1, "4") setActorScaleX(1, "4") setActorScaleY(1, "4")
    getActorWidth("dad") getActorHeight("dad") getActorAlpha("dad") getActorAngle("dad")
    getActorX("boyfriend") getActorY("boyfriend") getActorScaleX("girlfriend") getActorScaleY("girlfriend")
    tweenPos("5", 0, 0, 1, "") tweenPosXAngle("5", 0, 0, 1, "") tweenPosYAngle("5", 0, 0, 1, "")
    tweenAngle("6", 0, 1, "") tweenFadeIn("7", 1, 1, "") tweenFadeOut("7", 1, 1, "")
end
)";

// A chart whose first notes are on screen a second after the countdown
// began; the bench stops the clock there.
game::Song noteChart() {
    game::Section s;
    s.mustHitSection = true;
    for (int lane = 0; lane < 8; ++lane) s.sectionNotes.push_back({1000, static_cast<double>(lane), 0});
    game::Song song("Dadbattle", {s}, 120);
    song.needsVoices = false;
    song.validScore = false;
    return song;
}

void BM_ScriptHostFunctions(benchmark::State& state) {
    namespace fs = std::filesystem;
    if (!benchplay::bootContent("bench-script")) {
        state.SkipWithError("no generated content");
        return;
    }
    const fs::path root = fs::current_path();
    game::testing::ContentTreeCopy tree;
    tree.make(root);
    if (tree.empty()) {
        state.SkipWithError("no copy of the content tree");
        return;
    }
    tree.write("assets/data/dadbattle/modchart.lua", kMixScript);
    std::string pixels(8 * 8 * 4, '\xff');
    platform::FrameCapture::writePng((tree / "assets/data/dadbattle/pic.png").string(), 8, 8,
                                     reinterpret_cast<const std::uint8_t*>(pixels.data()));

    platform::Mixer mixer{benchplay::manualMixer()};
    benchplay::freshPlayer(mixer, "bench-script", "benchscript");
    PlayState::SONG = noteChart();
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 2;
    PlayState::storyWeek = 1;
    static int now = 10000;
    auto stage = flx::make<platform::Stage>(1280, 720);
    auto game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<flx::FlxState>(), 1, 144, 144, true);
    flx::FlxG::save->bind("bench-script", "benchscript");
    game->getTimer = [] { return now; };
    stage->addChild(game);
    flx::FlxG::fixedTimestep = false;
    auto frame = [&] {
        now += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        stage->broadcastEnterFrame();
    };
    frame();
    flx::FlxG::random->set_initialSeed(12345);
    game::LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
    PlayState* ps = nullptr;
    for (int i = 0; i < 2000 && !(ps && ps->notes && ps->notes->length > 0); ++i) {
        frame();
        ps = dynamic_cast<PlayState*>(flx::FlxG::state());
    }
    if (!ps || !PlayState::lua || ps->notes->length == 0) {
        state.SkipWithError("the play screen or its script did not come up");
    } else {
        const bool sprites = state.range(0) != 0;
        state.SetLabel(sprites ? "all 42" : "40, without makeSprite and destroySprite");
        for (auto _ : state) {
            if (PlayState::lua->callLua("mix") != 0 || (sprites && PlayState::lua->callLua("sprite") != 0)) {
                state.SkipWithError("the mix failed");
                break;
            }
        }
    }
    PlayState::closeLua();
    stage->removeChild(game.get());
    game = nullptr;
    stage = nullptr;
    if (flx::FlxG::sound) flx::FlxG::sound->destroy(true);
    mixer.pull(512);
    mixer.pump();
    flx::AudioService::useMixer(nullptr);
    PlayState::SONG.reset();
    game::Paths::currentLevel.reset();
    flx::FlxG::save->erase();
    flx::FlxG::save->destroy();
    tree.drop();
}
BENCHMARK(BM_ScriptHostFunctions)->Arg(1)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
