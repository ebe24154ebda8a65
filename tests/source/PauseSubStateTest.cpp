// The pause menu opened on a minimal test screen holding a Boyfriend (no
// play screen), driven frame by frame with injected key presses: the
// highlighted row, the offset steps and the offset file in a temporary song
// folder, and the three ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MusicBeatState.h"
#include "source/OptionsMenu.h"
#include "source/PauseSubState.h"
#include "source/PlayState.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::kKeyDown;
using testing::kKeyEnter;
using testing::kKeyLeft;
using testing::kKeyRight;
using testing::kKeyUp;
using Keys = std::vector<std::int32_t>;

// The trace hook is a plain function, not a fixture member, so its lines go to this one list. The
// list lives for the whole run and has to be cleared by whoever wants to count from a fixed point.
std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

// Stores the text form of the value and ignores the context pointer and the source position, so
// tests can compare messages without knowing where they were written.
void captureTrace(void*, const flx::Dynamic& value, const flx::TracePosition&) {
    traces().push_back(flx::traceText(value));
}

// Stands in for the play screen: the player character, and the pause menu
// opened over it with the screen's own updating stopped.
class PauseTestState : public MusicBeatState {
public:
    // The character has to exist before pause() is called, because pause() reads its position.
    void create() override {
        boyfriend = flx::make<Boyfriend>(770, 450, "bf");
        add(boyfriend);
        MusicBeatState::create();
    }
    // Returns a plain pointer while the local reference ends here, so the pointer is good only as
    // long as the screen holds the menu. The menu counts as open only after the next frame, which
    // open() runs.
    PauseSubState* pause() {
        persistentUpdate = false;
        auto sub = flx::make<PauseSubState>(boyfriend->x, boyfriend->y);
        openSubState(sub);
        return sub.get();
    }
    flx::Ref<Boyfriend> boyfriend;
};

class PauseSubStateTest : public testing::MenuTest {
protected:
    // The base set-up comes first, then the data root is placed under its temporary folder. The
    // offset, its song, the test flag and the data root are statics shared with the play screen,
    // so they are set here for each test and put back in TearDown.
    void SetUp() override {
        testing::MenuTest::SetUp();
        dataRoot = xdg / "data";
        fs::create_directories(dataRoot);
        PauseSubState::dataRoot = dataRoot;
        PlayState::songOffset = 0;
        PlayState::songOffsetSong.clear();
        PlayState::offsetTesting = false;
        // The old trace function is kept before it is replaced, so that TearDown can put it back.
        oldTrace = flx::getTraceFunction();
        flx::setTraceFunction({captureTrace, nullptr});
        traces().clear();
    }
    // The trace function goes back first, so nothing written during the base tear-down lands in
    // the captured lines. The data root returns to its normal value, which keeps later tests away
    // from this test's temporary folder.
    void TearDown() override {
        flx::setTraceFunction(oldTrace);
        PauseSubState::dataRoot = SongDataFolder::kDataRoot;
        PlayState::songOffset = 0;
        PlayState::songOffsetSong.clear();
        PlayState::offsetTesting = false;
        testing::MenuTest::TearDown();
    }

