/*
 * Keeps best scores in one map, keyed by song or week name plus a difficulty suffix, and mirrors
 * that map into the save. New scores pass through offer, which writes only improvements, and
 * lookups pass through stored, which adds a zero for an unknown key. Between beginBatch and
 * endBatch those added zeros wait for a single write.
 */
#include "source/Highscore.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/util/FlxSave.h"
#include "source/NGio.h"

namespace game {

std::map<std::string, int> Highscore::songScores;

namespace {

// A depth, not a flag, so batches can nest and only the outermost end writes.
int gBatchDepth = 0;
bool gHeldBack = false;
int gFlushes = 0;

std::string weekKey(int week, int diff) { return Highscore::formatSong("week" + std::to_string(week), diff); }

void offer(const std::string& key, int score) {
    auto it = Highscore::songScores.find(key);
    // An equal score is not written again, but a first score is stored even when it is 0 or
    // negative.
    if (it == Highscore::songScores.end() || it->second < score) Highscore::setScore(key, score);
}

int stored(const std::string& key) {
    auto it = Highscore::songScores.find(key);
    if (it == Highscore::songScores.end()) {
        if (gBatchDepth > 0) {
            // Goes straight into the map, because setScore would flush at once even inside a
            // batch.
            Highscore::songScores[key] = 0;
            gHeldBack = true;
        } else {
            Highscore::setScore(key, 0);
        }
        return 0;
    }
    return it->second;
}

// The whole map into the save, then one flush.
void writeScores() {
    flx::FlxSave* save = flx::FlxG::save;
    // Returning here leaves gHeldBack set, so the scores still count as unwritten.
    if (!save || !save->data) return;
    flx::Dynamic map = flx::Dynamic::map();
    for (const auto& [k, v] : Highscore::songScores) map.set(k, v);
    save->data->set("songScores", std::move(map));
    save->flush();
    ++gFlushes;
    // The whole map was written, so zeros held back earlier are now stored too.
    gHeldBack = false;
}

// A stored score as an int: whole numbers, saturated (an edited save may
// hold anything).
int scoreValue(const flx::Dynamic& v) {
    double d = v.isInt() ? static_cast<double>(v.asInt()) : v.asFloat();
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    // Limits are checked before the cast, since converting a double outside the int range is
    // undefined. 3e9 becomes 2147483647.
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

}  // namespace

std::string Highscore::formatSong(const std::string& song, int diff) {
    if (diff == 0) return song + "-easy";
    if (diff == 2) return song + "-hard";
    return song;
}

// Every offered score goes to the web service (when logged in), before and
// whatever the comparison with the stored best.
void Highscore::saveScore(const std::string& song, int score, int diff) {
    NGio::postScore(score, song);
    offer(formatSong(song, diff), score);
}

void Highscore::saveWeekScore(int week, int score, int diff) {
    NGio::postScore(score, "Week " + std::to_string(week));
    offer(weekKey(week, diff), score);
}

int Highscore::getScore(const std::string& song, int diff) { return stored(formatSong(song, diff)); }

int Highscore::getWeekScore(int week, int diff) { return stored(weekKey(week, diff)); }

void Highscore::setScore(const std::string& key, int score) {
    songScores[key] = score;
    writeScores();
}

void Highscore::beginBatch() { ++gBatchDepth; }

void Highscore::endBatch() {
    // An end without a matching begin is ignored, which keeps the depth from going below zero.
    if (gBatchDepth == 0) return;
    if (--gBatchDepth > 0 || !gHeldBack) return;
    writeScores();
}

int Highscore::flushCount() { return gFlushes; }

void Highscore::load() {
    flx::FlxSave* save = flx::FlxG::save;
    if (!save || !save->data) return;
    const flx::Dynamic& storedMap = save->data->get("songScores");
    if (!storedMap.isMap()) return;
    // Cleared only once a map has been found, so a save without one leaves the scores in memory
    // alone.
    songScores.clear();
    for (const auto& [k, v] : storedMap.fields()) songScores[k] = scoreValue(v);
}

}  // namespace game
