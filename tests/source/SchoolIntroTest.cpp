// The school songs' story opening in a real game (fake clock, manual mixer,
// window key events): the black or red screen, the dying figure of
// "thorns", the dialogue box read to its end with key presses, then the
// countdown and the song; and the opening's edges: no box, another song, a
// short death sound, a switch away in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Assets.h"
#include "source/CoolUtil.h"
#include "source/DialogueBox.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "tests/platform/audio/OggWriter.h"
#include "tests/source/PlayTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 0.01;  // seconds per test frame
// Each 0.3 s step of the opening's timers restarts from zero, so a step can
// end up to one frame late; seven steps make the figures late by at most
// this much.
constexpr double kLate = 8 * kFrame;

class SchoolIntroTest : public testing::PlayTest {
protected:
    // Opens a one-song story week of `song` on hard and starts the clock of
    // the opening: t() is the time since the frame that built the screen
    // (its timers ran in that frame already).
    PlayState* openStory(const std::string& song, int week = 6) {
        story({song}, 2, week);
        PlayState* ps = startPlay(10);
        createdAt = now();
        return ps;
    }
    double t() const { return (now() - createdAt) / 1000.0 + kFrame; }

    static bool isMember(const PlayState* ps, const flx::FlxBasic* object) {
        for (const flx::Ref<flx::FlxBasic>& m : ps->members)
            if (m.get() == object) return true;
        return false;
    }
    // The full-screen cover of that colour the opening made, if on screen.
    static flx::FlxSprite* cover(const PlayState* ps, std::uint32_t colour) {
        for (const flx::Ref<flx::FlxBasic>& m : ps->members) {
            auto* s = dynamic_cast<flx::FlxSprite*>(m.get());
            if (s && s->x == -100 && s->y == -100 && s->width == 2560 && s->height == 1440 && s->graphic &&
                s->graphic->bitmap && s->graphic->bitmap->getPixel32(0, 0) == colour)
                return s;
        }
        return nullptr;
    }
    static std::vector<flx::FlxBasic*> living(const PlayState* ps) {
        std::vector<flx::FlxBasic*> out;
        for (const flx::Ref<flx::FlxBasic>& m : ps->members)
            if (m && m->exists) out.push_back(m.get());
        return out;
    }
    static flx::FlxSprite* figure(const PlayState* ps) {
        for (const flx::Ref<flx::FlxBasic>& m : ps->members) {
            auto* s = dynamic_cast<flx::FlxSprite*>(m.get());
            if (s && s->graphic && s->graphic->key && s->graphic->key->ends_with("weeb/senpaiCrazy.png")) return s;
        }
        return nullptr;
    }
    // The game camera shows no fade colour.
    static bool cameraClear(const PlayState* ps) { return ps->camGame->_fxFadeAlpha == 0; }

    // The lines of the song's dialogue file as the box shows them.
    static std::vector<std::string> spokenLines(const std::string& song) {
        std::vector<std::string> out;
        for (const std::string& line : CoolUtil::coolTextFile(
                 Paths::getPath("data/" + song + "/" + song + "Dialogue.txt", platform::AssetType::TEXT))) {
            const std::size_t second = line.find(':', line.find(':') + 1);
            out.push_back(CoolUtil::trimBlanks(line.substr(second + 1)));
        }
        return out;
    }
    static std::string shownLine(const DialogueBox* b) {
        std::string text = b->swagDialogue->finalText();
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }

    // Points the shared death sound at a tone of that length.
    void replaceDeathSound(double seconds) {
        const std::vector<std::uint8_t> bytes =
            torvtest::encodeOgg(torvtest::tone(seconds, 44100, 1, 330, 0.1), 1, 44100, 0.1f);
        const fs::path file = xdg / "short-death.ogg";
        ASSERT_TRUE(torvtest::writeFile(file.string(), bytes));
        platform::AssetManifest m = platform::Assets::getLibrary("shared")->manifest();
        bool found = false;
        for (platform::AssetRecord& r : m.assets)
            if (r.id.ends_with("sounds/Senpai_Dies.ogg")) {
                r.resolvedPath = file.string();
                r.size = bytes.size();
                found = true;
            }
        ASSERT_TRUE(found);
        platform::Assets::registerLibrary("shared", flx::make<platform::AssetLibrary>(std::move(m)));
    }

