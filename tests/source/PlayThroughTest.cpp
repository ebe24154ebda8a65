// Whole songs played headless from the openers' statics to the screen that
// follows them: the free-play result stored as the best score, a run with
// no key pressed ending in the game-over screen, and a story week whose
// songs chain through the statics to the story menu.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "source/FreeplayState.h"
#include "source/GameOverSubstate.h"
#include "source/StoryMenuState.h"
#include "tests/source/PlayTestSupport.h"

namespace {

using game::Highscore;
using game::PlayState;
using game::Song;
using game::testing::SongRun;

class PlayThroughTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        savedWeeks = game::StoryMenuState::weekUnlocked;
    }
    void TearDown() override {
        game::StoryMenuState::weekUnlocked = savedWeeks;
        PlayTest::TearDown();
    }

    // The judgement counters after a run in which every note was hit.
    static void expectAllSick(const SongRun& r) {
        EXPECT_GT(r.heads, 0) << r.song;
        EXPECT_GE(r.lastSongTime, r.lastNoteTime) << r.song << " ended before its last note";
        EXPECT_EQ(r.sicks, r.heads) << r.song;
        EXPECT_EQ(r.goods, 0) << r.song;
        EXPECT_EQ(r.bads, 0) << r.song;
        EXPECT_EQ(r.shits, 0) << r.song;
        EXPECT_EQ(r.misses, 0) << r.song;
        EXPECT_EQ(r.songScore, 350 * r.heads) << r.song;
        ASSERT_TRUE(r.screen);
        EXPECT_EQ(r.screen->songScore, r.songScore) << r.song << ": the score changed in the last frame";
    }

    static std::size_t notesIn(const Song& s) {
        std::size_t n = 0;
        for (const game::Section& sec : s.notes) n += sec.sectionNotes.size();
        return n;
    }

    std::vector<bool> savedWeeks;
};

TEST_F(PlayThroughTest, FreePlayWithRealKeysHitsEveryNoteAndStoresTheBestScore) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    freeplay("Bopeebo", 2, 1);
    ASSERT_EQ(PlayState::SONG->song, "Bopeebo");
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr) << "the play screen never became current";

    SongRun r = playToEnd();
    ASSERT_TRUE(r.ended) << "the song did not end; the clock stands at " << game::Conductor::songPosition;
    EXPECT_NE(runUntil<game::FreeplayState>(5), nullptr) << "free play ends on the free-play list";

    expectAllSick(r);
    // The counters survive the switch back to the list.
    EXPECT_EQ(PlayState::sicks, r.heads);
    EXPECT_EQ(PlayState::goods + PlayState::bads + PlayState::shits + PlayState::misses, 0);
    // Holds were held to their ends: a hold piece let pass would be a miss.
    EXPECT_GT(r.pieces, 0);
    EXPECT_NE(r.scoreLine.find("(MFC)"), std::string::npos) << r.scoreLine;
    // The key is the chart's own song name in its own case.
    ASSERT_EQ(Highscore::songScores.count("Bopeebo-hard"), 1u);
    EXPECT_EQ(Highscore::songScores["Bopeebo-hard"], r.songScore);
    EXPECT_EQ(Highscore::getScore("Bopeebo", 2), r.songScore);
    EXPECT_EQ(Highscore::songScores.count("bopeebo-hard"), 0u);
}

TEST_F(PlayThroughTest, PressingNothingEndsInTheGameOverScreen) {
    freeplay("Bopeebo", 2, 1);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(0)) << "the music never started";

    game::GameOverSubstate* over = runUntilSubState<game::GameOverSubstate>(90);
    ASSERT_NE(over, nullptr) << "no game over; health " << ps->health << ", misses " << PlayState::misses;
    EXPECT_EQ(playScreen(), ps) << "death opens over the play screen, it does not replace it";
    EXPECT_LE(ps->health, 0);
    EXPECT_TRUE(ps->paused);
    EXPECT_GT(PlayState::misses, 0);
    EXPECT_EQ(PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits, 0);
    ASSERT_TRUE(ps->boyfriend);
    EXPECT_TRUE(ps->boyfriend->stunned);
    // Nothing was stored for a song that was not finished.
    EXPECT_EQ(Highscore::songScores.count("Bopeebo-hard"), 0u);
}

