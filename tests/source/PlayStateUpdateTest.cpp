/*
 * Checks what a frame of the play screen does: a test sets song time and state by hand, runs
 * playFrame and reads the results back. A liveNote is in play at once, while a chartNote waits
 * until the spawn rule takes it. Without an argument playFrame leaves the song time as set, so
 * expected positions can be exact; with one it moves it by that many milliseconds. Table rows
 * either build a new screen or rewrite the state they depend on. A key that switches state needs
 * one more frame before the new state is current. The last test covers the way back to the play
 * screen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/FlxKey.h"
#include "source/ChartingState.h"
#include "source/GameOverSubstate.h"
#include "source/PauseSubState.h"
#include "source/RarePauseState.h"
#include "source/Ratings.h"
#include "tests/source/PlayFrameTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using game::Conductor;
using game::Note;
using game::PlayState;
using game::testing::PlayFrameTest;

// Real time from the monotonic clock, cut to whole milliseconds and unrelated to the song
// position. Only differences between two such values mean anything, which is how the hit stamps
// below are made.
double steadyNowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class PlayStateUpdateTest : public PlayFrameTest {};

TEST_F(PlayStateUpdateTest, ScoreLineFollowsTheDisplayOptions) {
    struct Row {
        const char* name;
        bool offsetTesting;
        bool accuracyDisplay;
        bool npsDisplay;
        int safeFrames;
        std::string expected;
    };
    // Taken from the game's own ranking function, so the rows check the layout of the line and not
    // the ranking rules. The 95.5 has to match the accuracy set in the loop.
    const std::string rank = game::Ratings::generateRanking(2, 0, 0, 0, 95.5);
    const Row rows[] = {
        {"bare score, no accuracy", false, false, false, 10, "Score:1234"},
        // The second score belongs to the accuracy form only.
        {"other safe frames, no accuracy", false, false, false, 7, "Score:1234"},
        {"accuracy, safe frames 10", false, true, false, 10,
         "Score:1234 | Combo Breaks:2 | Accuracy:95.5% | " + rank},
        {"accuracy, other safe frames", false, true, false, 7,
         "Score:1234 (1100) | Combo Breaks:2 | Accuracy:95.5% | " + rank},
        {"nps prefix", false, false, true, 10, "NPS: 3 | Score:1234"},
        {"nps prefix with accuracy", false, true, true, 10,
         "NPS: 3 | Score:1234 | Combo Breaks:2 | Accuracy:95.5% | " + rank},
        {"offset test wins", true, true, true, 7, "Suggested Offset: 12.5"},
    };
    build(chart("Test"));
    // One screen serves all the rows, so each row has to write every input again; a value left out
    // here would carry over from the row before.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayState::offsetTesting = r.offsetTesting;
        data().set("accuracyDisplay", r.accuracyDisplay);
        data().set("npsDisplay", r.npsDisplay);
        Conductor::safeFrames = r.safeFrames;
        ps->songScore = 1234;
        ps->songScoreDef = 1100;
        PlayState::misses = 2;
        ps->accuracy = 95.5;
        ps->nps = 3;
        ps->currentFrames = -1000;  // no notes-per-second refresh in this frame
        ps->offsetTest = 12.5;
        playFrame();
        EXPECT_EQ(ps->scoreTxt->text, r.expected);
    }
}

// With a cap of 120 the refresh comes on frame 121, then the frame counter restarts at 0. The
// shown value is half the recent hits, rounded down: 10 and 11 both give 5, and 1 gives 0.
TEST_F(PlayStateUpdateTest, NotesPerSecondRefreshesOncePerCapPlusOneFrames) {
    struct Row {
        int recentHits;
        int staleHits;
        int expected;
    };
    const Row rows[] = {{10, 0, 5}, {11, 3, 5}, {0, 4, 0}, {1, 0, 0}};
    build(chart("Test"));
    data().set("fpsCap", 120);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.recentHits);
        // Taken afresh for each row because the hits age in real time while the frames run; a
        // stamp shared by all rows would make the later rows' recent hits older.
        const double now = steadyNowMs();
        ps->notesHitArray.clear();
        for (int i = 0; i < r.recentHits; ++i) ps->notesHitArray.push_back(now - 10);
        // The stale stamps go in behind the recent ones, so the array is not in time order. In the
        // row with 11 and 3, pruning that stopped at the first recent hit from the front would
        // leave three stale entries.
        for (int i = 0; i < r.staleHits; ++i) ps->notesHitArray.push_back(now - 5000);
        ps->currentFrames = 0;
        // No count of hits can give -1, so seeing it later proves that no refresh has written the
        // field.
        ps->nps = -1;
        for (int i = 0; i < 120; ++i) playFrame();
        EXPECT_EQ(ps->nps, -1) << "no refresh before frame 121";
        playFrame();
        EXPECT_EQ(ps->nps, r.expected);
        EXPECT_EQ(ps->currentFrames, 0);
        EXPECT_EQ(static_cast<int>(ps->notesHitArray.size()), r.recentHits) << "stale hits pruned";
    }
    // A missing cap never refreshes.
    data().set("fpsCap", flx::Dynamic());
    ps->currentFrames = 0;
    ps->nps = -1;
    // 200 frames is well past the 121 that a cap of 120 needed, so a refresh running on the
    // earlier cap would show up here.
    for (int i = 0; i < 200; ++i) playFrame();
    EXPECT_EQ(ps->nps, -1);
}

TEST_F(PlayStateUpdateTest, NotesMoveByTheRoundedScrollSpeed) {
    struct Row {
        const char* name;
        double option;
        double chartSpeed;
        bool downscroll;
        double pxPerMs;
    };
    // An option of exactly 1 means the chart's speed, rounded to two decimals (1.234 becomes
    // 1.23); another value replaces it, as 2.5 * 0.45 = 1.125 px per ms. Downscroll flips the
    // sign.
    const Row rows[] = {
        {"option 1 uses the chart, rounded", 1, 1.234, false, 0.45 * 1.23},
        {"option 2.5 ignores the chart", 2.5, 1.234, false, 1.125},
        {"downscroll falls towards the line", 1, 1.234, true, -0.45 * 1.23},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        game::Song song = chart("Test");
        song.speed = r.chartSpeed;
        build(song);
        data().set("scrollSpeed", r.option);
        data().set("downscroll", r.downscroll);
        // The note is 100 ms ahead at song time 900. At speed 1.23 its y is 50 + 55.35 = 105.35 in
        // upscroll and 50 - 55.35 = -5.35 in downscroll.
        Note* early = liveNote(1000, 1);
        Conductor::songPosition = 900;
        playFrame();
        // 100 ms before its time: above the line in upscroll, below in downscroll.
        EXPECT_NEAR(early->y, 50 + 100 * r.pxPerMs, 1e-9);
    }
}

TEST_F(PlayStateUpdateTest, PlayerNotePassesAtItsLine) {
    struct Row {
        const char* name;
        bool downscroll;
        // Where the note is relative to the pass line after the frame.
        double beyondLinePx;
        bool passed;
    };
    const Row rows[] = {
        {"downscroll, 1 px short of the line", true, -1, false},
        {"downscroll, on the line", true, 0, true},
        {"upscroll, still overlapping the top edge", false, -1, false},
        {"upscroll, fully above the top edge", false, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        build(chart("Test"));
        data().set("downscroll", r.downscroll);
        PlayState::theFunne = false;
        Note* note = liveNote(1000, 0);
        // The pass line in px below (downscroll) or above (upscroll) the receptors.
        const double line = r.downscroll ? 106 : 50 + note->height;
        // Turns a distance in pixels back into song time at speed 1, where a note moves 0.45 px
        // per ms. One pixel short in downscroll is 105 px of travel, so y is 50 + 105 = 155
        // against a line at 156. One pixel beyond in upscroll gives y = -height - 1, just off the
        // top.
        Conductor::songPosition = 1000 + (line + r.beyondLinePx) / 0.45;
        // Starting at 1 leaves room below the cap of 2 and above death at 0, so the 0.075 penalty
        // shows up unaltered.
        ps->health = 1;
        playFrame();
        if (r.passed) {
            EXPECT_TRUE(inPlay().empty());
            EXPECT_DOUBLE_EQ(ps->health, 1 - 0.075);
            EXPECT_FALSE(note->exists);
        } else {
            EXPECT_EQ(inPlay(), std::vector<Note*>{note});
            EXPECT_DOUBLE_EQ(ps->health, 1);
        }
    }
}

// Both notes carry the hit flag and both are far past their line, yet the flag spares only the
// sustain piece. If the piece were charged as well, health would end at 0.85 and not 0.925.
TEST_F(PlayStateUpdateTest, HitSustainPieceLeavesWithoutPenalty) {
    build(chart("Test"));
    PlayState::theFunne = false;
    Note* head = liveNote(1000, 0);
    Note* piece = liveNote(1150, 0, true, true);
    head->wasGoodHit = true;
    piece->wasGoodHit = true;
    Conductor::songPosition = 10000;
    ps->health = 1;
    playFrame();
    EXPECT_TRUE(inPlay().empty());
    // Only the head costs health: a hit piece is simply removed.
    EXPECT_DOUBLE_EQ(ps->health, 1 - 0.075);
}

TEST_F(PlayStateUpdateTest, EveryDueNoteSpawnsInOneFrameInChartOrder) {
    build(chart("Test"));
    std::vector<Note*> due;
    for (int lane = 0; lane < 4; ++lane) due.push_back(chartNote(1000, lane));
    // Three pieces per lane at 1150, 1300 and 1450 ms, which with the four heads makes 16 notes,
    // all less than 1500 ms ahead of song time 0.
    for (int k = 1; k <= 3; ++k)
        for (int lane = 0; lane < 4; ++lane) due.push_back(chartNote(1000 + 150 * k, lane, true, true));
    Note* later = chartNote(1500, 0);
    Conductor::songPosition = 0;
    playFrame();
    EXPECT_EQ(inPlay(), due);
    // unspawnIndex is the position in the chart list of the next note to spawn, so it stops at 16,
    // on the note that is not yet due.
    EXPECT_EQ(ps->unspawnIndex, due.size());
    // 1500 ms ahead is not yet due.

    Conductor::songPosition = 0.5;
    // The note is now 1499.5 ms ahead and spawns, while at exactly 1500 it did not: the limit
    // itself is excluded.
    playFrame();
    ASSERT_EQ(inPlay().size(), due.size() + 1);
    EXPECT_EQ(inPlay().back(), later);
}

// Three neighbouring notes leave play in the same frame. A pass that stepped its index forward
// after a removal would jump over the note that moved into the gap, leaving b in play or d without
// its new position.
TEST_F(PlayStateUpdateTest, NotesRemovedDuringThePassSkipNoOther) {
    build(chart("Test"));
    PlayState::theFunne = false;
    Note* a = liveNote(100, 0);
    Note* b = liveNote(110, 1);
    Note* c = liveNote(120, 2);
    Note* d = liveNote(5000, 3);
    Conductor::songPosition = 2000;
    ps->health = 1;
    playFrame();
    EXPECT_EQ(inPlay(), std::vector<Note*>{d});
    for (Note* gone : {a, b, c}) EXPECT_FALSE(gone->exists);
    // Three separate subtractions can round differently from one multiplication, hence the small
    // tolerance.
    EXPECT_NEAR(ps->health, 1 - 3 * 0.075, 1e-12);
    // The note still ahead must have been moved in the same pass: 50 + 3000 * 0.45 = 1400.
    EXPECT_DOUBLE_EQ(d->y, 50 - (2000 - 5000) * 0.45);
}

TEST_F(PlayStateUpdateTest, OpponentSingsItsReachedNote) {
    struct Row {
        const char* song;
        bool altSection;
        int lane;
        const char* anim;
        bool zooms;
    };
    const Row rows[] = {
        {"Test", false, 2, "singUP", true},
        {"Test", false, 0, "singLEFT", true},
        // "Tutorial" (exactly) keeps the camera still.
        {"Tutorial", false, 3, "singRIGHT", false},
        {"tutorial", false, 1, "singDOWN", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " " + r.anim);
        build(chart(r.song));
        // The false marks the note as the opponent's. Song time equal to the note's time already
        // counts as reached, so it is sung and removed in this frame.
        Note* note = liveNote(1000, r.lane, false);
        Conductor::songPosition = 1000;
        ps->dad->holdTimer = 3;
        playFrame();
        EXPECT_TRUE(inPlay().empty());
        ASSERT_TRUE(ps->dad->animation->get_name());
        EXPECT_EQ(*ps->dad->animation->get_name(), r.anim);
        EXPECT_EQ(ps->camZooming, r.zooms);
        EXPECT_FALSE(note->exists);
    }
}

TEST_F(PlayStateUpdateTest, SongClockStartsTheSongAtZero) {
    struct Row {
        bool countdown;
        double before;
        bool started;
        double after;
    };
    // The 500 ms frame is added once the countdown runs: -501 becomes -1 and the song still waits,
    // -500 becomes 0 and it starts. Zero itself therefore counts as the start.
    const Row rows[] = {
        {false, -501, false, -501},  // the clock stands still before the countdown
        {true, -501, false, -1},
        {true, -500, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        build(chart("Bopeebo"));
        ps->startingSong = true;
        ps->startedCountdown = r.countdown;
        Conductor::songPosition = r.before;
        playFrame(500);
        EXPECT_EQ(ps->songStarted, r.started);
        EXPECT_EQ(ps->startingSong, !r.started);
        // The position is compared only while the song has not started; for the starting row the
        // flags are what is tested.
        if (!r.started) {
            EXPECT_DOUBLE_EQ(Conductor::songPosition, r.after);
        }
    }
}

TEST_F(PlayStateUpdateTest, HealthIsCappedAndZeroIsDeath) {
    struct Row {
        double health;
        bool dies;
        double after;
    };
    // Health above 2 is cut to 2, and anything above 0 survives, even 0.001. Death does not clamp
    // the value: -0.1 stays -0.1.
    const Row rows[] = {{2.5, false, 2}, {0.001, false, 0.001}, {0, true, 0}, {-0.1, true, -0.1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.health);
        build(chart("Test"));
        ps->health = r.health;
        playFrame();
        EXPECT_DOUBLE_EQ(ps->health, r.after);
        EXPECT_EQ(openSub<game::GameOverSubstate>() != nullptr, r.dies);
        EXPECT_EQ(ps->paused, r.dies);
        EXPECT_EQ(ps->boyfriend->stunned, r.dies);
        // With persistentDraw off, the play screen is not drawn beneath the open game over
        // substate.
        if (r.dies) {
            EXPECT_FALSE(ps->persistentDraw);
        }
    }
}

TEST_F(PlayStateUpdateTest, EnterPausesOnlyOnceTheCountdownRuns) {
    struct Row {
        bool countdown;
        bool canPause;
        bool pauses;
    };
    const Row rows[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.countdown) + std::to_string(r.canPause));
        build(chart("Test"));
        ps->startedCountdown = r.countdown;
        ps->canPause = r.canPause;
        // Pausing makes a random draw that can lead to the rare screen instead. Seeding right
        // before the key press gives each row the same draw, so the ordinary pause menu can be
        // expected.
        flx::FlxG::random->set_initialSeed(kSeed);
        pressDuringPlayFrame(game::testing::kKeyEnter);
        EXPECT_EQ(openSub<game::PauseSubState>() != nullptr, r.pauses);
        EXPECT_EQ(ps->paused, r.pauses);
    }
}

TEST_F(PlayStateUpdateTest, RarePauseScreenOnTheRareDraw) {
    // The first seed whose first draw in [0, 100) is below 0.1.
    int seed = 1;
    // A draw under 0.1 out of 100 comes up about once in a thousand seeds, so a match is normally
    // found early; the upper bound keeps the loop finite and the assertion after it reports a
    // failed search.
    for (; seed < 1000000; ++seed)
        if (flx::FlxRandom(seed).float_(0, 100) < 0.1) break;
    ASSERT_LT(seed, 1000000);

    PlayState::SONG = chart("Test");
    const std::string song = PlayState::SONG->song;
    build(*PlayState::SONG);
    ps->startedCountdown = true;
    // Seeded after build, so that random numbers used while building cannot consume the rare draw.
    // It has to be the first draw after this line.
    flx::FlxG::random->set_initialSeed(seed);
    pressDuringPlayFrame(game::testing::kKeyEnter);
    // The rare screen is a state of its own, not a substate. In the frame of the key press the
    // game is merely marked paused; the switch takes effect in the next frame.
    EXPECT_EQ(ps->subState, nullptr);
    EXPECT_TRUE(ps->paused);
    MenuTest::frame();
    EXPECT_NE(current<game::RarePauseState>(), nullptr);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, song);
}

TEST_F(PlayStateUpdateTest, SevenOpensTheChartEditorOnTheChartPlayed) {
    build(chart("Test"));
    pressDuringPlayFrame('7');
    MenuTest::frame();
    game::ChartingState* editor = current<game::ChartingState>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PlayState::SONG);
    // The addresses are compared, not the contents: the editor works on the very chart held in
    // PlayState::SONG, so its edits are seen by whoever reads SONG next.
    EXPECT_EQ(editor->_song, &*PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Test");
    EXPECT_EQ(editor->selectedTab(), 0);
}

TEST_F(PlayStateUpdateTest, CameraFollowsTheSectionsSinger) {
    struct Row {
        bool mustHit;
        const char* stage;
        double dx, dy;  // from the singer's midpoint
    };
    // The player's usual offset is -100, -100; limo changes x, mall changes y and school changes
    // both.
    const Row rows[] = {
        {false, "stage", 150, -100},
        {true, "stage", -100, -100},
        {true, "limo", -300, -100},
        {true, "mall", -100, -200},
        {true, "school", -200, -200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.stage) + (r.mustHit ? " player" : " opponent"));
        game::Song song = chart("Test");
        song.notes[0].mustHitSection = r.mustHit;
        build(song);
        // Set after build, so the screen is already made and the new name matters just for the
        // offsets chosen in the frame.
        PlayState::curStage = r.stage;
        playFrame();
        // The cast gives both branches the same base type, which the conditional operator needs.
        flx::FlxSprite* singer = r.mustHit ? static_cast<flx::FlxSprite*>(ps->boyfriend.get()) : ps->dad.get();
        flx::FlxPoint* mid = singer->getMidpoint();
        EXPECT_DOUBLE_EQ(ps->camFollow->x, mid->x + r.dx);
        EXPECT_DOUBLE_EQ(ps->camFollow->y, mid->y + r.dy);
        // getMidpoint hands out a point from the FlxPoint pool, and put returns it; mid must not
        // be used after this.
        mid->put();
    }
}

// Each frame keeps 95% of the distance to the resting zoom, however little time has passed. The
// game camera rests at defaultCamZoom, so 1.0 becomes 0.995; the HUD rests at 1, so 1.1 becomes
// 1.095.
TEST_F(PlayStateUpdateTest, ZoomEasesBackPerFrame) {
    build(chart("Test"));
    ps->defaultCamZoom = 0.9;
    ps->camZooming = true;
    flx::FlxG::camera->set_zoom(1.0);
    ps->camHUD->set_zoom(1.1);
    playFrame();
    EXPECT_NEAR(flx::FlxG::camera->zoom, 0.9 + 0.95 * 0.1, 1e-12);
    EXPECT_NEAR(ps->camHUD->zoom, 1 + 0.95 * 0.1, 1e-12);
}

TEST_F(PlayStateUpdateTest, WarmFrameAllocatesNothing) {
    build(chart("Test"));
    PlayState::theFunne = false;
    // At song time 700 the notes from 1000 to 2100 are due, and the one at 2200 follows a
    // millisecond later. The next, at 2300, waits until the clock passes 800, so no note spawns in
    // the measured frames.
    for (int i = 0; i < 24; ++i) chartNote(1000 + 100 * i, i % 4, i % 2 == 0, false);
    Conductor::songPosition = 700;
    // The warm-up frames do the spawning and let buffers reach their working size before counting
    // begins.
    for (int i = 0; i < 5; ++i) playFrame(1);
    // Without notes in play the count of zero would say nothing about the note pass.
    ASSERT_FALSE(inPlay().empty());
    // Mid-step frames (no step event): the clock, spawn, the note pass, the
    // score line and input.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 5; ++i) playFrame(1);
    EXPECT_EQ(counter.allocations(), 0u);
}

// The chart editor and the rare pause screen lead back to a new play screen
// of the same chart.
class PlayStandInTest : public game::testing::MenuTest {};

TEST_F(PlayStandInTest, StandInsReturnToThePlayScreenWithTheChartKept) {
    struct Row {
        const char* name;
        bool chartEditor;
        std::int32_t key;
    };
    const Row rows[] = {
        {"chart editor, ENTER", true, game::testing::kKeyEnter},
        {"rare pause, ACCEPT", false, game::testing::kKeyEnter},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Loaded again for each row, so the second row does not depend on what the first one left
        // in SONG.
        PlayState::SONG = game::Song::loadFromJson("bopeebo-hard", "bopeebo");
        PlayState::storyDifficulty = 2;
        if (r.chartEditor)
            start<game::ChartingState>();
        else
            start<game::RarePauseState>();
        tap(r.key);
        EXPECT_NE(runUntil<PlayState>(1), nullptr);
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        // Drops this row's game and then its stage, so the next row starts its own without the old
        // ones.
        game = nullptr;
        stage = nullptr;
    }
}

}  // namespace
