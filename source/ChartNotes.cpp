/*
 * Expands a chart into note records, with every hold cut by one step length from the starting
 * tempo. build() first counts with the same pieceCount() it later expands with, so the limit is
 * enforced before any allocation and the reserved size matches what is added.
 */
#include "source/ChartNotes.h"

#include <algorithm>
#include <cmath>

#include "source/ChartLoadError.h"

namespace game {

double ChartNotes::startStepCrochet(const Song& song) {
    // The tempo loses its fraction: 150.7 counts as 150, a step of 100 ms.
    return 60.0 / std::trunc(song.bpm) * 1000.0 / 4.0;
}

std::int64_t ChartNotes::pieceCount(double sustainLength, double stepCrochet) {
    double pieces = std::floor(sustainLength / stepCrochet);
    if (!(pieces > 0)) return 0;  // negative, short, or NaN from a zero step
    // Anything this large is refused by the caller; keep the conversion defined.
    constexpr double kCap = 9.0e18;
    return pieces >= kCap ? static_cast<std::int64_t>(kCap) : static_cast<std::int64_t>(pieces);
}

std::int64_t ChartNotes::countNotes(const Song& song, std::int64_t limit) {
    const double step = startStepCrochet(song);
    std::int64_t total = 0;
    for (const Section& section : song.notes) {
        for (const SectionNote& note : section.sectionNotes) {
            total += 1;
            std::int64_t pieces = pieceCount(note[2], step);
            // Tested before the addition, so a saturated piece count cannot overflow total.
            if (pieces > limit) return limit + 1;
            total += pieces;
            if (total > limit) return total;
        }
    }
    return total;
}

void ChartNotes::build(const Song& song, double offsetMs, std::vector<NoteData>& out) {
    out.clear();
    std::int64_t count = countNotes(song);
    if (count > kMaxChartNotes)
        throw ChartLoadError(song.song, "more than " + std::to_string(kMaxChartNotes) + " notes");
    out.reserve(static_cast<std::size_t>(count));
    const double step = startStepCrochet(song);
    for (const Section& section : song.notes) {
        for (const SectionNote& entry : section.sectionNotes) {
            double strumTime = entry[0] + offsetMs;
            if (strumTime < 0) strumTime = 0;
            // Columns 4 to 7 belong to the section's other side: column 6 is lane 2, and with
            // mustHitSection false its mustPress is true.
            int lane = static_cast<int>(std::fmod(entry[1], 4.0));
            bool mustPress = entry[1] > 3 ? !section.mustHitSection : section.mustHitSection;
            out.push_back(NoteData{strumTime, lane, mustPress, false, entry[2]});
            std::int64_t pieces = pieceCount(entry[2], step);
            // Pieces begin one step after the head: with a step of 100, a head at 1000 held for
            // 250 ms gives 1100 and 1200.
            for (std::int64_t k = 0; k < pieces; ++k)
                out.push_back(NoteData{strumTime + step * static_cast<double>(k) + step, lane, mustPress, true, 0});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const NoteData& a, const NoteData& b) { return a.strumTime < b.strumTime; });
}

}  // namespace game
