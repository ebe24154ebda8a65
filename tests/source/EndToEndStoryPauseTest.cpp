// A story week and a pause played as a player would, on a hidden window
// whose own event queue carries every key: main menu, story mode, week 1,
// then the song left to itself until the health runs out, a retry, a second
// death and BACK to the story menu; and a song paused, resumed at its
// position, paused again and left for the main menu.
//
// Nothing here calls into a screen to move it on: each step presses a key
// and waits, with a time limit, for the screen it should lead to. The state
// of the screens is only read, to check what the player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxStateClass.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/ui/FlxBar.h"
#include "platform/WindowEventQueue.h"
#include "source/GameOverSubstate.h"
#include "source/MainMenuState.h"
#include "source/PauseSubState.h"
#include "source/RarePauseState.h"
#include "source/StoryMenuState.h"
#include "tests/source/PlayTestSupport.h"

namespace game {
namespace {

using testing::kKeyDown;
using testing::kKeyEnter;
using testing::kKeyEscape;

constexpr int kStepMs = 10;
// A note let pass: 0.075 for passing, 0.04 for the miss it counts as.
constexpr double kMissedNoteHealth = 0.115;

// What the story menu hands the play screen. A retry must leave it alone.
struct Statics {
    std::string song;
    std::size_t sections = 0;
    bool story = false;
    int difficulty = -1;
    int week = -1;
    std::vector<std::string> playlist;
    int campaignScore = -1;
    bool loadRep = false;

