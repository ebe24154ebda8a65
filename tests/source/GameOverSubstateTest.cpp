// The game-over screen opened on a minimal test screen holding a Boyfriend
// (no play screen), driven frame by frame in a real game object with
// injected key presses: the death animation and the camera, the game-over
// tune, the retry through the loading seam, BACK to the menu the song came
// from, and both with no music object at all.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "source/Conductor.h"
#include "source/FreeplayState.h"
#include "source/GameOverSubstate.h"
#include "source/LoadingState.h"
#include "source/MusicBeatState.h"
#include "source/PlayState.h"
#include "source/StoryMenuState.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

// Stands in for the play screen: the player character on a stage, and the
// game-over screen opened over it at the character's position.
class DeathTestState : public MusicBeatState {
public:
    void create() override {
        boyfriend = flx::make<Boyfriend>(770, 450, "bf");
        add(boyfriend);
        MusicBeatState::create();
    }
    GameOverSubstate* die() {
        persistentUpdate = false;
        auto sub = flx::make<GameOverSubstate>(boyfriend->x, boyfriend->y);
        openSubState(sub);
        return sub.get();
    }
    flx::Ref<Boyfriend> boyfriend;
};

class GameOverSubstateTest : public testing::MenuTest {
protected:
    // The play screen's loading step names the week's level first, so
    // library-less keys reach the "shared" library.
    GameOverSubstate* open(const std::string& stage = "stage") {
        PlayState::curStage = stage;
        Paths::currentLevel = stage == "stage" ? "week1" : "week6";
        state = start<DeathTestState>();
        EXPECT_NE(state, nullptr);
        return state->die();
    }
    void TearDown() override {
        PlayState::curStage.clear();
        testing::MenuTest::TearDown();
    }
    std::string_view anim(const GameOverSubstate* s) const {
        const flx::FlxAnimation* a = s->bf->animation->get_curAnim();
        return a ? a->nameView() : std::string_view("<none>");
    }
    // Effect sounds playing now (the music is not in the list).
    int playingSounds() const {
        int n = 0;
        const auto& list = flx::FlxG::sound->list;
        for (int i = 0; i < list->length; ++i)
            if (flx::FlxSound* snd = list->member(i); snd && snd->get_playing()) ++n;
        return n;
    }
    DeathTestState* state = nullptr;
};

TEST_F(GameOverSubstateTest, StageChoosesTheCharacterAndTheSoundSuffix) {
    struct Row {
        const char* stage;
        const char* character;
        const char* suffix;
    };
    const Row rows[] = {
        {"school", "bf-pixel-dead", "-pixel"},
        {"schoolEvil", "bf-pixel-dead", "-pixel"},
        {"stage", "bf", ""},
        {"School", "bf", ""},
        {"", "bf", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        EXPECT_EQ(GameOverSubstate::characterFor(r.stage), r.character);
        EXPECT_EQ(GameOverSubstate::suffixFor(r.stage), r.suffix);
    }
    GameOverSubstate* pixel = open("schoolEvil");
    EXPECT_EQ(pixel->bf->curCharacter, "bf-pixel-dead");
    EXPECT_EQ(pixel->stageSuffix, "-pixel");
    EXPECT_EQ(anim(pixel), "firstDeath");
}

TEST_F(GameOverSubstateTest, DeathAnimationThenCameraFromFrameTwelveThenTheTuneOnce) {
    PlayState::curStage = "stage";
    Paths::currentLevel = "week1";
    state = start<DeathTestState>();
    // What the play screen leaves behind: its clock and a scrolled camera.
    Conductor::songPosition = 5000;
    Conductor::changeBPM(150);
    flx::FlxG::camera->scroll.set(300, 200);
    GameOverSubstate* s = state->die();
    EXPECT_EQ(s->bf->x, 770);
    EXPECT_EQ(s->bf->y, 450);
    EXPECT_TRUE(s->bf->isPlayer);
    EXPECT_EQ(anim(s), "firstDeath");
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(Conductor::songPosition, 0);
    EXPECT_EQ(flx::FlxG::camera->scroll.x, 0);
    EXPECT_EQ(flx::FlxG::camera->scroll.y, 0);
    EXPECT_EQ(flx::FlxG::camera->target, nullptr);
    EXPECT_EQ(s->camFollow->width, 1);
    EXPECT_EQ(s->camFollow->height, 1);

    const flx::FlxAnimation* death = s->bf->animation->getByName("firstDeath");
    ASSERT_NE(death, nullptr);
    ASSERT_GT(death->get_numFrames(), 12);
    // The camera stays put until frame 12 shows.
    int guard = 0;
    while (anim(s) == "firstDeath" && death->curFrame < 12 && guard++ < 1000) {
        EXPECT_EQ(flx::FlxG::camera->target, nullptr) << "frame " << death->curFrame;
        frame();
    }
    frame();
    EXPECT_EQ(flx::FlxG::camera->target.get(), s->camFollow.get());
    EXPECT_DOUBLE_EQ(flx::FlxG::camera->followLerp, 0.01);
    EXPECT_FALSE(musicPlaying());

    // The loop follows the finished death; the tune starts once and the
    // song clock follows it.
    while (anim(s) == "firstDeath" && guard++ < 2000) frame();
    EXPECT_EQ(anim(s), "deathLoop");
    frame();
    ASSERT_TRUE(musicPlaying());
    flx::FlxSound* tune = flx::FlxG::sound->music.get();
    double last = tune->get_time();
    for (int i = 0; i < 200; ++i) {
        frame();
        ASSERT_EQ(flx::FlxG::sound->music.get(), tune);
        EXPECT_GE(tune->get_time(), last) << "the tune restarted";
        last = tune->get_time();
    }
    EXPECT_GT(last, 0);
    EXPECT_EQ(Conductor::songPosition, last);
    EXPECT_EQ(anim(s), "deathLoop");
    EXPECT_TRUE(LoadingState::requests().empty());
}

TEST_F(GameOverSubstateTest, RetryConfirmsFadesAndRequestsThePlayScreenWithStaticsUnchanged) {
    PlayState::isStoryMode = true;
    PlayState::storyWeek = 3;
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = {"Philly", "Blammed"};
    PlayState::loadRep = true;
    GameOverSubstate* s = open();
    frames(10);
    EXPECT_EQ(playingSounds(), 1);  // the loss sound
    tap(testing::kKeyEnter);
    EXPECT_EQ(playingSounds(), 2);  // and the closing jingle
    EXPECT_TRUE(s->isEnding);
    EXPECT_EQ(anim(s), "deathConfirm");
    EXPECT_FALSE(musicPlaying());
    frames(20);
    const int confirmFrame = s->bf->animation->get_curAnim()->curFrame;
    EXPECT_GT(confirmFrame, 0);
    const int playing = playingSounds();
    tap(testing::kKeyEnter);  // a second ACCEPT restarts nothing
    EXPECT_GE(s->bf->animation->get_curAnim()->curFrame, confirmFrame);
    EXPECT_EQ(playingSounds(), playing);

    // 0.7 s wait, then a 2 s fade: nothing is requested before it ends.
    run(2.5);
    EXPECT_TRUE(LoadingState::requests().empty());
    run(0.4);
    ASSERT_EQ(LoadingState::requests().size(), 1u);
    const LoadingState::Request& req = LoadingState::requests().front();
    EXPECT_EQ(req.screen, std::type_index(typeid(PlayState)));
    EXPECT_FALSE(req.stopMusic);
    EXPECT_EQ(req.level, "week3");
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyWeek, 3);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Philly", "Blammed"}));
    EXPECT_TRUE(PlayState::loadRep);
}

