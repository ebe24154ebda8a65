/*
 * Checks how a play state turns a chart into its list of unspawned notes and how it lays out the
 * receptors the notes run to. A test writes an empty offset file whose name carries the value,
 * builds a small Song in memory, and passes it to play(), which publishes it through the static
 * PlayState::SONG and runs generateSong. The results are read back from unspawnNotes, the captured
 * traces, the folder's offset files and the static songOffset. Receptor tests skip the song and
 * call generateStaticArrows on a state given just a strum line and two groups, stepping the tweens
 * by hand.
 */
#include "source/PlayState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/debug/Trace.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "source/ChartLoadError.h"
#include "tests/source/NoteTestSupport.h"

namespace {

using game::Conductor;
using game::Note;
using game::PlayState;
using game::Section;
using game::Song;
namespace fs = std::filesystem;

// The trace callback is a plain function with no fixture to write to, so the lines live in a
// static shared by the tests; SetUp and play() empty it.
std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

void captureTrace(void*, const flx::Dynamic& value, const flx::TracePosition&) {
    traces().push_back(flx::traceText(value));
}

// Runs in a temporary working directory holding assets/data, where the
// offset files live; traces are captured and the width is the game's.
class PlayStateNotesTest : public game::testing::NoteSkinTest {
protected:
    // The base runs first because root is used right after it. Each global is saved before it is
    // replaced, so that TearDown can put it back.
    void SetUp() override {
        NoteSkinTest::SetUp();
        // Given a null buffer, getcwd allocates the result itself, hence the copy into oldCwd and
        // the free.
        char* cwd = getcwd(nullptr, 0);
        oldCwd = cwd;
        free(cwd);
        fs::create_directories(root / "work/assets/data");
        fs::current_path(root / "work");
        oldWidth = flx::FlxG::width;
        flx::FlxG::width = 1280;
        oldTrace = flx::getTraceFunction();
        flx::setTraceFunction({captureTrace, nullptr});
        traces().clear();
        oldManager = flx::FlxTween::globalManager;
        tweens = flx::make<flx::FlxTweenManager>();
        flx::FlxTween::globalManager = tweens.get();
    }

    // Tweens are cleared while their manager is still the global one. The working directory moves
    // back out of root before the base tears down.
    void TearDown() override {
        tweens->clear();
        flx::FlxTween::globalManager = oldManager;
        flx::setTraceFunction(oldTrace);
        flx::FlxG::width = oldWidth;
        fs::current_path(oldCwd);
        NoteSkinTest::TearDown();
    }

    // The path is relative, so it resolves inside the temporary directory that SetUp made current.
    // Opening a stream is enough to create a file, so the listed files exist but stay empty.
    fs::path songFolder(const std::string& name, std::initializer_list<const char*> files = {}) {
        fs::path folder = fs::path("assets/data") / name;
        fs::create_directories(folder);
        std::ofstream(folder / (name + ".json")) << "{}";
        for (const char* f : files) std::ofstream(folder / f).flush();
        return folder;
    }

    static Song chart(const std::string& name, std::vector<Section> sections, int bpm = 100) {
        Song song(name, std::move(sections), bpm);
        song.needsVoices = false;
        return song;
    }

    static Section section(bool mustHit, std::vector<game::SectionNote> notes) {
        Section s;
        s.mustHitSection = mustHit;
        s.sectionNotes = std::move(notes);
        return s;
    }

    // SONG and the BPM map must be in place before generateSong runs. Traces are cleared first, so
    // afterwards they hold only what this call wrote. songOffset is static and is not reset here:
    // a value left by one call is still there when the next begins.
    flx::Ref<PlayState> play(const Song& song) {
        PlayState::SONG = song;
        Conductor::mapBPMChanges(song);
        traces().clear();
        flx::Ref<PlayState> state = flx::make<PlayState>();
        state->generateSong(song.song);
        return state;
    }

    static std::vector<double> times(const PlayState& state) {
        std::vector<double> out;
        for (const auto& n : state.unspawnNotes) out.push_back(n->strumTime);
        return out;
    }