    // Opens the menu over the test screen for a song, and runs the frame
    // that opens it (it resets the inputs).
    PauseSubState* open(const std::string& song = "Bopeebo") {
        // The song and the level are set before the screen starts, because the menu works from
        // them: the song name chooses the offset folder, and the level appears in the restart
        // request.
        PlayState::SONG = Song(song, {}, 100);
        Paths::currentLevel = "week1";
        state = start<PauseTestState>();
        EXPECT_NE(state, nullptr);
        PauseSubState* s = state->pause();
        frame();
        return s;
    }
    // A song folder holding the given files.
    fs::path songFolder(const std::string& name, const std::vector<std::string>& files) {
        fs::path folder = dataRoot / name;
        fs::create_directories(folder);
        // Opening the stream creates the file and nothing is written, so each file is empty. The
        // stream closes at the end of the statement.
        for (const std::string& f : files) std::ofstream(folder / f).flush();
        return folder;
    }
    // Lists folders as well as files, by path relative to the given folder. The error code makes a
    // missing folder give an empty list instead of an exception, and sorting is needed because
    // directory order is not defined.
    static std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            out.push_back(fs::relative(e.path(), folder).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> rowTexts(const PauseSubState* s) {
        std::vector<std::string> out;
        for (int i = 0; i < s->grpMenuShit->length; ++i) out.push_back(s->grpMenuShit->member(i)->text);
        return out;
    }
    // The text of the one fully opaque row; every other row is at 0.6.
    static std::string highlighted(const PauseSubState* s) {
        // Counts the opaque rows as well as remembering the text, so two highlighted rows, or
        // none, fail here even if the remembered text happens to match.
        std::string lit;
        int opaque = 0;
        for (int i = 0; i < s->grpMenuShit->length; ++i) {
            const Alphabet* row = s->grpMenuShit->member(i);
            if (row->alpha == 1) {
                lit = row->text;
                ++opaque;
            } else {
                EXPECT_DOUBLE_EQ(row->alpha, 0.6) << row->text;
            }
        }
        EXPECT_EQ(opaque, 1);
        return lit;
    }
    void press(const std::vector<Keys>& taps) {
        for (const Keys& keys : taps) tap(keys);
    }

    fs::path dataRoot;
    PauseTestState* state = nullptr;
    flx::TraceFunction oldTrace;
};

TEST_F(PauseSubStateTest, KeySequencesMoveTheHighlightWithWrapAround) {
    struct Row {
        const char* label;
        std::vector<Keys> taps;
        int selected;
        const char* lit;
    };
    // Up is looked at before down, and both before left and right: a tap with up and left moves
    // the highlight and leaves the offset alone. From row 0, up gives row 2 of three, and three
    // downs go 1, 2, 0.
    const Row rows[] = {
        {"opened", {}, 0, "Resume"},
        {"up on the first row wraps to the last", {{kKeyUp}}, 2, "Exit to menu"},
        {"down on the last row wraps to the first", {{kKeyDown}, {kKeyDown}, {kKeyDown}}, 0, "Resume"},
        {"down twice, up once", {{kKeyDown}, {kKeyDown}, {kKeyUp}}, 1, "Restart Song"},
        {"up and down together: up only", {{kKeyUp, kKeyDown}}, 2, "Exit to menu"},
        {"up and left together: no offset step", {{kKeyUp, kKeyLeft}}, 2, "Exit to menu"},
        {"down and right together: no offset step", {{kKeyDown, kKeyRight}}, 1, "Restart Song"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The file for offset 0 is in place before the menu opens, so the later check that it is
        // still the only file shows that moving the highlight never touches the disk.
        songFolder("bopeebo", {"0.offset"});
        PlayState::songOffset = 0;
        PauseSubState* s = open();
        press(r.taps);
        EXPECT_EQ(s->curSelected, r.selected);
        EXPECT_EQ(highlighted(s), r.lit);
        // A row's target is its distance from the highlight. With row 2 selected the three targets
        // are -2, -1 and 0, which puts the chosen row at 0.
        for (int i = 0; i < s->grpMenuShit->length; ++i)
            EXPECT_EQ(s->grpMenuShit->member(i)->targetY, i - r.selected);
        // Three signs that no offset step took place: the flag is unset, "Resume" is still listed,
        // and both the offset and its file are unchanged.
        EXPECT_FALSE(s->offsetChanged);
        EXPECT_EQ(rowTexts(s), (std::vector<std::string>{"Resume", "Restart Song", "Exit to menu"}));
        EXPECT_EQ(PlayState::songOffset, 0);
        EXPECT_EQ(filesIn(dataRoot / "bopeebo"), std::vector<std::string>{"0.offset"});
        EXPECT_EQ(state->subState.get(), s) << "still open";
    }
}

TEST_F(PauseSubStateTest, OffsetStepsMoveTheFileAndDropResumeOnce) {
    struct Row {
        const char* label;
        double startOffset;
        std::vector<Keys> taps;
        double offset;
        const char* file;
        int selected;
        const char* lit;
    };
    // The first step drops "Resume" and leaves two rows, while the index stays if it still fits.
    // Index 2 no longer does and becomes 0, "Restart Song". Index 1 stays 1 but now means "Exit to
    // menu". In the last row the index goes from 0 to 1 and back to 0, because only two rows are
    // left.
    const Row rows[] = {
        {"0, left", 0, {{kKeyLeft}}, -1, "-1.offset", 0, "Restart Song"},
        {"exit highlighted, right: index 2 wraps", 0, {{kKeyUp}, {kKeyRight}}, 1, "1.offset", 0, "Restart Song"},
        {"index 1 stays 1", 0, {{kKeyDown}, {kKeyRight}}, 1, "1.offset", 1, "Exit to menu"},
        {"three lefts from 2", 2, {{kKeyLeft}, {kKeyLeft}, {kKeyLeft}}, -1, "-1.offset", 0, "Restart Song"},
        {"left then right is back at 0", 0, {{kKeyLeft}, {kKeyRight}}, 0, "0.offset", 0, "Restart Song"},
        {"fractional value keeps its decimals", 12.5, {{kKeyRight}}, 13.5, "13.5.offset", 0, "Restart Song"},
        {"after the rebuild the rows wrap over two", 0, {{kKeyLeft}, {kKeyDown}, {kKeyDown}}, -1, "-1.offset", 0,
         "Restart Song"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const fs::path folder = songFolder("bopeebo", {});
        // The row before left its own offset file here, such as "-1.offset". It has to go, or the
        // exact file list checked below would hold two names.
        fs::remove_all(folder);
        // The starting file is named by the same function the game uses, so the first step finds a
        // file it can rename.
        songFolder("bopeebo", {*SongDataFolder::offsetFileName(r.startOffset)});
        PlayState::songOffset = r.startOffset;
        PauseSubState* s = open();
        // The first step rebuilds the rows; later ones keep them.
        std::vector<const Alphabet*> firstRows;
        for (std::size_t i = 0; i < r.taps.size(); ++i) {
            tap(r.taps[i]);
            // Remembers the row objects right after the first step. The empty check keeps later
            // steps from replacing them, since the comparison below needs the first set.
            if (s->offsetChanged && firstRows.empty())
                for (int k = 0; k < s->grpMenuShit->length; ++k) firstRows.push_back(s->grpMenuShit->member(k));
        }
        EXPECT_EQ(PlayState::songOffset, r.offset);
        EXPECT_EQ(PlayState::songOffsetSong, "bopeebo");
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{r.file});
        // The offset is kept in the file's name alone, so the file stays empty.
        EXPECT_EQ(fs::file_size(folder / r.file), 0u);
        EXPECT_EQ(s->perSongOffset->text, PauseSubState::offsetLine(r.offset));
        EXPECT_TRUE(s->offsetChanged);
        EXPECT_EQ(rowTexts(s), (std::vector<std::string>{"Restart Song", "Exit to menu"}));
        EXPECT_EQ(s->curSelected, r.selected);
        EXPECT_EQ(highlighted(s), r.lit);
        // Guards the two index reads that follow. Comparing addresses, and not texts, is what
        // reveals a second rebuild, because rebuilt rows would carry the same words.
        ASSERT_EQ(firstRows.size(), 2u);
        EXPECT_EQ(s->grpMenuShit->member(0), firstRows[0]) << "rows rebuilt a second time";
        EXPECT_EQ(s->grpMenuShit->member(1), firstRows[1]);
    }
    // The checks above build their expected text with offsetLine itself, so this one pins the
    // actual wording.
    EXPECT_EQ(PauseSubState::offsetLine(-1),
              "Additive Offset (Left, Right): -1 - Description - Adds value to global offset, per song.");
}

// When the file is gone (or was never there) the step still happens and the
// file is made under the new name, only inside the song's own folder; a
// chart name that is not one safe folder name touches no file at all.
TEST_F(PauseSubStateTest, FailedMoveCreatesTheNewNameAndARefusedNameTouchesNothing) {
    struct Row {
        const char* label;
        const char* song;
        std::vector<std::string> before;  // under the data root
        bool removeFileAfterOpen;
        std::vector<Keys> taps;
        std::vector<std::string> after;
        bool moveFailed;
    };
    // In the second row the first step finds no file and creates "-1.offset", and the second step
    // renames that to "-2.offset", so only one failure is traced. When the song folder does not
    // exist, the failed move does not create it.
    const Row rows[] = {
        {"file deleted while paused", "Bopeebo", {"bopeebo", "bopeebo/0.offset"}, true, {{kKeyLeft}},
         {"bopeebo", "bopeebo/-1.offset"}, true},
        {"deleted, then a second step renames the new file", "Bopeebo", {"bopeebo", "bopeebo/0.offset"}, true,
         {{kKeyLeft}, {kKeyLeft}}, {"bopeebo", "bopeebo/-2.offset"}, true},
        {"other files in the folder are left alone", "Bopeebo", {"bopeebo", "bopeebo/bopeebo.json"}, false,
         {{kKeyRight}}, {"bopeebo", "bopeebo/1.offset", "bopeebo/bopeebo.json"}, true},
        {"no song folder: nothing is made", "Fresh", {}, false, {{kKeyRight}}, {}, true},
        {"parent escape refused", "../escape", {"bopeebo", "bopeebo/0.offset"}, false, {{kKeyLeft}},
         {"bopeebo", "bopeebo/0.offset"}, false},
        {"nested path refused", "bopeebo/sub", {"bopeebo", "bopeebo/0.offset"}, false, {{kKeyLeft}},
         {"bopeebo", "bopeebo/0.offset"}, false},
        {"absolute path refused", "/tmp", {}, false, {{kKeyLeft}}, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Clears the whole root and not just one song folder, since the rows use different song
        // names and the check lists everything below the root.
        fs::remove_all(dataRoot);
        fs::create_directories(dataRoot);
        for (const std::string& p : r.before) {
            // An entry without a slash is a folder, the others are files. A folder has to come
            // before its files in the list, because opening a stream does not create folders.
            if (p.find('/') == std::string::npos)
                fs::create_directories(dataRoot / p);
            else
                std::ofstream(dataRoot / p).flush();
        }
        PlayState::songOffset = 0;
        PauseSubState* s = open(r.song);
        // The file is removed only after the menu has opened, so the loss happens while the game
        // is paused.
        if (r.removeFileAfterOpen) fs::remove(dataRoot / "bopeebo" / "0.offset");
        // Drops whatever was traced while the menu opened, so the count below covers only the key
        // presses.
        traces().clear();
        press(r.taps);
        EXPECT_EQ(filesIn(dataRoot), r.after);
        // A refused name is turned away before a rename is tried, so it leaves no failure message.
        // That tells it apart from a move that was tried and failed.
        EXPECT_EQ(std::count(traces().begin(), traces().end(), "Could not rename"), r.moveFailed ? 1 : 0);
        EXPECT_TRUE(s->offsetChanged) << "the menu goes on";
        EXPECT_EQ(s->perSongOffset->text, PauseSubState::offsetLine(PlayState::songOffset));
        // "../escape" taken from the data root would land beside it, where the listing of the root
        // cannot see it. The absolute name is checked in the same way on the next line.
        EXPECT_FALSE(fs::exists(xdg / "escape"));
        EXPECT_FALSE(fs::exists("/tmp/-1.offset"));
    }
}

TEST_F(PauseSubStateTest, AcceptResumesRestartsOrLeaves) {
    // The places a row can end: menu still open, menu closed over the same screen, a new screen of
    // the same type, the main menu, or the options.
    enum class End { Open, Closed, Restart, MainMenu, Options };
    struct Row {
        const char* label;
        std::vector<Keys> taps;
        bool replay;
        bool offsetTest;
        End end;
        bool loadRepAfter;
        bool offsetTestAfter;
    };
    // When right and accept arrive in one tap, the offset step runs first. It drops "Resume",
    // index 0 becomes "Restart Song", and accept then takes that row. Leaving during an offset
    // test goes to the options instead of the main menu and ends the test as well as the replay,
    // while a restart keeps both.
    const Row rows[] = {
        {"resume", {{kKeyEnter}}, false, false, End::Closed, false, false},
        {"resume during a replay keeps it", {{kKeyEnter}}, true, false, End::Closed, true, false},
        {"restart keeps the replay", {{kKeyDown}, {kKeyEnter}}, true, false, End::Restart, true, false},
        {"right and accept together: the rebuilt rows choose restart", {{kKeyRight, kKeyEnter}}, false, false,
         End::Restart, false, false},
        {"exit goes to the main menu and ends the replay", {{kKeyUp}, {kKeyEnter}}, true, false, End::MainMenu,
         false, false},
        {"exit from an offset test goes to the options", {{kKeyUp}, {kKeyEnter}}, true, true, End::Options, false,
         false},
        {"restart during an offset test stays in it", {{kKeyDown}, {kKeyEnter}}, false, true, End::Restart, false,
         true},
        {"no accept, nothing happens", {{kKeyDown}}, true, true, End::Open, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The list of requests is static. A request left from an earlier row would break the count
        // of one after a restart and the empty check of the other rows.
        LoadingState::clearRequests();
        songFolder("bopeebo", {"0.offset"});
        PlayState::loadRep = r.replay;
        PlayState::offsetTesting = r.offsetTest;
        PlayState::storyWeek = 1;
        PlayState::storyDifficulty = 2;
        PauseSubState* s = open();
        EXPECT_NE(s->pauseMusic, nullptr);
        press(r.taps);
        // Closing the menu and changing the screen take effect on later frames, so a few are run
        // before the result is read.
        frames(3);
        switch (r.end) {
            case End::Open:
                EXPECT_EQ(state->subState.get(), s);
                EXPECT_EQ(current<PauseTestState>(), state);
                break;
            case End::Closed:
                EXPECT_EQ(state->subState, nullptr);
                EXPECT_EQ(current<PauseTestState>(), state);
                // Closing the menu does not turn the screen's own updating back on. The flag stays
                // as pause() set it.
                EXPECT_TRUE(state->persistentUpdate == false);
                break;
            // The braces give the variables declared here their own scope. Without them, the jump
            // to the later cases would skip their initialisation, which does not compile.
            case End::Restart: {
                // Stops the test unless there is exactly one request, since front() on an empty
                // list is undefined.
                ASSERT_EQ(LoadingState::requests().size(), 1u);
                const LoadingState::Request& req = LoadingState::requests().front();
                // The restart asks for the type of the screen that was paused, here the test
                // screen, and not for a fixed play screen.
                EXPECT_EQ(req.screen, std::type_index(typeid(PauseTestState)));
                EXPECT_FALSE(req.stopMusic);
                EXPECT_EQ(req.level, "week1");
                PauseTestState* fresh = current<PauseTestState>();
                ASSERT_NE(fresh, nullptr);
                EXPECT_NE(fresh, state) << "a new instance";
                EXPECT_EQ(fresh->subState, nullptr);
                break;
            }
            case End::MainMenu:
                EXPECT_NE(current<MainMenuState>(), nullptr);
                break;
            case End::Options:
                EXPECT_NE(current<OptionsMenu>(), nullptr);
                break;
        }
        if (r.end != End::Restart) {
            EXPECT_TRUE(LoadingState::requests().empty());
        }
        // Only leaving through "Exit to menu" ends the replay.
        EXPECT_EQ(PlayState::loadRep, r.loadRepAfter);
        EXPECT_EQ(PlayState::offsetTesting, r.offsetTestAfter);
        // None of the ways out changes the chosen week, the difficulty or the song, so a restart
        // finds the same song still set.
        EXPECT_EQ(PlayState::storyWeek, 1);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
    }
}

// The tune fades in slowly from silence, never past half volume, and goes
// with the menu.
TEST_F(PauseSubStateTest, TuneFadesInToHalfAndLeavesWithTheMenu) {
    PauseSubState* s = open();
    // Holding a reference keeps the sound alive after the menu is gone, so its state can still be
    // read at the end.
    flx::Ref<flx::FlxSound> tune = s->pauseMusic;
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->get_playing());
    EXPECT_TRUE(tune->looped);
    // Playback starts somewhere in the first half of the tune. The extra 1 leaves room for the
    // frame that has already run.
    EXPECT_LE(tune->get_time(), tune->get_length() / 2 + 1);
    bool listed = false;
    // Membership in the engine's sound list is checked here so that its absence at the end means
    // something.
    for (int i = 0; i < flx::FlxG::sound->list->length; ++i) listed |= flx::FlxG::sound->list->member(i) == tune.get();
    EXPECT_TRUE(listed);
    // One frame has passed, so the volume is just above zero. Over the next second it grows by
    // about 0.01, at which pace half volume would take around 50 seconds. The test therefore sets
    // the volume directly.
    const double v0 = tune->get_volume();
    EXPECT_GT(v0, 0);
    EXPECT_LT(v0, 0.001);
    run(1.0);
    EXPECT_NEAR(tune->get_volume() - v0, 0.01, 0.001);
    tune->set_volume(0.5);
    frames(5);
    EXPECT_EQ(tune->get_volume(), 0.5);
    // A volume already above half is left alone. The fade stops adding at 0.5 but does not pull a
    // louder tune back down.
    tune->set_volume(0.7);
    frame();
    EXPECT_EQ(tune->get_volume(), 0.7);

    tap(kKeyEnter);  // resume
    frame();
    EXPECT_EQ(state->subState, nullptr);
    // Closing the menu has to stop the tune and also take it off the sound list. The reference
    // held by this test is then the one through which it is still reached.
    EXPECT_FALSE(tune->get_playing());
    for (int i = 0; i < flx::FlxG::sound->list->length; ++i)
        EXPECT_NE(flx::FlxG::sound->list->member(i), tune.get());
}

}  // namespace
}  // namespace game
