// The play screen's hot paths, in a real game on a bare stage (generated
// content, manual mixer, fake clock, throw-away save):
//
// - PlayUpdate: one update step (input, sound, tweens, the screen's update;
//   no draw) at the densest second of a generated 10,000-head chart with
//   holds (about 30,000 notes): four-lane chords with holds against the
//   opponent's chords, played by a perfect player whose arrow keys reach the
//   game as key events. Up- and downscroll. "allocs_per_frame" counts heap
//   allocations inside the timed steps, also over the frames without a hit
//   and over those with neither a hit nor a step event; "live_notes" is the
//   mean size of the notes in play.
// - KeyShit: the input step with four lanes just pressed and eight hittable
//   notes (two per lane, 10 ms apart), every one of them hit.
// - BeatSort: the beat event with 200 live notes, which it sorts by y.
// - MembersAfterHits: the screen's member list after 100, 1,000 and 10,000
//   judged hits with their popups and tweens run out: it must not grow with
//   the number of hits.
//
// The data root is the torv build's game folder (<build>/game, beside this
// binary's folder), or $TORV_DATA_ROOT.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/AudioService.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxSave.h"
#include "engine/debug/Trace.h"
#include "platform/Assets.h"
#include "platform/WindowEvent.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Stage.h"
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

namespace fs = std::filesystem;
using game::Conductor;
using game::Note;
using game::PlayState;
using benchplay::KeyAction;

constexpr int kStepMs = 7;

// ---- content -------------------------------------------------------------

bool bootContent() {
    static const bool ready = benchplay::bootContent("bench-play");
    return ready;
}

// A chart with one far note: the screen runs, nothing comes in.
game::Song quietChart() {
    game::Section s;
    s.mustHitSection = true;
    s.sectionNotes.push_back({600000, 0, 0});
    game::Song song("Dadbattle", {s}, 120);
    song.needsVoices = false;
    return song;
}

// ---- the game ------------------------------------------------------------

class PlayBench : public benchplay::KeyPlanPlayer<PlayBench, kStepMs> {
public:
    PlayBench(const game::Song& chart, bool downscroll) {
        slot = "bench-play-" + std::to_string(++slots());
        benchplay::freshPlayer(mixer, slot, "benchplay");
        flx::FlxG::save->data->set("downscroll", downscroll);
        PlayState::SONG = chart;
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 1;

        stage = flx::make<platform::Stage>(1280, 720);
        game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<flx::FlxState>(), 1, 144, 144, true);
        flx::FlxG::save->bind(slot, "benchplay");
        game->getTimer = [] { return now(); };
        stage->addChild(game);
        flx::FlxG::fixedTimestep = false;
        frame();
        flx::FlxG::random->set_initialSeed(12345);
        game::LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
        for (int i = 0; i < 1000 && !screen(); ++i) frame();
        ps = flx::Ref<PlayState>(screen());
        if (ps) planKeys();
    }
    ~PlayBench() {
        ps = nullptr;
        game = nullptr;
        stage = nullptr;
        if (flx::FlxG::sound) flx::FlxG::sound->destroy(true);
        mixer.pull(512);
        mixer.pump();
        flx::AudioService::useMixer(nullptr);
        flx::FlxG::fixedTimestep = true;
        game::PlayerSettings::reset();
        game::LoadingState::clearRequests();
        PlayState::SONG.reset();
        PlayState::prevCamFollow = nullptr;
        PlayState::rep.reset();
        game::Paths::currentLevel.reset();
        flx::FlxG::save->erase();
        flx::FlxG::save->destroy();
    }

    PlayState* screen() const { return dynamic_cast<PlayState*>(flx::FlxG::state()); }
    bool alive() const { return ps && screen() == ps.get(); }

    void frame() {
        now() += kStepMs;
        mixer.pull(44100 * kStepMs / 1000);
        stage->broadcastEnterFrame();
    }
    // Starts a frame as the loop does (input actions answer once per frame)
    // without drawing; the update itself is step().
    void nextFrame() {
        now() += kStepMs;
        game->ticks += kStepMs;
        ++game->frameCount;
    }
    platform::Stage& keyStage() { return *stage; }

    // A hittable note of the player at the clock + dt, in the notes in play.
    flx::Ref<Note> hittable(int lane, double dt) {
        flx::Ref<Note> n = flx::make<Note>(Conductor::songPosition + dt, lane);
        n->mustPress = true;
        n->canBeHit = true;
        ps->notes->add(n);
        return n;
    }

    platform::Mixer mixer{benchplay::manualMixer()};
    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;
    flx::Ref<PlayState> ps;
    std::string slot;

private:
    static int& now() {
        static int ms = 10000;
        return ms;
    }
    static int& slots() {
        static int n = 0;
        return n;
    }
};

// ---- benchmarks ----------------------------------------------------------

