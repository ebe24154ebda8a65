/*
 * Checks the replay picker from its file list to the start of play. The tests write files into the
 * replays folder, open the picker, steer it by key and read its rows, details and notice.
 * Accepting a replay passes it on through PlayState's static fields, so the tests look at those as
 * well as at the screen that follows. The files have to be written before the picker opens,
 * because it lists the folder on the way in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "source/LoadingState.h"
#include "source/Song.h"
#include "source/LoadReplayState.h"
#include "source/OptionsMenu.h"
#include "source/PlayState.h"
#include "source/Replay.h"
#include "tests/source/MenuTestSupport.h"

namespace {

using game::LoadReplayState;
using game::PlayState;
using game::Replay;
using game::testing::kKeyDown;
using game::testing::kKeyEnter;
using game::testing::kKeyEscape;
using game::testing::kKeyUp;

namespace fs = std::filesystem;

// Builds a replay with one key press. `diff` and `version` are inserted as raw JSON, so a version
// brings its own quotes while "2" becomes a number; an empty string leaves the field out. The song
// is quoted here without escaping, so it must not contain quotes or backslashes.
std::string replayText(const std::string& song, const std::string& diff, const std::string& version = "\"1.0\"") {
    std::string text = "{\"timestamp\":\"2026-12-16 16:15:00\",\"keyPresses\":[{\"key\":\"left\",\"time\":100}],"
                       "\"keyReleases\":[]";
    if (!version.empty()) text += ",\"replayGameVer\":" + version;
    if (!diff.empty()) text += ",\"songDiff\":" + diff;
    return text + ",\"songName\":\"" + song + "\"}";
}

// The picker over the test's own replays folder, reached as the options
// screen's entry reaches it.
class LoadReplayStateTest : public game::testing::MenuTest {
protected:
    void put(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the picker can read it.
        std::ofstream(fs::path(Replay::folder) / name, std::ios::binary) << text;
    }
    LoadReplayState* open() {
        LoadReplayState* picker = start<LoadReplayState>();
        // An ASSERT cannot be used in a function that returns a value, so the tests check the
        // pointer for null themselves.
        EXPECT_NE(picker, nullptr);
        return picker;
    }
    static std::vector<std::string> rowTexts(const LoadReplayState& p) {
        std::vector<std::string> out;
        for (int i = 0; i < p.grpControls->length; ++i) out.push_back(p.grpControls->member(i)->text);
        return out;
    }
};

TEST(LoadReplayStateWords, LabelsAreTheNameUpToTimeAndTheDifficultyWord) {
    struct Row {
        const char* file;
        int diff;
        const char* label;
    };
    // The name is cut where "time" begins, which drops the number, a "-1" after it and the
    // extension; a name without "time" stays whole. 2 gives HARD, 1 gives NORMAL and the other
    // values give EASY. So "replay-Fresh-time1.torvReplay" with 1 becomes "replay-Fresh-" plus "
    // NORMAL".
    const Row rows[] = {
        {"replay-Bopeebo-time1765900000123.torvReplay", 2, "replay-Bopeebo- HARD"},
        {"replay-Bopeebo-time1765900000123-1.torvReplay", 2, "replay-Bopeebo- HARD"},
        {"replay-Fresh-time1.torvReplay", 1, "replay-Fresh- NORMAL"},
        {"replay-Fresh-time1.torvReplay", 0, "replay-Fresh- EASY"},
        {"replay-Fresh-time1.torvReplay", 3, "replay-Fresh- EASY"},
        {"replay-Fresh-time1.torvReplay", Replay::kNoDifficulty, "replay-Fresh- EASY"},
        {"notes.txt", 1, "notes.txt NORMAL"},
    };
    for (const Row& r : rows) EXPECT_EQ(LoadReplayState::label(r.file, r.diff), r.label) << r.file << " " << r.diff;
}

TEST_F(LoadReplayStateTest, ListsEveryEntrySortedWithDetailsAndWrapsBothWays) {
    // Written out of order on purpose, so that the sorting has work to do. Version "0.9" and a
    // missing version must both show as OUTDATED; the folder and the unreadable file must still
    // get a row.
    put("replay-b-time2.torvReplay", replayText("b", "0"));
    put("replay-a-time3.torvReplay", replayText("a", "1", "\"0.9\""));
    put("replay-B-time1.torvReplay", replayText("bopeebo", "2", ""));
    put("replay-Bad-time4.torvReplay", "not a replay");
    fs::create_directories(fs::path(Replay::folder) / "folder");
    LoadReplayState* p = open();
    ASSERT_NE(p, nullptr);
    // Upper-case before lower-case, a before b.
    EXPECT_EQ(p->actualNames, (std::vector<std::string>{"folder", "replay-B-time1.torvReplay", "replay-Bad-time4.torvReplay",
                                                        "replay-a-time3.torvReplay", "replay-b-time2.torvReplay"}));
    // The folder and the bad file show NORMAL because their difficulty keeps its default, while
    // b's NORMAL would be wrong: its file says 0, which is EASY.
    EXPECT_EQ(rowTexts(*p), (std::vector<std::string>{"folder NORMAL", "replay-B- HARD", "replay-Bad- NORMAL",
                                                      "replay-a- NORMAL", "replay-b- EASY"}));
    EXPECT_EQ(p->curSelected, 0);
    // An entry that is not a replay keeps the defaults (created now) and
    // cannot be played.
    const std::string& d = p->poggerDetails->text;
    // Compared in two parts, since the date between them is the moment the default was created and
    // cannot be known here.
    EXPECT_EQ(d.rfind("Replay Details - \nDate Created: ", 0), 0u) << d;
    EXPECT_TRUE(d.ends_with("\nSong: Tutorial\nReplay Version: Latest\nCannot be played")) << d;

    struct Step {
        std::int32_t key;
        int selected;
        std::string details;
    };
    // Empty details mean that the text is not compared, as for the entries whose date is the
    // current time. The steps go down past the last row, from 4 to 0, and then up past the first,
    // from 0 to 4.
    const std::vector<Step> steps = {
        {kKeyDown, 1, "Replay Details - \nDate Created: 2026-12-16 16:15:00\nSong: bopeebo\nReplay Version: OUTDATED"},
        {kKeyDown, 2, ""},
        {kKeyDown, 3, "Replay Details - \nDate Created: 2026-12-16 16:15:00\nSong: a\nReplay Version: OUTDATED"},
        {kKeyDown, 4, "Replay Details - \nDate Created: 2026-12-16 16:15:00\nSong: b\nReplay Version: Latest"},
        {kKeyDown, 0, ""},
        {kKeyUp, 4, ""},
        {kKeyUp, 3, ""},
    };
    for (const Step& s : steps) {
        tap(s.key);
        frame();
        EXPECT_EQ(p->curSelected, s.selected);
        if (!s.details.empty()) {
            EXPECT_EQ(p->poggerDetails->text, s.details);
        }
        for (int i = 0; i < p->grpControls->length; ++i)
            EXPECT_DOUBLE_EQ(p->grpControls->member(i)->alpha, i == s.selected ? 1 : 0.6) << i;
    }
}

TEST_F(LoadReplayStateTest, AnEmptyFolderShowsNoReplaysAndAcceptDoesNothing) {
    LoadReplayState* p = open();
    ASSERT_NE(p, nullptr);
    // This row is a placeholder with no entry in actualNames, so accept has no file name to go
    // with it and must not look one up.
    EXPECT_EQ(rowTexts(*p), std::vector<std::string>{"No Replays..."});
    EXPECT_TRUE(p->actualNames.empty());
    EXPECT_NE(p->poggerDetails->text.find("Song: Tutorial"), std::string::npos);
    tap(kKeyEnter);
    frames(5);
    EXPECT_EQ(current<LoadReplayState>(), p);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_FALSE(PlayState::SONG);
    tap(kKeyEscape);
    EXPECT_NE(runUntil<game::OptionsMenu>(2), nullptr) << "BACK goes to a new options screen";
}

TEST_F(LoadReplayStateTest, AcceptPlaysAPlayableReplayAndRefusesTheRest) {
    // The prefixes a to f fix the sorted order, so rows 0 to 2 are the refused ones: broken JSON,
    // a song name that climbs out of its folder, and difficulty 3.
    put("a-bad-json.torvReplay", "{");
    put("b-escape.torvReplay", replayText("../../etc", "2"));
    put("c-diff3.torvReplay", replayText("bopeebo", "3"));
    put("d-nochart.torvReplay", replayText("nosuchsong", "1"));
    put("e-tutorial.torvReplay", replayText("tutorial", "1"));
    put("f-bopeebo.torvReplay", replayText("bopeebo", "2"));
    LoadReplayState* p = open();
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(p->actualNames[static_cast<std::size_t>(i)]);
        EXPECT_NE(p->poggerDetails->text.find("\nCannot be played"), std::string::npos);
        tap(kKeyEnter);
        frames(3);
        EXPECT_EQ(current<LoadReplayState>(), p);
        EXPECT_FALSE(PlayState::loadRep);
        EXPECT_FALSE(PlayState::SONG);
        // These three already show "Cannot be played" in their details, so accept does nothing and
        // brings up no notice. The notice is for a failure found on accepting, as with the missing
        // chart below.
        EXPECT_FALSE(p->noticeText->visible);
        tap(kKeyDown);
    }
    // A playable replay whose chart is gone: the picker stays and says why.
    ASSERT_EQ(p->curSelected, 3);
    EXPECT_EQ(p->poggerDetails->text.find("Cannot be played"), std::string::npos);
    tap(kKeyEnter);
    frames(3);
    EXPECT_EQ(current<LoadReplayState>(), p);
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_TRUE(p->noticeText->visible);
    EXPECT_NE(p->noticeText->text.find("nosuchsong"), std::string::npos) << p->noticeText->text;

    // A song outside the week table plays as week 0.
    tap(kKeyDown);
    tap(kKeyEnter);
    ASSERT_TRUE(PlayState::loadRep);
    ASSERT_TRUE(PlayState::rep);
    EXPECT_EQ(PlayState::rep->path, "e-tutorial.torvReplay");
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_NE(runUntil<PlayState>(5), nullptr);
}

TEST_F(LoadReplayStateTest, AcceptSetsTheSongDifficultyAndWeekOfTheReplay) {
    // Set to true beforehand so that the check below proves that accepting a replay clears it.
    PlayState::isStoryMode = true;
    put("replay-Bopeebo-time1.torvReplay", replayText("bopeebo", "2"));
    LoadReplayState* p = open();
    ASSERT_NE(p, nullptr);
    tap(kKeyEnter);
    ASSERT_TRUE(PlayState::loadRep);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyWeek, 1);
    ASSERT_EQ(PlayState::rep->replay.keyPresses.size(), 1u);
    EXPECT_EQ(PlayState::rep->replay.keyPresses[0], (game::ReplayKeyEvent{"left", 100}));
    PlayState* ps = runUntil<PlayState>(5);
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(ps->replayTxt);
    EXPECT_EQ(ps->replayTxt->text, "REPLAY");
    // The members hold pointers of their own, so the raw addresses are compared. The text has to
    // be in the screen's own list, and not merely exist, to be shown.
    EXPECT_TRUE(std::any_of(ps->members.begin(), ps->members.end(),
                            [&](const auto& m) { return m.get() == ps->replayTxt.get(); }))
        << "the play screen shows it is a replay";
}

TEST_F(LoadReplayStateTest, WeekTableFindsTheLastMatchingSong) {
    LoadReplayState* p = open();
    ASSERT_NE(p, nullptr);
    struct Row {
        const char* song;
        int week;
    };
    // The comparison is case-sensitive, so "Bopeebo" is not found although "bopeebo" is in week 1.
    // A song that is not found gives 0, which the accept test relies on for "tutorial".
    const Row rows[] = {{"bopeebo", 1}, {"south", 2}, {"blammed", 3}, {"satin-panties", 4},
                        {"winter-horrorland", 5}, {"thorns", 6}, {"tutorial", 0}, {"Bopeebo", 0}};
    for (const Row& r : rows) EXPECT_EQ(p->getWeekNumbFromSong(r.song), r.week) << r.song;
    ASSERT_EQ(p->songs.size(), 18u);
    EXPECT_EQ(p->songs[14].songCharacter, "monster-christmas");
    EXPECT_EQ(p->songs[0].songCharacter, "dad");
}

TEST_F(LoadReplayStateTest, APlayBackThatCannotStartReturnsToThePickerAndEndsPlayback) {
    // Starts from an empty state, so a picker found at the end was opened by the failed start and
    // is not one left over from before.
    start<flx::FlxState>();
    PlayState::SONG = game::Song::loadFromJson("bopeebo-hard", "bopeebo");
    // The chart is a real one, loaded under its own name and renamed afterwards, so loading gets
    // past the chart and fails at the audio. The notice names the file in lower case,
    // "nosuchsong/Inst.ogg".
    PlayState::SONG->song = "Nosuchsong";  // no instrumental of that name
    PlayState::rep = std::make_shared<Replay>("replay-Nosuchsong-time1.torvReplay");
    PlayState::loadRep = true;
    game::LoadingState::loadAndSwitchState(flx::make<PlayState>(), false);
    LoadReplayState* picker = runUntil<LoadReplayState>(5);
    ASSERT_NE(picker, nullptr) << "back where the replay was picked";
    // Both fields must be cleared on this way out: they are static, so a loadRep left true would
    // turn the next song started from a menu into a playback.
    EXPECT_FALSE(PlayState::loadRep) << "the next song from a menu records again";
    EXPECT_FALSE(PlayState::rep);
    EXPECT_TRUE(picker->noticeText->visible);
    EXPECT_NE(picker->noticeText->text.find("nosuchsong/Inst.ogg"), std::string::npos) << picker->noticeText->text;
}

}  // namespace
