/*
 * Keeps tempo and hit-window figures in shared statics that stay correct only when written
 * together. changeBPM sets the running tempo, mapBPMChanges turns a chart's sections into a list
 * of tempo changes without touching that tempo, and recalculateTimings derives the hit window from
 * the saved setting.
 */
#include "source/Conductor.h"

#include <cmath>
#include <limits>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/util/FlxSave.h"
#include "source/Song.h"

namespace game {

int Conductor::bpm = 100;
double Conductor::crochet = 60.0 / 100 * 1000;
// Reads crochet, so it must stay defined after it; 600 ms per beat gives 150 here.
double Conductor::stepCrochet = crochet / 4;
double Conductor::songPosition = 0;
int Conductor::safeFrames = 10;
double Conductor::safeZoneOffset = std::floor(10.0 / 60 * 1000);
double Conductor::timeScale = safeZoneOffset / 166;
std::vector<TempoChange> Conductor::bpmChangeMap;

void Conductor::changeBPM(int newBpm) {
    bpm = newBpm;
    crochet = 60.0 / newBpm * 1000;
    stepCrochet = crochet / 4;
}

void Conductor::mapBPMChanges(const Song& song) {
    bpmChangeMap.clear();
    int curBPM = static_cast<int>(std::trunc(song.bpm));
    std::int64_t totalSteps = 0;
    double totalPos = 0;
    for (const Section& section : song.notes) {
        // Compared before truncation: 150.5 against a running 150 is a change.
        if (section.changeBPM && section.bpm != curBPM) {
            curBPM = static_cast<int>(std::trunc(section.bpm));
            // Recorded before this section's length is added, so the change sits at the section's
            // start.
            bpmChangeMap.push_back(TempoChange{totalSteps, totalPos, curBPM});
        }
        totalSteps += section.lengthInSteps;
        // Uses the tempo just updated: 16 steps at 150 last 400 * 0.25 * 16 = 1600 ms.
        totalPos += 60.0 / curBPM * 1000 * 0.25 * section.lengthInSteps;
    }
    flx::Dynamic list = flx::Dynamic::array();
    for (const TempoChange& change : bpmChangeMap) {
        flx::Dynamic entry = flx::Dynamic::map();
        entry.set("stepTime", change.stepTime);
        entry.set("songTime", change.songTime);
        entry.set("bpm", change.bpm);
        list.push(std::move(entry));
    }
    FLX_TRACE(flx::Dynamic("new BPM map BUDDY " + flx::traceText(list)));
}

void Conductor::recalculateTimings() {
    // Without a save, frames is 0, which makes both the window and timeScale 0.
    const flx::Dynamic* data = flx::FlxG::save ? flx::FlxG::save->data : nullptr;
    std::int64_t frames = data ? data->get("frames").asInt() : 0;
    // The setting is 1 to 20; anything an edited save holds stays a defined int.
    if (frames > std::numeric_limits<int>::max()) frames = std::numeric_limits<int>::max();
    if (frames < std::numeric_limits<int>::min()) frames = std::numeric_limits<int>::min();
    safeFrames = static_cast<int>(frames);
    // 10 frames give floor(166.67) = 166 and a timeScale of 1.
    safeZoneOffset = std::floor(safeFrames / 60.0 * 1000);
    timeScale = safeZoneOffset / 166;
}

}  // namespace game
