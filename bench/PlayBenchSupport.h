#pragma once
// What the play-screen benchmarks share: the generated content they boot,
// the fresh player profile, the dense chart they play, the presses that hit
// every note of it, and the window key events of a lane.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/system/AudioService.h"
#include "engine/util/FlxSave.h"
#include "platform/Assets.h"
#include "platform/WindowEvent.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Stage.h"
#include "source/Conductor.h"
#include "source/Highscore.h"
#include "source/ManifestResources.h"
#include "source/Note.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/TorvEngineData.h"

namespace benchplay {

// Boots the engine on the generated content (TORV_DATA_ROOT, else the game
// folder beside the bench folder), quiet, with saves in a new folder under
// /tmp named after `tag`. False without content.
inline bool bootContent(const std::string& tag) {
    namespace fs = std::filesystem;
    flx::FlxG::boot();
    // The screens' diagnostic lines would drown the report.
    flx::setTraceFunction({[](void*, const flx::Dynamic&, const flx::TracePosition&) {}, nullptr});
    fs::path root;
    if (const char* env = std::getenv("TORV_DATA_ROOT"))
        root = env;
    else
        root = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
    if (!fs::exists(root / "manifest" / "default.json")) return false;
    fs::current_path(root);
    std::string folder = "/tmp/torv-" + tag + "-XXXXXX";
    if (!mkdtemp(folder.data())) return false;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    platform::Assets::reset();
    game::ManifestResources::init();
    for (const std::string& name : game::ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
    return true;
}

// A mixer the bench pulls itself, frame by frame.
inline platform::MixerConfig manualMixer() {
    platform::MixerConfig c;
    c.backend = platform::AudioBackend::Manual;
    return c;
}

// Sound through `mixer`, and a new player: save slot `slot` under `path`,
// no scores, default settings, no screen fades.
inline void freshPlayer(platform::Mixer& mixer, const std::string& slot, const std::string& path) {
    flx::AudioService::useMixer(&mixer);
    flx::FlxG::save->bind(slot, path);
    game::TorvEngineData::initSave();
    game::Highscore::songScores.clear();
    game::PlayerSettings::reset();
    game::PlayerSettings::init();
    flx::FlxTransitionableState::defaultTransIn = nullptr;
    flx::FlxTransitionableState::defaultTransOut = nullptr;
}

// The arrow keys of the four lanes, as the window layer names them.
inline constexpr std::array<std::int32_t, 4> kLaneKeys{0x40000050, 0x40000051, 0x40000052, 0x4000004F};

// 10,000 heads at 120 bpm (125 ms steps). From 4 s to 14 s every 150 ms a
// four-lane chord of the player with one-step holds and one of the opponent;
// after that single player notes every 100 ms, lanes in turn, each held two
// steps.
// `name` picks the stage the chart is played on (the stage follows the
// song's name).
inline game::Song denseChart(const char* name = "Dadbattle") {
    constexpr double kSection = 2000;  // 16 steps
    constexpr int kHeads = 10000;
    std::vector<game::Section> sections;
    auto at = [&](double t) -> game::Section& {
        const auto i = static_cast<std::size_t>(t / kSection);
        while (sections.size() <= i) {
            game::Section s;
            s.mustHitSection = true;
            sections.push_back(s);
        }
        return sections[i];
    };
    int heads = 0;
    double t = 4000;
    for (; t < 14000 && heads + 8 <= kHeads; t += 150) {
        for (int lane = 0; lane < 8; ++lane) at(t).sectionNotes.push_back({t, static_cast<double>(lane), 125});
        heads += 8;
    }
    for (int i = 0; heads < kHeads; ++i, ++heads, t += 100)
        at(t).sectionNotes.push_back({t, static_cast<double>(i % 4), 250});
    game::Song song(name, std::move(sections), 120);
    song.needsVoices = false;
    song.speed = 2;
    song.validScore = false;
    return song;
}

struct KeyAction {
    double time;
    int lane;
    bool down;
};

// Presses for every head of the player, held through its hold, in time
// order; `stepMs` is the benchmark's frame step.
inline std::vector<KeyAction> keyPlan(const game::PlayState& screen, int stepMs) {
    std::vector<KeyAction> out;
    std::array<int, 4> open{-1, -1, -1, -1};
    for (const flx::Ref<game::Note>& n : screen.unspawnNotes) {
        if (!n || !n->mustPress || n->noteData < 0 || n->noteData > 3) continue;
        const auto lane = static_cast<std::size_t>(n->noteData);
        if (n->isSustainNote) {
            if (open[lane] >= 0)
                out[static_cast<std::size_t>(open[lane])].time =
                    std::max(out[static_cast<std::size_t>(open[lane])].time, n->strumTime + stepMs);
            continue;
        }
        if (open[lane] >= 0)
            out[static_cast<std::size_t>(open[lane])].time =
                std::min(out[static_cast<std::size_t>(open[lane])].time, n->strumTime - stepMs);
        out.push_back({n->strumTime, n->noteData, true});
        out.push_back({n->strumTime + 2.0 * stepMs, n->noteData, false});
        open[lane] = static_cast<int>(out.size()) - 1;
    }
    std::stable_sort(out.begin(), out.end(), [](const KeyAction& a, const KeyAction& b) { return a.time < b.time; });
    return out;
}

// The window's report of a lane's arrow key going down or up.
inline platform::WindowEvent laneKeyEvent(int lane, bool down) {
    platform::WindowEvent e;
    e.kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
    const std::int32_t k = kLaneKeys[static_cast<std::size_t>(lane)];
    e.keyCode = platform::keyCodeFromWindowKey(k, &e.keyLocation);
    e.charCode = platform::charCodeFromWindowKey(k);
    return e;
}

// Plays the presses of a key plan against a bench's play screen. `Bench`
// has `ps` (its play screen), `alive()`, `frame()` and `keyStage()` (the
// stage its keys reach).
template <class Bench, int StepMs>
class KeyPlanPlayer {
public:
    // Presses for every head of the player, held through its hold.
    void planKeys() {
        plan = keyPlan(*self().ps, StepMs);
        next = 0;
    }
    void clearKeys() {
        plan.clear();
        next = 0;
    }
    // The keys due by the clock the next step will read.
    void sendDueKeys() {
        const double ahead = game::Conductor::songPosition + StepMs;
        if (!self().ps || !self().ps->startedCountdown) return;
        while (next < plan.size() && plan[next].time <= ahead) {
            key(plan[next].lane, plan[next].down);
            ++next;
        }
    }
    // Played frames until the clock reaches ms.
    bool playTo(double ms) {
        for (int i = 0; i < 1000000 && self().alive() && game::Conductor::songPosition < ms; ++i) {
            sendDueKeys();
            self().frame();
        }
        return self().alive() && game::Conductor::songPosition >= ms;
    }
    void key(int lane, bool down) { platform::dispatchInputToStage(self().keyStage(), laneKeyEvent(lane, down)); }

    std::vector<KeyAction> plan;
    std::size_t next = 0;

private:
    Bench& self() { return static_cast<Bench&>(*this); }
};

}  // namespace benchplay
