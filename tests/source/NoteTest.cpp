/*
 * Builds notes with blank test skins and checks their hit window, placement, hold pieces and
 * stage-dependent looks. The constructor reads the save data, the current song and the current
 * stage, so each test sets those before it makes a note. Timing is then tested by moving
 * Conductor::songPosition and calling update.
 */
#include "source/Note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/source/NoteTestSupport.h"

namespace {

using game::Conductor;
using game::Note;
using game::PlayState;

class NoteTest : public game::testing::NoteSkinTest {};

// A note with no animation playing gives "(none)", so the tables can expect that case like any
// other name.
std::string animName(const Note& note) {
    auto name = note.animation->get_name();
    return name ? std::string(*name) : std::string("(none)");
}

TEST_F(NoteTest, PlayerHitWindowAndTooLate) {
    struct Row {
        int safeFrames;
        double position;
        bool canBeHit;
        bool tooLate;
    };
    // Ten frames at 60 per second give 166 whole milliseconds, and only half of that, 83, counts
    // on the early side. A note at 1000 can thus be hit strictly between 917 and 1166, and is late
    // only after 1166; at exactly 1166 it is neither. Five frames give 83 and 41.5, so the limits
    // are 958.5 and 1083.
    const Row rows[] = {
        {10, 917, false, false},   {10, 917.5, true, false},  {10, 1165.9, true, false},
        {10, 1166, false, false},  {10, 1166.1, false, true}, {5, 958.5, false, false},
        {5, 958.6, true, false},   {5, 1082.9, true, false},  {5, 1083, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.safeFrames) + " frames at " + std::to_string(r.position));
        data().set("frames", r.safeFrames);
        // Works out the hit window again from the frame setting just stored, so it has to run
        // before the note is updated.
        Conductor::recalculateTimings();
        flx::Ref<Note> note = flx::make<Note>(1000, 0);
        note->mustPress = true;
        Conductor::songPosition = r.position;
        note->update(0.016);
        EXPECT_EQ(note->canBeHit, r.canBeHit);
        EXPECT_EQ(note->tooLate, r.tooLate);
    }
}

TEST_F(NoteTest, MissedNoteFadesToAtMostPointThreeAndStaysLate) {
    struct Row {
        double alphaBefore;
        double alphaAfter;
    };
    // The fade is an upper limit and not an assignment: 1 drops to 0.3, while 0.1 is already below
    // it and stays.
    for (const Row& r : {Row{1, 0.3}, Row{0.1, 0.1}}) {
        flx::Ref<Note> note = flx::make<Note>(1000, 2);
        note->mustPress = true;
        note->set_alpha(r.alphaBefore);
        Conductor::songPosition = 1200;
        note->update(0.016);
        EXPECT_TRUE(note->tooLate);
        EXPECT_DOUBLE_EQ(note->alpha, r.alphaAfter);
        // Never reset, even when the clock goes back.
        Conductor::songPosition = 1000;
        note->update(0.016);
        EXPECT_TRUE(note->tooLate);
    }
}

TEST_F(NoteTest, OpponentNoteIsReachedAtItsTimeAndNeverHittable) {
    // mustPress keeps its default of false, which makes this an opponent note. Its hit is
    // inclusive: 999.9 is too early and exactly 1000 counts.
    flx::Ref<Note> note = flx::make<Note>(1000, 1);
    for (double position : {500.0, 999.9}) {
        Conductor::songPosition = position;
        note->update(0.016);
        EXPECT_FALSE(note->wasGoodHit) << position;
        EXPECT_FALSE(note->canBeHit) << position;
    }
    Conductor::songPosition = 1000;
    note->update(0.016);
    EXPECT_TRUE(note->wasGoodHit);
    EXPECT_FALSE(note->canBeHit);
}

