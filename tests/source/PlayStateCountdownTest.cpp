/*
 * Builds a real play screen from a song's chart and follows its countdown, from the negative song
 * clock through five timer ticks to the last faded image. The screen is created but never made the
 * current one: frames advance the global timers and tweens, and these call back into it. Tests
 * then look at the screen's member list, the playing sounds and the player's pose to see what each
 * tick did. Since the timers outlive a screen, they have to be cleared before a screen is
 * destroyed, both between table rows and at the end of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/AudioService.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "tests/source/MenuTestSupport.h"

namespace {

using game::Conductor;
using game::PlayState;

// The countdown of a play screen built beside an empty current screen: the
// frames drive the global timer and tween managers, while no frame update
// of the screen moves the song clock, so only the countdown acts on it.
class PlayStateCountdownTest : public game::testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        start<flx::FlxState>(10);
    }

    // The order matters: pending timers and tweens go first, because a callback left behind would
    // act on a destroyed screen. The static song state is reset next so that nothing leaks into
    // another test, and the base class shuts down last. The null checks cover a manager that does
    // not exist.
    void TearDown() override {
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
        if (screen) screen->destroy();
        screen = nullptr;
        PlayState::rep.reset();
        PlayState::curStage.clear();
        Conductor::songPosition = 0;
        MenuTest::TearDown();
    }

    // Loads the chart for difficulty 2 from the lower-cased song folder and creates the screen.
    // The static fields and the level are set before create, which reads its song from them. The
    // returned pointer is borrowed; the fixture's reference owns the screen.
    PlayState* build(const std::string& song, int week, double bpm = 0) {
        const std::string folder = game::CoolUtil::toLowerCase(song);
        PlayState::SONG = game::Song::loadFromJson(game::Highscore::formatSong(folder, 2), folder);
        // A bpm of 0 keeps the chart's own tempo. When one is given, tempo changes in the sections
        // are switched off too, so none of them can replace it.
        if (bpm > 0) {
            PlayState::SONG->bpm = bpm;
            for (game::Section& s : PlayState::SONG->notes) s.changeBPM = false;
        }
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = week;
        game::Paths::setCurrentLevel("week" + std::to_string(week));
        screen = flx::make<PlayState>();
        screen->create();
        return screen.get();
    }

    // Countdown images among the screen's members.
    std::vector<flx::FlxSprite*> images() const {
        std::vector<flx::FlxSprite*> out;
        for (const flx::Ref<flx::FlxBasic>& m : screen->members) {
            auto* sprite = dynamic_cast<flx::FlxSprite*>(m.get());
            // Empty slots and members that are not sprites give null from the cast, and a sprite
            // may have no graphic or key; all are skipped before the key is read.
            if (!sprite || !sprite->graphic || !sprite->graphic->key) continue;
            for (const char* name :
                 {"/ready.png", "/set.png", "/go.png", "/ready-pixel.png", "/set-pixel.png", "/date-pixel.png"})
                if (sprite->graphic->key->ends_with(name)) out.push_back(sprite);
        }
        return out;
    }

    static std::string imageName(const flx::FlxSprite* sprite) {
        const std::string& key = *sprite->graphic->key;
        // Cuts out the part between "/images/" (8 characters) and ".png" (4), so a key ending in
        // "/images/weeb/pixelUI/set-pixel.png" gives "weeb/pixelUI/set-pixel". The key must
        // contain "/images/", which is not checked here.
        std::size_t images = key.find("/images/");
        return key.substr(images + 8, key.size() - images - 8 - 4);
    }

    // The intro sounds now playing, by name.
    static std::vector<std::string> playingIntroSounds() {
        static const char* names[] = {"intro3",       "intro2",       "intro1",       "introGo",
                                      "intro3-pixel", "intro2-pixel", "intro1-pixel", "introGo-pixel"};
        std::vector<std::string> out;
        if (!flx::FlxG::sound || !flx::FlxG::sound->list) return out;
        // A playing sound has no name to read, so it is recognised by comparing its platform sound
        // with the one the audio service gives for each intro file. Results follow the order of
        // the sound list.
        for (const flx::Ref<flx::FlxBasic>& m : flx::FlxG::sound->list->members) {
            auto* sound = dynamic_cast<flx::FlxSound*>(m.get());
            if (!sound || !sound->get_playing()) continue;
            for (const char* n : names)
                if (sound->platformSound() &&
                    sound->platformSound() == flx::AudioService::getSound(game::Paths::sound(n)))
                    out.push_back(n);
        }
        return out;
    }

    // What one countdown tick added to the screen and the sound list, compared with the frame
    // before it.
    struct Tick {
        std::vector<std::string> newImages;
        std::vector<std::string> newSounds;
        bool everyoneBopped = false;
    };

    // Runs frames until the countdown timer has finished (or `seconds`
    // passed), noting what each tick started. Before every tick the player
    // is put in a sing pose, so that a tick's "idle" shows.
    std::vector<Tick> runTicks(double seconds = 5) {
        std::vector<Tick> ticks;
        // Names rather than addresses: a new image may take the place of
        // the one that faded in the same frame.
        auto names = [this] {
            std::vector<std::string> out;
            for (flx::FlxSprite* s : images()) out.push_back(imageName(s));
            return out;
        };
        auto added = [](const std::vector<std::string>& now, const std::vector<std::string>& before) {
            std::vector<std::string> out;
            for (const std::string& n : now)
                if (std::find(before.begin(), before.end(), n) == before.end()) out.push_back(n);
            return out;
        };
        // The first snapshots are taken before any frame, so whatever is already showing or
        // playing is not credited to the first tick.
        std::vector<std::string> imagesBefore = names();
        std::vector<std::string> soundsBefore = playingIntroSounds();
        screen->boyfriend->playAnim("singLEFT", true);
        // Turns the time limit into a number of frames, and also stops after five ticks, so a
        // countdown that stalls ends the loop with fewer ticks instead of hanging.
        for (int i = static_cast<int>(seconds * 1000 / stepMs); i > 0 && ticks.size() < 5; --i) {
            // Read before the frame: a tick has happened when the timer's loop count differs
            // afterwards.
            const int loops = screen->startTimer->get_elapsedLoops();
            frame();
            if (screen->startTimer->get_elapsedLoops() != loops) {
                Tick t;
                t.newImages = added(names(), imagesBefore);
                t.newSounds = added(playingIntroSounds(), soundsBefore);
                auto anim = screen->boyfriend->animation->get_name();
                // The pose was forced to "singLEFT" before the tick, so "idle" can appear only if
                // the player was made to dance.
                t.everyoneBopped = anim && *anim == "idle";
                ticks.push_back(t);
                screen->boyfriend->playAnim("singLEFT", true);
            }
            // Refreshed on every frame, not just on ticks, so that an image or sound which ended
            // in between is not taken for an old one when its name appears again.
            imagesBefore = names();
            soundsBefore = playingIntroSounds();
        }
        return ticks;
    }

    // Owns the screen under test; null while no screen is built, which TearDown allows for.
    flx::Ref<PlayState> screen;
};

TEST_F(PlayStateCountdownTest, ClockStartsFiveBeatsBeforeTheSong) {
    struct Row {
        double bpm;
        double clock;
    };
    // Five beats of 60000 / bpm ms each: 600 ms at 100 gives -3000, 400 ms at 150 gives -2000, and
    // 1000 ms at 60 gives -5000.
    for (Row r : {Row{100, -3000}, Row{150, -2000}, Row{60, -5000}}) {
        SCOPED_TRACE(r.bpm);
        PlayState* ps = build("Bopeebo", 1, r.bpm);
        EXPECT_TRUE(ps->startedCountdown);
        EXPECT_FALSE(ps->inCutscene);
        EXPECT_DOUBLE_EQ(Conductor::songPosition, r.clock);
        EXPECT_DOUBLE_EQ(ps->startTimer->time, 60.0 / r.bpm);
        EXPECT_EQ(ps->startTimer->loops, 5);
        // Cleared here as well as in TearDown, because the next row replaces the screen while this
        // one's countdown is still pending.
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
        screen->destroy();
        screen = nullptr;
    }
}

TEST_F(PlayStateCountdownTest, ReceptorsOfBothSidesComeFirstOpponentFirst) {
    PlayState* ps = build("Bopeebo", 1);
    ASSERT_EQ(ps->strumLineNotes->length, 8);
    ASSERT_EQ(ps->playerStrums->length, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(ps->strumLineNotes->member(i)->x, flx::FlxG::width / 2.0) << i;
        // Both groups hold the same objects: slots 4 to 7 of the full group are the player's 0 to
        // 3, so the opponent's four must be generated first.
        EXPECT_EQ(ps->strumLineNotes->member(i + 4), ps->playerStrums->member(i)) << i;
    }
}

TEST_F(PlayStateCountdownTest, FiveTicksShowThreeImagesAndPlayFourSounds) {
    struct Row {
        const char* song;
        int week;
        const char* stageOverride;  // null: the song's own stage
        std::vector<std::string> images;
        std::string suffix;
    };
    const std::vector<Row> rows = {
        {"Bopeebo", 1, nullptr, {"ready", "set", "go"}, ""},
        {"Thorns",
         6,
         nullptr,
         {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel", "weeb/pixelUI/date-pixel"},
         "-pixel"},
        // Enlarged by the "school" prefix, but only the two named stages
        // have the pixel set and sounds.
        {"Bopeebo", 1, "schoolyard", {"ready", "set", "go"}, ""},
        // A stage named like the table's default key takes its sounds' suffix.
        {"Bopeebo", 1, "default", {"ready", "set", "go"}, "-pixel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + " " + (r.stageOverride ? r.stageOverride : ""));
        build(r.song, r.week);
        // Set after the screen is created, so the stage itself stays the song's own and only what
        // the ticks look up by stage name changes.
        if (r.stageOverride) PlayState::curStage = r.stageOverride;
        std::vector<Tick> ticks = runTicks();
        ASSERT_EQ(ticks.size(), 5u);
        EXPECT_TRUE(screen->startTimer->finished);

        // The first tick has a sound but no image, the next three have both, and the fifth has
        // neither, so images and sounds are offset by one: "ready" comes with "intro2".
        const std::vector<std::vector<std::string>> wantImages = {{}, {r.images[0]}, {r.images[1]}, {r.images[2]}, {}};
        const std::vector<std::string> sounds = {"intro3", "intro2", "intro1", "introGo"};
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            EXPECT_EQ(ticks[i].newImages, wantImages[i]);
            if (i < 4)
                EXPECT_EQ(ticks[i].newSounds, std::vector<std::string>{sounds[i] + r.suffix});
            else
                EXPECT_TRUE(ticks[i].newSounds.empty());
            EXPECT_TRUE(ticks[i].everyoneBopped);
        }
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
        screen->destroy();
        screen = nullptr;
    }
}

TEST_F(PlayStateCountdownTest, ImagesSitBelowTheMiddleScaledForPixelStages) {
    struct Row {
        const char* song;
        int week;
        double scale;
    };
    for (Row r : {Row{"Bopeebo", 1, 1}, Row{"Thorns", 6, 6}}) {
        SCOPED_TRACE(r.song);
        build(r.song, r.week);
        bool seen = false;
        // Stops at the first frame that shows an image, before later ones overlap it; 200 frames
        // is a bound for the case where none appears.
        for (int i = 0; i < 200 && !seen; ++i) {
            frame();
            for (flx::FlxSprite* s : images()) {
                seen = true;
                EXPECT_NEAR(s->scale->x, r.scale, 1e-9);
                EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0);
                EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0);
                // Uses the sprite's own width and height, so the check holds for the pixel images
                // too, whose size has already been multiplied by 6.
                EXPECT_NEAR(s->x, (flx::FlxG::width - s->width) / 2, 1e-9);
                EXPECT_NEAR(s->y, (flx::FlxG::height - s->height) / 2 + 100, 1e-9);
            }
        }
        EXPECT_TRUE(seen);
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
        screen->destroy();
        screen = nullptr;
    }
}

TEST_F(PlayStateCountdownTest, FadedImagesLeaveTheMemberList) {
    PlayState* ps = build("Bopeebo", 1);
    // Removed members leave null slots behind, so the living ones are counted separately from the
    // length of the list, which does not shrink.
    int living = 0;
    for (const flx::Ref<flx::FlxBasic>& m : ps->members)
        if (m) ++living;
    // Three images are shown during the run, yet the list may grow by at most two slots.
    const int slots = ps->length;

    run(4.5);
    EXPECT_TRUE(ps->startTimer->finished);
    EXPECT_TRUE(images().empty());
    int after = 0;
    for (const flx::Ref<flx::FlxBasic>& m : ps->members)
        if (m) ++after;
    EXPECT_EQ(after, living);
    // Emptied slots are taken again by the next image.
    EXPECT_LE(ps->length, slots + 2);
}

}  // namespace