    // What one opening showed, frame by frame, until the box came (or the
    // time ran out).
    struct Opening {
        std::vector<double> blackAlphas;  // each new alpha of the black cover
        double blackGone = -1;
        double boxAdded = -1;
        double figureAdded = -1;
        double figureAlphaAtAdd = -1;
        std::vector<double> figureAlphas;
        double idleAt = -1;
        double deathSoundAt = -1;
        double whiteFadeAt = -1;
        double whiteFull = -1;
        double redGone = -1;
        bool redAtStart = false;
        bool blackAtStart = false;
        bool cutsceneBeforeBox = false;
    };
    Opening watchOpening(PlayState* ps, double seconds) {
        Opening o;
        flx::FlxSprite* black = cover(ps, 0xFF000000);
        o.blackAtStart = black != nullptr;
        o.redAtStart = cover(ps, 0xFFFF1B31) != nullptr;
        flx::Ref<flx::FlxSprite> keepBlack = black;
        if (black) o.blackAlphas.push_back(black->alpha);
        while (t() < seconds && playScreen() == ps) {
            frame();
            if (black && o.blackGone < 0) {
                if (black->alpha != o.blackAlphas.back()) o.blackAlphas.push_back(black->alpha);
                if (!isMember(ps, black)) o.blackGone = t();
            }
            flx::FlxSprite* fig = figure(ps);
            if (fig && o.figureAdded < 0) {
                o.figureAdded = t();
                o.figureAlphaAtAdd = fig->alpha;
            }
            if (fig && (o.figureAlphas.empty() || fig->alpha != o.figureAlphas.back()))
                o.figureAlphas.push_back(fig->alpha);
            if (fig && o.idleAt < 0 && fig->animation->get_curAnim() &&
                fig->animation->get_curAnim()->nameView() == "idle")
                o.idleAt = t();
            if (o.deathSoundAt < 0 && soundsPlaying(Paths::sound("Senpai_Dies")) > 0) o.deathSoundAt = t();
            if (o.whiteFadeAt < 0 && !ps->camGame->_fxFadeCompleted && !ps->camGame->_fxFadeIn) o.whiteFadeAt = t();
            if (o.whiteFull < 0 && ps->camGame->_fxFadeAlpha >= 1) o.whiteFull = t();
            if (o.redAtStart && o.redGone < 0 && !cover(ps, 0xFFFF1B31)) o.redGone = t();
            if (!isMember(ps, ps->doof.get())) {
                o.cutsceneBeforeBox |= ps->inCutscene && !o.redAtStart;
                continue;
            }
            o.boxAdded = t();
            break;
        }
        return o;
    }

    // Reads the box to its end like a player: each line typed out, then a
    // key. Answers the lines shown.
    std::vector<std::string> readThrough(PlayState* ps, bool checkCamera) {
        std::vector<std::string> shown;
        DialogueBox* box = ps->doof.get();
        for (int i = 0; i < 1000 && !box->isEnding; ++i) {
            frame();
            EXPECT_TRUE(!checkCamera || cameraClear(ps)) << "at " << t();
            if (!box->dialogueStarted || box->swagDialogue->typing()) continue;
            shown.push_back(shownLine(box));
            tap(testing::kKeyEnter);
        }
        return shown;
    }

