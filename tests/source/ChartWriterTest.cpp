/*
 * Writes charts as JSON text and compares both the raw text and the chart parsed back from it. The
 * first case starts from a chart built in memory and pins the compact format, the number style and
 * the typed keys. The second starts from parsed text with extra keys, edits the chart, and checks
 * that the extras and their order are still there. expectSameChart closes both round trips,
 * comparing typed fields and leaving unknown keys to the JSON checks.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "source/ChartWriter.h"
#include "source/Song.h"

using namespace game;

namespace {

using Json = nlohmann::ordered_json;

// Every typed field of two charts is equal.
void expectSameChart(const Song& a, const Song& b) {
    EXPECT_EQ(a.song, b.song);
    EXPECT_EQ(a.bpm, b.bpm);
    EXPECT_EQ(a.needsVoices, b.needsVoices);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.player1, b.player1);
    EXPECT_EQ(a.player2, b.player2);
    // A failed ASSERT returns from this helper, so the loop below never indexes past the shorter
    // chart.
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        SCOPED_TRACE("section " + std::to_string(i));
        const Section& x = a.notes[i];
        const Section& y = b.notes[i];
        EXPECT_EQ(x.sectionNotes, y.sectionNotes);
        EXPECT_EQ(x.lengthInSteps, y.lengthInSteps);
        EXPECT_EQ(x.typeOfSection, y.typeOfSection);
        EXPECT_EQ(x.mustHitSection, y.mustHitSection);
        EXPECT_EQ(x.bpm, y.bpm);
        EXPECT_EQ(x.changeBPM, y.changeBPM);
        EXPECT_EQ(x.altAnim, y.altAnim);
    }
}

TEST(ChartWriterTest, AChartMadeInMemoryIsWrittenCompactWithItsTypedFields) {
    Song song("Test", {Section(16)}, 150);
    song.notes[0].bpm = 150;
    song.notes[0].sectionNotes = {{450, 5, 0}, {1234.5, 2, 75.25}, {100, 2.5, -1}};
    const std::string text = ChartWriter::text(song);
    EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos);
    // Works as a plain text search because no string in this chart contains a colon followed by a
    // space.
    EXPECT_EQ(text.find(": "), std::string::npos) << text;
    EXPECT_NE(text.find("[450,5,0]"), std::string::npos) << "whole numbers without a fraction: " << text;
    EXPECT_NE(text.find("[1234.5,2,75.25]"), std::string::npos) << text;

    const Json file = Json::parse(text);
    ASSERT_EQ(file.size(), 1u);
    const Json& rec = file.at("song");
    for (const char* key : {"song", "notes", "bpm", "needsVoices", "speed", "player1", "player2", "validScore"})
        EXPECT_TRUE(rec.contains(key)) << key;
    EXPECT_TRUE(rec.at("bpm").is_number_integer());
    EXPECT_EQ(rec.at("validScore"), false);

    // The lane 2.5 an editor cannot draw is written as it is.
    expectSameChart(Song::parseJSONshit(text), song);
}

TEST(ChartWriterTest, KeysItDoesNotKnowSurviveInTheSongAndInEachSection) {
    // Holds unknown keys in the song record and in the first section, and a second notes element
    // that is not an object at all.
    const std::string file = R"({"song":{"song":"Bopeebo","stage":"stage","bpm":100,"needsVoices":true,)"
                             R"("notes":[{"sectionNotes":[[0,1,0]],"lengthInSteps":16,"mustHitSection":true,)"
                             R"("cameraZoom":1.2,"events":[{"t":1}]},"not a section"],)"
                             R"("speed":1.5,"player1":"bf","player2":"dad","credits":{"who":["x"]}},"format":3})";
    Song song = Song::parseJSONshit(file, "file");
    song.bpm = 120;
    song.song = "Bopeebo";
    song.notes[0].sectionNotes.push_back({300, 6, 150});
    // The non-object element still takes a place in notes, so index 1 is valid and the section
    // added below becomes the third.
    song.notes[1].mustHitSection = false;
    song.notes.emplace_back(32);

    const Json rec = Json::parse(ChartWriter::text(song)).at("song");
    EXPECT_EQ(rec.at("stage"), "stage");
    EXPECT_EQ(rec.at("credits"), Json::parse(R"({"who":["x"]})"));
    EXPECT_EQ(rec.at("bpm"), 120);
    // Known keys keep their place; the record's order is the file's.
    EXPECT_EQ(rec.begin().key(), "song");
    // The test parses into ordered_json for this: plain nlohmann::json sorts its keys and would
    // put bpm first.
    EXPECT_EQ(std::next(rec.begin()).key(), "stage");
    const Json& notes = rec.at("notes");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].at("cameraZoom"), 1.2);
    EXPECT_EQ(notes[0].at("events"), Json::parse(R"([{"t":1}])"));
    // The entry read from the file stays in front and the one pushed above follows it.
    EXPECT_EQ(notes[0].at("sectionNotes"), Json::parse("[[0,1,0],[300,6,150]]"));
    EXPECT_FALSE(notes[2].contains("cameraZoom")) << "a new section has only the typed keys";
    expectSameChart(Song::parseJSONshit(ChartWriter::text(song)), song);
}

}  // namespace
