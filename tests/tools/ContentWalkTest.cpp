// A walk through the screens on the generated tree, headless, as a player
// would take it: title (intro, then the title itself), main menu and free
// play (the play screen and its game-over screen follow in the stage walk,
// ContentStageWalkTest). At every stop
// each visible sprite must show a picture the tree provided (not nothing,
// not the engine's stand-in logo), every current animation must have
// frames and the music must have a length; and no "asset not found" line
// may appear on stderr during the walk.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxSubState.h"
#include "engine/core/IFlxSpriteGroup.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "source/DiscordClient.h"
#include "source/FakeHttpClient.h"
#include "source/FreeplayState.h"
#include "source/HttpClient.h"
#include "source/MainMenuState.h"
#include "source/MusicBeatState.h"
#include "source/NullPresence.h"
#include "source/PlayState.h"
#include "source/TitleState.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/tools/ContentWalkSupport.h"

namespace game {
namespace {

using contenttest::faultsOn;
using contenttest::joined;

using testing::kKeyDown;
using testing::kKeyEnter;

class ContentWalkTest : public testing::MenuTest {
protected:
    void SetUp() override {
        testing::MenuTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        TitleState::initialized = false;
        services.begin();
    }
    void TearDown() override {
        services.end();
        PlayState::curStage.clear();
        TitleState::initialized = false;
        testing::MenuTest::TearDown();
    }

    void stop(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_NE(flx::FlxG::state(), nullptr);
        int seen = 0;
        const auto faults = faultsOn(flx::FlxG::state(), &seen);
        EXPECT_TRUE(faults.empty()) << where << ":" << joined(faults);
        EXPECT_GE(seen, 2) << where << ": the screen shows nearly nothing";
        ASSERT_TRUE(flx::FlxG::sound && flx::FlxG::sound->music) << where << ": no music";
        EXPECT_GT(flx::FlxG::sound->music->get_length(), 0) << where << ": the music did not load";
        ++stops;
    }

    std::vector<std::string> notFoundLines() { return services.notFoundLines(); }

    contenttest::WalkServices services;
    int stops = 0;
};

// A picture the tree lacks shows as the stand-in logo; the walk reports it
// and only it.
class BrokenScreen : public MusicBeatState {
public:
    void create() override {
        auto missing = flx::make<flx::FlxSprite>(0, 0);
        missing->loadGraphic(std::string("assets/images/no-such-picture.png"));
        add(missing);
        auto fine = flx::make<flx::FlxSprite>(0, 0);
        fine->loadGraphic(Paths::image("menuBG"));
        add(fine);
        MusicBeatState::create();
    }
};

TEST_F(ContentWalkTest, MissingPictureIsReported) {
    ASSERT_NE(start<BrokenScreen>(), nullptr);
    frames(2);
    int seen = 0;
    const auto faults = faultsOn(flx::FlxG::state(), &seen);
    EXPECT_EQ(seen, 2);
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_NE(faults[0].find("stand-in logo"), std::string::npos) << faults[0];
}

TEST_F(ContentWalkTest, TitleMenuAndFreePlayFindEveryAsset) {
    ASSERT_NE(start<TitleState>(), nullptr);
    run(1.1);
    stop("title intro");
    tap(kKeyEnter);  // past the intro
    frames(2);
    stop("title");
    tap(kKeyEnter);  // confirm
    ASSERT_NE(runUntil<MainMenuState>(6), nullptr);
    runUntilUncovered(3);
    stop("main menu");

    tap(kKeyDown);  // "freeplay"
    tap(kKeyEnter);
    ASSERT_NE(runUntil<FreeplayState>(4), nullptr);
    runUntilUncovered(3);
    run(0.5);
    stop("free play");
    tap(kKeyDown);  // the next song's icon and preview
    run(0.5);
    stop("free play, second song");

    EXPECT_EQ(stops, 5);
    const auto lines = notFoundLines();
    EXPECT_TRUE(lines.empty()) << joined(lines);
}

}  // namespace
}  // namespace game