    // The whole road of one school song in story mode.
    void playOpening(const std::string& song) {
        PlayState* ps = openStory(song);
        ASSERT_NE(ps, nullptr);
        ASSERT_TRUE(ps->doof);
        EXPECT_FALSE(ps->startedCountdown);
        int finished = 0;
        {
            auto original = ps->doof->finishThing;
            ps->doof->finishThing = [&finished, original] {
                ++finished;
                original();
            };
        }
        const bool thorns = song == "thorns";
        const Opening o = watchOpening(ps, 15);
        ASSERT_GT(o.boxAdded, 0) << "the box came";

        if (thorns) {
            EXPECT_TRUE(o.redAtStart);
            EXPECT_FALSE(o.blackAtStart);
            EXPECT_NEAR(o.figureAdded, 2.1, kLate);
            EXPECT_GE(o.figureAdded, 2.1 - kFrame);
            EXPECT_DOUBLE_EQ(o.figureAlphaAtAdd, 0);
            ASSERT_EQ(o.figureAlphas.size(), 8u);
            for (std::size_t k = 0; k < o.figureAlphas.size(); ++k)
                EXPECT_NEAR(o.figureAlphas[k], std::min(1.0, 0.15 * k), 1e-9);
            EXPECT_NEAR(o.idleAt, 4.2, 2 * kLate);
            EXPECT_NEAR(o.deathSoundAt, o.idleAt, kFrame + 1e-9);
            EXPECT_NEAR(o.whiteFadeAt, o.idleAt + 3.2, 2 * kFrame);
            EXPECT_NEAR(o.whiteFull, o.whiteFadeAt + 1.6, 2 * kFrame);
            // The generated sound lasts 5.5 s: its end takes the figure and
            // the red away and brings the box.
            EXPECT_NEAR(o.redGone, o.deathSoundAt + 5.5, 3 * kFrame);
            EXPECT_GE(o.boxAdded, o.redGone);
            EXPECT_LE(o.boxAdded, o.redGone + 2 * kFrame);
            EXPECT_EQ(figure(ps), nullptr);
            EXPECT_TRUE(cameraClear(ps));
        } else {
            EXPECT_FALSE(o.redAtStart);
            EXPECT_NEAR(o.boxAdded, 2.1, kLate);
            EXPECT_GE(o.boxAdded, 2.1 - kFrame);
            if (song == "senpai") {
                EXPECT_TRUE(o.blackAtStart);
                EXPECT_NEAR(o.blackGone, o.boxAdded, 1e-9);
                const std::vector<double> steps{1, 0.85, 0.7, 0.55, 0.4, 0.25, 0.1, 0};
                ASSERT_EQ(o.blackAlphas.size(), steps.size());
                for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_NEAR(o.blackAlphas[k], steps[k], 1e-9);
            } else {
                EXPECT_FALSE(o.blackAtStart) << "the black cover never shows";
            }
        }
        EXPECT_FALSE(o.cutsceneBeforeBox);
        EXPECT_TRUE(ps->inCutscene);
        EXPECT_EQ(cover(ps, 0xFF000000), nullptr);

        const std::vector<std::string> lines = readThrough(ps, thorns);
        EXPECT_EQ(lines, spokenLines(song));
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(ps->startedCountdown);

        // The fade, then the countdown once, then the song.
        for (int i = 0; i < 200 && ps->doof->exists; ++i) {
            frame();
            EXPECT_TRUE(!thorns || cameraClear(ps)) << "at " << t();
        }
        EXPECT_FALSE(ps->doof->exists);
        EXPECT_FALSE(ps->doof->alive);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(ps->startedCountdown);
        EXPECT_FALSE(ps->inCutscene);
        EXPECT_EQ(ps->strumLineNotes->length, 8);
        ASSERT_TRUE(runToSongTime(0));
        frames(3);
        EXPECT_TRUE(ps->songStarted);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(ps->strumLineNotes->length, 8);
        EXPECT_TRUE(!thorns || cameraClear(ps));
    }

    void switchAwayAt(const std::string& song, double at) {
        flx::Ref<PlayState> ps = openStory(song);
        ASSERT_TRUE(ps);
        while (t() < at) frame();
        flx::FlxG::switchState(flx::make<flx::FlxState>());
        frame();
        ASSERT_EQ(playScreen(), nullptr);
        flx::FlxState* next = flx::FlxG::state();
        run(12);
        EXPECT_EQ(flx::FlxG::state(), next);
        EXPECT_FALSE(ps->startedCountdown);
        EXPECT_FALSE(isMember(ps.get(), ps->doof.get()));
        for (const flx::Ref<flx::FlxBasic>& m : next->members) EXPECT_EQ(dynamic_cast<DialogueBox*>(m.get()), nullptr);
        ASSERT_NE(flx::FlxG::camera, nullptr);
        EXPECT_EQ(flx::FlxG::camera->_fxFadeAlpha, 0);
    }

