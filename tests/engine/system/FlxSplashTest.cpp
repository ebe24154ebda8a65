// The start-up splash in a real game object started without its skip flag,
// on a bare stage with a fake millisecond clock: the five pieces and the
// title's colours at their moments, the fade, the hand-over to the first
// state with the settings put back, and the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/system/AudioService.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxSound.h"
#include "engine/system/FlxSplash.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxEase.h"
#include "platform/FileWarning.h"
#include "platform/Assets.h"
#include "platform/Timer.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

int gNow = 0;
int fakeClock() { return gNow; }

// What the first state found when it was created.
struct Seen {
    int creates = 0;
    int createdAtMs = -1;
    std::uint32_t bgColor = 0;
    bool fixedTimestep = false;
    bool autoPause = false;
    bool keysEnabled = false;
    int gameStartsBefore = 0;
};
Seen gSeen;
int gPreGameStarts = 0;
int gPostGameStarts = 0;

class FirstState : public FlxState {
public:
    void create() override {
        ++gSeen.creates;
        gSeen.createdAtMs = gNow;
        gSeen.bgColor = FlxG::cameras->get_bgColor();
        gSeen.fixedTimestep = FlxG::fixedTimestep;
        gSeen.autoPause = FlxG::autoPause;
        gSeen.keysEnabled = FlxG::keys->enabled;
        gSeen.gameStartsBefore = gPreGameStarts;
    }
};

platform::MixerConfig manualConfig() {
    platform::MixerConfig c;
    c.backend = platform::AudioBackend::Manual;
    return c;
}

// The colour a piece is drawn in and a point inside it, in logo units.
struct Piece {
    const char* name;
    double shownAt;
    std::uint32_t rgb;
};
const Piece kPieces[] = {{"green", 0.041, 0x00B922},
                         {"yellow", 0.184, 0xFFC132},
                         {"red", 0.334, 0xF5274E},
                         {"blue", 0.495, 0x3641FF},
                         {"light blue", 0.636, 0x04CDFB}};

class FlxSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gNow = 1000;
        gSeen = {};
        gPreGameStarts = gPostGameStarts = 0;
        platform::setClockSource(&fakeClock);
        FlxSplash::nextState = {};
        FlxSplash::muted = false;
        stage = make<platform::Stage>(1280, 720);
        savedFixed = FlxG::fixedTimestep;
        AudioService::useMixer(&mixer);
        platform::Assets::reset();
    }
    void TearDown() override {
        FlxG::signals->preGameStart.remove(pre);
        FlxG::signals->postGameStart.remove(post);
        game = nullptr;
        stage = nullptr;
        if (FlxG::sound) FlxG::sound->destroy(true);
        mixer.pull(512);
        mixer.pump();
        AudioService::useMixer(nullptr);
        platform::Assets::reset();
        platform::setClockSource(nullptr);
        FlxSplash::nextState = {};
        FlxSplash::muted = false;
        FlxG::fixedTimestep = savedFixed;
        FlxG::autoPause = true;
    }

    // The engine's jingle, as the content build wrote it, or listed with
    // its file gone.
    void listJingle(bool fileThere = true) {
        platform::AssetManifest m;
        platform::AssetRecord r;
        r.id = "flx/sounds/flx.ogg";
        r.path = "assets/flx/sounds/flx.ogg";
        r.type = platform::AssetType::SOUND;
        r.resolvedPath = (fs::path(TORV_DATA_ROOT) / (fileThere ? r.path : "assets/flx/sounds/gone.ogg")).string();
        m.assets.push_back(r);
        platform::Assets::registerLibrary("default", make<platform::AssetLibrary>(m));
    }

    // A game without the skip flag: its first state is the splash. Just
    // before the splash is created the background gets a colour of its own,
    // so the test can tell "put back" from "left at the default".
    void start() {
        if (FlxG::plugins) FlxG::plugins->makeManagersGlobal();
        game = make<FlxGame>(1280, 720, FlxStateClass::of<FirstState>(), 1, 60, 60, false);
        FlxG::signals->preStateCreate.addOnce([](FlxState*) { FlxG::cameras->set_bgColor(0xFF112233u); });
        pre = FlxG::signals->preGameStart.add(&countPre);
        post = FlxG::signals->postGameStart.add(&countPost);
        startedAt = gNow;
        stage->addChild(game);
    }
    static void countPre() { ++gPreGameStarts; }
    static void countPost() { ++gPostGameStarts; }

    void frame(int ms) {
        gNow += ms;
        mixer.pull(static_cast<std::size_t>(44100 * ms / 1000));
        stage->broadcastEnterFrame();
    }
    double seconds() const { return (gNow - startedAt) / 1000.0; }
    FlxSplash* splash() const { return dynamic_cast<FlxSplash*>(FlxG::state()); }
    int soundCount() const {
        int n = 0;
        for (const Ref<FlxBasic>& m : FlxG::sound->list->members)
            if (m && m->exists) ++n;
        return n;
    }

    platform::Mixer mixer{manualConfig()};
    Ref<platform::Stage> stage;
    Ref<FlxGame> game;
    int startedAt = 0;
    bool savedFixed = true;
    FlxSignalHandle pre, post;
};

}  // namespace