TEST_F(GameOverSubstateTest, BackGoesToTheMenuTheSongCameFromAndEndsTheReplay) {
    struct Row {
        const char* label;
        bool story;
        bool acceptToo;  // ACCEPT in the same frame
        int framesFirst;
    };
    const Row rows[] = {
        // The frame that opens the screen resets the inputs; BACK counts from
        // the next one.
        {"story song, first frame after opening", true, false, 1},
        {"free-play song, during the loop", false, false, 200},
        {"ACCEPT and BACK together: the menu only", false, true, 5},
        {"story, ACCEPT and BACK together", true, true, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        LoadingState::clearRequests();
        PlayState::isStoryMode = r.story;
        PlayState::loadRep = true;
        open();
        frames(r.framesFirst);
        if (r.acceptToo)
            tap({testing::kKeyEnter, testing::kKeyEscape});
        else
            tap(testing::kKeyEscape);
        EXPECT_FALSE(PlayState::loadRep);
        EXPECT_FALSE(musicPlaying());
        run(3.5);  // long past the retry's wait and fade
        if (r.story) {
            EXPECT_NE(current<StoryMenuState>(), nullptr);
        } else {
            EXPECT_NE(current<FreeplayState>(), nullptr);
        }
        EXPECT_TRUE(LoadingState::requests().empty());
    }
}

// Opened without any music object (nothing to stop, nothing to read the
// clock from): the player still gets the retry and the way back.
TEST_F(GameOverSubstateTest, WithoutAMusicObjectRetryAndBackStillWork) {
    struct Row {
        const char* label;
        bool story;
        std::vector<std::int32_t> keys;
        bool retries;  // else back to the menu the song came from
    };
    const Row rows[] = {
        {"retry", false, {testing::kKeyEnter}, true},
        {"back to free play", false, {testing::kKeyEscape}, false},
        {"back to the story menu", true, {testing::kKeyEscape}, false},
        {"both at once: the menu", true, {testing::kKeyEnter, testing::kKeyEscape}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        LoadingState::clearRequests();
        PlayState::isStoryMode = r.story;
        PlayState::loadRep = true;
        PlayState::curStage = "stage";
        Paths::currentLevel = "week1";
        state = start<DeathTestState>();
        if (flx::FlxG::sound->music) flx::FlxG::sound->music->destroy();
        flx::FlxG::sound->music = nullptr;
        state->die();
        frames(3);
        tap(r.keys);
        run(3.5);  // past the retry's wait and fade
        if (r.retries) {
            ASSERT_EQ(LoadingState::requests().size(), 1u);
            EXPECT_EQ(LoadingState::requests().front().screen, std::type_index(typeid(PlayState)));
            EXPECT_TRUE(PlayState::loadRep) << "a retry keeps the replay";
        } else {
            EXPECT_TRUE(LoadingState::requests().empty());
            EXPECT_FALSE(PlayState::loadRep);
            if (r.story)
                EXPECT_NE(current<StoryMenuState>(), nullptr);
            else
                EXPECT_NE(current<FreeplayState>(), nullptr);
        }
    }
}

}  // namespace
}  // namespace game