    // Directory iteration has no defined order, so the names are sorted to make comparisons
    // stable. Only the last suffix counts as the extension, so 12.5.offset is matched too.
    static std::vector<std::string> offsetFiles(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".offset") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string oldCwd;
    int oldWidth = 0;
    flx::TraceFunction oldTrace;
    flx::FlxTweenManager* oldManager = nullptr;
    // Owns the manager that globalManager points to as a raw pointer, so it has to live until
    // TearDown has restored the old one.
    flx::Ref<flx::FlxTweenManager> tweens;
};

// The expected time is chart time plus saved offset plus song offset, never below zero: 1000 + 20
// - 25 = 995, while -30 + 0 + 0 becomes 0. With two files, "-25" wins over "10" because '-' sorts
// before '1'.
TEST_F(PlayStateNotesTest, OffsetsShiftNoteTimes) {
    struct Row {
        int saveOffset;
        std::vector<const char*> files;
        double chartTime;
        double expected;
        double songOffset;
    };
    const Row rows[] = {
        {0, {"0.offset"}, -30, 0, 0},
        {20, {"-25.offset"}, 1000, 995, -25},
        // Only the first offset file in name order counts.
        {0, {"10.offset", "-25.offset"}, 1000, 975, -25},
        {0, {"12.5.offset"}, 1000, 1012.5, 12.5},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        // A fresh folder per row keeps one row's offset files from being found by the next.
        std::string name = "offsets" + std::to_string(++n);
        fs::path folder = songFolder(name);
        for (const char* f : r.files) std::ofstream(folder / f).flush();
        data().set("offset", r.saveOffset);
        flx::Ref<PlayState> state = play(chart(name, {section(true, {{r.chartTime, 1, 0}})}));
        EXPECT_EQ(times(*state), std::vector<double>{r.expected});
        EXPECT_EQ(PlayState::songOffset, r.songOffset);
        ASSERT_FALSE(traces().empty());
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(traces().back().rfind("Found offset file: ", 0), 0u) << traces().back();
        EXPECT_EQ(offsetFiles(folder).size(), r.files.size());
        EXPECT_TRUE(state->generatedMusic);
    }
}

// The song is named "Bopeebo" but its folder is lower case, so the lookup has to lower the name.
// The chart files beside it must not pass for offset files. The second run finds the file made by
// the first and creates no other.
TEST_F(PlayStateNotesTest, MissingOffsetFileIsCreatedOnceThenRead) {
    fs::path folder = songFolder("bopeebo", {"bopeebo-easy.json", "bopeebo-hard.json"});
    play(chart("Bopeebo", {section(true, {{0, 0, 0}})}));
    EXPECT_EQ(traces(), std::vector<std::string>{"Offset file not found. Creating one @: assets/data/bopeebo/"});
    EXPECT_EQ(offsetFiles(folder), std::vector<std::string>{"0.offset"});
    // The value is in the file's name alone; the content stays empty.
    EXPECT_EQ(fs::file_size(folder / "0.offset"), 0u);

    traces().clear();
    play(chart("Bopeebo", {section(true, {{0, 0, 0}})}));
    EXPECT_EQ(traces(), std::vector<std::string>{"Found offset file: assets/data/bopeebo/0.offset"});
    EXPECT_EQ(PlayState::songOffset, 0);
}

TEST_F(PlayStateNotesTest, OffsetOfAnotherSongIsNotCarriedIntoANewFile) {
    fs::path south = songFolder("south", {"-25.offset"});
    fs::path monster = songFolder("monster");
    play(chart("South", {section(true, {{1000, 0, 0}})}));
    EXPECT_EQ(PlayState::songOffset, -25);

    flx::Ref<PlayState> next = play(chart("Monster", {section(true, {{1000, 0, 0}})}));
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_EQ(times(*next), std::vector<double>{1000});
    EXPECT_EQ(offsetFiles(monster), std::vector<std::string>{"0.offset"});

    // A restart of the same song after the pause menu stepped its offset and
    // the file could not be moved: the stepped value is kept and names the file.
    play(chart("Monster", {section(true, {{1000, 0, 0}})}));
    // Monster was also the song played last, so this replay counts as a restart and keeps -20:
    // 1000 - 20 = 980. Compare the switch from South above, where -25 was dropped to 0.
    fs::remove(monster / "0.offset");
    PlayState::songOffset = -20;
    flx::Ref<PlayState> restart = play(chart("Monster", {section(true, {{1000, 0, 0}})}));
    EXPECT_EQ(PlayState::songOffset, -20);
    EXPECT_EQ(times(*restart), std::vector<double>{980});
    EXPECT_EQ(offsetFiles(monster), std::vector<std::string>{"-20.offset"});
    EXPECT_EQ(offsetFiles(south), std::vector<std::string>{"-25.offset"});
}

TEST_F(PlayStateNotesTest, UnusableOffsetFileNameIsIgnored) {
    songFolder("blammed", {"abc.offset"});
    // Starting from 0 keeps a value left by an earlier test out of the result.
    PlayState::songOffset = 0;
    flx::Ref<PlayState> state = play(chart("Blammed", {section(true, {{1000, 0, 0}})}));
    EXPECT_EQ(PlayState::songOffset, 0);
    EXPECT_EQ(times(*state), std::vector<double>{1000});
}

// At 100 BPM a beat lasts 600 ms and a step 150 ms. A hold of 350 gives floor(350 / 150) = 2
// pieces, at 1000 + 150 and 1000 + 300. A hold shorter than one step, or a negative one, leaves
// just the head note.
TEST_F(PlayStateNotesTest, HoldsBecomePiecesOneStepApart) {
    struct Row {
        double sustain;
        std::vector<double> times;
    };
    const Row rows[] = {
        {350, {1000, 1150, 1300}},
        {300, {1000, 1150, 1300}},
        {149, {1000}},
        {-50, {1000}},
    };
    songFolder("holds", {"0.offset"});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sustain);
        flx::Ref<PlayState> state = play(chart("holds", {section(true, {{1000, 2, r.sustain}})}));
        EXPECT_EQ(times(*state), r.times);
        for (std::size_t i = 0; i < state->unspawnNotes.size(); ++i) {
            const Note& n = *state->unspawnNotes[i];
            EXPECT_EQ(n.isSustainNote, i > 0);
            EXPECT_TRUE(n.mustPress);
            EXPECT_EQ(n.noteData, 2);
            // Each piece is chained to the note made before it.
            if (i > 0) {
                EXPECT_EQ(n.prevNote, state->unspawnNotes[i - 1].get());
            }
            // A scroll factor of zero keeps notes fixed on the screen while the camera scrolls.
            EXPECT_EQ(n.scrollFactor->x, 0);
            EXPECT_EQ(n.scrollFactor->y, 0);
        }
        // The head keeps the charted length as it was, neither rounded to whole steps nor raised
        // to zero.
        EXPECT_EQ(state->unspawnNotes.front()->sustainLength, r.sustain);
    }
}

