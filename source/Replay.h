#pragma once
// The record of one play and its file. The play screen makes one named "na",
// appends its key events and saves it when the song ends; the replay picker
// lists the files of the replays folder and loads one for playback.
//
// The file: one JSON object on one line without spaces, members in the
// order timestamp, keyPresses, keyReleases, replayGameVer, songDiff,
// songName; each event {"key":…,"time":…}; numbers as "%.15g". Readers go
// by member names.
//
// Replay files are the player's, and the folder is outside input:
// - a save never replaces a file (a name taken in the same millisecond gets
//   "-1", "-2", … before the extension) and is written atomically;
// - the song part of a saved name must pass the song-name rule;
// - a read takes only a regular file (links followed) inside the folder,
//   named *.torvReplay, of at most kMaxFileBytes, nested at most
//   Song::kMaxNesting deep; events whose key is not a lane name or whose
//   time is not a finite number are dropped.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "source/ReplayData.h"

namespace game {

class Replay {
public:
    static inline const std::string version = "1.0";
    // The replays folder, ending in "/": "assets/replays/" under the working
    // directory (the data root). Tests that play songs point it at a folder
    // of their own, so no run leaves files in the build's data root.
    static inline std::string folder = "assets/replays/";
    static inline const std::string kExtension = ".torvReplay";
    // Larger files are not read: the picker loads every entry at create.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // songDiff of a record whose member is missing or not a whole number.
    static constexpr int kNoDifficulty = -1;

    // A fresh record with the defaults, stamped with the current local time.
    explicit Replay(std::string path);

    // A replay for the file name `path` inside the folder, read from it
    // (the defaults when that fails), after the trace of its basic data.
    static std::shared_ptr<Replay> LoadReplay(const std::string& path);

    // Reads folder + path into `replay`; on failure traces "failed!\n" and
    // the reason, warns, and keeps the record as it was. Answers `loaded`.
    bool LoadFromJSON();

    // Writes a new file for this play: songName = `chartSong` lower-cased,
    // songDiff = `difficulty`, this record's key lists, the current time.
    // Answers the file name inside the folder, or none (with a warning
    // naming the path) when the name is refused or nothing could be
    // written.
    std::optional<std::string> SaveReplay(const std::string& chartSong, int difficulty) const;

    // Milliseconds since 1970-01-01 UTC for save names; tests set their own.
    static long long (*epochMs)();

    // File name, inside the replays folder, of a save made at `epochMs`.
    static std::string fileName(const std::string& chartSong, long long epochMs, int clash = 0);

    // The text of a file, as written by SaveReplay.
    static std::string toJson(const ReplayData& data);

    struct Parsed {
        // None when the text is not a replay; `error` says why.
        std::optional<ReplayData> data;
        std::string error;
        // Events left out for a bad key or time.
        std::size_t dropped = 0;
    };
    // Reads a replay file's text. Never throws; bounded by the text's size.
    static Parsed parse(std::string_view text);

    // Whether the file was read and parsed.
    bool loaded = false;
    // Read, a usable song name and a difficulty of 0, 1 or 2: only such a
    // replay names a chart to play.
    bool playable() const;

    // File name inside the replays folder; "na" while recording.
    std::string path;
    ReplayData replay;
};

}  // namespace game
