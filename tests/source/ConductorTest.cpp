/*
 * Checks the timing arithmetic of Conductor: the safe zone from the saved frame count, beat and
 * step lengths from a tempo, and the map of tempo changes from a song's sections. Conductor keeps
 * its results in static members, so a test sets the input, calls one function and reads the
 * members back. Values therefore carry over from one table row to the next unless the call
 * overwrites them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "source/Conductor.h"
#include "source/Song.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;

namespace {

class ConductorTest : public game::testing::RulesTest {};

TEST_F(ConductorTest, RecalculateTimingsFollowsTheSafeFrames) {
    struct Row {
        std::optional<flx::Dynamic> frames;
        int safeFrames;
        // Whole milliseconds of that many frames at 60 per second, fraction dropped: 5 frames are
        // 83.33, so 83.
        double zone;
    };
    const Row rows[] = {
        {flx::Dynamic(1), 1, 16},   {flx::Dynamic(5), 5, 83},    {flx::Dynamic(9), 9, 150},
        {flx::Dynamic(10), 10, 166}, {flx::Dynamic(15), 15, 250}, {flx::Dynamic(20), 20, 333},
        {flx::Dynamic(10.0), 10, 166},  // a float reads as its integer
        {std::nullopt, 0, 0},
    };
    for (const Row& r : rows) {
        // Clears the previous row's value, so the last row really runs without the setting and
        // must give zero.
        data().remove("frames");
        if (r.frames) data().set("frames", *r.frames);
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, r.safeFrames);
        EXPECT_EQ(Conductor::safeZoneOffset, r.zone) << r.safeFrames;
        EXPECT_DOUBLE_EQ(Conductor::timeScale, r.zone / 166) << r.safeFrames;
    }
    data().set("frames", 10);
    Conductor::recalculateTimings();
    EXPECT_EQ(Conductor::timeScale, 1);
}

TEST_F(ConductorTest, ChangeBpmSetsBeatAndStepLengths) {
    Conductor::songPosition = 1234;
    Conductor::changeBPM(150);
    EXPECT_EQ(Conductor::bpm, 150);
    // A beat is 60000 / 150 = 400 ms and a step a quarter of it.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    EXPECT_EQ(Conductor::songPosition, 1234);
    Conductor::changeBPM(100);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
}

Section section(int steps, bool changeBPM = false, double bpm = 0) {
    Section s(steps);
    s.changeBPM = changeBPM;
    s.bpm = bpm;
    return s;
}

TEST_F(ConductorTest, MapBpmChangesMarksTheStartOfEachChangingSection) {
    struct Row {
        const char* name;
        double songBpm;
        std::vector<Section> sections;
        // Entries read step, milliseconds, tempo. Two 16-step sections at 100 last 32 steps of 150
        // ms, hence 32 and 4800.
        std::vector<TempoChange> expected;
    };
    const Row rows[] = {
        {"two sections at 100, then 200", 100, {section(16), section(16), section(16, true, 200)}, {{32, 4800, 200}}},
        {"first section 12 steps", 100, {section(12), section(16), section(16, true, 200)}, {{28, 4200, 200}}},
        {"change to the song's own tempo", 150, {section(16, true, 150), section(16)}, {}},
        {"150.5 against 150 is a change", 150, {section(16), section(16, true, 150.5)}, {{16, 1600, 150}}},
        {"song tempo truncated first", 150.9, {section(16, true, 150)}, {}},
        {"later entries follow the new tempo",
         100,
         {section(16, true, 200), section(16), section(16, true, 100)},
         {{0, 0, 200}, {32, 2400, 100}}},
        {"a flag without change between two changes",
         100,
         {section(16, true, 120), section(16, true, 120), section(16, true, 60)},
         {{0, 0, 120}, {32, 4000, 60}}},
    };
    for (const Row& r : rows) {
        Song song("test", r.sections, 0);
        song.bpm = r.songBpm;
        Conductor::mapBPMChanges(song);
        EXPECT_EQ(Conductor::bpmChangeMap, r.expected) << r.name;
    }
    // The map is rebuilt, not appended to.
    Conductor::mapBPMChanges(Song("empty", {}, 100));
    // The last row left two entries, so an empty result shows they were cleared.
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
}

}  // namespace