TEST_F(PlayThroughTest, StoryWeekChainsItsSongsThroughTheStatics) {
    // Week 2 locked, so finishing week 1 visibly unlocks it.
    game::StoryMenuState::weekUnlocked = {true, true, false};
    story({"Bopeebo", "Fresh", "Dadbattle"}, 2, 1);
    ASSERT_EQ(game::testing::PlayTest::chartName("bopeebo", 2), "bopeebo-hard");
    PlayState* ps = startPlay(10, true);
    ASSERT_NE(ps, nullptr);

    struct Leg {
        const char* song;
        const char* folder;
    };
    const Leg legs[] = {{"Bopeebo", "bopeebo"}, {"Fresh", "fresh"}, {"Dadbattle", "dadbattle"}};
    std::vector<int> scores;
    flx::Ref<flx::FlxObject> handedOn;
    for (std::size_t i = 0; i < std::size(legs); ++i) {
        SCOPED_TRACE(legs[i].song);
        ps = i == 0 ? playScreen() : runUntil<PlayState>(5);
        ASSERT_NE(ps, nullptr) << "the next song's play screen never opened";
        ASSERT_EQ(PlayState::storyPlaylist.size(), std::size(legs) - i);
        EXPECT_EQ(PlayState::storyPlaylist.front(), legs[i].song);
        EXPECT_TRUE(PlayState::isStoryMode);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        EXPECT_EQ(PlayState::storyWeek, 1);
        EXPECT_EQ(PlayState::campaignScore, std::accumulate(scores.begin(), scores.end(), 0));
        // The hard chart, told apart from the others by its note count.
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, legs[i].song);
        const Song hard = Song::loadFromJson(std::string(legs[i].folder) + "-hard", legs[i].folder);
        const Song normal = Song::loadFromJson(legs[i].folder, legs[i].folder);
        ASSERT_NE(notesIn(hard), notesIn(normal)) << "the generated charts no longer differ";
        EXPECT_EQ(notesIn(*PlayState::SONG), notesIn(hard));
        if (handedOn) {
            EXPECT_EQ(ps->camFollow.get(), handedOn.get()) << "the camera target was not handed on";
            EXPECT_FALSE(PlayState::prevCamFollow) << "the handed-on target is used once";
        }

        SongRun r = playToEnd();
        ASSERT_TRUE(r.ended) << "the song did not end; the clock stands at " << game::Conductor::songPosition;
        expectAllSick(r);
        scores.push_back(r.songScore);
        handedOn = r.camFollow;
        ASSERT_TRUE(handedOn);
    }

    EXPECT_NE(runUntil<game::StoryMenuState>(5), nullptr) << "the end of the week opens the story menu";
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
    const int week = std::accumulate(scores.begin(), scores.end(), 0);
    EXPECT_EQ(PlayState::campaignScore, week);

    // The next week is unlocked and the whole list is in the flushed save.
    ASSERT_GE(game::StoryMenuState::weekUnlocked.size(), 3u);
    EXPECT_TRUE(game::StoryMenuState::weekUnlocked[2]);
    const flx::Dynamic& saved = data().get("weekUnlocked");
    ASSERT_TRUE(saved.isArray());
    ASSERT_EQ(saved.size(), game::StoryMenuState::weekUnlocked.size());
    for (std::size_t w = 0; w < saved.size(); ++w)
        EXPECT_EQ(saved.at(w).asBool(), game::StoryMenuState::weekUnlocked[w]) << "week " << w;
    std::ifstream file(slotFile(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("weekUnlocked"), std::string::npos) << "the save was not flushed";

    ASSERT_EQ(Highscore::songScores.count("week1-hard"), 1u);
    EXPECT_EQ(Highscore::songScores["week1-hard"], week);
    EXPECT_EQ(Highscore::getWeekScore(1, 2), week);

    // Every road into the play screen named the week's level; only the
    // first (from the menu) stopped the music.
    std::vector<bool> stops;
    for (const auto& req : game::LoadingState::requests())
        if (req.screen == typeid(PlayState)) {
            EXPECT_EQ(req.level, "week1");
            stops.push_back(req.stopMusic);
        }
    EXPECT_EQ(stops, (std::vector<bool>{true, false, false}));
}

}  // namespace
