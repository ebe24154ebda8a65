/*
 * Tests the judging rules on plain numbers, from a hit's distance in milliseconds to its rating,
 * points, health, accuracy and final rank. The fixture's tests change the safe-frames setting,
 * from which the Conductor derives the time scale that widens or narrows the judgement windows.
 * That scale is shared state, so the setting must be followed by a recalculation and put back
 * after each test. The remaining tests call functions whose results depend on their arguments
 * alone, and mostly walk tables that sit on or beside each threshold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/Conductor.h"
#include "source/ConvertScore.h"
#include "source/EtternaFunctions.h"
#include "source/Ratings.h"
#include "tests/source/RulesTestSupport.h"

using namespace game;

namespace {

class RatingsTest : public game::testing::RulesTest {
protected:
    // The windows follow a value the Conductor derives from the setting, so storing the frames
    // alone would leave the former windows in force.
    void setFrames(int frames) {
        data().set("frames", frames);
        Conductor::recalculateTimings();
    }
    void TearDown() override {
        // Ten frames give a scale of exactly 1. It is restored while the fixture's data is still
        // up, so later tests find the default windows.
        setFrames(10);
        RulesTest::TearDown();
    }
};

TEST_F(RatingsTest, WindowsScaleWithTheSafeFrames) {
    struct Row {
        int frames;
        double diff;
        const char* rating;
    };
    // Upper bounds belong to the better rating: at ten frames 45 is still "sick" and 45.001 is
    // "good".
    const Row rows[] = {
        {10, 0, "sick"},      {10, 45, "sick"},    {10, 45.001, "good"}, {10, 90, "good"},
        {10, 90.001, "bad"},  {10, 135, "bad"},    {10, 135.001, "shit"}, {10, 1000, "shit"},
        // 20 frames: ts = 333 / 166, windows about 90.3, 180.5 and 270.8.
        {20, 90.2, "sick"},   {20, 90.4, "good"},  {20, 180.5, "good"}, {20, 180.6, "bad"},
        {20, 270.8, "bad"},   {20, 270.9, "shit"},
        // 1 frame: ts = 16 / 166, windows about 4.3, 8.7 and 13.0.
        {1, 4.3, "sick"},     {1, 4.4, "good"},    {1, 8.6, "good"},    {1, 8.7, "bad"},
        {1, 13.0, "bad"},     {1, 13.1, "shit"},
    };
    for (const Row& r : rows) {
        setFrames(r.frames);
        EXPECT_EQ(Ratings::CalculateRating(r.diff), r.rating) << r.frames << " frames, " << r.diff << " ms";
    }
    // A custom safe zone replaces the current time scale.
    setFrames(1);
    // At one frame both calls would give "shit", as 100 lies far beyond 13. With 166 the windows
    // are 45, 90 and 135, so 100 is "bad"; with 333 the second window reaches about 180.5, so it
    // is "good".
    EXPECT_EQ(Ratings::CalculateRating(100, 166), "bad");
    EXPECT_EQ(Ratings::CalculateRating(100, 333), "good");
}

TEST_F(RatingsTest, ConvertScoreJudgesAtTheDefaultWindows) {
    struct Row {
        double diff;
        int points;
    };
    const Row rows[] = {{45, 350}, {46, 200}, {90, 200}, {100, 0}, {135, 0}, {136, -300}};
    // The points must come out the same under narrow, default and wide windows, because the score
    // conversion ignores the safe-frames setting.
    for (int frames : {1, 10, 20}) {
        setFrames(frames);
        for (const Row& r : rows) EXPECT_EQ(ConvertScore::convertScore(r.diff), r.points) << frames << " " << r.diff;
    }
    // The two judges side by side: at twenty frames 100 ms is "good" for the rating, yet it still
    // converts to the 0 points of a default "bad".
    setFrames(20);
    EXPECT_EQ(Ratings::CalculateRating(100), "good");
    EXPECT_EQ(ConvertScore::convertScore(100), 0);
}

TEST(RatingsTable, JudgementsAreWorthTheirRow) {
    struct Row {
        const char* rating;
        int points;
        double health;
        bool needsRoom;
        double weight;
        bool miss;
    };
    // A name outside the four ratings has no effect at all. The room condition goes with the two
    // rows that add health, not with those that take it.
    const Row rows[] = {
        {"sick", 350, 0.1, true, 1, false},
        {"good", 200, 0.04, true, 0.75, false},
        {"bad", 0, -0.06, false, 0.5, false},
        {"shit", -300, -0.2, false, 0.25, true},
        {"other", 0, 0, false, 0, false},
    };
    for (const Row& r : rows) {
        JudgementEffect e = Ratings::effectOf(r.rating);
        EXPECT_EQ(e.points, r.points) << r.rating;
        EXPECT_DOUBLE_EQ(e.health, r.health) << r.rating;
        EXPECT_EQ(e.gainNeedsRoom, r.needsRoom) << r.rating;
        EXPECT_DOUBLE_EQ(e.accurateWeight, r.weight) << r.rating;
        EXPECT_EQ(e.countsAsMiss, r.miss) << r.rating;
    }
}

TEST(EtternaFunctionsTest, Wife3FollowsTheCurve) {
    struct Row {
        double ms, ts, weight, tolerance;
    };
    // The full weight holds up to 5 ms times the scale and the floor of -5.5 is reached at 180 ms
    // times the scale, so 8.5 and 306 are those edges at 1.7. Around 65 ms the curve crosses zero.
    // A tolerance of 0 demands the exact value.
    const Row rows[] = {
        {0, 1, 1, 0},          {5, 1, 1, 0},         {6, 1, 0.99976, 1e-5},  {45, 1, 0.787, 1e-3},
        {65, 1, 1e-9, 1e-9},   {100, 1, -1.674, 1e-3}, {180, 1, -5.5, 0},    {1000, 1, -5.5, 0},
        {100, 1.7, -0.085, 1e-3}, {306, 1.7, -5.5, 0}, {8.5, 1.7, 1, 0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(EtternaFunctions::wife3(r.ms, r.ts), r.weight, r.tolerance) << r.ms << " ms at " << r.ts;
    // erf is odd, and not exactly 0 at 0.
    EXPECT_NEAR(EtternaFunctions::erf(0), 1e-9, 1e-9);
    EXPECT_GT(EtternaFunctions::erf(0), 0);
    EXPECT_DOUBLE_EQ(EtternaFunctions::erf(-0.5), -EtternaFunctions::erf(0.5));
    EXPECT_NEAR(EtternaFunctions::erf(1), 0.8427, 1e-4);
}

TEST(RatingsAccuracy, AccurateWeightsAverageAndFloorAtZero) {
    double hit = 0;
    int played = 0;
    for (const char* r : {"sick", "sick", "good"}) {
        hit += Ratings::effectOf(r).accurateWeight;
        ++played;
    }
    // The weights 1, 1 and 0.75 add up to 2.75, and a third of that is 91.67 percent. Below, a
    // negative total is held at 0, and no notes played gives 0 instead of a division by zero.
    EXPECT_NEAR(Ratings::accuracy(hit, played), 91.67, 0.005);
    EXPECT_EQ(Ratings::accuracy(1, 1), 100);
    EXPECT_EQ(Ratings::accuracy(-5.5, 2), 0);
    EXPECT_EQ(Ratings::accuracy(0, 0), 0);
}

TEST(RatingsRanking, ComboClassAndLetterGrade) {
    struct Row {
        int misses, goods, bads, shits;
        double accuracy;
        const char* ranking;
    };
    // Fewer than ten misses are "(SDCB)", ten or more "(Clear)". Below 55 the class stands without
    // a letter, and an accuracy of 0 gives "N/A" whatever the counts.
    const Row rows[] = {
        {0, 0, 0, 0, 100, "(MFC) AAAAA"},
        {0, 2, 0, 0, 99.5, "(GFC) AA:"},
        {0, 1, 1, 0, 95, "(FC) AA"},
        {1, 0, 0, 1, 90, "(SDCB) A:"},  // a "shit" is also a miss
        {4, 0, 0, 0, 72, "(SDCB) B"},
        {9, 0, 0, 0, 55, "(SDCB) D"},
        {3, 0, 0, 0, 54.99, "(SDCB)"},
        {10, 0, 0, 0, 40, "(Clear)"},
        {0, 0, 0, 0, 0, "N/A"},
        {12, 3, 4, 5, 0, "N/A"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Ratings::generateRanking(r.misses, r.goods, r.bads, r.shits, r.accuracy), r.ranking) << r.ranking;

    // Every threshold of the letter table, at and just below it.
    struct Grade {
        double at;
        const char* text;
    };
    const Grade grades[] = {
        {99.9935, " AAAAA"}, {99.98, " AAAA:"}, {99.97, " AAAA."}, {99.955, " AAAA"}, {99.9, " AAA:"},
        {99.8, " AAA."},     {99.7, " AAA"},    {99, " AA:"},      {96.5, " AA."},    {93, " AA"},
        {90, " A:"},         {85, " A."},       {80, " A"},        {70, " B"},        {60, " C"},
        {55, " D"},
    };
    // Neighbouring thresholds lie at least 0.01 apart, so stepping down by 0.0001 lands in the
    // very next grade. Below the last one no letter follows.
    for (std::size_t i = 0; i < std::size(grades); ++i) {
        EXPECT_EQ(Ratings::generateRanking(0, 0, 0, 0, grades[i].at), std::string("(MFC)") + grades[i].text);
        std::string below = i + 1 < std::size(grades) ? grades[i + 1].text : "";
        EXPECT_EQ(Ratings::generateRanking(0, 0, 0, 0, grades[i].at - 0.0001), "(MFC)" + below) << grades[i].at;
    }
}

}  // namespace
