// The rare pause screen as a player meets it: the replay button highlighted
// on entry, LEFT/RIGHT moving the highlight, ACCEPT replaying the same song or
// leaving for the main menu (a replay being played back ends there).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/MainMenuState.h"
#include "source/PlayStateScript.h"
#include "source/RarePauseState.h"
#include "source/Song.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

using testing::kKeyEnter;
using testing::kKeyLeft;
using testing::kKeyRight;

// Sets up the statics that a play screen leaves behind, here Bopeebo on difficulty 2 in week 1.
// Replaying picks no song anew, so the tests can check that these values come through unchanged.
class RarePauseTest : public testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        PlayState::SONG = Song::loadFromJson("bopeebo-hard", "bopeebo");
        PlayState::storyDifficulty = 2;
        PlayState::storyWeek = 1;
        // As the play screen's road leaves it: the screen's pictures are in
        // the shared library.
        Paths::currentLevel = "week1";
    }
    void TearDown() override {
        // The script is a static of the play screen and outlives any one screen, so it is closed
        // here or the next test would inherit it.
        PlayState::closeLua();
        MenuTest::TearDown();
    }

    // Frame 0 is the plain button and frame 1 the highlighted one. Without a current animation the
    // result is -1, which matches neither.
    static int frameOf(const flx::FlxSprite& button) {
        flx::FlxAnimation* anim = button.animation->get_curAnim();
        return anim ? anim->curFrame : -1;
    }
};

TEST_F(RarePauseTest, OpensWithReplayHighlightedAndTheMusicStopped) {
    // The screen is opened once over playing menu music and once with the sound shut down, so
    // stopping the music must also work when there is none.
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        if (music) {
            start<MainMenuState>();
            flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
            frame();
            ASSERT_TRUE(musicPlaying());
            flx::FlxG::switchState(flx::make<RarePauseState>());
            frame();
        } else {
            // Silences what the first pass left behind. The sound front end may not exist yet,
            // hence the test for null.
            if (flx::FlxG::sound) flx::FlxG::sound->destroy(true);
            start<RarePauseState>();
        }
        RarePauseState* s = current<RarePauseState>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(musicPlaying());
        EXPECT_TRUE(s->replaySelect);
        EXPECT_EQ(frameOf(*s->replayButton), 1);
        EXPECT_EQ(frameOf(*s->cancelButton), 0);
        // On the 1280 by 720 screen this puts the replay button at 358.4, 504 and the cancel
        // button at 742.4 on the same height.
        EXPECT_DOUBLE_EQ(s->replayButton->x, 1280 * 0.28);
        EXPECT_DOUBLE_EQ(s->replayButton->y, 720 * 0.7);
        EXPECT_DOUBLE_EQ(s->cancelButton->x, 1280 * 0.58);
        EXPECT_DOUBLE_EQ(s->cancelButton->y, s->replayButton->y);
        EXPECT_EQ(s->replayButton->animation->getByName("selected")->get_numFrames(), 2);
    }
}

TEST_F(RarePauseTest, KeysMoveTheHighlightAndAcceptActsOnTheHighlightedButton) {
    enum class Ends { Here, PlayScreen, MainMenu };
    struct Row {
        const char* name;
        std::vector<std::vector<std::int32_t>> taps;
        Ends ends;
        // Compared just in rows that stay on this screen; in the others the screen has been left
        // by then.
        bool replaySelect;  // when it ends here
    };
    // The highlight starts on replay. LEFT and RIGHT in one frame must flip it once, to cancel,
    // since two flips would bring it back. RIGHT with ACCEPT in one frame reaches the main menu,
    // so the move has to be handled before the accept.
    const Row rows[] = {
        {"left and right together flip once", {{kKeyLeft, kKeyRight}}, Ends::Here, false},
        {"right, then left", {{kKeyRight}, {kKeyLeft}}, Ends::Here, true},
        {"accept on entry replays", {{kKeyEnter}}, Ends::PlayScreen, true},
        {"right and accept in one frame", {{kKeyRight, kKeyEnter}}, Ends::MainMenu, false},
        {"right, then accept", {{kKeyRight}, {kKeyEnter}}, Ends::MainMenu, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The request log is shared between rows, and the checks below count its entries, so each
        // row starts with an empty one.
        LoadingState::clearRequests();
        RarePauseState* s = start<RarePauseState>();
        ASSERT_NE(s, nullptr);
        for (const auto& keys : r.taps) {
            tap(keys);
            frame();
        }
        switch (r.ends) {
            case Ends::Here:
                // The same object must still be showing; a fresh pause screen would also have the
                // right type.
                ASSERT_EQ(current<RarePauseState>(), s);
                EXPECT_EQ(s->replaySelect, r.replaySelect);
                EXPECT_EQ(frameOf(*s->replayButton), r.replaySelect ? 1 : 0);
                EXPECT_EQ(frameOf(*s->cancelButton), r.replaySelect ? 0 : 1);
                break;
            case Ends::PlayScreen:
                EXPECT_NE(runUntil<PlayState>(1), nullptr);
                ASSERT_EQ(LoadingState::requests().size(), 1u) << "through the road, which sets the level";
                EXPECT_EQ(LoadingState::requests()[0].screen, std::type_index(typeid(PlayState)));
                EXPECT_EQ(LoadingState::requests()[0].level, "week1");
                ASSERT_TRUE(PlayState::SONG);
                EXPECT_EQ(PlayState::SONG->song, "Bopeebo");
                EXPECT_EQ(PlayState::storyDifficulty, 2);
                EXPECT_EQ(PlayState::storyWeek, 1);
                break;
            case Ends::MainMenu:
                EXPECT_NE(current<MainMenuState>(), nullptr);
                EXPECT_TRUE(LoadingState::requests().empty());
                break;
        }
        // Each row starts its own game, so this row's game is dropped first, before the stage.
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(RarePauseTest, LeavingAReplayForTheMenuEndsThePlaybackAndClosesTheScript) {
    // Run with and without a playback: the flag must be off afterwards either way, and the script
    // closed either way.
    for (bool replaying : {true, false}) {
        SCOPED_TRACE(replaying);
        PlayState::loadRep = replaying;
        PlayState::lua = PlayStateScript::open("test");
        ASSERT_TRUE(PlayState::lua);
        start<RarePauseState>();
        // RIGHT moves to cancel and ENTER accepts it within the same frame, the path the table
        // above covers.
        tap({kKeyRight, kKeyEnter});
        frame();
        EXPECT_NE(current<MainMenuState>(), nullptr);
        EXPECT_FALSE(PlayState::loadRep);
        EXPECT_EQ(PlayState::lua, nullptr);
    }
}

}  // namespace
}  // namespace game