void BM_PlayUpdate(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    PlayBench b(benchplay::denseChart(), state.range(0) != 0);
    state.SetLabel(state.range(0) ? "downscroll" : "upscroll");
    // Into the dense part, with a full screen of notes ahead.
    if (!b.alive() || !b.playTo(5500)) {
        state.SkipWithError("the play screen did not reach the dense part");
        return;
    }
    std::uint64_t allocs = 0, frames = 0, live = 0, quietAllocs = 0, quietFrames = 0, plainAllocs = 0, plainFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.sendDueKeys();
        b.mixer.pull(44100 * kStepMs / 1000);
        b.nextFrame();
        const double judged = b.ps->totalNotesHit;
        const int step = b.ps->curStep;
        state.ResumeTiming();
        testsupport::AllocCounter counter;
        b.game->step();
        const std::uint64_t made = counter.allocations();
        allocs += made;
        ++frames;
        // Frames in which nothing was hit show what the pass itself makes;
        // those without a step event either, what the plain frame makes.
        if (b.ps->totalNotesHit == judged) {
            quietAllocs += made;
            ++quietFrames;
            if (b.ps->curStep == step) {
                plainAllocs += made;
                ++plainFrames;
            }
        }
        live += static_cast<std::uint64_t>(b.ps->notes->length);
    }
    if (!b.alive()) state.SkipWithError("the play screen left during the run");
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame_without_hit"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    state.counters["frames_without_hit"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_frame_without_hit_or_step"] =
        plainFrames ? static_cast<double>(plainAllocs) / static_cast<double>(plainFrames) : 0;
    state.counters["live_notes"] = frames ? static_cast<double>(live) / static_cast<double>(frames) : 0;
    state.counters["misses"] = PlayState::misses;
    state.counters["notes"] = static_cast<double>(b.ps->unspawnNotes.size());
}
// 1,000 steps of 7 ms stay inside the dense part (5.5 s to 12.5 s).
BENCHMARK(BM_PlayUpdate)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_KeyShit(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    PlayBench b(quietChart(), false);
    if (!b.alive() || !b.playTo(1000)) {
        state.SkipWithError("the play screen did not start");
        return;
    }
    std::uint64_t allocs = 0, hits = 0, frames = 0;
    std::vector<flx::Ref<Note>> batch;
    for (auto _ : state) {
        state.PauseTiming();
        batch.clear();
        b.ps->notes->clear();
        for (int i = 0; i < 8; ++i) batch.push_back(b.hittable(i % 4, 10.0 * i));
        for (int lane = 0; lane < 4; ++lane) b.key(lane, true);
        b.nextFrame();
        b.game->updateInput();
        state.ResumeTiming();
        testsupport::AllocCounter counter;
        b.ps->keyShit();
        allocs += counter.allocations();
        state.PauseTiming();
        for (const flx::Ref<Note>& n : batch) hits += n->wasGoodHit ? 1 : 0;
        for (int lane = 0; lane < 4; ++lane) b.key(lane, false);
        b.nextFrame();
        b.game->updateInput();
        // Let the popups run out now and then, as they would between presses.
        if (++frames % 16 == 0) flx::FlxTween::globalManager->update(1.0);
        b.ps->health = 1;
        state.ResumeTiming();
    }
    state.counters["allocs_per_call"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["hit_per_call"] = frames ? static_cast<double>(hits) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_KeyShit)->Unit(benchmark::kMicrosecond);

void BM_BeatSort(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    PlayBench b(quietChart(), false);
    if (!b.alive()) {
        state.SkipWithError("the play screen did not start");
        return;
    }
    b.ps->notes->clear();
    std::vector<flx::Ref<Note>> live;
    std::vector<double> ys;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> y(-200, 900);
    for (int i = 0; i < 200; ++i) {
        live.push_back(flx::make<Note>(1000.0 + i, i % 4));
        b.ps->notes->add(live.back());
        ys.push_back(y(rng));
    }
    // The whole beat event runs (dances, bumps): the sort is its part that
    // grows with the notes in play.
    std::uint64_t allocs = 0, sorts = 0;
    for (auto _ : state) {
        // A new frame's positions: the notes moved since the last beat.
        for (std::size_t i = 0; i < live.size(); ++i) live[i]->y = ys[(i + sorts) % ys.size()];
        testsupport::AllocCounter counter;
        b.ps->beatHit();
        allocs += counter.allocations();
        ++sorts;
    }
    bool sorted = true;
    const auto& members = b.ps->notes->members;
    for (std::size_t i = 1; i < members.size(); ++i)
        sorted = sorted && static_cast<Note*>(members[i - 1].get())->y >= static_cast<Note*>(members[i].get())->y;
    if (!sorted) state.SkipWithError("the beat left the notes unsorted");
    state.counters["allocs_per_beat"] = sorts ? static_cast<double>(allocs) / static_cast<double>(sorts) : 0;
}
BENCHMARK(BM_BeatSort)->Unit(benchmark::kMicrosecond);

void BM_MembersAfterHits(benchmark::State& state) {
    if (!bootContent()) {
        state.SkipWithError("no generated content");
        return;
    }
    // One run; the time includes starting the screen and is not the figure.
    for (auto _ : state) {
        PlayBench b(quietChart(), false);
        if (!b.alive() || !b.playTo(1000)) {
            state.SkipWithError("the play screen did not start");
            break;
        }
        state.counters["members_before"] = static_cast<double>(b.ps->members.size());
        int hits = 0;
        for (int target : {100, 1000, 10000}) {
            for (; hits < target; ++hits) {
                flx::Ref<Note> n = b.hittable(hits % 4, 0);
                b.ps->goodNoteHit(n.get());
                // Popups of one hit last about two beats and a fifth; hits a
                // quarter second apart overlap several of them.
                flx::FlxTween::globalManager->update(0.25);
            }
            flx::FlxTween::globalManager->update(5.0);
            state.counters["members_after_" + std::to_string(target)] = static_cast<double>(b.ps->members.size());
        }
    }
}
BENCHMARK(BM_MembersAfterHits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