TEST_F(PlayStateNotesTest, OversizedHoldIsRefusedBeforeAnyNoteIsMade) {
    songFolder("huge", {"0.offset"});
    // The first note is an ordinary one, so an empty list afterwards shows that the whole chart is
    // checked before notes are built. At 150 ms a step, 1e12 ms would mean over six billion
    // pieces.
    PlayState::SONG = chart("huge", {section(true, {{0, 0, 0}, {1000, 0, 1e12}})});
    // Built here instead of through play(), because the state has to stay reachable after the
    // throw.
    flx::Ref<PlayState> state = flx::make<PlayState>();
    EXPECT_THROW(state->generateSong("huge"), game::ChartLoadError);
    EXPECT_TRUE(state->unspawnNotes.empty());
    EXPECT_FALSE(state->generatedMusic);
}

TEST_F(PlayStateNotesTest, OwnersLanesAndOrder) {
    songFolder("owners", {"0.offset"});
    struct Row {
        bool mustHit;
        double data;
        int lane;
        bool mustPress;
        double x;
    };
    // Data 0 to 3 belongs to the side the section names and 4 to 7 to the other side; the lane is
    // the data modulo 4, cut to a whole number, so 6.5 gives lane 2. Lanes are 112 px apart from
    // 50, so lane 3 is at 50 + 336 = 386, and the player's side adds 640, half the 1280 width.
    const Row rows[] = {
        {false, 7, 3, true, 386 + 640},
        {true, 3, 3, true, 386 + 640},
        {false, 3, 3, false, 386},
        {true, 5, 1, false, 162},
        {true, 6.5, 2, false, 274},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        flx::Ref<PlayState> state = play(chart("owners", {section(r.mustHit, {{100, r.data, 0}})}));
        ASSERT_EQ(state->unspawnNotes.size(), 1u);
        const Note& n = *state->unspawnNotes[0];
        EXPECT_EQ(n.noteData, r.lane);
        EXPECT_EQ(n.mustPress, r.mustPress);
        EXPECT_DOUBLE_EQ(n.x, r.x);
    }

    // Sorted by time; equal times keep chart order across sections too.
    flx::Ref<PlayState> state = play(chart(
        "owners", {section(true, {{500, 2, 0}, {500, 0, 0}, {100, 1, 0}}), section(false, {{500, 3, 0}, {0, 0, 0}})}));
    std::vector<int> lanes;
    for (const auto& n : state->unspawnNotes) lanes.push_back(n->noteData);
    // Lane 0 at time 0 comes from the second section. The three notes at 500 follow as 2, 0, 3,
    // which a sort that did not preserve equal elements could reorder.
    EXPECT_EQ(lanes, (std::vector<int>{0, 1, 2, 0, 3}));
    EXPECT_EQ(times(*state), (std::vector<double>{0, 100, 500, 500, 500}));
    // Generating fills only unspawnNotes; the live group is still empty.
    EXPECT_EQ(state->notes->length, 0);
    EXPECT_EQ(state->curSong, "owners");
    EXPECT_EQ(Conductor::bpm, 100);
}