TEST_F(NoteTest, ConstructionPlacesTheNoteInItsLane) {
    struct Row {
        double time;
        int lane;
        double strumTime;
        double x;
        const char* anim;
    };
    // Lanes are 112 px apart from a start of 50, so lane 2 is at 50 + 2 * 112 = 274. A negative
    // time is raised to 0.
    const Row rows[] = {
        {-40, 0, 0, 50, "purpleScroll"},
        {10, 1, 10, 162, "blueScroll"},
        {10, 2, 10, 274, "greenScroll"},
        {10, 3, 10, 386, "redScroll"},
        // Outside the four lanes nothing moves and nothing plays.
        {10, 5, 10, 50, "(none)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lane);
        flx::Ref<Note> note = flx::make<Note>(r.time, r.lane);
        EXPECT_EQ(note->strumTime, r.strumTime);
        // A note made without a predecessor points to itself, so prevNote is not null here.
        EXPECT_EQ(note->prevNote, note.get());
        EXPECT_DOUBLE_EQ(note->x, r.x);
        EXPECT_DOUBLE_EQ(note->y, -2000);
        EXPECT_EQ(animName(*note), r.anim);
        // 160 px arrows shown at 112.
        EXPECT_DOUBLE_EQ(note->width, 112);
        EXPECT_TRUE(note->antialiasing);
        EXPECT_FALSE(note->mustPress);
    }
}

TEST_F(NoteTest, HoldPiecesStretchAllButTheLastOne) {
    Conductor::changeBPM(100);  // 150 ms steps
    game::Song chart("test", {}, 100);
    chart.speed = 2;
    // The scroll speed is read while the pieces are being built, so the song has to be in place
    // before the first one.
    PlayState::SONG = chart;
    flx::Ref<Note> head = flx::make<Note>(0, 0);
    std::vector<flx::Ref<Note>> pieces;
    Note* prev = head.get();
    for (int k = 0; k < 3; ++k) {
        // Each piece starts as the end of the hold. Building the next one turns its predecessor
        // into a stretched middle piece, which is why the last keeps the end animation. prev is a
        // raw pointer; head and the vector keep the notes alive.
        pieces.push_back(flx::make<Note>(150.0 * (k + 1), 0, prev, true));
        prev = pieces.back().get();
    }
    const double stretch = 150.0 / 100 * 1.5 * 2;  // 4.5
    EXPECT_DOUBLE_EQ(stretch, 4.5);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(animName(*pieces[k]), "purplehold");
        // The 44 px frame becomes 44 * 0.7 * 4.5 = 138.6 px tall.
        EXPECT_DOUBLE_EQ(pieces[k]->scale->y, 0.7 * stretch);
        EXPECT_DOUBLE_EQ(pieces[k]->height, 44 * 0.7 * stretch);
    }
    EXPECT_EQ(animName(*pieces[2]), "purpleholdend");
    EXPECT_DOUBLE_EQ(pieces[2]->scale->y, 0.7);
    EXPECT_DOUBLE_EQ(pieces[2]->height, 64 * 0.7);
    // The head is not a piece and keeps its size.
    EXPECT_DOUBLE_EQ(head->scale->y, 0.7);
    for (const auto& piece : pieces) {
        EXPECT_DOUBLE_EQ(piece->alpha, 0.6);
        // Centred on the arrow: 50 + 112 / 2 - 35 / 2.
        EXPECT_DOUBLE_EQ(piece->x, 50 + 56 - 17.5);
    }
}

TEST_F(NoteTest, DownscrollFlipsPiecesOnly) {
    for (bool downscroll : {false, true}) {
        SCOPED_TRACE(downscroll);
        // The flip is decided in the constructor, so the setting must be stored before the notes
        // are made.
        data().set("downscroll", downscroll);
        flx::Ref<Note> head = flx::make<Note>(0, 1);
        flx::Ref<Note> piece = flx::make<Note>(150, 1, head.get(), true);
        EXPECT_FALSE(head->flipY);
        EXPECT_EQ(piece->flipY, downscroll);
    }
}

TEST_F(NoteTest, SchoolStagesUsePixelSkinAndShiftPieces) {
    struct Row {
        const char* stage;
        int lane;
        double headX;
        double pieceX;
        double pieceWidth;
    };
    // In the two pixel rows the centring terms cancel and only the shift of 30 is left. schoolMall
    // keeps the normal skin, as its width of 50 * 0.7 = 35 shows, but still gets the shift: 50 +
    // 56 - 17.5 + 30 = 118.5.
    const Row rows[] = {
        // 17 px arrows and 7 px ends, both at zoom 6; pieces +30 after centring.
        {"schoolEvil", 2, 274, 274 + 30, 42},
        {"school", 0, 50, 50 + 30, 42},
        {"stage", 2, 274, 274 + 56 - 17.5, 35},
        {"schoolMall", 0, 50, 50 + 56 - 17.5 + 30, 35},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        PlayState::curStage = r.stage;
        flx::Ref<Note> head = flx::make<Note>(0, r.lane);
        flx::Ref<Note> piece = flx::make<Note>(150, r.lane, head.get(), true);
        EXPECT_DOUBLE_EQ(head->x, r.headX);
        EXPECT_DOUBLE_EQ(piece->width, r.pieceWidth);
        EXPECT_DOUBLE_EQ(piece->x, r.pieceX);
    }
}

}  // namespace
