#pragma once
// The notes a chart turns into, as flat records: every head note and every
// sustain piece with its time, lane and owner, sorted by time. The sprites
// of the play screen are made from these at spawn; the count is shared with
// the loader so that a chart is refused before any note is made.
#include <cstdint>
#include <vector>

#include "source/Song.h"

namespace game {

// Most notes (heads plus sustain pieces) one chart may create.
inline constexpr std::int64_t kMaxChartNotes = 1'000'000;

struct NoteData {
    double strumTime = 0;
    int noteData = 0;  // the lane, 0 left .. 3 right
    bool mustPress = false;
    bool isSustainNote = false;
    // Of a head note: the hold's length in ms (pieces have 0).
    double sustainLength = 0;
};

class ChartNotes {
public:
    ChartNotes() = delete;

    // Step length of the chart's starting tempo, which sets the sustain
    // pieces: 60 / int(bpm) * 1000 / 4.
    static double startStepCrochet(const Song& song);
    // Sustain pieces of one hold: floor(length / stepCrochet), none for a
    // negative or short hold. Saturates instead of overflowing.
    static std::int64_t pieceCount(double sustainLength, double stepCrochet);
    // Heads plus pieces of the whole chart, without making any note. Stops
    // counting once the total passes `limit`.
    static std::int64_t countNotes(const Song& song, std::int64_t limit = kMaxChartNotes);

    // Appends the chart's notes to `out` (cleared first) and sorts them by
    // time, stably, so notes of equal time keep chart order. `offsetMs` is
    // added to every chart time (the global and per-song offsets); a head
    // before 0 ms is moved to 0. Throws ChartLoadError when the chart has
    // more than kMaxChartNotes notes.
    static void build(const Song& song, double offsetMs, std::vector<NoteData>& out);
};

}  // namespace game
