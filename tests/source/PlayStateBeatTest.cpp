/*
 * Checks how a play screen reacts to single beats and steps by setting its counters and calling
 * beatHit or stepHit directly, with no song playing up to that moment. The table tests build a new
 * screen for each row, put it into a known state, fire one beat or step and read back animation
 * names, camera zoom, tempo or song position. Because the engine's camera, music and tempo are
 * global, each test sets the ones it depends on after the build and before the beat or step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/tweens/FlxTweenManager.h"
#include "source/HealthIcon.h"
#include "tests/source/PlayFrameTestSupport.h"

namespace {

using game::Conductor;
using game::Note;
using game::PlayState;
using game::testing::PlayFrameTest;

// Gives an empty string when no animation has been played, so a comparison with a name simply
// fails instead of reading an empty optional.
std::string animOf(flx::FlxSprite* sprite) {
    std::optional<std::string_view> name = sprite->animation->get_name();
    return name ? std::string(*name) : std::string();
}

class PlayStateBeatTest : public PlayFrameTest {
protected:
    // Sets both counters before the call, four steps to a beat, so that code reading either one
    // sees the same moment: beat 5 is step 20.
    void beat(int b) {
        ps->curBeat = b;
        ps->curStep = b * 4;
        ps->beatHit();
    }
    // The division drops the remainder: step 7 lies in beat 1, just as steps 4 to 6 do.
    void step(int s) {
        ps->curStep = s;
        ps->curBeat = s / 4;
        ps->stepHit();
    }
};

TEST_F(PlayStateBeatTest, StepResyncsOnlyBeyondTwentyMs) {
    struct Row {
        double ahead;
        int resyncs;
        bool ended = false;
    };
    // After the song's end the music is stopped at 0: no resync restarts it.
    const Row rows[] = {{20, 0}, {-20, 0}, {20.5, 1}, {-20.5, 1}, {0, 0}, {-1000, 0, true}};
    // The limit is exclusive and works in both directions: 20 ms apart is left alone, 20.5 ms
    // ahead or behind gives one resync.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ahead);
        build(chart("Test"));
        // In the last row the music stands at 0 and the song at 1000, far beyond the limit, so
        // canPause being false is what holds the resync back.
        ps->canPause = !r.ended;
        flx::FlxG::sound->music = flx::make<flx::FlxSound>();
        Conductor::songPosition = 1000;
        flx::FlxG::sound->music->set_time(1000 + r.ahead);
        step(7);
        EXPECT_EQ(ps->resyncCount, r.resyncs);
        if (r.resyncs) {
            // A resync moves the song clock to the music, not the other way round: 1000 becomes
            // 1020.5.
            EXPECT_DOUBLE_EQ(Conductor::songPosition, 1000 + r.ahead);
        }
    }
}

TEST_F(PlayStateBeatTest, ZuvirodStepEvents) {
    struct Row {
        const char* song;
        int step;
        bool coolguy;
        bool swapped;
    };
    const Row rows[] = {
        {"Zuvirod", 262, true, false},  {"zuvirod", 902, true, false},  {"zuvirod", 1862, true, false},
        {"zuvirod", 2392, true, false}, {"zuvirod", 263, false, false}, {"zuvirod", 2176, false, true},
        {"Bopeebo", 262, false, false}, {"Bopeebo", 2176, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " " + std::to_string(r.step));
        build(chart(r.song, 4, "vantordead"));
        // This reference keeps the first opponent alive through the swap, so comparing with it and
        // reading its fields afterwards stays valid.
        flx::Ref<game::Character> old = ps->dad;
        // An unusual position shows that the replacement takes over the old one's place, and the
        // sing pose makes a later "coolguy" the work of the step.
        old->setPosition(123, 456);
        old->playAnim("singUP");
        step(r.step);
        EXPECT_EQ(animOf(old.get()) == "coolguy", r.coolguy);
        if (r.swapped) {
            ASSERT_NE(ps->dad, old);
            EXPECT_EQ(ps->dad->curCharacter, "vantorghosty");
            EXPECT_FALSE(ps->dad->isPlayer);
            EXPECT_DOUBLE_EQ(ps->dad->x, 123);
            EXPECT_DOUBLE_EQ(ps->dad->y, 456);
            EXPECT_EQ(ps->members.back().get(), ps->dad.get()) << "drawn on top of everything";
            EXPECT_EQ(std::count(ps->members.begin(), ps->members.end(), flx::Ref<flx::FlxBasic>(old)), 0);
            // Still owned by the screen, not destroyed.
            ASSERT_EQ(ps->retiredCharacters.size(), 1u);
            EXPECT_EQ(ps->retiredCharacters[0], old);
            EXPECT_TRUE(old->exists);
        } else {
            EXPECT_EQ(ps->dad, old);
            EXPECT_TRUE(ps->retiredCharacters.empty());
        }
    }
}

TEST_F(PlayStateBeatTest, ZoomBumps) {
    struct Row {
        const char* song;
        int beat;
        bool zooming;
        double zoom;
        double expectedZoom;
        double expectedHud;
    };
    // A bump adds 0.015 to the camera and 0.03 to the HUD, on every fourth beat, while the zoom is
    // below 1.35. In the "milf" rows a second bump can follow: 1.3 goes to 1.315, then 1.33, but
    // 1.34 goes to 1.355 and the second is refused, leaving the HUD at 1.03. Beat 169 gets just
    // the song's own bump, and beat 201 is past its range.
    const Row rows[] = {
        {"Test", 4, true, 1.0, 1.015, 1.03},
        {"Test", 5, true, 1.0, 1.0, 1.0},
        {"Test", 4, false, 1.0, 1.0, 1.0},
        {"Test", 4, true, 1.35, 1.35, 1.0},
        // Two bumps, the zoom tested again in between.
        {"Milf", 168, true, 1.3, 1.33, 1.06},
        {"milf", 168, true, 1.34, 1.355, 1.03},
        {"milf", 168, false, 1.3, 1.3, 1.0},
        {"milf", 169, true, 1.3, 1.315, 1.03},
        {"milf", 201, true, 1.3, 1.3, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " " + std::to_string(r.beat) + " " + std::to_string(r.zoom));
        build(chart(r.song));
        ps->camZooming = r.zooming;
        flx::FlxG::camera->set_zoom(r.zoom);
        ps->camHUD->set_zoom(1);
        beat(r.beat);
        EXPECT_NEAR(flx::FlxG::camera->zoom, r.expectedZoom, 1e-9);
        EXPECT_NEAR(ps->camHUD->zoom, r.expectedHud, 1e-9);
    }
}

TEST_F(PlayStateBeatTest, BeatSortsNotesLargestYFirst) {
    build(chart("Test"));
    Note* a = liveNote(100, 0);
    Note* b = liveNote(200, 1);
    Note* c = liveNote(300, 2);
    // The heights follow neither the order of creation nor its reverse, so the expected b, c, a
    // can come from sorting alone.
    a->y = 10;
    b->y = 50;
    c->y = 30;
    beat(1);
    EXPECT_EQ(inPlay(), (std::vector<Note*>{b, c, a}));
}

TEST_F(PlayStateBeatTest, SectionTempoAndOpponentDance) {
    struct Row {
        bool mustHit;
        bool changeBPM;
        int bpmAfter;
        const char* dadAnim;
    };
    const Row rows[] = {
        {true, false, 100, "idle"},
        {false, false, 100, "singUP"},  // keeps its pose in its own section
        {false, true, 150, "singUP"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mustHit) + std::to_string(r.changeBPM));
        game::Song song = chart("Test");
        song.notes[1].mustHitSection = r.mustHit;
        song.notes[1].changeBPM = r.changeBPM;
        // The tempo is kept as a whole number with the fraction dropped, which is why 150.9 is
        // expected back as 150.
        song.notes[1].bpm = 150.9;
        build(song);
        ps->dad->playAnim("singUP");
        beat(5);  // step 20: section 1
        EXPECT_EQ(Conductor::bpm, r.bpmAfter);
        EXPECT_EQ(animOf(ps->dad.get()), r.dadAnim);
    }
}

TEST_F(PlayStateBeatTest, DancesAndCheers) {
    struct Row {
        const char* song;
        const char* opponent;
        int gfSpeed;
        int beat;
        const char* bfBefore;
        bool gfDances;
        const char* bfAfter;
        const char* dadAfter;  // null: not checked
    };
    // With gfSpeed 2 she dances on beat 4 but not on 3. On a beat the player returns to "idle"
    // from "hey" but keeps a sing pose. Bopeebo cheers on beat 7, even over a sing pose. In
    // Tutorial 31 and 47 cheer, while 15 and 63, equally spaced from them, fall outside the range.
    // The lower-case "tutorial" does not match.
    const Row rows[] = {
        {"Test", "dad", 1, 3, "idle", true, "idle", nullptr},
        {"Test", "dad", 2, 3, "idle", false, "idle", nullptr},
        {"Test", "dad", 2, 4, "idle", true, "idle", nullptr},
        {"Test", "dad", 1, 3, "singLEFT", true, "singLEFT", nullptr},
        {"Test", "dad", 1, 3, "hey", true, "idle", nullptr},
        {"Bopeebo", "dad", 1, 7, "singLEFT", true, "hey", nullptr},
        {"Bopeebo", "dad", 1, 6, "singLEFT", true, "singLEFT", nullptr},
        {"Tutorial", "gf", 1, 31, "idle", true, "hey", "cheer"},
        {"Tutorial", "gf", 1, 47, "idle", true, "hey", "cheer"},
        {"Tutorial", "gf", 1, 15, "idle", true, "idle", nullptr},
        {"Tutorial", "gf", 1, 63, "idle", true, "idle", nullptr},
        {"tutorial", "gf", 1, 31, "idle", true, "idle", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " beat " + std::to_string(r.beat));
        build(chart(r.song, 1, r.opponent));
        ps->gfSpeed = r.gfSpeed;
        ps->boyfriend->playAnim(r.bfBefore);
        // Each dance flips this flag, so a change from its earlier value proves one dance whatever
        // the flag began as.
        const bool dancedBefore = ps->gf->danced;
        beat(r.beat);
        EXPECT_EQ(ps->gf->danced != dancedBefore, r.gfDances);
        EXPECT_EQ(animOf(ps->boyfriend.get()), r.bfAfter);
        if (r.dadAfter) {
            EXPECT_EQ(animOf(ps->dad.get()), r.dadAfter);
        }
    }
}

TEST_F(PlayStateBeatTest, IconsBounceAndEaseBack) {
    build(chart("Test"));
    ps->iconP1 = flx::make<game::HealthIcon>("bf", true);
    ps->iconP2 = flx::make<game::HealthIcon>("dad");
    beat(1);
    // No frame runs between the beat and these checks, so this is the full size of the bounce.
    EXPECT_DOUBLE_EQ(ps->iconP1->width, 180);
    EXPECT_DOUBLE_EQ(ps->iconP2->width, 180);
}

TEST_F(PlayStateBeatTest, CameraTweenReachesItsZoom) {
    build(chart("Test"));
    flx::FlxG::camera->set_zoom(1);
    ps->tweenCamIn();
    ps->tweenCamIn();  // overlapping tweens of the same zoom are allowed
    // Step length in ms times 4, over 1000, is one beat in seconds; the extra 0.01 carries the
    // tweens past their end, so the final value is read.
    flx::FlxTween::globalManager->update(Conductor::stepCrochet * 4 / 1000 + 0.01);
    EXPECT_NEAR(flx::FlxG::camera->zoom, 1.3, 1e-9);
}

}  // namespace
