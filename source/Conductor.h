#pragma once
// The one song clock every screen shares: tempo, beat and step lengths, the
// song position, the tempo-change map of the current chart and the hit
// window (safe frames) with the time scale the judgement derives from it.
// Static only; never reset as a whole.
#include <vector>

#include "source/TempoChange.h"

namespace game {

struct Song;

class Conductor {
public:
    Conductor() = delete;

    static int bpm;
    static double crochet;      // ms per beat: 60 / bpm * 1000
    static double stepCrochet;  // ms per step: crochet / 4
    static double songPosition;
    static int safeFrames;
    static double safeZoneOffset;  // floor(safeFrames / 60 * 1000)
    static double timeScale;       // safeZoneOffset / 166
    static std::vector<TempoChange> bpmChangeMap;

    static void changeBPM(int newBpm);
    static void mapBPMChanges(const Song& song);
    // Reloads safeFrames from the save key "frames" (missing reads as 0).
    static void recalculateTimings();
};

}  // namespace game
