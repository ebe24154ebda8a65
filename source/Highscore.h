#pragma once
// Best scores per song and difficulty and per story week and difficulty,
// kept in memory and, after every change, in the save key "songScores"
// (flushed at once; a menu's batch holds back the zeros of first reads,
// see beginBatch). Every offered score is also posted to the web score
// service's board of that name (NGio::postScore), which sends nothing
// unless a session is logged in.
#include <map>
#include <string>

namespace game {

class Highscore {
public:
    Highscore() = delete;

    static std::map<std::string, int> songScores;

    // song + "-easy" (0), "-hard" (2), nothing otherwise.
    static std::string formatSong(const std::string& song, int diff);
    // Stores the score only when the key is new or the stored one is lower.
    static void saveScore(const std::string& song, int score = 0, int diff = 0);
    static void saveWeekScore(int week = 1, int score = 0, int diff = 0);
    // Reading an unknown key stores (and saves) a 0 first.
    static int getScore(const std::string& song, int diff);
    static int getWeekScore(int week, int diff);
    // Stores unconditionally, writes the whole map to the save and flushes.
    static void setScore(const std::string& key, int score);
    // The stored map, when the save key holds a text-keyed map; otherwise
    // the map is left as it is.
    static void load();

    // Menus read the score of every row they scroll over. Between these two
    // calls the 0 stored for a key read for the first time stays in memory,
    // and endBatch writes what was held back with one flush (none when
    // nothing was). A real score (setScore) still writes at once, and
    // carries the held-back keys with it. Batches nest.
    static void beginBatch();
    static void endBatch();
    // The number of flushes made so far (for checks that scrolling writes
    // nothing).
    static int flushCount();
};

}  // namespace game
