// A chart file's text, read as the menus read it, then turned into what the
// play screen builds from it: the tempo map and the sorted notes. The
// menus catch ChartLoadError (the reason goes on their message line).
//
// Every chart read is also written back as the chart editor saves and
// autosaves it, and that text must read back to the same chart: the
// editor's files are read by this same loader.
#include <cstdlib>
#include <vector>

#include "source/ChartLoadError.h"
#include "source/ChartNotes.h"
#include "source/ChartWriter.h"
#include "source/Conductor.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

bool sameChart(const game::Song& a, const game::Song& b) {
    if (a.song != b.song || a.bpm != b.bpm || a.needsVoices != b.needsVoices || a.speed != b.speed ||
        a.player1 != b.player1 || a.player2 != b.player2 || a.notes.size() != b.notes.size())
        return false;
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        const game::Section& x = a.notes[i];
        const game::Section& y = b.notes[i];
        if (x.sectionNotes != y.sectionNotes || x.lengthInSteps != y.lengthInSteps ||
            x.typeOfSection != y.typeOfSection || x.mustHitSection != y.mustHitSection || x.bpm != y.bpm ||
            x.changeBPM != y.changeBPM || x.altAnim != y.altAnim)
            return false;
    }
    return true;
}

}  // namespace

TORV_FUZZ_TARGET(chart) {
    fuzz::bootQuietEngine();
    game::Song song;
    try {
        song = game::Song::fromFileText(fuzz::text(bytes), "fuzz.json");
    } catch (const game::ChartLoadError&) {
        return;
    }
    (void)game::SongDataFolder::folderName(song.song);
    game::Conductor::mapBPMChanges(song);
    game::Conductor::changeBPM(static_cast<int>(song.bpm));
    static std::vector<game::NoteData> notes;
    try {
        game::ChartNotes::build(song, 0, notes);
    } catch (const game::ChartLoadError&) {
    }

    // The loader only yields valid UTF-8, so nothing is replaced on the way
    // out: the text reads back to the same chart and writes the same again.
    const std::string written = game::ChartWriter::text(song);
    game::Song again;
    try {
        again = game::Song::parseJSONshit(written, "written.json");
    } catch (const game::ChartLoadError&) {
        std::abort();
    }
    if (!sameChart(song, again)) std::abort();
    if (game::ChartWriter::text(again) != written) std::abort();
}
