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

namespace game {
namespace {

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

// Faults of what is on screen: sprites without a picture, with the engine's
// stand-in logo, or playing an animation without frames.
std::vector<std::string> faultsOn(flx::FlxState* state, int* seen) {
    std::vector<std::string> faults;
    int count = 0;
    for (flx::FlxState* s = state; s; s = s->subState.get()) {
        s->forEachWhere(
            [](flx::FlxBasic*) { return true; },
            [&](flx::FlxBasic* b) {
                if (dynamic_cast<flx::IFlxSpriteGroup*>(b)) return;
                auto* sprite = dynamic_cast<flx::FlxSprite*>(b);
                if (!sprite || !sprite->exists || !sprite->visible) return;
                ++count;
                std::string what = std::string(typeid(*sprite).name());
                if (auto* c = dynamic_cast<Character*>(sprite)) what += " \"" + c->curCharacter + "\"";
                what += " at (" + std::to_string(static_cast<int>(sprite->x)) + ", " +
                        std::to_string(static_cast<int>(sprite->y)) + ")";
                if (!sprite->graphic) {
                    faults.push_back(what + ": no picture");
                    return;
                }
                if (sprite->graphic->assetsKey.value_or("") == flx::FlxSprite::DEFAULT_LOGO)
                    faults.push_back(what + ": the stand-in logo");
                const flx::FlxAnimation* anim = sprite->animation ? sprite->animation->get_curAnim() : nullptr;
                if (anim && anim->get_numFrames() == 0)
                    faults.push_back(what + ": animation \"" + std::string(anim->nameView()) + "\" without frames");
            },
            true);
    }
    *seen = count;
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

class ContentStageWalkTest : public testing::PlayTest, public ::testing::WithParamInterface<StageVisit> {
protected:
    void SetUp() override {
        testing::PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        DiscordClient::shutdown();
        presence = std::make_shared<NullPresence>();
        ASSERT_TRUE(DiscordClient::setSink(presence));
        http = std::make_shared<FakeHttpClient>();
        HttpClient::setCurrent(http);
        ::testing::internal::CaptureStderr();
        capturing = true;
    }
    void TearDown() override {
        if (capturing) ::testing::internal::GetCapturedStderr();
        DiscordClient::shutdown();
        DiscordClient::setSink(nullptr);
        HttpClient::setCurrent(nullptr);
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

    std::vector<std::string> notFoundLines() {
        capturing = false;
        std::istringstream err(::testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(err, line);)
            if (line.find("asset not found") != std::string::npos) lines.push_back(line);
        return lines;
    }

    std::shared_ptr<NullPresence> presence;
    std::shared_ptr<FakeHttpClient> http;
    bool capturing = false;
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
