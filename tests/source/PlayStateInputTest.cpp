/*
 * Tests the input step of a play screen: key presses, hits and misses, the popups they bring up,
 * and the playback of recorded keys. A test places notes, sets the song position by hand, lets a
 * game frame take in the keys and then calls keyShit, or calls a deeper method such as goodNoteHit
 * or noteMiss directly. Judgement rests on the distance between song position and note time, so
 * these two numbers decide every rating. Scores, the replay and its cursors are static, which is
 * why table rows run TearDown and SetUp again where they need a clean start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/graphics/FlxGraphic.h"
#include "source/Conductor.h"
#include "source/EtternaFunctions.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PopupPool.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using game::Conductor;
using game::Note;
using game::PlayState;
using game::PopupPool;
using game::testing::kKeyDown;
using game::testing::kKeyLeft;
using game::testing::kKeyRight;
using game::testing::kKeyUp;

// Indexed by lane: 0 left, 1 down, 2 up, 3 right. The same order holds for receptors and for the
// replay names.
constexpr std::int32_t kLaneKey[4] = {kKeyLeft, kKeyDown, kKeyUp, kKeyRight};

// A note as a table row describes it: time in ms, lane 0 to 3, and whether it is a piece of a held
// note.
struct NoteSpec {
    double time;
    int lane;
    bool sustain = false;
};

// A running game (so keys, the tween manager and the sound list work) with
// an empty screen, and beside it a play screen put together by hand: stage,
// camera, receptors, characters and notes. Tests call the input step of the
// play screen directly after each game frame, so nothing but that step
// touches the notes.
class PlayStateInputTest : public game::testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        start<flx::FlxState>();
        // As the loading road leaves it for a week-1 song: the shared art.
        game::Paths::currentLevel = "week1";
        PlayState::curStage = "stage";
        PlayState::loadRep = false;
        // These counters belong to the class and not to the screen, so a new screen alone would go
        // on counting from the previous test.
        PlayState::misses = PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = 0;
        PlayState::repPresses = PlayState::repReleases = 0;
        // Presses are recorded into this object during live play, so it has to exist before the
        // first input step.
        PlayState::rep = std::make_shared<game::Replay>("na");
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;

        ps = flx::make<PlayState>();
        ps->camHUD = flx::make<flx::FlxCamera>();
        ps->strumLine = flx::make<flx::FlxSprite>(0, 50);
        ps->strumLineNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        ps->playerStrums = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
        ps->add(ps->strumLineNotes);
        // Fills the player's receptors, so both receptor groups have to be in place before this
        // call.
        ps->generateStaticArrows(1);
        ps->gf = flx::make<game::Character>(400, 130, "gf");
        ps->boyfriend = flx::make<game::Boyfriend>(770, 450, "bf");
        ps->add(ps->gf);
        ps->add(ps->boyfriend);
        ps->notes = flx::make<flx::FlxTypedGroup<Note>>();
        ps->add(ps->notes);
        ps->vocals = flx::make<flx::FlxSound>();
        ps->generatedMusic = true;
    }

    void TearDown() override {
        // Keys still down would be seen as held by the next test or row, so each one is let go
        // while the game is still running.
        for (int lane = 0; lane < 4; ++lane)
            if (down_[lane]) up(kLaneKey[lane]);
        ps = nullptr;
        PlayState::rep.reset();
        PlayState::curStage.clear();
        PlayState::misses = PlayState::sicks = PlayState::goods = PlayState::bads = PlayState::shits = 0;
        Conductor::songPosition = 0;
        MenuTest::TearDown();
    }

    // A player note in play and inside the hit window.
    Note* addNote(const NoteSpec& n) {
        flx::Ref<Note> note = flx::make<Note>(n.time, n.lane, nullptr, n.sustain);
        // Both flags are set by hand because no update of the play screen runs that would work
        // them out from the song position.
        note->mustPress = true;
        note->canBeHit = true;
        ps->notes->add(note);
        made.push_back(note);
        return note.get();
    }

    void keyDown(int lane) {
        down(kLaneKey[lane]);
        down_[lane] = true;
    }
    void keyUp(int lane) {
        up(kLaneKey[lane]);
        down_[lane] = false;
    }

    // One frame in which these lanes are just pressed (and then held).
    void pressFrame(std::initializer_list<int> lanes) {
        for (int lane : lanes) keyDown(lane);
        // The frame has to come between key and input step: it turns the key event into the "just
        // pressed" state that the step reads.
        frame();
        ps->keyShit();
    }

    std::string_view animOf(const flx::FlxSprite* s) const {
        // The result is a view and not a copy, so it is meant to be compared at once, before the
        // sprite changes its animation.
        auto name = s->animation->get_name();
        return name ? *name : std::string_view{};
    }

    // The digits shown on the screen, in member order ("num7" -> '7').
    std::string shownDigits() const {
        std::string out;
        for (const auto& m : ps->members) {
            auto* s = dynamic_cast<flx::FlxSprite*>(m.get());
            if (!s || !s->graphic || !s->graphic->key) continue;
            const std::string& key = *s->graphic->key;
            // Takes the character after the last "/num" in the key; the length check keeps a key
            // that ends there from being read past its end.
            std::size_t at = key.rfind("/num");
            if (at != std::string::npos && at + 4 < key.size()) out += key[at + 4];
        }
        return out;
    }

    // Returns the first judgement in member order, or null when none is on screen. With two popups
    // alive this is not necessarily the newer one.
    const flx::FlxSprite* judgementSprite() const {
        for (const auto& m : ps->members) {
            auto* s = dynamic_cast<flx::FlxSprite*>(m.get());
            if (!s || !s->graphic || !s->graphic->key) continue;
            const std::string& key = *s->graphic->key;
            for (const char* j : {"/sick.png", "/good.png", "/bad.png", "/shit.png"})
                if (key.ends_with(j)) return s;
        }
        return nullptr;
    }

    // Hits one note at `late` ms after its time, straight through goodNoteHit.
    Note* hitAt(double late, int lane = 0) {
        // The note is placed at the current position and the clock is then moved, so a negative
        // value means an early hit. The clock stays moved: starting at 1000, hitAt(-10) leaves it
        // at 990, and the next note is placed there.
        Note* n = addNote({Conductor::songPosition, lane});
        Conductor::songPosition += late;
        ps->goodNoteHit(n);
        return n;
    }

    flx::Ref<PlayState> ps;
    // Keeps every note alive after a hit has taken it out of the group, so that tests can still
    // read its flags through the plain pointer from addNote.
    std::vector<flx::Ref<Note>> made;
    // Which lanes the test holds down, so that TearDown releases just those.
    bool down_[4] = {false, false, false, false};
};

TEST_F(PlayStateInputTest, PressSituations) {
    struct Row {
        const char* name;
        std::vector<NoteSpec> notes;
        std::vector<int> pressed;
        bool holdOnly;
        std::vector<bool> hit;  // by note
        double health;
        int combo;
        int totalPlayed;
        double totalNotesHit;
        bool popup;
    };
    // Health starts at 1. A "sick" hit adds 0.1 and a mash costs 0.2, while a hold piece changes
    // neither health nor combo but counts as one full note played. An extra lane pressed beside a
    // hit costs nothing. In the last row both notes are in the same lane, and one press takes just
    // the earlier one.
    const Row rows[] = {
        {"press without a hittable note", {}, {0}, false, {}, 1.0, 0, 0, 0, false},
        {"one note, two lanes", {{1000, 0}}, {0, 1}, false, {true}, 1.1, 1, 1, 0, true},
        {"one note, three lanes: mash", {{1000, 0}}, {0, 1, 2}, false, {false}, 0.8, 0, 0, 0, false},
        {"chord 0+3, lane 0 pressed", {{1000, 0}, {1000, 3}}, {0}, false, {true, false}, 1.1, 1, 1, 0, true},
        {"sustain piece held", {{1000, 2, true}}, {2}, true, {true}, 1.0, 0, 1, 1, false},
        // The later note gathered first; 0.6 ms apart is still time order.
        {"0.6 ms apart, later first", {{1000.6, 1}, {1000, 1}}, {1}, false, {false, true}, 1.1, 1, 1, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row gets a new screen, since health, combo and popups from the row before would
        // add up.
        TearDown();
        SetUp();
        Conductor::songPosition = 1000;
        std::vector<Note*> notes;
        for (const NoteSpec& n : r.notes) notes.push_back(addNote(n));
        for (int lane : r.pressed) keyDown(lane);
        frame();
        // A second frame: the keys are held, no longer just pressed.
        if (r.holdOnly) frame();
        ps->keyShit();
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i]->wasGoodHit, r.hit[i]) << "note " << i;
            // A hit note is killed at once and a note that was not hit stays in play, so the two
            // flags are opposites here.
            EXPECT_EQ(notes[i]->alive, !r.hit[i]) << "note " << i;
        }
        EXPECT_NEAR(ps->health, r.health, 1e-9);
        EXPECT_EQ(ps->combo, r.combo);
        EXPECT_EQ(ps->totalPlayed, r.totalPlayed);
        // Only the held row states an exact weight; the zeros in the other rows are fillers and
        // are not compared.
        if (r.holdOnly) {
            EXPECT_DOUBLE_EQ(ps->totalNotesHit, r.totalNotesHit);
        }
        EXPECT_EQ(PlayState::misses, 0);
        // 350 is the score of one "sick", which is the rating of each popup row. A hold piece
        // gives no score.
        EXPECT_EQ(ps->songScore, r.popup ? 350 : 0);
        EXPECT_EQ(ps->currentTimingShown != nullptr, r.popup);
        EXPECT_EQ(ps->popups.inUse() > 0, r.popup);
        // Pressed lanes show their press (or the hit's confirm), the others
        // stay static.
        for (int i = 0; i < 4; ++i) {
            bool lanePressed = std::find(r.pressed.begin(), r.pressed.end(), i) != r.pressed.end();
            bool laneHit = false;
            for (std::size_t k = 0; k < notes.size(); ++k)
                if (r.hit[k] && r.notes[k].lane == i) laneHit = true;
            // A hit takes precedence over a press, so the lane of a hit note shows "confirm". In
            // the mash row nothing is hit and the pressed lanes still show "pressed", because the
            // step sets the poses after judging.
            const char* expected = laneHit ? "confirm" : lanePressed && !r.holdOnly ? "pressed" : "static";
            EXPECT_EQ(animOf(ps->playerStrums->member(i)), expected) << "receptor " << i;
        }
        EXPECT_EQ(ps->mashing, 0);
    }
}

TEST_F(PlayStateInputTest, MashSetsEveryReceptorStaticAndCostsHealth) {
    struct Row {
        std::vector<int> pressed;
        int hittable;
        bool mash;
    };
    // The rows fit one rule: it is a mash when more lanes are pressed than getKeyPresses counts.
    // One note counts as two, so two lanes on one note pass and three do not; three lanes on two
    // notes are a mash, on three notes they are not.
    const Row rows[] = {
        {{0, 1, 2}, 1, true}, {{0, 1, 2}, 2, true}, {{0, 1, 2}, 3, false}, {{0, 1}, 1, false}, {{0}, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pressed.size() << " lanes, " << r.hittable << " notes");
        TearDown();
        SetUp();
        Conductor::songPosition = 1000;
        Note* first = addNote({1000, 0});
        for (int i = 1; i < r.hittable; ++i) addNote({1000.0 + 10 * i, i});
        // Starting from "confirm" makes the change visible: a mash turns all four to static, and
        // without one none of them may be static.
        for (int i = 0; i < 4; ++i) ps->playerStrums->member(i)->animation->play("confirm");
        bool pressed[4] = {false, false, false, false};
        for (int lane : r.pressed) pressed[lane] = true;
        // Called directly, without keys or a frame, so no later code of the input step sets the
        // receptors again before they are read.
        ps->noteCheck(pressed, first);
        EXPECT_EQ(first->wasGoodHit, !r.mash);
        EXPECT_NEAR(ps->health, r.mash ? 0.8 : 1.1, 1e-9);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(animOf(ps->playerStrums->member(i)) == "static", r.mash) << i;
        EXPECT_EQ(ps->mashing, 0);
    }
}

TEST_F(PlayStateInputTest, HitSingsConfirmsAndPressesTheOtherReceptors) {
    Conductor::songPosition = 1000;
    Note* n = addNote({1000, 3});
    pressFrame({3, 1});
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_EQ(animOf(ps->boyfriend.get()), "singRIGHT");
    EXPECT_EQ(animOf(ps->playerStrums->member(3)), "confirm");
    EXPECT_EQ(animOf(ps->playerStrums->member(1)), "pressed");
    EXPECT_EQ(animOf(ps->playerStrums->member(0)), "static");
    EXPECT_EQ(n->rating, "sick");
    EXPECT_EQ(PlayState::sicks, 1);
    EXPECT_EQ(ps->notesHitArray.size(), 1u);
    // The confirm pose is drawn 13 px up and left of its centred offset.
    const flx::FlxSprite* confirm = ps->playerStrums->member(3);
    EXPECT_DOUBLE_EQ(confirm->offset->x, (confirm->frameWidth - confirm->width) * 0.5 - 13);

    // Released: back to static.
    keyUp(1);
    // The release also needs a frame before the input step can see it.
    frame();
    ps->keyShit();
    EXPECT_EQ(animOf(ps->playerStrums->member(1)), "static");
}

TEST_F(PlayStateInputTest, PressesAndReleasesAreRecordedUnlessAReplayPlays) {
    Conductor::songPosition = 1234.5;
    pressFrame({0, 2});
    Conductor::songPosition = 1250;
    keyUp(0);
    keyUp(2);
    frame();
    ps->keyShit();
    // References into the lists of the current replay, so the checks further down see anything
    // added later. They hold as long as rep is not replaced.
    const auto& presses = PlayState::rep->replay.keyPresses;
    const auto& releases = PlayState::rep->replay.keyReleases;
    ASSERT_EQ(presses.size(), 2u);
    // Events of one frame are stored in the step's own order, "up" before "left" here, and not by
    // lane number or by order of pressing.
    EXPECT_EQ(presses[0], (game::ReplayKeyEvent{"up", 1234.5}));
    EXPECT_EQ(presses[1], (game::ReplayKeyEvent{"left", 1234.5}));
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0], (game::ReplayKeyEvent{"up", 1250}));
    EXPECT_EQ(releases[1], (game::ReplayKeyEvent{"left", 1250}));
    // While recording, these counters do not mirror the list sizes: two presses in one frame raise
    // the first by one, two releases raise the second by two.
    EXPECT_EQ(PlayState::repPresses, 1);
    EXPECT_EQ(PlayState::repReleases, 2);

    PlayState::loadRep = true;
    pressFrame({1});
    EXPECT_EQ(presses.size(), 2u);
    PlayState::loadRep = false;
}

TEST_F(PlayStateInputTest, MissCostsAndGirlfriendIsSadOnlyAfterACombo) {
    // Without this animation the sad pose could not be played, and the first row would fail for a
    // reason unrelated to the combo.
    ASSERT_NE(ps->gf->animOffsets.find(std::string_view("sad")), ps->gf->animOffsets.end());
    struct Row {
        int combo;
        int lane;
        bool sad;
        const char* pose;
    };
    // The limit lies between the rows: losing a combo of 6 makes her sad, losing one of 5 does
    // not.
    const Row rows[] = {{6, 0, true, "singLEFTmiss"}, {5, 2, false, "singUPmiss"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.combo);
        // Puts her back into a dancing pose, since the "sad" of the first row would otherwise
        // still show in the second.
        ps->gf->playAnim("danceLeft", true);
        ps->combo = r.combo;
        ps->health = 1;
        ps->songScore = 0;
        PlayState::misses = 0;
        ps->totalPlayed = 0;
        Note* n = addNote({1000, r.lane});
        Conductor::songPosition = 1200;
        ps->noteMiss(r.lane, n);
        EXPECT_EQ(animOf(ps->gf.get()) == "sad", r.sad);
        // One miss costs 0.04 health and 10 points, ends the combo and counts as a note played,
        // which lowers the accuracy.
        EXPECT_NEAR(ps->health, 0.96, 1e-12);
        EXPECT_EQ(ps->combo, 0);
        EXPECT_EQ(PlayState::misses, 1);
        EXPECT_EQ(ps->songScore, -10);
        EXPECT_EQ(ps->totalPlayed, 1);
        EXPECT_EQ(animOf(ps->boyfriend.get()), r.pose);
    }
    // A stunned player misses nothing.
    ps->boyfriend->stunned = true;
    // The count is still 1 from the last table row, so an unchanged 1 means that this call did
    // nothing.
    ps->noteMiss(0, addNote({1000, 0}));
    EXPECT_EQ(PlayState::misses, 1);
}

TEST_F(PlayStateInputTest, ComboDigits) {
    struct Row {
        int combo;
        double late;
        const char* shown;
    };
    // The digits show the combo from before the hit: 12 appears as "012" while the combo goes on
    // to 13. They are padded to three places, combos 1 to 9 show none, and 0 shows a single "0".
    const Row rows[] = {
        {7, 0, ""}, {12, 0, "012"}, {123, 0, "123"}, {1000, 0, "1000"}, {0, 0, "0"},
        // A "shit" resets the combo before the digits are made.
        {55, 150, "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.combo);
        TearDown();
        SetUp();
        Conductor::songPosition = 1000;
        ps->combo = r.combo;
        hitAt(r.late);
        EXPECT_EQ(shownDigits(), r.shown);
        // A hit this late first sets the combo to 0 and then counts itself, which leaves 1
        // whatever it was before.
        EXPECT_EQ(ps->combo, r.late > 135 ? 1 : r.combo + 1);
    }
}

TEST_F(PlayStateInputTest, TimingTextColourAndValue) {
    struct Row {
        double late;
        const char* rating;
        std::uint32_t colour;
        const char* text;
        int score;
        double health;
    };
    // The value is rounded to three decimals without trailing zeros, so 12.3456 reads "12.346ms"
    // and 60 reads "60ms". Colours are alpha, red, green, blue. Health moves from 1 by +0.1,
    // +0.04, -0.06 and -0.2, so the two worst ratings cost health although the note was hit.
    const Row rows[] = {
        {12.3456, "sick", 0xFF00FFFF, "12.346ms", 350, 1.1},
        {60, "good", 0xFF008000, "60ms", 200, 1.04},
        {100, "bad", 0xFFFF0000, "100ms", 0, 0.94},
        {150, "shit", 0xFFFF0000, "150ms", -300, 0.8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rating);
        TearDown();
        SetUp();
        Conductor::songPosition = 1000;
        Note* n = hitAt(r.late);
        EXPECT_EQ(n->rating, r.rating);
        ASSERT_TRUE(ps->currentTimingShown);
        EXPECT_EQ(static_cast<std::uint32_t>(ps->currentTimingShown->color), r.colour);
        EXPECT_EQ(ps->currentTimingShown->text, r.text);
        EXPECT_EQ(ps->currentTimingShown->get_size(), 20);
        EXPECT_EQ(ps->songScore, r.score);
        EXPECT_NEAR(ps->health, r.health, 1e-9);
        // The worst rating also counts as a miss; 100 ms late is still "bad" and does not.
        EXPECT_EQ(PlayState::misses, r.late > 135 ? 1 : 0);
    }
}

TEST_F(PlayStateInputTest, ChangedHitMovesTheJudgementAndEverythingFollows) {
    struct Row {
        bool changed;
        double x;
        double y;  // NAN: centred on the screen, then 50 px up
    };
    // The default x is 1280 * 0.55 - 125 = 579. NAN marks a y that depends on the height of the
    // image and has to be worked out once the sprite is known.
    const Row rows[] = {{false, 1280 * 0.55 - 125, NAN}, {true, 100, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.changed);
        TearDown();
        SetUp();
        // The position is stored in both rows, so the first one shows that the stored values are
        // ignored while the switch is off.
        data().set("changedHit", r.changed);
        data().set("changedHitX", 100);
        data().set("changedHitY", 200);
        Conductor::songPosition = 1000;
        // Two digits padded to three, which is the number the loop below must find.
        ps->combo = 12;
        hitAt(0);
        const flx::FlxSprite* rating = judgementSprite();
        ASSERT_NE(rating, nullptr);
        const double y = std::isnan(r.y) ? (720 - rating->frameHeight) / 2.0 - 50 : r.y;
        EXPECT_DOUBLE_EQ(rating->x, r.x);
        EXPECT_DOUBLE_EQ(rating->y, y);
        EXPECT_DOUBLE_EQ(ps->currentTimingShown->y, y + 100);
        EXPECT_DOUBLE_EQ(ps->currentTimingShown->x, r.x + 100);
        int k = 0;
        for (const auto& m : ps->members) {
            auto* s = dynamic_cast<flx::FlxSprite*>(m.get());
            if (!s || !s->graphic || !s->graphic->key || s->graphic->key->find("/num") == std::string::npos) continue;
            // Digits stand 43 px apart, starting 50 px left of the judgement: with x at 100 they
            // are at 50, 93 and 136.
            EXPECT_DOUBLE_EQ(s->x, r.x + 43 * k - 50) << k;
            EXPECT_DOUBLE_EQ(s->y, y + 100) << k;
            ++k;
        }
        EXPECT_EQ(k, 3);
    }
}

TEST_F(PlayStateInputTest, AccuracyWeightsByMode) {
    struct Row {
        const char* name;
        double mod;
        bool etterna;
        bool miss;
        double away;
        double weight;
    };
    // Mode 0 gives a fixed weight per rating, mode 1 takes the wife3 curve, and another value adds
    // nothing. A miss in mode 1 uses a scale of 1.7, or 1 when etterna mode is on.
    const Row rows[] = {
        {"accurate good", 0, false, false, 60, 0.75},
        {"complex good", 1, false, false, 60, game::EtternaFunctions::wife3(60, 1)},
        {"other mode", 2, false, false, 60, 0},
        {"accurate miss", 0, false, true, 100, 0},
        {"complex miss", 1, false, true, 100, game::EtternaFunctions::wife3(100, 1.7)},
        {"complex miss, etterna", 1, true, true, 100, game::EtternaFunctions::wife3(100, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        data().set("accuracyMod", r.mod);
        data().set("etternaMode", r.etterna);
        Conductor::songPosition = 1000;
        if (r.miss) {
            Note* n = addNote({1000, 1});
            Conductor::songPosition += r.away;
            ps->noteMiss(1, n);
        } else {
            hitAt(r.away);
        }
        EXPECT_NEAR(ps->totalNotesHit, r.weight, 1e-9);
        EXPECT_EQ(ps->totalPlayed, 1);
        // With one note played, the accuracy is its weight in percent: 0.75 gives 75. A negative
        // weight stays in the total, but the accuracy shown stops at 0.
        EXPECT_NEAR(ps->accuracy, std::max(0.0, r.weight * 100), 1e-9);
    }
}

TEST_F(PlayStateInputTest, OffsetTestSuggestsTheStartOffsetPlusTheSignedMean) {
    struct Row {
        const char* name;
        double startOffset;  // the global offset the notes were built with
        std::vector<double> late;  // each hit's song position - note time
        double suggested;
        std::size_t samples;
    };
    // The mean is rounded to two decimals and added to the start offset: (12.3456 + 20) / 2 =
    // 16.1728 gives 16.17. In the fourth row the two tiny values are dropped, so the mean is 6 and
    // not a third of it.
    const Row rows[] = {
        {"two late hits", 0, {12.3456, 20}, 16.17, 2},
        {"early and late cancel", 0, {-10, 10}, 0, 2},
        {"one early hit", 0, {-8}, -8, 1},
        {"hits on the note are no sample", 0, {0.02, -0.029, 6}, 6, 1},
        {"a second test refines the first", 10, {0.5, -0.5}, 10, 2},
    };
    PlayState::offsetTesting = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // This test keeps one screen for all rows, so the samples and the last result have to be
        // cleared by hand.
        ps->hits.clear();
        ps->offsetTest = 0;
        ps->testStartOffset = r.startOffset;
        Conductor::songPosition = 1000;
        for (double late : r.late) hitAt(late);
        EXPECT_DOUBLE_EQ(ps->offsetTest, r.suggested);
        EXPECT_EQ(ps->hits.size(), r.samples);
    }
    // The flag is static and SetUp does not reset it, so it must be put back here or later tests
    // would sample their hits too.
    PlayState::offsetTesting = false;
    ps->hits.clear();
    hitAt(30);
    EXPECT_TRUE(ps->hits.empty()) << "outside the test nothing is sampled";
}

TEST_F(PlayStateInputTest, KeyPressesCountsOneAsTwo) {
    struct Row {
        int hittable;
        int expected;
    };
    // A single note counts as two, which gives the player one extra lane before a press is taken
    // for a mash; none stays 0 and three stay 3.
    const Row rows[] = {{0, 0}, {1, 2}, {3, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hittable);
        TearDown();
        SetUp();
        for (int i = 0; i < r.hittable; ++i) addNote({1000.0 + i, i});
        // Neither a note out of its window nor one too late counts.
        addNote({5000, 0})->canBeHit = false;
        // This note keeps canBeHit set, so it is the tooLate flag alone that excludes it.
        addNote({900, 1})->tooLate = true;
        EXPECT_EQ(ps->getKeyPresses(nullptr), r.expected);
    }
}

TEST_F(PlayStateInputTest, NearlyEqualsComparesTenths) {
    struct Row {
        double a, b, tolerance;
        bool expected;
    };
    // The limit is exclusive: 1000 and 1009.9 are 9.9 apart and near, 1000 and 1010 are exactly 10
    // apart and not.
    const Row rows[] = {
        {1000, 1009.9, 10, true}, {1000, 1010, 10, false}, {1000.04, 1029.94, 30, true}, {1000.06, 970.0, 30, false},
    };
    for (const Row& r : rows) EXPECT_EQ(PlayState::NearlyEquals(r.a, r.b, r.tolerance), r.expected) << r.a << " " << r.b;
}

TEST_F(PlayStateInputTest, PopupsLeaveTheScreenAndTheMemberListStaysBounded) {
    // One hit every 50 ms; a popup lives a beat and a bit, so the screen
    // reaches its steady state long before 100 hits.
    auto hits = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Stays between 10 and 999, so every hit shows three digits and uses the same number
            // of member slots.
            ps->combo = 10 + i % 990;
            hitAt(0, i % 4);
            frames(7);
        }
    };
    hits(100);
    const std::size_t after100 = ps->members.size();
    hits(900);
    // Compared with the length after the first 100 hits, so one slot leaked per hit would show up
    // 900 times over.
    EXPECT_LE(ps->members.size(), after100);

    // Once every fade has ended nothing of the popups is left on screen.
    flx::Ref<flx::FlxText> lastText = ps->currentTimingShown;
    run(2.0);
    EXPECT_EQ(ps->popups.inUse(), 0u);
    EXPECT_EQ(judgementSprite(), nullptr);
    EXPECT_EQ(shownDigits(), "");
    // The screen lets go of the shown text by itself once the fade is over; the local reference
    // above keeps the object valid for the comparison that follows.
    EXPECT_EQ(ps->currentTimingShown, nullptr);
    for (const auto& m : ps->members) EXPECT_NE(m.get(), lastText.get());
}

TEST_F(PlayStateInputTest, EveryHitShowsTheOneTimingTextResetAndTheOldFadeLeavesTheNewPopupAlone) {
    // Counts instead of searching, so a text added twice would be noticed as 2.
    auto onScreen = [&](const flx::FlxText* text) {
        int n = 0;
        for (const auto& m : ps->members) n += m.get() == text ? 1 : 0;
        return n;
    };
    Conductor::songPosition = 1000;
    hitAt(10);
    flx::Ref<flx::FlxText> first = ps->currentTimingShown;
    ASSERT_TRUE(first);
    const flx::FlxSprite* firstRating = judgementSprite();
    // Into the first popup's fade (the text has faded and fallen), then a
    // "good" hit.
    run(0.65);
    ASSERT_LT(first->alpha, 1);
    // Values that a reset must overwrite. The checks below then find a fixed upward speed and a
    // sideways speed between 1 and 10.
    first->velocity->set(33, 44);
    hitAt(60);
    EXPECT_EQ(ps->currentTimingShown, first) << "the same text object comes back";
    EXPECT_EQ(onScreen(first.get()), 1);
    EXPECT_EQ(ps->timeShown, 0);
    EXPECT_EQ(first->text, "60ms");
    EXPECT_EQ(static_cast<std::uint32_t>(first->color), 0xFF008000u);
    EXPECT_DOUBLE_EQ(first->alpha, 1);
    EXPECT_DOUBLE_EQ(first->acceleration->y, 600);
    EXPECT_DOUBLE_EQ(first->velocity->y, -150);
    EXPECT_GE(first->velocity->x, 1);
    EXPECT_LE(first->velocity->x, 10);
    EXPECT_TRUE(first->textField) << "a shown text is not destroyed";
    // The first popup's sprites go back when their fade ends; the second's
    // judgement, taken from the pool while the first was still fading, stays.
    run(0.3);
    const flx::FlxSprite* secondRating = judgementSprite();
    ASSERT_NE(secondRating, nullptr);
    // The first sprite was still fading when the second hit came, so the pool could not hand it
    // out. Its pointer is used here just for its address.
    EXPECT_NE(secondRating, firstRating);
    EXPECT_DOUBLE_EQ(secondRating->alpha, 1);

    // Cleared by the last fade, the text leaves the screen and is shown
    // again by the next hit.
    run(2.0);
    EXPECT_EQ(ps->currentTimingShown, nullptr);
    EXPECT_EQ(onScreen(first.get()), 0);
    // The text was out of the member list, so this hit has to add it again, where the hit at 60 ms
    // found it still there.
    hitAt(150);
    EXPECT_EQ(ps->currentTimingShown, first);
    EXPECT_EQ(onScreen(first.get()), 1);
    EXPECT_EQ(first->text, "150ms");
    EXPECT_EQ(static_cast<std::uint32_t>(first->color), 0xFFFF0000u);
}

TEST_F(PlayStateInputTest, TheTimingTextGoesWithTheScreen) {
    // Shown when the screen ends (destroyed with its members), or already
    // cleared by its fade (only the screen still holds it).
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "cleared");
        TearDown();
        SetUp();
        Conductor::songPosition = 1000;
        hitAt(10);
        flx::Ref<flx::FlxText> text = ps->currentTimingShown;
        ASSERT_TRUE(text);
        if (!shown) {
            run(2.0);
            ASSERT_EQ(ps->currentTimingShown, nullptr);
        }
        // Destroying the screen and then dropping the last reference covers both ways in which the
        // text could still be held.
        ps->destroy();
        ps = nullptr;
        EXPECT_EQ(text->refCount(), 1u) << "nothing but this test holds the text";
        // A text on screen is destroyed along with the other members and loses its text field; a
        // cleared one is merely let go of and keeps it.
        EXPECT_EQ(!text->textField, shown);
    }
}

TEST_F(PlayStateInputTest, WarmHitWhoseTimingTextKeepsItsSizeAllocatesNothing) {
    // Every judgement colour; each timing is shown twice in a row, and the
    // second hit is measured: the text keeps its size, so its bitmap stays.
    // (A text of another size gets a new graphic of that size.)
    const double lates[] = {0, 12.3456, 60, 100.125, 150};
    Conductor::songPosition = 1000;
    // Two rounds fill the sprite pools and other reused storage for each judgement, so that the
    // measured hits find everything already made.
    for (int round = 0; round < 2; ++round)
        for (double late : lates) {
            // Set before each hit so that the same three digits come up; otherwise the combo would
            // move on, or drop after the 150 ms hit, and ask for other images.
            ps->combo = 120;
            hitAt(late, 1);
            frames(3);
        }
    // Lets every fade end, so all popup sprites are back in the pool before the measuring starts.
    run(2.0);
    for (double late : lates) {
        SCOPED_TRACE(late);
        ps->combo = 120;
        hitAt(late, 2);
        frames(3);
        ps->combo = 120;
        Note* n = addNote({Conductor::songPosition, 2});
        // The note is created and the clock moved before the counter starts, because making a note
        // allocates and only the hit itself is to be measured.
        Conductor::songPosition += late;
        testsupport::AllocCounter counter;
        ps->goodNoteHit(n);
        EXPECT_EQ(counter.allocations(), 0u);
        frames(3);
    }
}

TEST_F(PlayStateInputTest, WarmHeldFrameAllocatesNothing) {
    // Notes outside the hit window give the step a list to walk through without anything being
    // hit.
    for (int i = 0; i < 8; ++i) addNote({3000.0 + 50 * i, i % 4})->canBeHit = false;
    Conductor::songPosition = 1000;
    for (int lane = 0; lane < 4; ++lane) keyDown(lane);
    // The first step sees the keys as just pressed, which records them and may allocate. The
    // measured third one sees them merely held.
    frame();
    ps->keyShit();
    frame();
    ps->keyShit();
    frame();
    testsupport::AllocCounter counter;
    ps->keyShit();
    EXPECT_EQ(counter.allocations(), 0u);
}

// ---- replay playback ------------------------------------------------------

// A replay with these events being played back from the start.
void playBack(std::vector<game::ReplayKeyEvent> presses, std::vector<game::ReplayKeyEvent> releases) {
    // A new replay object replaces the one from SetUp, so references into the old lists must not
    // be used after this call.
    PlayState::rep = std::make_shared<game::Replay>("test.torvReplay");
    PlayState::rep->replay.keyPresses = std::move(presses);
    PlayState::rep->replay.keyReleases = std::move(releases);
    // During playback these are the read positions in the two lists: the number of events already
    // applied.
    PlayState::repPresses = PlayState::repReleases = 0;
    PlayState::loadRep = true;
}

TEST_F(PlayStateInputTest, PlaybackPressesALaneOnTheFirstFrameAtOrAfterItsTime) {
    Note* n = addNote({1000, 2});
    playBack({{"up", 1000}}, {{"up", 1100}});
    // An event is not applied early, not even 0.01 ms before its time.
    for (double t : {990.0, 999.99}) {
        Conductor::songPosition = t;
        frame();
        ps->keyShit();
        EXPECT_FALSE(n->wasGoodHit) << "at " << t;
        EXPECT_FALSE(ps->replayHeld[2]);
    }
    Conductor::songPosition = 1000;
    frame();
    ps->keyShit();
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_EQ(n->rating, "sick");
    EXPECT_EQ(PlayState::repPresses, 1);
    EXPECT_TRUE(ps->replayHeld[2]);
    // The hold flag follows the recorded key although no real key is down.
    EXPECT_TRUE(ps->upHold);
    // Nothing recorded over the replay; the receptors do not react.
    EXPECT_EQ(PlayState::rep->replay.keyPresses.size(), 1u);
    EXPECT_EQ(animOf(ps->playerStrums->member(2)), "static");
}

TEST_F(PlayStateInputTest, PlaybackPressesOfOneRecordedFrameArriveTogetherAndJudgeAsLive) {
    struct Row {
        const char* name;
        std::vector<NoteSpec> notes;
        std::vector<int> lanes;  // pressed in one recorded frame
        std::vector<bool> hit;
        double health;
    };
    // Both ways of playing must match the same row. The chord gains 0.1 per note, giving 1.2, and
    // a press in an empty lane changes nothing.
    const Row rows[] = {
        {"one note, two lanes", {{1000, 0}}, {0, 1}, {true}, 1.1},
        {"one note, three lanes: mash", {{1000, 0}}, {0, 1, 2}, {false}, 0.8},
        {"chord 0+3, both pressed", {{1000, 0}, {1000, 3}}, {0, 3}, {true, true}, 1.2},
        {"a lane without a note", {{1000, 0}}, {3}, {false}, 1.0},
    };
    const char* names[4] = {"left", "down", "up", "right"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (bool replay : {false, true}) {
            SCOPED_TRACE(replay ? "played back" : "live");
            TearDown();
            SetUp();
            std::vector<Note*> notes;
            for (const NoteSpec& n : r.notes) notes.push_back(addNote(n));
            Conductor::songPosition = 1000;
            if (replay) {
                std::vector<game::ReplayKeyEvent> presses;
                // All presses carry the time 995, which lies before the frame's 1000, so a single
                // input step has to take them together. Taken one by one, three lanes on one note
                // would not be seen as a mash.
                for (int lane : r.lanes) presses.push_back({names[lane], 995});
                playBack(presses, {});
                frame();
                ps->keyShit();
                EXPECT_EQ(PlayState::repPresses, static_cast<int>(r.lanes.size()));
            } else {
                for (int lane : r.lanes) keyDown(lane);
                frame();
                ps->keyShit();
            }
            for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i]->wasGoodHit, r.hit[i]) << "note " << i;
            EXPECT_NEAR(ps->health, r.health, 1e-9);
        }
    }
}

TEST_F(PlayStateInputTest, PlaybackHoldsALaneFromItsPressToItsRelease) {
    // Left and right share both times, so they must go down and come up together; "up" has its
    // press and release at the same 1040.
    playBack({{"left", 990}, {"right", 990}, {"up", 1040}}, {{"left", 1000}, {"right", 1000}, {"up", 1040}});
    Conductor::songPosition = 990;
    frame();
    ps->keyShit();
    EXPECT_TRUE(ps->replayHeld[0] && ps->replayHeld[3]);
    // A hold piece in play while the lane is held is hit, as live.
    Note* piece = addNote({995, 0, true});
    // Just short of the release at 1000, so the lane is still held and no release has been used.
    Conductor::songPosition = 999.9;
    frame();
    ps->keyShit();
    EXPECT_TRUE(piece->wasGoodHit);
    EXPECT_EQ(PlayState::repReleases, 0);
    EXPECT_TRUE(ps->leftHold && ps->rightHold);

    // Already in its hit window when the lane is let go, so only the release keeps it from being
    // hit.
    Note* after = addNote({1005, 0, true});
    Conductor::songPosition = 1000;
    frame();
    ps->keyShit();
    EXPECT_EQ(PlayState::repReleases, 2) << "both releases in the first frame at or after their time";
    EXPECT_FALSE(ps->replayHeld[0] || ps->replayHeld[3]);
    EXPECT_FALSE(ps->leftHold || ps->rightHold);
    EXPECT_FALSE(after->wasGoodHit) << "a released lane hits no hold pieces";

    // A press and its release of one time: held for the press's frame, let
    // go in the next.
    Conductor::songPosition = 1050;
    frame();
    ps->keyShit();
    EXPECT_TRUE(ps->replayHeld[2]);
    // The release of "up" was due as well, but it waits for the next frame; otherwise the press
    // would never show as held.
    EXPECT_EQ(PlayState::repReleases, 2);
    Conductor::songPosition = 1060;
    frame();
    ps->keyShit();
    EXPECT_FALSE(ps->replayHeld[2]);
    EXPECT_EQ(PlayState::repReleases, 3);

    // Both lists used up: the keys count again (and are not recorded).
    Note* live = addNote({1070, 1});
    Conductor::songPosition = 1070;
    pressFrame({1});
    EXPECT_TRUE(live->wasGoodHit);
    // The three presses given to the replay at the start are still all there is, although a real
    // key has just hit a note.
    EXPECT_EQ(PlayState::rep->replay.keyPresses.size(), 3u);
}

TEST_F(PlayStateInputTest, PlaybackAppliedLateJudgesEachPressAtItsOwnTime) {
    // Recorded 8 ms late on the first note and 30 ms early on the second;
    // played back two or more frames after those times.
    Note* first = addNote({1000, 0});
    Note* second = addNote({1100, 1});
    // What Note::update would have set at the late frame's time.
    first->canBeHit = false;
    first->tooLate = true;
    playBack({{"left", 1008}, {"down", 1070}}, {});
    // Both presses are long past here. Measured at 1200 the notes would be 200 and 100 ms late;
    // measured at 1008 and 1070 they are 8 ms late and 30 ms early, which is "sick" for both and 2
    // * 350 points.
    Conductor::songPosition = 1200;
    frame();
    ps->keyShit();
    ASSERT_TRUE(first->wasGoodHit) << "hittable at the press's time";
    ASSERT_TRUE(second->wasGoodHit);
    EXPECT_EQ(first->rating, "sick");
    EXPECT_EQ(second->rating, "sick");
    ASSERT_TRUE(ps->currentTimingShown);
    // The distance is shown without its sign, so an early hit also reads as a plain number.
    EXPECT_EQ(ps->currentTimingShown->text, "30ms") << "the timing of the last press as recorded";
    EXPECT_EQ(PlayState::sicks, 2);
    EXPECT_EQ(ps->songScore, 700);

    // A note whose window opens only after the press's time is not hit by
    // it, however late the frame.
    TearDown();
    SetUp();
    // At the frame's 1150 this note is 50 ms away and could be hit, but at the press's 1000 it is
    // 200 ms away. The press is used up all the same.
    Note* ahead = addNote({1200, 0});
    playBack({{"left", 1000}}, {});
    Conductor::songPosition = 1150;
    frame();
    ps->keyShit();
    EXPECT_FALSE(ahead->wasGoodHit);
    EXPECT_EQ(PlayState::repPresses, 1);
}

TEST_F(PlayStateInputTest, WarmPlaybackFrameAllocatesNothing) {
    for (int i = 0; i < 8; ++i) addNote({3000.0 + 50 * i, i % 4})->canBeHit = false;
    std::vector<game::ReplayKeyEvent> presses, releases;
    const char* names[4] = {"left", "down", "up", "right"};
    // A press every 20 ms from 1000, each released 10 ms later, so every frame of the warm-up has
    // an event to apply.
    for (int i = 0; i < 64; ++i) {
        presses.push_back({names[i % 4], 1000.0 + 20 * i});
        releases.push_back({names[i % 4], 1010.0 + 20 * i});
    }
    playBack(presses, releases);
    // Frames from 1000 to 1070 apply the presses at 1000, 1020, 1040 and 1060, leaving the counter
    // at 4.
    for (int i = 0; i < 8; ++i) {
        Conductor::songPosition = 1000.0 + 10 * i;
        frame();
        ps->keyShit();
    }
    // Skips 1080, so the press of that time is taken late, as the fifth, inside the measured call.
    Conductor::songPosition = 1090;
    frame();
    testsupport::AllocCounter counter;
    ps->keyShit();
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(PlayState::repPresses, 5);
}

TEST(PopupPoolTest, HandlesGoStaleWhenTheSpriteIsGivenBack) {
    PopupPool pool;
    int made = 0;
    // The maker captures nothing and gets its counter through the untyped pointer, which must
    // point to an int. It runs only when the pool has no sprite to reuse, so made counts the real
    // creations.
    auto maker = [](void* count, PopupPool::Image, bool) {
        ++*static_cast<int*>(count);
        return flx::make<flx::FlxSprite>();
    };
    PopupPool::Handle a = pool.acquire(PopupPool::kSick, false, maker, &made);
    PopupPool::Handle b = pool.acquire(PopupPool::kSick, false, maker, &made);
    ASSERT_NE(pool.get(a), nullptr);
    // The first sprite is still in use, so asking for the same image again must give another one.
    EXPECT_NE(pool.get(a), pool.get(b));
    flx::FlxSprite* first = pool.get(a);
    // Leaves a mark on the sprite, so that the reset at its next use can be seen.
    first->set_alpha(0.25);
    pool.release(a, nullptr);
    pool.release(a, nullptr);  // a second release is ignored
    EXPECT_EQ(pool.get(a), nullptr);
    // The ignored second release must not lower the count again: b is still out.
    EXPECT_EQ(pool.inUse(), 1u);

    // Same image: the freed sprite comes back, reset, under a new handle.
    PopupPool::Handle c = pool.acquire(PopupPool::kSick, false, maker, &made);
    EXPECT_EQ(pool.get(c), first);
    // The old handle stays dead although its sprite is in use again, so a late fade that still
    // holds it cannot touch the new popup.
    EXPECT_EQ(pool.get(a), nullptr);
    EXPECT_DOUBLE_EQ(first->alpha, 1);
    // Another image or look never shares a sprite.
    pool.release(c, nullptr);
    PopupPool::Handle d = pool.acquire(PopupPool::kSick, true, maker, &made);
    EXPECT_NE(pool.get(d), first);
    // One sprite each for a, b and d; c reused the first.
    EXPECT_EQ(made, 3);
}

TEST(PopupPoolTest, AFreeSpriteOfAnotherImageTakesALoadedGraphicButAnImageKeepsItsLast) {
    // Graphics are created below, which needs the engine's global state. The test before this one
    // uses bare sprites and does without.
    flx::FlxG::boot();
    const auto kOne = static_cast<PopupPool::Image>(PopupPool::kNum0 + 1);
    const auto kTwo = static_cast<PopupPool::Image>(PopupPool::kNum0 + 2);
    PopupPool pool;
    int made = 0;
    // A graphic per image, as a sprite loaded with that image would show.
    auto maker = [](void* count, PopupPool::Image image, bool) {
        ++*static_cast<int*>(count);
        flx::Ref<flx::FlxSprite> s = flx::make<flx::FlxSprite>();
        // The width depends on the image, so the size of a sprite tells which graphic it carries,
        // and the key is different for each image.
        s->makeGraphic(10 + image, 12, 0xFF000000u + image, false, "popup-test-" + std::to_string(image));
        return s;
    };
    const PopupPool::Handle one = pool.acquire(kOne, false, maker, &made);
    const PopupPool::Handle oneMore = pool.acquire(kOne, false, maker, &made);
    flx::FlxSprite* spare = pool.get(oneMore);
    // Frees one of the two "1" sprites, so that one is spare while the other still shows the
    // image.
    pool.release(oneMore, nullptr);
    // No sprite shows "2" yet: there is no graphic to hand over, so one is made.
    const PopupPool::Handle two = pool.acquire(kTwo, false, maker, &made);
    EXPECT_EQ(made, 3);
    flx::FlxGraphic* twoGraphic = pool.get(two)->graphic.get();
    // Now the free "1" takes the loaded "2", sized by its frame.
    const PopupPool::Handle twoMore = pool.acquire(kTwo, false, maker, &made);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.get(twoMore), spare);
    // The graphic is shared and not copied, so no new image is loaded for the second "2".
    EXPECT_EQ(spare->graphic.get(), twoGraphic);
    EXPECT_EQ(spare->frameWidth, 10 + kTwo);
    EXPECT_DOUBLE_EQ(spare->width, 10 + kTwo);
    // The last "1" is never handed over, even when it is free.
    flx::FlxSprite* lastOne = pool.get(one);
    pool.release(one, nullptr);
    const PopupPool::Handle third = pool.acquire(kTwo, false, maker, &made);
    // Giving it away would leave no sprite carrying the graphic of "1", so a fourth sprite is made
    // instead.
    EXPECT_EQ(made, 4);
    EXPECT_NE(pool.get(third), lastOne);
    const PopupPool::Handle again = pool.acquire(kOne, false, maker, &made);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(pool.get(again), lastOne);
    // Still the width of "1", so the sprite kept its own graphic while it lay free.
    EXPECT_EQ(lastOne->graphic->width, 10 + kOne);
}

}  // namespace