    static Statics read() {
        Statics s;
        if (PlayState::SONG) {
            s.song = PlayState::SONG->song;
            s.sections = PlayState::SONG->notes.size();
        }
        s.story = PlayState::isStoryMode;
        s.difficulty = PlayState::storyDifficulty;
        s.week = PlayState::storyWeek;
        s.playlist = PlayState::storyPlaylist;
        s.campaignScore = PlayState::campaignScore;
        s.loadRep = PlayState::loadRep;
        return s;
    }
};

void expectSame(const Statics& a, const Statics& b) {
    EXPECT_EQ(a.song, b.song);
    EXPECT_EQ(a.sections, b.sections);
    EXPECT_EQ(a.story, b.story);
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.week, b.week);
    EXPECT_EQ(a.playlist, b.playlist);
    EXPECT_EQ(a.campaignScore, b.campaignScore);
    EXPECT_EQ(a.loadRep, b.loadRep);
}

std::string_view animName(const Character* c) {
    const flx::FlxAnimation* a = c && c->animation ? c->animation->get_curAnim() : nullptr;
    return a ? a->nameView() : std::string_view("<none>");
}

class EndToEndStoryPauseTest : public testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        savedWeeks = StoryMenuState::weekUnlocked;
    }
    void TearDown() override {
        StoryMenuState::weekUnlocked = savedWeeks;
        PlayTest::TearDown();
    }

    // The game on the hidden window, at the main menu, drawing the fixed
    // random numbers (which decide, among others, the rare pause screen).
    MainMenuState* openMainMenu() {
        flx::FlxG::autoPause = false;  // a window may report focus changes
        bootGame(flx::FlxStateClass::of<MainMenuState>(), kStepMs, flx::Ref<platform::Stage>(app->stage()));
        flx::FlxG::random->set_initialSeed(testing::kSeed);
        std::printf("[   seed   ] FlxG.random seeded with %d\n", testing::kSeed);
        RecordProperty("seed", testing::kSeed);
        MainMenuState* menu = current<MainMenuState>();
        EXPECT_TRUE(runUntilUncovered(3)) << "the main menu's in-transition never ended";
        return menu;
    }

    // One key stroke through the window's queue: down before a frame, up
    // after it, and one more frame for the release to arrive, so a second
    // stroke of the same key is a new press.
    void stroke(std::int32_t key) {
        EXPECT_TRUE(platform::pushWindowKeyEvent(platform::WindowEvent::Kind::KeyDown, key));
        frame();
        EXPECT_TRUE(platform::pushWindowKeyEvent(platform::WindowEvent::Kind::KeyUp, key));
        frame();
    }

    // Main menu → "story mode" → DOWN to week 1 → ACCEPT, up to the play
    // screen of its first song (created, countdown not yet run).
    PlayState* startWeekOne() {
        MainMenuState* menu = openMainMenu();
        if (!menu) {
            ADD_FAILURE() << "the game did not start on the main menu";
            return nullptr;
        }
        EXPECT_EQ(menu->curSelected, 0) << "\"story mode\" is the first item";
        stroke(kKeyEnter);
        StoryMenuState* story = runUntil<StoryMenuState>(3);
        if (!story) {
            ADD_FAILURE() << "ACCEPT on \"story mode\" did not open the story menu";
            return nullptr;
        }
        EXPECT_TRUE(runUntilUncovered(3));
        stroke(kKeyDown);
        EXPECT_EQ(story->curWeek, 1);
        EXPECT_EQ(story->txtWeekTitle->text, "BRINDLECAST VANTOR");
        EXPECT_EQ(story->txtTracklist->text, " \n\nZUVIROD");
        stroke(kKeyEnter);
        EXPECT_TRUE(story->selectedWeek);
        PlayState* ps = runUntil<PlayState>(5);
        if (!ps) {
            ADD_FAILURE() << "ACCEPT on week 1 did not open the play screen";
            return nullptr;
        }
        EXPECT_TRUE(PlayState::isStoryMode);
        EXPECT_EQ(PlayState::storyWeek, 1);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"Zuvirod"});
        EXPECT_TRUE(PlayState::SONG && PlayState::SONG->song == "Zuvirod");
        return ps;
    }

    // Leaves the play screen to itself until the game-over screen opens over
    // it. Every frame while the player lives: the health falls only by whole
    // missed notes, and the health bar shows the health as it stood when the
    // bar updated (before that frame's notes passed). The frame after the one
    // that took the health to 0 or below opens the game over.
    GameOverSubstate* dieWithoutPressing(PlayState* ps, double maxSeconds = 60) {
        EXPECT_DOUBLE_EQ(ps->health, 1.0);
        EXPECT_EQ(PlayState::misses, 0);
        double prevHealth = ps->health;
        int prevMisses = PlayState::misses;
        int steps = 0;
        int lastStep = 0;
        int framesDead = 0;
        double deathHealth = 0;
        int deathMisses = 0;
        std::vector<double> fills;  // the bar's fill after each step
        for (int i = static_cast<int>(maxSeconds * 1000 / kStepMs); i > 0; --i) {
            frame();
            if (playScreen() != ps) {
                ADD_FAILURE() << "the play screen went away before the game over";
                return nullptr;
            }
            if (GameOverSubstate* over = subStateOf<GameOverSubstate>()) {
                if (prevHealth > 0) {
                    ADD_FAILURE() << "a game over with health " << prevHealth << " left";
                    return over;
                }
                EXPECT_GT(steps, 1) << "the health fell in one step";
                EXPECT_GT(deathHealth + kMissedNoteHealth * lastStep, 0) << "the death came a step late";
                EXPECT_NEAR(deathHealth, 1.0 - kMissedNoteHealth * deathMisses, 1e-9);
                EXPECT_EQ(PlayState::misses, deathMisses) << "misses counted after the death";
                EXPECT_LE(ps->health, deathHealth);
                EXPECT_EQ(PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits, 0);
                EXPECT_TRUE(ps->paused);
                EXPECT_TRUE(ps->boyfriend && ps->boyfriend->stunned);
                EXPECT_FALSE(musicPlaying()) << "the song's music plays on under the game over";
                std::printf("[  health  ] %d missed notes in %d steps; the bar showed", deathMisses, steps);
                for (double f : fills) std::printf(" %g%%", f);
                std::printf("\n");
                // The bar fell with the health, step by step, into the red.
                for (std::size_t k = 1; k < fills.size(); ++k) EXPECT_LE(fills[k], fills[k - 1]);
                EXPECT_LT(fills.empty() ? 100 : fills.back(), 20) << "the bar never showed the low health";
                return over;
            }
            if (prevHealth <= 0) {
                if (++framesDead > 2) {
                    ADD_FAILURE() << "no game over after the health ran out (" << prevHealth << ")";
                    return nullptr;
                }
                continue;
            }
            const int missed = PlayState::misses - prevMisses;
            EXPECT_GE(missed, 0);
            EXPECT_NEAR(ps->health - prevHealth, -kMissedNoteHealth * missed, 1e-9)
                << "song time " << Conductor::songPosition << ", " << missed << " notes missed in this frame";
            if (ps->healthBar) {
                EXPECT_DOUBLE_EQ(ps->healthBar->value, prevHealth);
                EXPECT_NEAR(ps->healthBar->get_percent(), prevHealth * 50, 1.0);
            } else {
                ADD_FAILURE() << "no health bar";
            }
            if (missed > 0) {
                ++steps;
                lastStep = missed;
                if (ps->healthBar) fills.push_back(ps->healthBar->get_percent());
            }
            prevHealth = ps->health;
            prevMisses = PlayState::misses;
            if (prevHealth <= 0) {
                deathHealth = prevHealth;
                deathMisses = prevMisses;
            }
        }
        ADD_FAILURE() << "no game over within " << maxSeconds << " s; health " << ps->health;
        return nullptr;
    }

    // The death as the player sees it: "firstDeath" plays forward with the
    // camera still until its frame 12, then the camera follows the body; the
    // loop and the game-over tune follow.
    void watchDeath(GameOverSubstate* over) {
        flx::FlxCamera* cam = flx::FlxG::camera;
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(over->bf);
        EXPECT_EQ(animName(over->bf.get()), "firstDeath");
        EXPECT_EQ(cam->target, nullptr);
        const flx::FlxAnimation* death = over->bf->animation->getByName("firstDeath");
        ASSERT_NE(death, nullptr);
        ASSERT_GT(death->get_numFrames(), 12);
        int lastFrame = -1;
        bool sawTwelve = false;
        for (int i = 500; i > 0 && !(animName(over->bf.get()) == "deathLoop" && musicPlaying()); --i) {
            frame();
            ASSERT_EQ(subStateOf<GameOverSubstate>(), over) << "the game over closed by itself";
            if (animName(over->bf.get()) != "firstDeath") continue;
            EXPECT_GE(death->curFrame, lastFrame) << "the death animation went back";
            lastFrame = death->curFrame;
            if (death->curFrame < 12) {
                EXPECT_EQ(cam->target, nullptr) << "the camera moved before frame 12, at frame " << death->curFrame;
                EXPECT_EQ(cam->scroll.x, 0);
                EXPECT_EQ(cam->scroll.y, 0);
            } else {
                sawTwelve = true;
                EXPECT_EQ(cam->target.get(), over->camFollow.get()) << "not following at frame " << death->curFrame;
            }
        }
        EXPECT_TRUE(sawTwelve);
        EXPECT_EQ(animName(over->bf.get()), "deathLoop");
        EXPECT_TRUE(musicPlaying()) << "the game-over tune did not start";
        EXPECT_EQ(cam->target.get(), over->camFollow.get());
        EXPECT_DOUBLE_EQ(cam->followLerp, 0.01);
        EXPECT_TRUE(cam->scroll.x != 0 || cam->scroll.y != 0) << "the camera never drifted onto the body";
    }

    std::set<const flx::FlxSound*> playingSounds() const {
        std::set<const flx::FlxSound*> out;
        const auto& list = flx::FlxG::sound->list;
        for (int i = 0; i < list->length; ++i)
            if (flx::FlxSound* s = list->member(i); s && s->get_playing()) out.insert(s);
        return out;
    }

    static std::vector<std::string> rows(const PauseSubState* p) {
        std::vector<std::string> out;
        for (int i = 0; i < p->grpMenuShit->length; ++i) out.push_back(p->grpMenuShit->member(i)->text);
        return out;
    }
    // The row the player sees highlighted: the one at full alpha.
    static std::vector<std::string> highlighted(const PauseSubState* p) {
        std::vector<std::string> out;
        for (int i = 0; i < p->grpMenuShit->length; ++i)
            if (const Alphabet* row = p->grpMenuShit->member(i); row->alpha == 1) out.push_back(row->text);
        return out;
    }

    // ENTER during the song: the pause menu opens over the play screen (not
    // the rare pause screen, which the fixed seed keeps away).
    PauseSubState* pause() {
        stroke(kKeyEnter);
        EXPECT_EQ(current<RarePauseState>(), nullptr)
            << "seed " << testing::kSeed << " opened the rare pause screen; pick another";
        PauseSubState* p = subStateOf<PauseSubState>() ? subStateOf<PauseSubState>()
                                                       : runUntilSubState<PauseSubState>(1);
        if (!p) ADD_FAILURE() << "ENTER did not open the pause menu";
        return p;
    }

    std::vector<bool> savedWeeks;
};

