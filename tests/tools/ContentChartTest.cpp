// Charts: names and singers as the game keys them, notes on the beat grid,
// playable density, tempo changes, and audio at least as long as the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/ContentTestSupport.h"

namespace {

using namespace contenttest;

// Checks the song data against one table: the free play list, the charts of each difficulty, the
// audio, and separately the character list and dialogue texts. A row's lower-cased name leads to
// its folders and files. tempoMap turns a chart into one entry per section, at the same index as
// in the chart's notes, and both checkPlayableChart and checkSongAudio rely on that to convert
// between steps and milliseconds. The editor's default song goes through the same two helpers with
// a row of its own, outside the table.
struct SongRow {
    const char* name;
    const char* player1;
    const char* player2;
    int week;
    bool tempoChange;
    // Zero skips this check; the track must still outlast the chart's last note.
    double minSteps;  // the instrumental must last at least this many steps
};

const SongRow kSongs[] = {
    {"Tutorial", "bf", "gf", 0, false, 55 * 4},
    {"Zuvirod", "bf", "vantordead", 1, true, 2424},
    {"Bopeebo", "bf", "dad", 1, false, 138 * 4},
    {"Fresh", "bf", "dad", 1, false, 120 * 4},
    {"Dadbattle", "bf", "dad", 1, false, 0},
    {"Spookeez", "bf", "spooky", 2, false, 0},
    {"South", "bf", "spooky", 2, false, 0},
    {"Monster", "bf", "monster", 2, false, 0},
    {"Pico", "bf", "pico", 3, false, 0},
    {"Philly", "bf", "pico", 3, false, 0},
    {"Blammed", "bf", "pico", 3, true, 0},
    {"Satin-Panties", "bf-car", "mom-car", 4, false, 0},
    {"High", "bf-car", "mom-car", 4, false, 0},
    {"Milf", "bf-car", "mom-car", 4, false, 207 * 4},
    {"Cocoa", "bf-christmas", "parents-christmas", 5, false, 0},
    {"Eggnog", "bf-christmas", "parents-christmas", 5, false, 0},
    {"Winter-Horrorland", "bf-christmas", "monster-christmas", 5, false, 0},
    {"Senpai", "bf-pixel", "senpai", 6, false, 0},
    {"Roses", "bf-pixel", "senpai-angry", 6, false, 0},
    {"Thorns", "bf-pixel", "spirit", 6, false, 0},
};

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Section {
    double startMs, stepMs;
    int bpm;
};

// The tempo map exactly as the song clock builds it from a chart.
std::vector<Section> tempoMap(const nlohmann::json& song) {
    std::vector<Section> out;
    // Kept as a whole number, so a fractional tempo is cut off: 150.5 counts as 150.
    int bpm = static_cast<int>(song["bpm"].get<double>());
    double pos = 0;
    for (const auto& s : song["notes"]) {
        // Runs before the section is stored, so a new tempo holds from the start of the section
        // that names it and lasts until another section changes it.
        if (s.value("changeBPM", false) && (!s.contains("bpm") || s["bpm"].get<double>() != bpm))
            bpm = static_cast<int>(s["bpm"].get<double>());
        const int len = s.value("lengthInSteps", 16);
        // At 150 BPM a beat is 400 ms and a step 100 ms, so sections of 16 steps start at 0, 1600
        // and 3200. Start times add up section by section, which keeps earlier tempos in later
        // positions.
        out.push_back({pos, 60.0 / bpm * 1000.0 / 4, bpm});
        pos += (60.0 / bpm * 1000.0 * 0.25) * len;
    }
    return out;
}

TEST(ContentCharts, FreePlayListNamesEverySongWithItsIconAndWeek) {
    std::istringstream in(readText(dataRoot() / "assets/data/freeplaySonglist.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    // Must stop the test on a mismatch, since the loop below indexes kSongs by line number.
    ASSERT_EQ(lines.size(), std::size(kSongs));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::string(kSongs[i].name) + ":" + kSongs[i].player2 + ":" + std::to_string(kSongs[i].week));
}

// A failed ASSERT returns from this function only, so the calling loop still goes on to the next
// chart.
void checkPlayableChart(const SongRow& row, const std::string& file) {
    SCOPED_TRACE(file);
    const auto root = readJson(dataRoot() / file);
    ASSERT_TRUE(root.is_object());
    const auto& song = root["song"];
    EXPECT_EQ(song["song"], row.name);
    EXPECT_EQ(song["player1"], row.player1);
    EXPECT_EQ(song["player2"], row.player2);
    EXPECT_GT(song["bpm"].get<double>(), 0);
    EXPECT_TRUE(song["needsVoices"].get<bool>());
    EXPECT_GT(song["speed"].get<double>(), 0);
    ASSERT_TRUE(song["notes"].is_array());
    const auto map = tempoMap(song);
    bool changes = false;
    std::map<int, std::vector<std::pair<double, double>>> lanes;  // side*4+lane -> (time, step length)
    std::vector<double> player;
    int total = 0;
    for (size_t i = 0; i < song["notes"].size(); ++i) {
        const auto& s = song["notes"][i];
        for (const char* key : {"sectionNotes", "lengthInSteps", "typeOfSection", "mustHitSection", "bpm",
                                "changeBPM", "altAnim"})
            ASSERT_TRUE(s.contains(key)) << key;
        EXPECT_EQ(s["lengthInSteps"], 16);
        // A section that flags a change but repeats the song's opening tempo does not count as
        // one.
        if (s["changeBPM"].get<bool>() && s["bpm"].get<double>() != song["bpm"].get<double>()) changes = true;
        const bool must = s["mustHitSection"];
        for (const auto& n : s["sectionNotes"]) {
            const double t = n[0], sustain = n.size() > 2 ? n[2].get<double>() : 0.0;
            const int data = n[1];
            ASSERT_GE(data, 0);
            ASSERT_LE(data, 7);
            EXPECT_GE(sustain, 0);
            // Measured from the note's own section: at 150 BPM, a note at 3700 in the section
            // starting at 3200 is on step 5. A note on the next section's first step would give 16
            // and fail below.
            const double step = (t - map[i].startMs) / map[i].stepMs;
            EXPECT_NEAR(step, std::round(step), 1e-6) << "off the grid at " << t;
            EXPECT_GE(std::round(step), 0);
            EXPECT_LT(std::round(step), 16);
            // Data 0 to 3 belongs to the side the section is focused on, 4 to 7 to the other. With
            // mustHitSection false, data 6 is therefore the player's and lands in lane 4 + 2 = 6;
            // with it true, it is the opponent's, in lane 2.
            const bool isPlayer = must == (data < 4);
            lanes[(isPlayer ? 4 : 0) + data % 4].push_back({t, map[i].stepMs});
            if (isPlayer) player.push_back(t);
            ++total;
        }
    }
    EXPECT_GT(total, 20);
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(changes, row.tempoChange);
    for (auto& [lane, list] : lanes) {
        std::sort(list.begin(), list.end());
        // Neighbours in a lane must be a full step apart, so a duplicate note fails with a gap of
        // 0. Where the tempo changes between the two, the shorter step applies.
        for (size_t k = 1; k < list.size(); ++k)
            EXPECT_GE(list[k].first - list[k - 1].first, std::min(list[k].second, list[k - 1].second) - 1e-6)
                << "lane " << lane << " at " << list[k].first;
    }
    std::sort(player.begin(), player.end());
    // Slides a window over the sorted player notes: lo drops each note 2000 ms or more before note
    // k, leaving at most 16. Notes 125 ms apart just pass, as the 17th, at 2000, pushes out the
    // first.
    size_t lo = 0;
    for (size_t k = 0; k < player.size(); ++k) {
        while (player[k] - player[lo] >= 2000.0) ++lo;
        EXPECT_LE(k - lo + 1, 16u) << "more than 8 notes a second near " << player[k];
    }
}

TEST(ContentCharts, EveryDifficultyIsAPlayableChartOnTheBeatGrid) {
    for (const auto& row : kSongs)
        for (const char* suffix : {"-easy", "", "-hard"})
            checkPlayableChart(row, "assets/data/" + lower(row.name) + "/" + lower(row.name) + suffix + ".json");
}

// Both tracks of a song exist, are heard, and last through the chart's last
// note and the steps its song events name.
void checkSongAudio(const SongRow& row, const std::string& chartFile) {
    SCOPED_TRACE(row.name);
    const std::string folder = "assets/songs/" + lower(row.name) + "/";
    const Audio inst = loadOgg(folder + "Inst.ogg");
    const Audio voices = loadOgg(folder + "Voices.ogg");
    ASSERT_TRUE(inst.ok);
    ASSERT_TRUE(voices.ok);
    EXPECT_GT(inst.peak, 0.1);
    EXPECT_GT(voices.peak, 0.05);
    EXPECT_NEAR(voices.seconds, inst.seconds, 0.05);
    const auto root = readJson(dataRoot() / chartFile);
    ASSERT_TRUE(root.is_object()) << chartFile;
    const auto& song = root["song"];
    const auto map = tempoMap(song);
    // Latest end of any note, hold included, since a long hold can outlast notes that start after
    // it.
    double last = 0;
    for (const auto& s : song["notes"])
        for (const auto& n : s["sectionNotes"]) last = std::max(last, n[0].get<double>() + n[2].get<double>());
    EXPECT_GE(inst.seconds * 1000, last);
    if (row.minSteps > 0) {
        // Dividing by 16 relies on each section having 16 steps, as checkPlayableChart requires.
        // For Zuvirod, 2424 steps fall in section 151, 8 steps past its start at step 2416, so the
        // chart needs at least 152 sections.
        const int sec = static_cast<int>(row.minSteps) / 16;
        ASSERT_LT(static_cast<size_t>(sec), map.size());
        const double need = map[sec].startMs + (row.minSteps - sec * 16) * map[sec].stepMs;
        EXPECT_GE(inst.seconds * 1000, need);
    }
}

TEST(ContentCharts, InstrumentalAndVocalsOutlastTheChartAndTheSongEvents) {
    for (const auto& row : kSongs)
        checkSongAudio(row, "assets/data/" + lower(row.name) + "/" + lower(row.name) + "-hard.json");
}

// The chart editor opens "Test" (150 BPM, bf against dad) when it has no
// chart; its audio and the chart "Reload JSON" reads must exist, while the
// song stays out of free play (the list test above counts the lines).
TEST(ContentCharts, EditorDefaultSongHasAudioAndAReloadableChart) {
    const SongRow test = {"Test", "bf", "dad", 0, false, 0};
    const std::string file = "assets/data/test/test.json";
    checkPlayableChart(test, file);
    checkSongAudio(test, file);
    // Read and checked again because a fatal failure inside the helpers does not stop this test.
    const auto root = readJson(dataRoot() / file);
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root["song"]["bpm"].get<double>(), 150);
    EXPECT_EQ(root["song"]["speed"].get<double>(), 1);
}

// One trimmed name per line, covering the whole character roster.
TEST(ContentCharts, CharacterListCoversTheRoster) {
    const std::set<std::string> roster = {
        "bf",      "bf-car",          "bf-christmas",      "bf-pixel",          "bf-pixel-dead", "dad",
        "vantordead", "vantorghosty", "gf",                "gf-car",            "gf-christmas",  "gf-pixel",
        "mom",     "mom-car",         "monster",           "monster-christmas", "parents-christmas",
        "pico",    "senpai",          "senpai-angry",      "spirit",            "spooky"};
    std::istringstream in(readText(dataRoot() / "assets/data/characterList.txt"));
    std::set<std::string> names;
    for (std::string l; std::getline(in, l);) {
        if (l.empty()) continue;
        // getline removes only the newline, so a carriage return would stay on the name and be
        // caught here.
        EXPECT_EQ(l.find_first_of(" \t\r"), std::string::npos) << "untrimmed line '" << l << "'";
        // Repeats are caught at insertion, because the set comparison at the end cannot see them.
        EXPECT_TRUE(names.insert(l).second) << "duplicate " << l;
    }
    EXPECT_EQ(names, roster);
}

TEST(ContentCharts, DialogueFilesHoldSpeakerLines) {
    for (const char* f : {"assets/data/senpai/senpaiDialogue.txt", "assets/data/roses/rosesDialogue.txt",
                          "assets/data/thorns/thornsDialogue.txt"}) {
        std::istringstream in(readText(dataRoot() / f));
        int lines = 0;
        for (std::string l; std::getline(in, l);) {
            if (l.empty()) continue;
            ++lines;
            EXPECT_EQ(l[0], ':') << f;
            const auto second = l.find(':', 1);
            // Must come before the substr. With ":dad:" at the start, second is 4 and the speaker
            // is the 3 characters from index 1.
            ASSERT_NE(second, std::string::npos) << f;
            const std::string speaker = l.substr(1, second - 1);
            EXPECT_TRUE(speaker == "dad" || speaker == "bf") << f << ": " << speaker;
        }
        EXPECT_GE(lines, 1) << f;
    }
    const std::string intro = readText(dataRoot() / "assets/data/introText.txt");
    EXPECT_NE(intro.find("--"), std::string::npos);
}

}  // namespace
