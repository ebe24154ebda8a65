/*
 * Checks the free-play song list at two levels. The FreeplayParseTest cases call the parsing,
 * score rolling and week building directly, with no game running. The MenuTest cases start the
 * real screen, inject key presses and step frames, then look at the selection, the preview music,
 * the score line and the requests recorded by LoadingState. Choosing a song also writes
 * PlayState's statics and Paths::currentLevel, which outlive a screen, so tests that loop over
 * several songs clear them before each start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/TitleState.h"
#include "tests/source/MenuTestSupport.h"

using namespace game;
using namespace game::testing;

namespace {

// Tests that need other songs replace this list before they start the screen, because the songs
// are already in place once it has opened.
const char* const kSongList = "assets/data/freeplaySonglist.txt";

TEST(FreeplayParseTest, SongListLines) {
    struct Row {
        const char* line;
        SongMetadata expected;
    };
    // The fields are name, icon and week, split at ":", and whatever follows the third is ignored.
    // A missing or unreadable week becomes 0 and a missing icon stays empty. Hexadecimal is
    // accepted with either case of the prefix: 0x1A is 1 * 16 + 10 = 26. A number too large for an
    // int gives 0 rather than the nearest limit.
    const Row rows[] = {
        {"Bopeebo:dad:1", {"Bopeebo", 1, "dad"}},
        {"Solo", {"Solo", 0, ""}},  // no ":" at all
        {"Name:icon", {"Name", 0, "icon"}},
        {"Name:icon:", {"Name", 0, "icon"}},
        {"Name::2", {"Name", 2, ""}},
        {"Name:icon:0x1A", {"Name", 26, "icon"}},
        {"Name:icon:0XF", {"Name", 15, "icon"}},
        {"Name:icon:abc", {"Name", 0, "icon"}},
        {"Name:icon:3:extra:more", {"Name", 3, "icon"}},
        {"Name:icon:7up", {"Name", 7, "icon"}},  // the number at the start counts
        {"Name:icon:-2", {"Name", -2, "icon"}},
        {"Name:icon:99999999999", {"Name", 0, "icon"}},  // not an int
        {"Name:icon:0x", {"Name", 0, "icon"}},
    };
    for (const Row& r : rows) EXPECT_EQ(FreeplayState::parseSongLine(r.line), r.expected) << r.line;
}

TEST(FreeplayParseTest, ScoreRollsDownByFortyPercentAFrame) {
    // Each value keeps 60 percent of the last and drops the fraction: 216 gives 129.6, so 129.
    // After 16 the step gives 9.6, which is within 10 of the target, so it lands on 0.
    const std::vector<int> down = {600, 360, 216, 129, 77, 46, 27, 16, 0};
    int shown = 1000;
    // The cap of 20 makes a roll that never reaches 0 fail the comparison below instead of hanging
    // the test.
    std::vector<int> seen;
    while (shown != 0 && seen.size() < 20) seen.push_back(shown = FreeplayState::rollScore(shown, 0));
    EXPECT_EQ(seen, down);
    // Within 10 it lands at once, in either direction.
    EXPECT_EQ(FreeplayState::rollScore(0, 11), 11);
    // The distance is judged after the step, not before. From 0 towards 20 the step reaches 8,
    // still 12 away, so it stays there; towards 11 it reaches 4, only 7 away, and lands.
    EXPECT_EQ(FreeplayState::rollScore(0, 20), 8);
    EXPECT_EQ(FreeplayState::rollScore(-5, 5), 5);
    // The difference of the extremes does not fit an int.
    EXPECT_EQ(FreeplayState::rollScore(2147483647, -2147483647 - 1), 429496729);
}

TEST(FreeplayParseTest, AddWeekSharesASingleCharacter) {
    FreeplayState s;
    // Given no characters, both songs get "bf". With more than one, characters pair with songs by
    // position, so the third song of week 4 finds none and gets an empty one.
    s.addWeek({"A", "B"}, 3);
    s.addWeek({"C", "D", "E"}, 4, {"x", "y"});
    const std::vector<SongMetadata> expected = {
        {"A", 3, "bf"}, {"B", 3, "bf"}, {"C", 4, "x"}, {"D", 4, "y"}, {"E", 4, ""}};
    EXPECT_EQ(s.songs, expected);
}

TEST_F(MenuTest, FreeplayOpensOnTheFirstSongWithItsPreviewSilent) {
    FreeplayState* fp = start<FreeplayState>();
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fp->songs.size(), 20u);
    EXPECT_EQ(fp->songs[1], (SongMetadata{"Zuvirod", 1, "vantordead"}));
    EXPECT_EQ(fp->curSelected, 0);
    EXPECT_EQ(fp->curDifficulty, 2);
    EXPECT_EQ(fp->diffText->text, " ");
    ASSERT_TRUE(musicPlaying());
    // A bound rather than exactly 0 leaves room for the fade to have begun by the time the screen
    // is inspected.
    EXPECT_LT(flx::FlxG::sound->music->get_volume(), 0.1);
    ASSERT_EQ(fp->grpSongs->length, 20);
    ASSERT_EQ(fp->iconArray.size(), 20u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fp->grpSongs->member(k)->targetY, k);
        EXPECT_DOUBLE_EQ(fp->grpSongs->member(k)->alpha, k == 0 ? 1 : 0.6);
        EXPECT_DOUBLE_EQ(fp->iconArray[static_cast<std::size_t>(k)]->alpha, k == 0 ? 1 : 0.6);
    }
    // The preview rises to 0.7 and stops there.
    run(2);
    EXPECT_GE(flx::FlxG::sound->music->get_volume(), 0.7);
    // The rise may overshoot 0.7 by part of one step, hence a narrow band instead of an exact
    // value.
    EXPECT_LT(flx::FlxG::sound->music->get_volume(), 0.71);
}

TEST_F(MenuTest, FreeplaySelectionWrapsAndRowsFollow) {
    struct Row {
        std::vector<std::int32_t> taps;
        int selected;
    };
    const Row rows[] = {
        {{kKeyUp}, 19},
        {{kKeyUp, kKeyDown}, 0},
        {{kKeyDown, kKeyDown}, 2},
        {{kKeyLeft, kKeyRight}, 0},  // left and right keep the song and the difficulty
    };
    for (const Row& r : rows) {
        // A new screen for each row puts the selection back on song 0, so the rows don't build on
        // each other.
        FreeplayState* fp = start<FreeplayState>();
        for (std::int32_t k : r.taps) tap(k);
        EXPECT_EQ(fp->curSelected, r.selected);
        EXPECT_EQ(fp->curDifficulty, 2);
        // targetY is the distance from the selected row, which is always 0. With song 19 selected,
        // row 0 sits at -19.
        for (int k = 0; k < fp->grpSongs->length; ++k) EXPECT_EQ(fp->grpSongs->member(k)->targetY, k - r.selected);
    }
}

TEST_F(MenuTest, FreeplayPersonalBestRollsFrameByFrame) {
    Highscore::setScore("Tutorial-hard", 1000);
    FreeplayState* fp = start<FreeplayState>();
    // Long enough for the shown score to climb from 0 to 1000: the gap shrinks to 60 percent each
    // frame and is within 10 after about ten.
    frames(20);
    ASSERT_EQ(fp->scoreText->text, "PERSONAL BEST:1000");
    tap(kKeyDown);  // to Zuvirod, never played: 0
    std::vector<std::string> shown = {fp->scoreText->text};
    for (int i = 0; i < 9; ++i) {
        frame();
        shown.push_back(fp->scoreText->text);
    }
    // The frame of the press still shows the old best: the roll runs before
    // the input.
    const std::vector<std::string> expected = {
        "PERSONAL BEST:1000", "PERSONAL BEST:600", "PERSONAL BEST:360", "PERSONAL BEST:216", "PERSONAL BEST:129",
        "PERSONAL BEST:77",   "PERSONAL BEST:46",  "PERSONAL BEST:27",  "PERSONAL BEST:16",  "PERSONAL BEST:0"};
    EXPECT_EQ(shown, expected);
}

TEST_F(MenuTest, FreeplayAcceptHandsTheHardChartToThePlayScreen) {
    struct Row {
        int downs;
        const char* folder;
        int week;
    };
    const Row rows[] = {{0, "tutorial", 0}, {1, "zuvirod", 1}, {5, "spookeez", 2}};
    for (const Row& r : rows) {
        // The recorded requests and PlayState's statics survive the previous row; without clearing
        // them the count of one below would fail, or an old song could pass for the new one.
        LoadingState::clearRequests();
        resetStatics();
        start<FreeplayState>();
        for (int i = 0; i < r.downs; ++i) tap(kKeyDown);
        tap(kKeyEnter);
        ASSERT_EQ(LoadingState::requests().size(), 1u) << r.folder;
        const LoadingState::Request& req = LoadingState::requests()[0];
        EXPECT_EQ(req.screen, std::type_index(typeid(PlayState)));
        EXPECT_EQ(req.level, "week" + std::to_string(r.week));
        EXPECT_FALSE(req.stopMusic);
        EXPECT_EQ(Paths::currentLevel, "week" + std::to_string(r.week));
        EXPECT_TRUE(musicPlaying()) << "the preview plays into the switch";
        ASSERT_TRUE(PlayState::SONG.has_value());
        const std::string chart = std::string(r.folder) + "-hard";
        // The expected chart is loaded separately by folder and "-hard" name, so the hand-over is
        // compared by content.
        EXPECT_EQ(PlayState::SONG->document, Song::loadFromJson(chart, r.folder).document) << r.folder;
        EXPECT_FALSE(PlayState::isStoryMode);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        EXPECT_EQ(PlayState::storyWeek, r.week);
        // The request is recorded during the key press, but the screen changes only with a later
        // frame.
        frame();
        EXPECT_NE(current<PlayState>(), nullptr) << r.folder;
    }
}

TEST_F(MenuTest, FreeplayRefusesUnsafeNamesAndMissingChartsInPlace) {
    replaceText(kSongList, "../escape:dad:1\nsub/dir:dad:2\nNosuchsong:dad:3\nTutorial:gf:0");
    struct Row {
        int index;
        const char* reasonHas;
        bool refusedName;  // refused by the name rule: no preview either
    };
    const Row rows[] = {
        {0, "../escape", true},
        {1, "sub/dir", true},
        {2, "Could not load the chart", false},
    };
    for (const Row& r : rows) {
        LoadingState::clearRequests();
        resetStatics();
        FreeplayState* fp = start<FreeplayState>();
        for (int i = 0; i < r.index; ++i) tap(kKeyDown);
        // A refused name is reported as soon as the song is selected, before ENTER. For the
        // missing chart the reason is checked only after ENTER.
        if (r.refusedName) {
            EXPECT_FALSE(musicPlaying()) << r.index;
            EXPECT_NE(fp->refusalText->text.find(r.reasonHas), std::string::npos) << fp->refusalText->text;
        }
        tap(kKeyEnter);
        frame();
        // Comparing pointers shows that the same screen object is still running, not a new one
        // opened in its place.
        EXPECT_EQ(current<FreeplayState>(), fp) << "the menu stays";
        EXPECT_TRUE(LoadingState::requests().empty());
        EXPECT_FALSE(PlayState::SONG.has_value());
        EXPECT_NE(fp->refusalText->text.find(r.reasonHas), std::string::npos) << fp->refusalText->text;
    }
    // A good song clears the line, previews and plays.
    FreeplayState* fp = current<FreeplayState>();
    // Continues on the screen left by the last row, where song 2 is selected, so one press reaches
    // the good song at index 3.
    tap(kKeyDown);
    ASSERT_EQ(fp->curSelected, 3);
    EXPECT_EQ(fp->refusalText->text, "");
    EXPECT_TRUE(musicPlaying());
    tap(kKeyEnter);
    EXPECT_EQ(LoadingState::requests().size(), 1u);
}

TEST_F(MenuTest, FreeplayWithAnEmptyListSelectsNothing) {
    // A line of spaces counts as empty too, so the list holds no songs and each key below meets a
    // selection with nothing to index.
    replaceText(kSongList, "\n  \n");
    FreeplayState* fp = start<FreeplayState>();
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(fp->songs.empty());
    for (std::int32_t k : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEnter}) tap(k);
    frame();
    EXPECT_EQ(current<FreeplayState>(), fp);
    EXPECT_TRUE(LoadingState::requests().empty());
    EXPECT_EQ(fp->scoreText->text, "PERSONAL BEST:0");
    tap(kKeyEscape);
    frame();
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

TEST_F(MenuTest, ScrollingOverUnplayedSongsWritesTheSaveOnceOnLeaving) {
    // Reads the file anew on each call, so the checks see what was really written rather than the
    // scores in memory.
    auto slotText = [this] {
        std::ifstream in(slotFile());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    FreeplayState* fp = start<FreeplayState>();
    ASSERT_NE(fp, nullptr);
    const int before = Highscore::flushCount();
    for (int i = 0; i < 6; ++i) tap(kKeyDown);
    EXPECT_EQ(Highscore::flushCount(), before) << "no write per scroll";
    // Scrolling past an unplayed song adds its entry in memory only; the file gets it in the
    // single write made on leaving.
    EXPECT_EQ(Highscore::songScores.count("Fresh-hard"), 1u);
    EXPECT_EQ(slotText().find("Fresh-hard"), std::string::npos);
    tap(kKeyEscape);
    frame();  // the switch destroys the list screen
    ASSERT_NE(current<MainMenuState>(), nullptr);
    EXPECT_EQ(Highscore::flushCount(), before + 1);
    EXPECT_NE(slotText().find("Fresh-hard"), std::string::npos);
}

// From the title (offline: the version check fails) to the first song of
// the list, by keyboard only.
TEST_F(MenuTest, KeyboardRunFromTheTitleToAFreePlaySong) {
    // Makes the title play its intro as on a first launch, whatever earlier tests left in this
    // static.
    TitleState::initialized = false;
    HttpClient::setCurrent(std::make_shared<FakeHttpClient>());
    start<TitleState>();
    run(1.2);
    tap(kKeyEnter);  // skips the intro
    frames(3);
    tap(kKeyEnter);  // confirms: the version check after 2 s, then the fade out
    // The five seconds cover the 2 s before the version check and the fade that follows it.
    ASSERT_NE(runUntil<MainMenuState>(5), nullptr);
    ASSERT_TRUE(runUntilUncovered(2));
    tap(kKeyDown);
    tap(kKeyEnter);
    ASSERT_NE(runUntil<FreeplayState>(3), nullptr);
    ASSERT_TRUE(runUntilUncovered(2)) << "the screen takes keys once its in-wipe has ended";
    tap(kKeyEnter);

    ASSERT_EQ(LoadingState::requests().size(), 1u);
    EXPECT_EQ(LoadingState::requests()[0].screen, std::type_index(typeid(PlayState)));
    EXPECT_EQ(LoadingState::requests()[0].level, "week0");
    EXPECT_FALSE(LoadingState::requests()[0].stopMusic);
    ASSERT_TRUE(PlayState::SONG.has_value());
    EXPECT_EQ(PlayState::SONG->document, Song::loadFromJson("tutorial-hard", "tutorial").document);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_TRUE(musicPlaying()) << "the preview plays into the switch";

    // The client and the title's flag are global, so they are put back here to keep later tests
    // from inheriting the fake client or an already initialized title.
    DiscordClient::shutdown();
    HttpClient::setCurrent(nullptr);
    TitleState::initialized = false;
}

}  // namespace