// One run each with the jingle, muted and without the jingle asset: the
// pieces come at the same moments in table order, the title takes each
// piece's colour, the fade is quad-out over 3 s from the fifth piece, and
// the first state is asked for at about 3.636 s with everything put back.
TEST_F(FlxSplashTest, PiecesTitleFadeAndHandOver) {
    struct Row {
        const char* name;
        bool muted;
        bool jingleListed;
        bool jingleFile;
        int sounds;        // sound objects while the splash plays
        bool namedMissing;  // the one "asset not found" line on stderr
    };
    const Row rows[] = {{"with the jingle", false, true, true, 1, false},
                        {"muted", true, true, true, 0, false},
                        {"jingle asset missing", false, false, false, 0, true},
                        {"jingle listed, its file gone", false, true, false, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        FlxSplash::muted = row.muted;
        if (row.jingleListed) listJingle(row.jingleFile);
        // Each row is a run of its own: a file is named once per run.
        platform::forgetFileWarnings();
        testing::internal::CaptureStderr();
        start();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "[WARNING] flx/sounds/flx.ogg: asset not found\n";
        EXPECT_EQ(err, row.namedMissing ? line : std::string()) << err;

        FlxSplash* s = splash();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(FlxSplash::nextState, FlxStateClass::of<FirstState>());
        // Held: the splash lets go of its pieces as it hands over, and they
        // are looked at after that.
        flx::Ref<platform::Sprite> logo = s->sprite();
        flx::Ref<platform::TextField> title = s->text();
        ASSERT_TRUE(logo && title);
        EXPECT_EQ(logo->stage(), stage.get());
        EXPECT_EQ(title->stage(), stage.get());
        EXPECT_EQ(title->text(), "Pixmotor");
        EXPECT_EQ(title->textColor(), 0xFFFFFFu);
        EXPECT_EQ(soundCount(), row.sounds);
        // Forced while it shows.
        EXPECT_EQ(FlxG::cameras->get_bgColor(), 0xFF000000u);
        EXPECT_FALSE(FlxG::fixedTimestep);
        EXPECT_FALSE(FlxG::autoPause);
        EXPECT_FALSE(FlxG::keys->enabled);
        EXPECT_EQ(gPreGameStarts, 0);

        // 1 ms frames; each piece within a frame of its moment.
        int shown = 0;
        std::vector<std::uint32_t> colours;
        double fadeMid = -1;
        while (gSeen.creates == 0 && seconds() < 5) {
            frame(1);
            FlxSplash* now = splash();
            if (!now) break;
            while (shown < now->curPart()) {
                EXPECT_NEAR(seconds(), kPieces[shown].shownAt, 0.0015) << kPieces[shown].name;
                colours.push_back(title->textColor());
                ++shown;
            }
            if (gNow - startedAt == 636 + 1500) fadeMid = logo->alpha;
        }
        ASSERT_EQ(shown, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(colours[static_cast<std::size_t>(i)], kPieces[i].rgb) << kPieces[i].name;
        // Halfway through the fade: 1 - quadOut(0.5) = 0.25.
        EXPECT_NEAR(fadeMid, 1 - FlxEase::quadOut(0.5), 0.01);

        ASSERT_EQ(gSeen.creates, 1);
        EXPECT_NEAR((gSeen.createdAtMs - startedAt) / 1000.0, 3.636, 0.003);
        EXPECT_EQ(gSeen.bgColor, 0xFF112233u);
        EXPECT_TRUE(gSeen.fixedTimestep);
        EXPECT_TRUE(gSeen.autoPause);
        EXPECT_TRUE(gSeen.keysEnabled);
        // The game-start signals fire around the first state's creation.
        EXPECT_EQ(gSeen.gameStartsBefore, 1);
        EXPECT_EQ(gPostGameStarts, 1);
        EXPECT_EQ(logo->parent(), nullptr);
        EXPECT_EQ(title->parent(), nullptr);
        EXPECT_EQ(logo->alpha, 0);

        // A reset goes straight to the first state.
        FlxG::resetGame();
        for (int i = 0; i < 3; ++i) frame(20);
        EXPECT_EQ(gSeen.creates, 2);
        EXPECT_NE(dynamic_cast<FirstState*>(FlxG::state()), nullptr);
        EXPECT_EQ(gPostGameStarts, 1);
    }
}

// onResize places the logo 20 scaled units above the middle and the title
// 80 below it across the whole width, at the game sprite's scale; a stage
// resize during the splash re-lays both out at once.
TEST_F(FlxSplashTest, LayoutFollowsTheWindowAndTheGameScale) {
    FlxSplash::muted = true;
    start();
    FlxSplash* s = splash();
    ASSERT_NE(s, nullptr);
    struct Row {
        int width, height;
        double scale;
        double logoX, logoY, titleWidth, titleY;
    };
    const Row rows[] = {{1280, 720, 1, 640, 340, 1280, 420}, {1920, 1080, 1.5, 960, 510, 1280, 630}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.width << "x" << r.height << " at " << r.scale);
        game->scaleX = game->scaleY = r.scale;
        s->onResize(r.width, r.height);
        EXPECT_DOUBLE_EQ(s->sprite()->x, r.logoX);
        EXPECT_DOUBLE_EQ(s->sprite()->y, r.logoY);
        EXPECT_DOUBLE_EQ(s->text()->width(), r.titleWidth);
        EXPECT_DOUBLE_EQ(s->text()->x, 0);
        EXPECT_DOUBLE_EQ(s->text()->y, r.titleY);
        for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(s->sprite()),
                                           static_cast<platform::DisplayObject*>(s->text())}) {
            EXPECT_DOUBLE_EQ(o->scaleX, r.scale);
            EXPECT_DOUBLE_EQ(o->scaleY, r.scale);
        }
    }
    // Through the window: the scale modes leave the game sprite at 1.
    game->scaleX = game->scaleY = 1;
    stage->setStageSize(1600, 900);
    platform::Event resize(platform::Event::RESIZE);
    stage->dispatchEvent(resize);
    EXPECT_DOUBLE_EQ(game->scaleX, 1);
    EXPECT_DOUBLE_EQ(s->sprite()->x, 800);
    EXPECT_DOUBLE_EQ(s->sprite()->y, 430);
    EXPECT_DOUBLE_EQ(s->text()->width(), 1600);
    EXPECT_DOUBLE_EQ(s->text()->y, 510);
}