TEST_F(EndToEndStoryPauseTest, StoryWeekDiesRetriesDiesAgainAndGoesBackToTheStoryMenu) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    PlayState* ps = startWeekOne();
    ASSERT_NE(ps, nullptr);
    const Statics chosen = Statics::read();
    const flx::Ref<PlayState> first(ps);

    GameOverSubstate* over = dieWithoutPressing(ps);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(playScreen(), ps) << "death opens over the play screen, it does not replace it";
    watchDeath(over);
    if (HasFatalFailure()) return;

    // Retry: the confirm pose and the closing jingle at once, the tune
    // stopped, then 0.7 s and a 2 s fade to black before the song again.
    const std::set<const flx::FlxSound*> before = playingSounds();
    const int pressedAt = now();
    stroke(kKeyEnter);
    EXPECT_TRUE(over->isEnding);
    EXPECT_EQ(animName(over->bf.get()), "deathConfirm");
    EXPECT_FALSE(musicPlaying()) << "the game-over tune plays on";
    int started = 0;
    for (const flx::FlxSound* s : playingSounds()) started += before.count(s) == 0;
    EXPECT_EQ(started, 1) << "the closing jingle";

    flx::FlxCamera* cam = flx::FlxG::camera;
    int fadeFrom = -1;
    double lastAlpha = 0;
    int switchedAt = -1;
    for (int i = 500; i > 0; --i) {
        // The camera goes with the screen: read it only while the game over
        // is still current.
        if (flx::FlxG::state() != first.get()) {
            switchedAt = now() - pressedAt;
            break;
        }
        if (fadeFrom < 0 && cam->_fxFadeAlpha > 0) fadeFrom = now() - pressedAt;
        EXPECT_GE(cam->_fxFadeAlpha, lastAlpha) << "the fade went back";
        lastAlpha = cam->_fxFadeAlpha;
        frame();
    }
    ASSERT_GE(switchedAt, 0) << "the retry never left the game over";
    PlayState* again = runUntil<PlayState>(5);
    ASSERT_NE(again, nullptr) << "the retry did not open a new play screen";
    ASSERT_NE(again, first.get());
    std::printf("[  retry   ] fade from %d ms, switch at %d ms after ACCEPT\n", fadeFrom, switchedAt);
    EXPECT_GE(fadeFrom, 700 - kStepMs) << "the fade began before the 0.7 s wait was over";
    EXPECT_LE(fadeFrom, 700 + 5 * kStepMs);
    EXPECT_GE(switchedAt, 2700 - kStepMs) << "the song came back before the 2 s fade had run";
    EXPECT_LE(switchedAt, 2700 + 500);
    EXPECT_GT(lastAlpha, 0.95) << "the screen was not black at the switch";
    // The same song, from the same statics, on the play screen's own road.
    expectSame(Statics::read(), chosen);
    ASSERT_FALSE(LoadingState::requests().empty());
    EXPECT_EQ(LoadingState::requests().back().screen, std::type_index(typeid(PlayState)));
    EXPECT_FALSE(LoadingState::requests().back().stopMusic);
    EXPECT_EQ(LoadingState::requests().back().level, "week1");
    EXPECT_EQ(again->curSong, "Zuvirod");

    // The second life ends the same way; BACK leaves for the story menu.
    GameOverSubstate* over2 = dieWithoutPressing(again);
    ASSERT_NE(over2, nullptr);
    frames(30);
    stroke(kKeyEscape);
    StoryMenuState* story = runUntil<StoryMenuState>(3);
    ASSERT_NE(story, nullptr) << "BACK on the game over did not lead to the story menu";
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_TRUE(runUntilUncovered(3));
    EXPECT_FALSE(story->selectedWeek) << "a new story menu, ready for a choice";
}

