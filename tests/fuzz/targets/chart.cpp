// A chart file's text, read as the menus read it, then turned into what the
// play screen builds from it: the tempo map and the sorted notes. The
// menus catch ChartLoadError (the reason goes on their message line).
#include <vector>

#include "source/ChartLoadError.h"
#include "source/ChartNotes.h"
#include "source/Conductor.h"
#include "source/Song.h"
#include "source/SongDataFolder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(chart) {
    fuzz::bootQuietEngine();
    try {
        const game::Song song = game::Song::fromFileText(fuzz::text(bytes), "fuzz.json");
        (void)game::SongDataFolder::folderName(song.song);
        game::Conductor::mapBPMChanges(song);
        game::Conductor::changeBPM(static_cast<int>(song.bpm));
        static std::vector<game::NoteData> notes;
        game::ChartNotes::build(song, 0, notes);
    } catch (const game::ChartLoadError&) {
    }
}
