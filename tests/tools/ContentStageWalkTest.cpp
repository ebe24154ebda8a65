// The play screen on the generated tree, headless: every stage's song opened
// through the loading road as free play opens it, its countdown and first
// seconds run, and for a normal and a pixel stage the player left to miss
// until the game-over screen has fallen and started its loop. Stages whose
// props are not built yet still load their girlfriend variant, both
// characters, the notes and the HUD; no load may write an "asset not found"
// line, and every visible sprite must show a picture the tree provided.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/Character.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/GameOverSubstate.h"
#include "source/HttpClient.h"
#include "source/NullPresence.h"
#include "source/PlayState.h"
#include "source/PlayStateStage.h"
#include "tests/source/PlayTestSupport.h"
#include "tests/tools/ContentWalkSupport.h"

namespace game {
namespace {

using contenttest::faultsOn;
using contenttest::joined;

struct StageVisit {
    const char* song;   // as the free-play list names it
    int week;           // the list's week, which picks the level library
    const char* stage;  // where the song is played
    bool die;           // also lose the song into the game-over screen
};

void PrintTo(const StageVisit& v, std::ostream* os) { *os << v.song << " on \"" << v.stage << "\""; }

// One song per stage; a normal and a pixel stage for the game-over screen.
const StageVisit kVisits[] = {
    {"Bopeebo", 1, "stage", true},
    {"Zuvirod", 1, "vanstage", false},
    {"Spookeez", 2, "spooky", false},
    {"Pico", 3, "philly", false},
    {"Milf", 4, "limo", false},
    {"Cocoa", 5, "mall", false},
    {"Winter-Horrorland", 5, "mallEvil", false},
    {"Senpai", 6, "school", true},
    {"Thorns", 6, "schoolEvil", false},
};

class ContentStageWalkTest : public testing::PlayTest, public ::testing::WithParamInterface<StageVisit> {
protected:
    void SetUp() override {
        testing::PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        services.begin();
    }
    void TearDown() override {
        services.end();
        testing::PlayTest::TearDown();
    }

    void stop(const std::string& where, bool needMusic) {
        SCOPED_TRACE(where);
        ASSERT_NE(flx::FlxG::state(), nullptr);
        int seen = 0;
        const auto faults = faultsOn(flx::FlxG::state(), &seen);
        EXPECT_TRUE(faults.empty()) << where << ":" << joined(faults);
        EXPECT_GE(seen, 5) << where << ": the screen shows nearly nothing";
        if (!needMusic) return;
        ASSERT_TRUE(flx::FlxG::sound && flx::FlxG::sound->music) << where << ": no music";
        EXPECT_GT(flx::FlxG::sound->music->get_length(), 0) << where << ": the music did not load";
    }

    std::vector<std::string> notFoundLines() { return services.notFoundLines(); }

    contenttest::WalkServices services;
};

// The rows must keep visiting every stage the game knows, each once.
TEST(ContentStageWalkTable, VisitsEveryStageOnce) {
    const std::set<std::string> known = {"stage", "vanstage", "spooky", "philly", "limo",
                                         "mall",  "mallEvil", "school", "schoolEvil"};
    std::set<std::string> visited;
    for (const StageVisit& v : kVisits) {
        EXPECT_EQ(stageForSong(v.song).curStage, v.stage) << v.song;
        EXPECT_TRUE(visited.insert(v.stage).second) << v.stage << " twice";
    }
    EXPECT_EQ(visited, known);
}

TEST_P(ContentStageWalkTest, FirstSecondsFindEveryAsset) {
    const StageVisit& v = GetParam();
    freeplay(v.song, 1, v.week);
    PlayState* ps = startPlay();
    ASSERT_NE(ps, nullptr) << "the play screen did not open";
    EXPECT_EQ(PlayState::curStage, v.stage);
    // Countdown, then the first beats with the instrumental playing.
    ASSERT_TRUE(runToSongTime(2000)) << "the song did not reach 2 s";
    stop(std::string("\"") + v.song + "\" at 2 s", true);

    if (v.die) {
        // No key at all: the misses drain the health bar.
        auto* over = runUntilSubState<GameOverSubstate>(120);
        ASSERT_NE(over, nullptr) << "the player never died";
        run(3.0);  // the fall, then the loop and its tune
        stop(std::string("game over after \"") + v.song + "\"", true);
    }

    const auto lines = notFoundLines();
    EXPECT_TRUE(lines.empty()) << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Stages, ContentStageWalkTest, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<StageVisit>& info) {
                             std::string name = info.param.stage;
                             return name + (info.param.die ? "_andGameOver" : "");
                         });

}  // namespace
}  // namespace game