TEST_F(EndToEndStoryPauseTest, ResumeContinuesTheSongWhereItStoodAndExitLeadsToTheMainMenu) {
    if (!useRealKeys()) GTEST_SKIP() << "no window for real key events: " << noWindowReason;
    PlayState* ps = startWeekOne();
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(runToSongTime(2500)) << "the song never reached 2.5 s";
    ASSERT_TRUE(musicPlaying());

    PauseSubState* p = pause();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(playScreen(), ps);
    EXPECT_EQ(rows(p), (std::vector<std::string>{"Resume", "Restart Song", "Exit to menu"}));
    EXPECT_EQ(highlighted(p), std::vector<std::string>{"Resume"});
    EXPECT_FALSE(musicPlaying()) << "the song plays on under the pause menu";
    const double atPause = Conductor::songPosition;
    const double musicAtPause = flx::FlxG::sound->music->get_time();
    EXPECT_NEAR(musicAtPause, atPause, 3 * kStepMs);

    // A paused second: neither the clock nor the music moves.
    run(1.0);
    EXPECT_EQ(Conductor::songPosition, atPause);
    EXPECT_EQ(flx::FlxG::sound->music->get_time(), musicAtPause);
    EXPECT_EQ(subStateOf<PauseSubState>(), p);

    stroke(kKeyEnter);  // "Resume"
    EXPECT_TRUE(runUntilUncovered(0.5)) << "\"Resume\" did not close the pause menu";
    EXPECT_EQ(playScreen(), ps);
    EXPECT_FALSE(ps->paused);
    EXPECT_TRUE(musicPlaying());
    EXPECT_NEAR(Conductor::songPosition, atPause, 2 * kStepMs) << "the song did not resume where it stood";
    const double resumedAt = Conductor::songPosition;
    run(0.5);
    EXPECT_NEAR(Conductor::songPosition - resumedAt, 500, 3 * kStepMs) << "the song does not advance";
    std::printf("[  pause   ] paused at %.1f ms, resumed at %.1f ms, %.1f ms half a second later\n", atPause,
                resumedAt, Conductor::songPosition);
    EXPECT_NEAR(flx::FlxG::sound->music->get_time(), Conductor::songPosition, 25);

    // Paused again: DOWN twice to "Exit to menu", then ACCEPT.
    p = pause();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rows(p), (std::vector<std::string>{"Resume", "Restart Song", "Exit to menu"}));
    stroke(kKeyDown);
    EXPECT_EQ(highlighted(p), std::vector<std::string>{"Restart Song"});
    stroke(kKeyDown);
    EXPECT_EQ(highlighted(p), std::vector<std::string>{"Exit to menu"});
    stroke(kKeyEnter);
    ASSERT_NE(runUntil<MainMenuState>(3), nullptr) << "\"Exit to menu\" did not lead to the main menu";
    EXPECT_FALSE(PlayState::loadRep);
    EXPECT_TRUE(runUntilUncovered(3));
}

}  // namespace
}  // namespace game
