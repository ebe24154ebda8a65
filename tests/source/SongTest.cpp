/*
 * Loads chart JSON into Song values and turns those into time-sorted NoteData, checking the result
 * at both stages. The fixture tests mostly write a chart text into the asset store and read it
 * back with Song::loadFromJson, so name lookup, trimming, parsing and limit checks run as one
 * path; the ChartNotes table builds Song values in code instead. Paths::currentLevel is static and
 * changes where a chart is looked up, so the fixture clears it before and after a test. An
 * unusable chart must surface as ChartLoadError, and ChartNotes::countNotes must agree with what
 * ChartNotes::build really makes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "source/ChartLoadError.h"
#include "source/ChartNotes.h"
#include "source/Conductor.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;

namespace {

// A one-section chart around the given song and section members.
std::string chart(const std::string& songFields, const std::string& sectionFields = R"("sectionNotes":[])") {
    // songFields must hold at least one member, because a comma stands on both sides of it and an
    // empty string would give ",," and break the JSON. sectionFields may be empty. The closing
    // text ends, in order, the section, the notes array, the song record and the outer object.
    return R"({"song":{"song":"Test",)" + songFields + R"(,"notes":[{)" + sectionFields + "}]}}";
}

// One note at 1000 ms with data 5 and no hold, in a player section. The clean-up rows wrap other
// text around this chart and must still read exactly this note.
const std::string kPlain = chart(R"("bpm":100,"needsVoices":true,"speed":2,"player1":"bf","player2":"dad")",
                                 R"("sectionNotes":[[1000,5,0]],"lengthInSteps":16,"mustHitSection":true)");

// Resets the current level on both sides of a test: a level left set would make the loader try
// that level's library and shared before default.
class SongTest : public game::testing::RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Paths::currentLevel.reset();
    }
    void TearDown() override {
        Paths::currentLevel.reset();
        RulesTest::TearDown();
    }
    // Puts a chart text at assets/data/<folder>/<name>.json and loads it.
    Song load(const std::string& text, const std::string& name = "test", const std::string& folder = "test") {
        // The row loops store several texts under the same path, so they rely on the newest text
        // being the one that loads.
        addAsset("default", "assets/data/" + folder + "/" + name + ".json", text);
        return Song::loadFromJson(name, folder);
    }
};

// Text after the last closing brace, such as a stray letter or the 0x1a byte, is not legal JSON
// and would fail the parse if it were not cut first. White space in front is legal and has to
// survive the cut unharmed.
TEST_F(SongTest, CleanUpCutsJunkAfterTheLastBrace) {
    struct Row {
        const char* name;
        std::string text;
    };
    const Row rows[] = {
        {"plain", kPlain},
        {"blank line and a stray letter", kPlain + "\n x"},
        {"leading white space", " \t\r\n" + kPlain},
        {"end-of-file mark", kPlain + "\x1a"},
        {"ends in }} already", kPlain},
    };
    for (const Row& r : rows) {
        Song song = load(r.text);
        EXPECT_EQ(song.song, "Test") << r.name;
        // Stops the test here if the section is missing, since the next line indexes into the
        // list.
        ASSERT_EQ(song.notes.size(), 1u) << r.name;
        EXPECT_EQ(song.notes[0].sectionNotes[0], (SectionNote{1000, 5, 0})) << r.name;
    }
}

TEST_F(SongTest, NamesAreLowerCasedIntoTheDataFolder) {
    // The stored path is all lower case, so both spellings of the name below find it only if name
    // and folder are lowered before the path is built.
    addAsset("default", "assets/data/bopeebo/bopeebo-hard.json", kPlain);
    EXPECT_EQ(Song::loadFromJson("Bopeebo-Hard", "Bopeebo").song, "Test");
    EXPECT_EQ(Song::loadFromJson("bopeebo-hard", "Bopeebo").song, "Test");
    // With a level, the level's library and shared come first.
    addAsset("shared", "assets/shared/data/bopeebo/bopeebo-hard.json", chart(R"("bpm":120)"));
    // The shared copy has bpm 120 and the default copy 100, so the tempo tells which of the two
    // was found.
    Paths::setCurrentLevel("week1");
    EXPECT_EQ(Song::loadFromJson("bopeebo-hard", "bopeebo").bpm, 120);
}

TEST_F(SongTest, ReadsMissingKeysAsEmptyAndForcesValidScore) {
    Song song = load(chart(R"("bpm":150.9,"validScore":false)", R"("sectionNotes":[[1,2]])"));
    // The file says false, yet the loaded song reads true: the value in the chart is overridden,
    // not used as a default.
    EXPECT_TRUE(song.validScore);
    EXPECT_FALSE(song.needsVoices);
    EXPECT_EQ(song.speed, 0);
    EXPECT_EQ(song.player1, "");
    EXPECT_EQ(song.player2, "");
    // The fraction is kept in song.bpm but dropped for the step length: 60000 / 150 / 4 = 100 ms,
    // where 150.9 would give about 99.4 ms.
    EXPECT_EQ(std::trunc(song.bpm), 150);
    EXPECT_DOUBLE_EQ(ChartNotes::startStepCrochet(song), 100);
    const Section& s = song.notes[0];
    EXPECT_EQ(s.lengthInSteps, 0);
    EXPECT_FALSE(s.mustHitSection);
    EXPECT_FALSE(s.changeBPM);
    EXPECT_EQ(s.sectionNotes[0], (SectionNote{1, 2, 0}));  // the missing sustain is 0
    // Wrong types read as missing too.
    Song odd = load(chart(R"("bpm":100,"needsVoices":"yes","speed":"fast","player1":7)",
                          R"("sectionNotes":[],"mustHitSection":1,"lengthInSteps":"16")"));
    // No conversion is tried: "yes" does not become true, 1 does not become true and "16" does not
    // become 16. These charts still load, unlike one whose tempo has the wrong type.
    EXPECT_FALSE(odd.needsVoices);
    EXPECT_EQ(odd.speed, 0);
    EXPECT_EQ(odd.player1, "");
    EXPECT_FALSE(odd.notes[0].mustHitSection);
    EXPECT_EQ(odd.notes[0].lengthInSteps, 0);
}

TEST_F(SongTest, KeepsTheParsedDocumentUnchangedByTheReadDefaults) {
    Song song = load(R"({"song":{"song":"Test","bpm":100,"validScore":false,"editorNote":"keep me",)"
                     R"("notes":[{"sectionNotes":[],"lengthInSteps":16,"sectionColour":"red"}]},"generator":"x"})");
    // The document is the chart as parsed, including fields Song has no member for, so it can be
    // compared or written back without losing them.
    const auto& doc = song.document;
    EXPECT_EQ(doc.at("generator"), "x");
    EXPECT_EQ(doc.at("song").at("editorNote"), "keep me");
    EXPECT_EQ(doc.at("song").at("notes").at(0).at("sectionColour"), "red");
    // The default is filled into the Song member alone. Adding the key to the document would
    // change the chart's content.
    EXPECT_FALSE(doc.at("song").contains("needsVoices"));
    EXPECT_EQ(doc.at("song").at("validScore"), false);
    EXPECT_TRUE(song.validScore);
    // Insertion order is the file's.
    auto it = doc.at("song").begin();
    // "song" comes before "bpm" here, which is the file's order; a container sorted by key would
    // put "bpm" first.
    EXPECT_EQ(it.key(), "song");
    EXPECT_EQ((++it).key(), "bpm");
}

// Pass at least 3: the song record with its notes array is already three levels deep, so a smaller
// number would not set the depth of the text. With 64 the field holds 63 arrays inside the outer
// object.
std::string nested(int levels) {
    // The outer object is level 1; the unknown field adds levels - 1 arrays.
    std::string deep(static_cast<std::size_t>(levels - 1), '[');
    deep += std::string(static_cast<std::size_t>(levels - 1), ']');
    return R"({"deep":)" + deep + R"(,"song":{"song":"Test","bpm":100,"notes":[]}})";
}

TEST_F(SongTest, RefusesUnusableChartsWithAnErrorNamingTheFile) {
    struct Row {
        const char* name;
        std::string text;
    };
    // The tempo rows sit around the range check: 0.5 and 0.9 truncate to 0, and 2147483648 is one
    // more than a 32-bit int holds. 1e999 is too large for a double. At 100 bpm a step is 150 ms,
    // so a hold of 150000000 ms makes 1,000,000 pieces, and its head brings the count to
    // 1,000,001.
    const Row rows[] = {
        {"no closing brace", "{\"song\":{\"song\":\"Test\""},
        {"empty text", " \r\n "},
        {"not JSON", "{\"song\": nope}"},
        {"no song record", R"({"other":{}})"},
        {"song tempo 0.5", chart(R"("bpm":0.5)")},
        {"song tempo missing", chart(R"("speed":1)")},
        {"song tempo not a number", chart(R"("bpm":"100")")},
        {"song tempo 1e300", chart(R"("bpm":1e300)")},
        {"song tempo beyond an int", chart(R"("bpm":2147483648)")},
        {"negative song tempo", chart(R"("bpm":-120)")},
        {"changeBPM section at 0.9", chart(R"("bpm":100)", R"("sectionNotes":[],"changeBPM":true,"bpm":0.9)")},
        {"changeBPM section without a tempo", chart(R"("bpm":100)", R"("sectionNotes":[],"changeBPM":true)")},
        {"note time 1e999", chart(R"("bpm":100)", R"("sectionNotes":[[1e999,0,0]])")},
        {"sustain 1e999", chart(R"("bpm":100)", R"("sectionNotes":[[0,0,1e999]])")},
        {"note triple with text", chart(R"("bpm":100)", R"("sectionNotes":[["a",1,0]])")},
        {"note that is not a list", chart(R"("bpm":100)", R"("sectionNotes":[1000])")},
        {"nesting of 65 levels", nested(65)},
        {"more notes than allowed", chart(R"("bpm":100)", R"("sectionNotes":[[0,0,1e12]])")},
        {"one note over the limit", chart(R"("bpm":100)", R"("sectionNotes":[[0,0,150000000]])")},
    };
    for (const Row& r : rows) {
        addAsset("default", "assets/data/bad/bad.json", r.text);
        // A row that loads is recorded as a failure and the loop goes on, so one bad row does not
        // hide the others. An exception of another type is not caught here and fails the test.
        try {
            Song::loadFromJson("bad", "bad");
            ADD_FAILURE() << r.name << ": loaded";
        } catch (const ChartLoadError& e) {
            EXPECT_EQ(e.file(), "assets/data/bad/bad.json") << r.name;
            EXPECT_NE(std::string(e.what()).find("assets/data/bad/bad.json"), std::string::npos) << r.name;
            // Players read it on the menu: the parser's place, not its tag.
            EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
            // This row alone also pins the wording, so that a player is told where in the text the
            // parser stopped.
            if (std::string(r.name) == "not JSON") {
                EXPECT_NE(std::string(e.what()).find("not valid JSON: parse error at line 1, column"), std::string::npos)
                    << e.what();
            }
        }
        records.clear();
    }
    // A missing chart is refused the same way, and the error is an engine exception.
    try {
        // The name comes first and the folder second, while the path in the message has the folder
        // first.
        Song::loadFromJson("nothing", "nowhere");
        ADD_FAILURE() << "missing chart loaded";
    } catch (const flx::FlxException& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/nowhere/nothing.json"), std::string::npos);
    }
}

TEST_F(SongTest, LimitsAreInclusive) {
    // 64 levels of nesting load; so does a chart of exactly kMaxChartNotes
    // notes (a head and 999,999 pieces of 150 ms at 100 bpm).
    EXPECT_NO_THROW(load(nested(64)));
    // 149999850 / 150 = 999,999 pieces plus the head. One more step of 150 ms gives the length
    // that the refusal table rejects.
    Song full = load(chart(R"("bpm":100)", R"("sectionNotes":[[0,0,149999850]])"));
    EXPECT_EQ(ChartNotes::countNotes(full), kMaxChartNotes);
    // A negative sustain gives no piece; a huge negative one is not a count.
    Song neg = load(chart(R"("bpm":100)", R"("sectionNotes":[[0,0,-50],[10,1,-1e300]])"));
    // The two heads are counted and nothing else. Converting -1e300 / 150 straight to an integer
    // would be undefined, so the sign or range has to be dealt with first.
    EXPECT_EQ(ChartNotes::countNotes(neg), 2);
}

TEST_F(SongTest, EditorTextParsesWithoutAFile) {
    // The tempo check belongs to the parse itself: bpm 0 is refused below although no asset is
    // involved.
    Song song = Song::parseJSONshit(kPlain);
    EXPECT_TRUE(song.validScore);
    EXPECT_THROW(Song::parseJSONshit(chart(R"("bpm":0)"), "autosave"), ChartLoadError);
}

// The lane is the data modulo 4 with its fraction dropped, and data above 3 swaps the section's
// side: 7 in an opponent section is lane 3 for the player. A hold gives one piece for each whole
// step of 150 ms, the first one step after the head, so 350 ms at 1000 gives 1150 and 1300. Heads
// before 0 ms are moved to 0. Equal times keep their chart order, which needs a stable sort.
TEST(ChartNotesTest, BuildsHeadsAndPiecesSortedByTime) {
    struct Expect {
        double time;
        int lane;
        bool mustPress;
        bool sustain;
    };
    struct Row {
        const char* name;
        bool mustHit;
        std::vector<SectionNote> notes;
        double offset;
        std::vector<Expect> expected;
    };
    const Row rows[] = {
        {"before 0 ms is moved to 0", true, {{-30, 1, 0}}, 0, {{0, 1, true, false}}},
        {"offsets add: 20 + -25", true, {{1000, 0, 0}}, -5, {{995, 0, true, false}}},
        {"hold of 350 ms: two pieces", true, {{1000, 2, 350}}, 0,
         {{1000, 2, true, false}, {1150, 2, true, true}, {1300, 2, true, true}}},
        {"hold of 149 ms: none", true, {{1000, 2, 149}}, 0, {{1000, 2, true, false}}},
        {"negative hold: none", true, {{1000, 2, -50}}, 0, {{1000, 2, true, false}}},
        {"data 5 in a player section is the opponent's down", true, {{1000, 5, 0}}, 0, {{1000, 1, false, false}}},
        {"data 7 in an opponent section is the player's right", false, {{1000, 7, 0}}, 0, {{1000, 3, true, false}}},
        {"data 6.5 is lane 2", false, {{1000, 6.5, 0}}, 0, {{1000, 2, true, false}}},
        {"equal times keep chart order", true, {{500, 3, 0}, {500, 0, 0}, {400, 1, 0}}, 0,
         {{400, 1, true, false}, {500, 3, true, false}, {500, 0, true, false}}},
        {"pieces sort among later heads", true, {{1000, 0, 300}, {1100, 1, 0}}, 0,
         {{1000, 0, true, false}, {1100, 1, true, false}, {1150, 0, true, true}, {1300, 0, true, true}}},
    };
    // One vector serves all rows, so build has to empty it first; otherwise notes of earlier rows
    // would add to the size.
    std::vector<NoteData> out;
    for (const Row& r : rows) {
        Section s;
        s.mustHitSection = r.mustHit;
        s.sectionNotes = r.notes;
        Song song("Test", {s}, 100);
        ChartNotes::build(song, r.offset, out);
        // Fatal on a mismatch, because the loop below indexes the expected list by the size of
        // out.
        ASSERT_EQ(out.size(), r.expected.size()) << r.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].strumTime, r.expected[i].time) << r.name << " #" << i;
            EXPECT_EQ(out[i].noteData, r.expected[i].lane) << r.name << " #" << i;
            EXPECT_EQ(out[i].mustPress, r.expected[i].mustPress) << r.name << " #" << i;
            EXPECT_EQ(out[i].isSustainNote, r.expected[i].sustain) << r.name << " #" << i;
        }
        EXPECT_EQ(static_cast<std::int64_t>(out.size()), ChartNotes::countNotes(song)) << r.name;
    }
    // Too many notes: refused before any note is made.
    Section huge;
    huge.sectionNotes = {{0, 0, 1e12}};
    // Three notes are put in beforehand to show that a refused build leaves the vector empty and
    // does not keep old notes that a caller might take for the new chart's.
    out.assign(3, NoteData{});
    EXPECT_THROW(ChartNotes::build(Song("Huge", {huge}, 100), 0, out), ChartLoadError);
    EXPECT_TRUE(out.empty());
}

// The week-1 chart the content generator writes into the data root.
TEST_F(SongTest, GeneratedWeekOneChartLoadsIntoSortedNotes) {
    namespace fs = std::filesystem;
    const fs::path dataRoot = TORV_DATA_ROOT;
    const fs::path manifest = dataRoot / "manifest/default.json";
    // Both the manifest and the chart have to exist before the generated content is used; a
    // manifest alone would leave the load below without its file.
    if (fs::exists(manifest) && fs::exists(dataRoot / "assets/data/bopeebo/bopeebo-hard.json")) {
        platform::Assets::setContentRoot(dataRoot.string());
        platform::Assets::registerLibrary(
            "default", flx::make<platform::AssetLibrary>(platform::AssetManifest::fromFile(manifest.string(),
                                                                                           dataRoot.string())));
    } else {
        // No generated content in this build: the same shape as a fixture.
        addAsset("default", "assets/data/bopeebo/bopeebo-hard.json",
                 R"({"song":{"song":"Bopeebo","bpm":100,"needsVoices":true,"speed":1.3,"player1":"bf",)"
                 R"("player2":"dad","notes":[{"sectionNotes":[[2400.0,1,0.0],[3000.0,0,450.0]],)"
                 R"("lengthInSteps":16,"mustHitSection":false},{"sectionNotes":[[4800.0,5,0.0]],)"
                 R"("lengthInSteps":16,"mustHitSection":true}]}})");
    }
    Song song = Song::loadFromJson("bopeebo-hard", "Bopeebo");
    EXPECT_EQ(song.song, "Bopeebo");
    EXPECT_EQ(std::trunc(song.bpm), 100);
    EXPECT_EQ(song.player2, "dad");
    EXPECT_TRUE(song.validScore);
    ASSERT_FALSE(song.notes.empty());
    Conductor::mapBPMChanges(song);
    // Conductor takes a whole tempo, so the chart's value is truncated the same way as for the
    // step length.
    Conductor::changeBPM(static_cast<int>(song.bpm));
    std::vector<NoteData> notes;
    ChartNotes::build(song, 0, notes);
    EXPECT_EQ(static_cast<std::int64_t>(notes.size()), ChartNotes::countNotes(song));
    // The comparison is strict, so notes at the same time still count as sorted.
    EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end(),
                               [](const NoteData& a, const NoteData& b) { return a.strumTime < b.strumTime; }));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const NoteData& n) { return n.isSustainNote; }));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const NoteData& n) { return n.mustPress; }));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const NoteData& n) { return !n.mustPress; }));
    for (const NoteData& n : notes) {
        // Lanes stay within 0 to 3 because the side has been split off into mustPress.
        EXPECT_GE(n.noteData, 0);
        EXPECT_LE(n.noteData, 3);
    }
}

}  // namespace