    int createdAt = 0;
};

TEST_F(SchoolIntroTest, SenpaiFadesInFromBlackThenTalksThenCountsIn) { playOpening("senpai"); }

TEST_F(SchoolIntroTest, RosesTalksAfterTheSameWaitWithoutTheBlack) { playOpening("roses"); }

TEST_F(SchoolIntroTest, ThornsShowsTheDyingFigureThenTalksOnAClearCamera) { playOpening("thorns"); }

TEST_F(SchoolIntroTest, AShortDeathSoundBringsTheBoxWithoutTheWhiteFade) {
    replaceDeathSound(2.0);
    PlayState* ps = openStory("thorns");
    ASSERT_NE(ps, nullptr);
    const Opening o = watchOpening(ps, 12);
    ASSERT_GT(o.boxAdded, 0);
    EXPECT_NEAR(o.boxAdded, o.deathSoundAt + 2.0, 4 * kFrame);
    EXPECT_LT(o.whiteFadeAt, 0) << "no fade to white before the box";
    // Past the time the fade to white would have started and ended.
    while (t() < o.deathSoundAt + 6) {
        frame();
        ASSERT_TRUE(cameraClear(ps)) << "at " << t();
    }
}

TEST_F(SchoolIntroTest, WithoutABoxTheCountdownStartsWhenTheBlackIsGone) {
    PlayState* ps = openStory("senpai");
    ASSERT_NE(ps, nullptr);
    // The screen's own opening goes; one without a box takes its place.
    flx::FlxTimer::globalManager->clear();
    ps->remove(cover(ps, 0xFF000000));
    std::vector<flx::FlxBasic*> shownBefore = living(ps);
    createdAt = now() + static_cast<int>(kFrame * 1000);
    ps->schoolIntro(nullptr);
    ASSERT_NE(cover(ps, 0xFF000000), nullptr);
    while (t() < 2.1 - kFrame / 2) {
        ASSERT_FALSE(ps->startedCountdown) << "at " << t();
        frame();
    }
    while (t() < 2.1 + kLate && !ps->startedCountdown) frame();
    EXPECT_TRUE(ps->startedCountdown);
    EXPECT_FALSE(ps->inCutscene);
    EXPECT_EQ(ps->strumLineNotes->length, 8);
    // Nothing else came, and the black went.
    EXPECT_EQ(living(ps), shownBefore);
}

TEST_F(SchoolIntroTest, AnotherSongGetsTheBlackFadeAndThenItsBox) {
    PlayState* ps = openStory("bopeebo", 1);
    ASSERT_NE(ps, nullptr);
    flx::FlxTimer::globalManager->clear();
    createdAt = now() + static_cast<int>(kFrame * 1000);
    ps->schoolIntro(ps->doof);
    const Opening o = watchOpening(ps, 3);
    EXPECT_TRUE(o.blackAtStart);
    EXPECT_NEAR(o.boxAdded, 2.1, kLate);
    EXPECT_NEAR(o.blackGone, o.boxAdded, 1e-9);
    EXPECT_TRUE(ps->inCutscene);
    run(1);  // the box without a skin stays closed and breaks nothing
    EXPECT_FALSE(ps->doof->dialogueOpened);
}

// A switch to another screen in the middle of the opening: nothing of the
// opening reaches the old screen or the new one.
TEST_F(SchoolIntroTest, ASwitchDuringTheBlackLeavesTheOldScreenAlone) { switchAwayAt("senpai", 1.0); }
TEST_F(SchoolIntroTest, ASwitchDuringTheDeathSoundLeavesTheOldScreenAlone) { switchAwayAt("thorns", 5.0); }
TEST_F(SchoolIntroTest, ASwitchDuringTheWhiteFadeLeavesTheOldScreenAlone) { switchAwayAt("thorns", 8.0); }

}  // namespace
}  // namespace game