class ReceptorTest : public PlayStateNotesTest {
protected:
    // The strum line and both groups must exist before the arrows are generated. Side 0 goes
    // first, so members 0 to 3 are the opponent's and 4 to 7 the player's.
    flx::Ref<PlayState> receptors(bool downscroll) {
        flx::Ref<PlayState> state = flx::make<PlayState>();
        state->strumLine = flx::make<flx::FlxSprite>(0, downscroll ? 555 : 50);
        state->strumLineNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        state->playerStrums = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        state->generateStaticArrows(0);
        state->generateStaticArrows(1);
        return state;
    }

    // The reference points into the group, so it is valid only while the state is held.
    static flx::FlxSprite& receptor(PlayState& state, int i) {
        return *static_cast<flx::FlxSprite*>(state.strumLineNotes->members[static_cast<std::size_t>(i)].get());
    }
};

TEST_F(ReceptorTest, EightReceptorsInPlace) {
    for (const char* stage : {"stage", "school"}) {
        SCOPED_TRACE(stage);
        PlayState::curStage = stage;
        PlayState::isStoryMode = true;
        flx::Ref<PlayState> state = receptors(false);
        ASSERT_EQ(state->strumLineNotes->length, 8);
        ASSERT_EQ(state->playerStrums->length, 4);
        // Each value is 50 + 112 * lane, plus 640 for the second side: 50 + 112 * 3 + 640 = 1026.
        // Both stages must give the same places.
        const double xs[] = {50, 162, 274, 386, 690, 802, 914, 1026};
        for (int i = 0; i < 8; ++i) {
            flx::FlxSprite& r = receptor(*state, i);
            EXPECT_DOUBLE_EQ(r.x, xs[i]) << i;
            EXPECT_EQ(r.ID, i % 4);
            EXPECT_EQ(std::string(*r.animation->get_name()), "static");
            if (i >= 4) {
                // The player's group holds the very same sprites, not copies, so a change through
                // either group shows in both.
                EXPECT_EQ(state->playerStrums->members[static_cast<std::size_t>(i - 4)].get(), &r);
            }
        }
    }
}

TEST_F(ReceptorTest, FreePlayFadesInAndStoryModeIsOpaqueAtOnce) {
    for (bool downscroll : {false, true}) {
        const double lineY = downscroll ? 555 : 50;
        SCOPED_TRACE(downscroll);
        PlayState::isStoryMode = true;
        flx::Ref<PlayState> story = receptors(downscroll);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(receptor(*story, i).alpha, 1);
            EXPECT_EQ(receptor(*story, i).y, lineY);
        }
        // Empties the manager so that the updates below advance only the free play tweens.
        tweens->clear();

        PlayState::isStoryMode = false;
        flx::Ref<PlayState> free = receptors(downscroll);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(receptor(*free, i).alpha, 0);
            // Receptors start 10 px above the line and drop onto it as they fade in, in both
            // scroll directions.
            EXPECT_EQ(receptor(*free, i).y, lineY - 10);
        }
        // Tweens advance only through these calls, so the test sets the clock: twenty steps of 0.1
        // s make 2.0 s. By then lane 0 has finished and lane 3 has not, so the lanes are
        // staggered.
        for (int frame = 0; frame < 20; ++frame) tweens->update(0.1);
        // At 2.0 s the last lane of each side is still fading in.
        EXPECT_LT(receptor(*free, 3).alpha, 1);
        EXPECT_LT(receptor(*free, 7).alpha, 1);
        EXPECT_DOUBLE_EQ(receptor(*free, 0).alpha, 1);
        // 2.1 s, with room for the rounding of twenty-one 0.1 s steps.
        tweens->update(0.1 + 1e-9);
        for (int i = 0; i < 8; ++i) {
            EXPECT_DOUBLE_EQ(receptor(*free, i).alpha, 1) << i;
            EXPECT_DOUBLE_EQ(receptor(*free, i).y, lineY) << i;
        }
        tweens->clear();
    }
}

}  // namespace
