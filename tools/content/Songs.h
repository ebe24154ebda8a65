// The song table: names, weeks, singers, tempo and length of every song. The
// chart, the instrumental and the vocal track of a song all come from it.
#pragma once

#include <string>
#include <vector>

namespace content {

struct TempoChange {
    int section;
    int bpm;
};

struct SongDef {
    std::string name;     // exact; the game keys behaviour on it
    int week;             // story week or the replay picker's week
    std::string player1, player2;
    int bpm;
    int root;             // MIDI note of the key's tonic
    bool minor;
    double speed;
    int sections;         // 16 steps each
    std::vector<TempoChange> changes;
};

const std::vector<SongDef>& songs();
// The chart editor's own default song: opened when the editor starts without
// a chart. Not a free-play or story song, so it has only the normal chart.
const SongDef& editorSong();
std::string lower(std::string s);

}  // namespace content
