/*
 * Checks what a play screen looks like once it has been set up for a song: stage, characters, HUD,
 * dialogue, rich presence and intro, as they follow from the song, the mode and the saved options.
 * The inputs are mostly statics of PlayState, so a test sets them first, then creates the screen,
 * then reads its fields. Most tests read the screen before a frame has run; the lights-on intro is
 * followed through driven time. The stage table is also tested alone, without a screen, and the
 * last test takes the engine's own state switch instead of calling create. Statics outlive a test,
 * so the fixtures put back those that would change the next one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FlxState.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/CameraFrontEnd.h"
#include "engine/system/FlxImagePrefetch.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/DialogueBox.h"
#include "source/DiscordClient.h"
#include "source/Main.h"
#include "source/MainMenuState.h"
#include "source/NullPresence.h"
#include "source/PlayStateStage.h"
#include "source/Ratings.h"
#include "tests/source/MenuTestSupport.h"

namespace {

using game::Character;
using game::PlayState;
using game::StageInfo;
using game::StageShift;

// A play screen built beside an empty current screen: create runs as the
// switch would run it, but no frame updates the screen, so what create left
// (positions, camera target, clock) can be read as it was made. Timers and
// tweens still run on the global managers when frames are driven.
class PlayStateSetupTest : public game::testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Tests overwrite this process-wide switch, so its value is kept here and put back in
        // TearDown.
        oldWatermarks = game::Main::watermarks;
        start<flx::FlxState>();
    }

    // The order matters. Timers and tweens go first, because a pending callback could otherwise
    // reach a destroyed screen. The screens are then destroyed explicitly, before their references
    // are dropped, and the base class comes last, once nothing of the play screen is left. A
    // camera target left in prevCamFollow would be adopted by the next screen built.
    void TearDown() override {
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
        for (flx::Ref<PlayState>& screen : screens) screen->destroy();
        screens.clear();
        PlayState::prevCamFollow = nullptr;
        PlayState::rep.reset();
        PlayState::offsetTesting = false;
        PlayState::curStage.clear();
        game::Conductor::songPosition = 0;
        game::Main::watermarks = oldWatermarks;
        MenuTest::TearDown();
    }

    // The statics as the free-play list (or the story menu) sets them.
    static void open(const std::string& song, bool story = false, int week = 1, int difficulty = 2) {
        const std::string folder = game::CoolUtil::toLowerCase(song);
        PlayState::SONG = game::Song::loadFromJson(game::Highscore::formatSong(folder, difficulty), folder);
        PlayState::isStoryMode = story;
        PlayState::storyDifficulty = difficulty;
        PlayState::storyWeek = week;
        // The playlist is written for story mode alone and holds just this song; in free play it
        // keeps whatever was there.
        if (story) PlayState::storyPlaylist = {song};
        game::Paths::setCurrentLevel("week" + std::to_string(week));
    }

    // The screen is stored before create runs, so TearDown destroys it even if create throws. The
    // caller gets a plain pointer that stays valid until TearDown, which lets a test build several
    // screens and compare them.
    PlayState* create() {
        flx::Ref<PlayState> screen = flx::make<PlayState>();
        screens.push_back(screen);
        screen->create();
        return screen.get();
    }

    // Uses the default difficulty, 2. A test that changes the chart or a static in between calls
    // open and create itself.
    PlayState* build(const std::string& song, bool story = false, int week = 1) {
        open(song, story, week);
        return create();
    }

    static bool isMember(PlayState* ps, flx::FlxBasic* object) {
        for (const flx::Ref<flx::FlxBasic>& m : ps->members)
            if (m.get() == object) return true;
        return false;
    }

    // The members drawn before the girlfriend: the stage's props.
    static std::vector<flx::FlxSprite*> props(PlayState* ps) {
        std::vector<flx::FlxSprite*> out;
        // Members are kept in drawing order, so the walk can stop at the girlfriend. A group that
        // is not a sprite fails the cast and is left out, which keeps the indexes in step with the
        // expected rows.
        for (const flx::Ref<flx::FlxBasic>& m : ps->members) {
            if (m.get() == ps->gf.get()) break;
            if (auto* sprite = dynamic_cast<flx::FlxSprite*>(m.get())) out.push_back(sprite);
        }
        return out;
    }

    // Compares the end of the graphic's key, so the folder in front does not matter. The suffix
    // includes "/images/", so a picture whose name merely ends the same way does not match. A
    // sprite without a graphic or key gives false.
    static bool showsImage(const flx::FlxSprite* sprite, const std::string& image) {
        const std::string suffix = "/images/" + image + ".png";
        return sprite->graphic && sprite->graphic->key && sprite->graphic->key->ends_with(suffix);
    }

    struct Point {
        double x, y;
    };
    // Measures a throwaway character of the same kind, because the midpoint depends on its frame
    // size. The point comes from a pool, so its values are copied out before put hands it back.
    static Point midpointAt(const std::string& character, double x, double y) {
        auto probe = flx::make<Character>(x, y, character);
        flx::FlxPoint* p = probe->getGraphicMidpoint();
        Point out{p->x, p->y};
        p->put();
        probe->destroy();
        return out;
    }

    std::vector<flx::Ref<PlayState>> screens;
    bool oldWatermarks = false;
};

// ---- the stage table ---------------------------------------------------------

TEST(PlayStateStageTable, SongsPickTheirStageZoomGirlfriendAndShifts) {
    struct Row {
        const char* song;
        const char* stage;
        std::optional<double> zoom;
        const char* gf;
        StageShift dad, boyfriend, girlfriend;
        bool trail;
    };
    // An empty zoom means that the table leaves the screen's own zoom alone; those stages show
    // 1.05 in the next test. The shifts are added to the characters' starting places, so {} moves
    // nothing. Differences in case do not change the stage, and a song the table does not know
    // gets the plain "stage".
    const Row rows[] = {
        {"zuvirod", "vanstage", 0.9, "gf", {0, 350}, {}, {}, false},
        {"bopeebo", "stage", 0.9, "gf", {}, {}, {}, false},
        {"Bopeebo", "stage", 0.9, "gf", {}, {}, {}, false},
        {"tutorial", "stage", 0.9, "gf", {}, {}, {}, false},
        {"a song nobody named", "stage", 0.9, "gf", {}, {}, {}, false},
        {"milf", "limo", 0.9, "gf-car", {}, {260, -220}, {}, false},
        {"satin-panties", "limo", 0.9, "gf-car", {}, {260, -220}, {}, false},
        {"cocoa", "mall", 0.8, "gf-christmas", {}, {200, 0}, {}, false},
        {"Winter-Horrorland", "mallEvil", std::nullopt, "gf-christmas", {0, -80}, {320, 0}, {}, false},
        {"winter-horrorland", "mallEvil", std::nullopt, "gf-christmas", {0, -80}, {320, 0}, {}, false},
        {"south", "spooky", std::nullopt, "gf", {}, {}, {}, false},
        {"blammed", "philly", std::nullopt, "gf", {}, {}, {}, false},
        {"roses", "school", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, false},
        {"thorns", "schoolEvil", std::nullopt, "gf-pixel", {}, {200, 220}, {180, 300}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        StageInfo s = game::stageForSong(r.song);
        EXPECT_EQ(s.curStage, r.stage);
        EXPECT_EQ(s.defaultCamZoom, r.zoom);
        EXPECT_EQ(s.gfVersion, r.gf);
        EXPECT_EQ(s.dad.x, r.dad.x);
        EXPECT_EQ(s.dad.y, r.dad.y);
        EXPECT_EQ(s.boyfriend.x, r.boyfriend.x);
        EXPECT_EQ(s.boyfriend.y, r.boyfriend.y);
        EXPECT_EQ(s.gf.x, r.girlfriend.x);
        EXPECT_EQ(s.gf.y, r.girlfriend.y);
        EXPECT_EQ(s.dadTrail, r.trail);
        // The comparison yields true for "limo" alone, so the check also fails if another stage in
        // the table asks for the car.
        EXPECT_EQ(s.fastCar, std::string(r.stage) == "limo");
    }
}

// ---- the stage on the screen -------------------------------------------------

TEST_F(PlayStateSetupTest, StagesBuildTheirPropsAndMoveTheCharacters) {
    // The kind selects what is compared. Image checks picture, place, smoothing and activity; Car
    // leaves out the height, which may differ from run to run; Ghost expects a transparent
    // Character; Trail checks that the sprite is the screen's evilTrail. In all four, sx and sy
    // are the scroll factors. The field still stands for an inactive sprite.
    enum Kind { Image, Ghost, Trail, Car };
    struct Prop {
        const char* image;  // the picture (or sheet) it shows
        double x, y, sx, sy;
        bool smooth = false;
        bool still = false;
        Kind kind = Image;
    };
    struct Row {
        const char* song;
        int week;
        const char* stage;
        double zoom;
        const char* gf;
        double gfX, gfY, bfX, bfY;
        // The members drawn before the girlfriend, sprites only (the groups
        // of lights and dancers are not sprites).
        std::vector<Prop> props;
    };
    // Character positions are the starting places plus the shifts of the stage table. The
    // girlfriend starts at (400, 130) and the boyfriend at (770, 450). For Milf he is shifted by
    // (260, -220) and stands at (1030, 230); for Senpai she is shifted by (180, 300) and stands at
    // (580, 430). A change to the table therefore has to be made here too.
    const std::vector<Row> rows = {
        {"Bopeebo", 1, "stage", 0.9, "gf", 400, 130, 770, 450,
         {{"stageback", -600, -200, 0.9, 0.9, true, true},
          {"stagefront", -650, 600, 0.9, 0.9, true, true},
          {"stagecurtains", -500, -300, 1.3, 1.3, true, true}}},
        {"Zuvirod", 1, "vanstage", 0.9, "gf", 400, 130, 770, 450,
         {{"stage1", -600, -200, 0.9, 0.9, true, true}, {"", 400, 130, 1, 1, true, false, Ghost}}},
        {"Cocoa", 5, "mall", 0.8, "gf-christmas", 400, 130, 970, 450,
         {{"christmas/bgWalls", -1000, -500, 0.2, 0.2, true, true},
          {"christmas/upperBop", -240, -90, 0.33, 0.33, true},
          {"christmas/bgEscalator", -1100, -600, 0.3, 0.3, true, true},
          {"christmas/christmasTree", 370, -250, 0.4, 0.4, true},
          {"christmas/bottomBop", -300, 140, 0.9, 0.9, true},
          {"christmas/fgSnow", -600, 700, 1, 1, true, true},
          {"christmas/santa", -840, 150, 1, 1, true}}},
        {"Winter-Horrorland", 5, "mallEvil", 1.05, "gf-christmas", 400, 130, 1090, 450,
         {{"christmas/evilBG", -400, -500, 0.2, 0.2, true, true},
          {"christmas/evilTree", 300, -300, 0.2, 0.2, true},
          {"christmas/evilSnow", -200, 700, 1, 1, true}}},
        {"Spookeez", 2, "spooky", 1.05, "gf", 400, 130, 770, 450, {{"halloween_bg", -200, -100, 1, 1, true}}},
        {"Pico", 3, "philly", 1.05, "gf", 400, 130, 770, 450,
         {{"philly/sky", -100, 0, 0.1, 0.1},
          {"philly/city", -10, 0, 0.3, 0.3},
          {"philly/behindTrain", -40, 50, 1, 1},
          {"philly/train", 2000, 360, 1, 1},
          {"philly/street", -40, 50, 1, 1}}},
        {"Milf", 4, "limo", 0.9, "gf-car", 400, 130, 1030, 230,
         {{"limo/limoSunset", -120, -50, 0.1, 0.1},
          {"limo/bgLimo", -200, 480, 0.4, 0.4},
          {"limo/fastCarLol", -12600, 0, 1, 1, false, false, Car}}},
        {"Senpai", 6, "school", 1.05, "gf-pixel", 580, 430, 970, 670,
         {{"weeb/weebSky", 0, 0, 0.1, 0.1},
          {"weeb/weebSchool", -200, 0, 0.6, 0.9},
          {"weeb/weebStreet", -200, 0, 0.95, 0.95},
          {"weeb/weebTreesBack", -30, 130, 0.9, 0.9},
          {"weeb/weebTrees", -580, -800, 0.85, 0.85},
          {"weeb/petals", -200, -40, 0.85, 0.85},
          {"weeb/bgFreaks", -100, 190, 0.9, 0.9}}},
        {"Thorns", 6, "schoolEvil", 1.05, "gf-pixel", 580, 430, 970, 670,
         {{"weeb/animatedEvilSchool", 400, 200, 0.8, 0.9}, {"", 0, 0, 1, 1, false, false, Trail}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        PlayState* ps = build(r.song, false, r.week);
        EXPECT_EQ(PlayState::curStage, r.stage);
        EXPECT_DOUBLE_EQ(ps->defaultCamZoom, r.zoom);
        EXPECT_DOUBLE_EQ(ps->camGame->zoom, r.zoom);
        EXPECT_EQ(ps->gf->curCharacter, r.gf);
        EXPECT_DOUBLE_EQ(ps->gf->x, r.gfX);
        EXPECT_DOUBLE_EQ(ps->gf->y, r.gfY);
        EXPECT_DOUBLE_EQ(ps->boyfriend->x, r.bfX);
        EXPECT_DOUBLE_EQ(ps->boyfriend->y, r.bfY);

        std::vector<flx::FlxSprite*> made = props(ps);
        // Fatal, because the loop below indexes the expected props by the position of the sprites
        // that were made.
        ASSERT_EQ(made.size(), r.props.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const Prop& want = r.props[i];
            flx::FlxSprite* got = made[i];
            SCOPED_TRACE(std::to_string(i) + " " + want.image);
            EXPECT_DOUBLE_EQ(got->scrollFactor->x, want.sx);
            EXPECT_DOUBLE_EQ(got->scrollFactor->y, want.sy);
            switch (want.kind) {
                case Image:
                case Car:
                    EXPECT_TRUE(showsImage(got, want.image));
                    EXPECT_DOUBLE_EQ(got->x, want.x);
                    if (want.kind == Image) {
                        EXPECT_DOUBLE_EQ(got->y, want.y);
                    }
                    EXPECT_EQ(got->antialiasing, want.smooth);
                    EXPECT_EQ(got->active, !want.still);
                    break;
                case Ghost: {
                    auto* ghost = dynamic_cast<Character*>(got);
                    ASSERT_NE(ghost, nullptr);
                    EXPECT_DOUBLE_EQ(got->x, want.x);
                    EXPECT_DOUBLE_EQ(got->y, want.y);
                    EXPECT_EQ(ghost->curCharacter, "vantorghosty");
                    EXPECT_EQ(ghost->alpha, 0);
                    // The ghost only stood in as opponent until the song's own.
                    EXPECT_NE(ps->dad.get(), ghost);
                    break;
                }
                case Trail:
                    EXPECT_EQ(got, ps->evilTrail.get());
                    break;
            }
        }
        // Whatever the stage, the characters come in this order, each once,
        // after the props (the limousine between the girlfriend and the
        // opponent) and before the HUD.
        std::vector<flx::FlxBasic*> order;
        for (const flx::Ref<flx::FlxBasic>& m : ps->members)
            if (m.get() == ps->gf.get() || m.get() == ps->dad.get() || m.get() == ps->boyfriend.get() ||
                (ps->limo && m.get() == ps->limo.get()))
                order.push_back(m.get());
        std::vector<flx::FlxBasic*> expected{ps->gf.get(), ps->dad.get(), ps->boyfriend.get()};
        if (ps->limo) expected.insert(expected.begin() + 1, ps->limo.get());
        // Comparing the two lists as a whole catches a character that is missing, added twice or
        // out of order.
        EXPECT_EQ(order, expected);
    }
}

// The set-up names its pictures ahead so that workers decode them while it
// runs; a name it then does not load (a renamed picture, a stage changed
// without its list) would be a decode wasted on every song start.
TEST_F(PlayStateSetupTest, EveryPictureDecodedAheadIsOneTheSetUpLoads) {
    struct Row {
        const char* song;
        int week;
    };
    const Row rows[] = {{"Bopeebo", 1}, {"Zuvirod", 1}, {"Cocoa", 5},  {"Winter-Horrorland", 5}, {"Spookeez", 2},
                        {"Pico", 3},    {"Milf", 4},    {"Senpai", 6}, {"Thorns", 6}};
    flx::FlxImagePrefetch::setWorkers(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        // Releasing first and zeroing the counts afterwards keeps the previous song's pictures out
        // of this song's numbers.
        flx::FlxImagePrefetch::release();
        flx::FlxImagePrefetch::resetCounts();
        build(r.song, false, r.week);
        flx::FlxImagePrefetch::release();
        const flx::FlxImagePrefetch::Counts counts = flx::FlxImagePrefetch::counts();
        // Without this check a song that requests nothing would pass, since the sum below would be
        // 0 == 0. The last check then accounts for the requests: a picture was either taken from
        // the workers or loaded directly.
        EXPECT_GT(counts.requested, 0);
        EXPECT_EQ(counts.dropped, 0);
        EXPECT_EQ(counts.failed, 0);
        EXPECT_EQ(counts.taken + counts.direct, counts.requested);
    }
    // The worker count is process-wide, so the two workers set above are undone before other tests
    // run.
    flx::FlxImagePrefetch::setWorkers(std::nullopt);
}

TEST_F(PlayStateSetupTest, LimoBuildsItsDancersCarAndLimousine) {
    PlayState* ps = build("Milf", false, 4);
    ASSERT_TRUE(ps->grpLimoDancers);
    EXPECT_TRUE(isMember(ps, ps->grpLimoDancers.get()));
    ASSERT_EQ(ps->grpLimoDancers->length, 5);
    for (int i = 0; i < 5; ++i) {
        game::BackgroundDancer* d = ps->grpLimoDancers->member(i);
        ASSERT_NE(d, nullptr);
        // The dancers stand 370 apart: 130, 500, 870, 1240 and 1610. Their height is 80.
        EXPECT_DOUBLE_EQ(d->x, 130 + 370 * i);
        EXPECT_DOUBLE_EQ(d->y, 480 - 400);
        EXPECT_DOUBLE_EQ(d->scrollFactor->x, 0.4);
        EXPECT_FALSE(isMember(ps, d)) << "in the group, not on the screen itself";
    }
    // The car waits far left, reset by the shifts.
    ASSERT_TRUE(ps->fastCar);
    EXPECT_DOUBLE_EQ(ps->fastCar->x, -12600);
    // The car's height is not fixed, so the test asks for a whole number from 140 to 250 instead
    // of one value.
    EXPECT_GE(ps->fastCar->y, 140);
    EXPECT_LE(ps->fastCar->y, 250);
    EXPECT_EQ(ps->fastCar->y, std::trunc(ps->fastCar->y));
    EXPECT_EQ(ps->fastCar->velocity->x, 0);
    EXPECT_TRUE(ps->fastCarCanDrive);
    ASSERT_TRUE(ps->limo);
    EXPECT_DOUBLE_EQ(ps->limo->x, -120);
    EXPECT_DOUBLE_EQ(ps->limo->y, 550);
    EXPECT_TRUE(ps->limo->antialiasing);
    ASSERT_NE(ps->limo->animation->get_curAnim(), nullptr);
    EXPECT_EQ(ps->limo->animation->get_curAnim()->nameView(), "drive");
    EXPECT_TRUE(ps->limo->animation->get_curAnim()->looped);
}

TEST_F(PlayStateSetupTest, SchoolEvilTrailsTheOpponentBeforeTheShifts) {
    PlayState* ps = build("Thorns", false, 6);
    ASSERT_TRUE(ps->evilTrail);
    EXPECT_EQ(ps->evilTrail->target.get(), ps->dad.get());
    EXPECT_EQ(ps->evilTrail->delay, 24);
    EXPECT_EQ(ps->evilTrail->trailLength(), 4);
    ASSERT_EQ(ps->evilTrail->get_length(), 4);
    // The copies fade in equal steps of 0.069: 0.3, 0.231, 0.162, 0.093. The tolerance allows for
    // rounding in the repeated subtraction.
    const double alphas[] = {0.3, 0.231, 0.162, 0.093};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ps->evilTrail->member(i)->alpha, alphas[i], 1e-9) << i;
    // The opponent's own move and the school shifts still apply.
    EXPECT_DOUBLE_EQ(ps->dad->x, -50);
    EXPECT_DOUBLE_EQ(ps->dad->y, 200);
    // The boyfriend's 970 is 770 + 200 and the girlfriend's 430 is 130 + 300, the shifts that the
    // stage table lists for "thorns".
    EXPECT_DOUBLE_EQ(ps->boyfriend->x, 970);
    EXPECT_DOUBLE_EQ(ps->gf->y, 430);
    // No other stage has one.
    PlayState* other = build("Senpai", false, 6);
    EXPECT_FALSE(other->evilTrail);
}

TEST_F(PlayStateSetupTest, SpookyIsHauntedAndPhillyStartsDark) {
    PlayState* spooky = build("Spookeez", false, 2);
    EXPECT_TRUE(spooky->isHalloween);
    ASSERT_TRUE(spooky->halloweenBG);
    ASSERT_NE(spooky->halloweenBG->animation->get_curAnim(), nullptr);
    EXPECT_EQ(spooky->halloweenBG->animation->get_curAnim()->nameView(), "idle");
    // The lightning must be registered beside the playing idle, so that it can be started later by
    // name.
    EXPECT_NE(spooky->halloweenBG->animation->getByName("lightning"), nullptr);

    PlayState* philly = build("Pico", false, 3);
    EXPECT_FALSE(philly->isHalloween);
    ASSERT_TRUE(philly->phillyCityLights);
    EXPECT_TRUE(isMember(philly, philly->phillyCityLights.get()));
    ASSERT_EQ(philly->phillyCityLights->length, 5);
    for (int i = 0; i < 5; ++i) {
        flx::FlxSprite* light = philly->phillyCityLights->member(i);
        EXPECT_TRUE(showsImage(light, "philly/win" + std::to_string(i)));
        // All five lights exist from the start but are hidden, so the city is dark until one of
        // them is switched on.
        EXPECT_FALSE(light->visible) << i;
        EXPECT_TRUE(light->antialiasing);
        EXPECT_DOUBLE_EQ(light->x, -10);
        // The scaled width is cut to a whole number: the picture's width times 0.85, without the
        // fraction.
        EXPECT_NEAR(light->width, std::trunc(light->frameWidth * 0.85), 1e-9);
    }
    // The train's sound is loaded into the sound list, not played.
    ASSERT_TRUE(philly->trainSound);
    EXPECT_FALSE(philly->trainSound->get_playing());
    // Looks for the very object the screen holds; a second sound made from the same file would not
    // count.
    bool listed = false;
    for (int i = 0; i < flx::FlxG::sound->list->length; ++i)
        listed = listed || flx::FlxG::sound->list->member(i) == philly->trainSound.get();
    EXPECT_TRUE(listed);
    EXPECT_FALSE(philly->trainMoving);
    EXPECT_EQ(philly->trainCars, 8);
}

TEST_F(PlayStateSetupTest, SchoolLayersTakeTheirWidthFromTheSky) {
    PlayState* ps = build("Senpai", false, 6);
    std::vector<flx::FlxSprite*> made = props(ps);
    ASSERT_EQ(made.size(), 7u);
    // The sky is enlarged six times and its width S sets the other layers. A sky 300 pixels wide
    // would give S = 1800, the back trees 0.8 * S = 1440 and the front trees 1.4 * S = 2520.
    // Smoothing is off, since it would blur the enlarged pixels. The loop stops after six layers
    // because the girls, the seventh sprite, are sized from their own frame.
    const double S = std::trunc(made[0]->frameWidth * 6);
    const double widths[] = {S, S, S, std::trunc(S * 0.8), std::trunc(S * 1.4), S};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(made[static_cast<std::size_t>(i)]->width, widths[i], 1e-9);
        EXPECT_FALSE(made[static_cast<std::size_t>(i)]->antialiasing);
    }
    // The trees loop over their nineteen frames.
    const flx::FlxAnimation* trees = made[4]->animation->get_curAnim();
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->nameView(), "treeLoop");
    EXPECT_EQ(trees->get_numFrames(), 19);
    EXPECT_EQ(trees->frameRate, 12);
    ASSERT_TRUE(ps->bgGirls);
    EXPECT_NEAR(ps->bgGirls->width, std::trunc(ps->bgGirls->frameWidth * 6), 1e-9);
    EXPECT_FALSE(ps->bgGirls->antialiasing);
}

TEST_F(PlayStateSetupTest, RosesScaresTheGirlsAndSenpaiDoesNot) {
    struct Row {
        const char* song;
        bool scared;
    };
    for (const Row r : {Row{"Senpai", false}, Row{"Roses", true}}) {
        SCOPED_TRACE(r.song);
        PlayState* ps = build(r.song, false, 6);
        ASSERT_TRUE(ps->bgGirls);
        ASSERT_NE(ps->bgGirls->frame, nullptr);
        // A frame without a name becomes an empty text, which fails the prefix check below with a
        // readable message instead of throwing.
        const std::string shown = ps->bgGirls->frame->name.value_or("");
        EXPECT_EQ(shown.rfind(r.scared ? "BG fangirls dissuaded" : "BG girls group", 0), 0u) << shown;
        EXPECT_EQ(ps->bgGirls->danceDir, r.scared);
    }
}

TEST_F(PlayStateSetupTest, StageSizesApplyToTheFrontAndTheCurtains) {
    PlayState* ps = build("Bopeebo");
    std::vector<flx::FlxSprite*> made = props(ps);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NEAR(made[0]->scale->x, 1.0, 1e-9);
    // The front is enlarged to 1.1 and the curtains are reduced to 0.9 of their picture's width,
    // both cut to whole pixels; the back keeps its own size.
    EXPECT_NEAR(made[1]->width, std::trunc(made[1]->frameWidth * 1.1), 1e-9);
    EXPECT_NEAR(made[2]->width, std::trunc(made[2]->frameWidth * 0.9), 1e-9);
}

TEST_F(PlayStateSetupTest, VanstageLowersTheSongsOpponent) {
    PlayState* ps = build("Zuvirod");
    // The name must be the chart's opponent. On this stage a ghost character stands in first, and
    // finding its name here would mean that it was not replaced.
    EXPECT_EQ(ps->dad->curCharacter, PlayState::SONG->player2);
    EXPECT_DOUBLE_EQ(ps->dad->x, 100);
    EXPECT_DOUBLE_EQ(ps->dad->y, 100 + 350);
    EXPECT_TRUE(isMember(ps, ps->dad.get()));
}

// ---- opponent placement ------------------------------------------------------

TEST_F(PlayStateSetupTest, OpponentPlacementMovesTheOpponentAndTheCameraStart) {
    struct Row {
        const char* player2;
        bool story;
        double dadX, dadY;
        // Camera start: the midpoint at (100, 100) plus this, or with
        // `fromMoved` the midpoint where the opponent ends up.
        double camDx;
        bool fromMoved;
        bool gfVisible;
    };
    // Opponents start at (100, 100) and some are then moved: "pico" goes down 300 to (100, 400),
    // "senpai" goes by (150, 360) to (250, 460). "gf" takes the girlfriend's own place, so the
    // real girlfriend is hidden. For most rows the camera uses the midpoint before the move, plus
    // camDx: "dad" adds 400. For "senpai", "senpai-angry" and "spirit" it uses the midpoint after
    // the move, plus 300. The 600 for "gf" applies in story mode but not in free play.
    const Row rows[] = {
        {"gf", true, 400, 130, 600, false, false},
        {"gf", false, 400, 130, 0, false, false},
        {"spooky", false, 100, 300, 0, false, true},
        {"monster", false, 100, 200, 0, false, true},
        {"monster-christmas", false, 100, 230, 0, false, true},
        {"dad", false, 100, 100, 400, false, true},
        {"pico", false, 100, 400, 600, false, true},
        {"parents-christmas", false, -400, 100, 0, false, true},
        {"senpai", false, 250, 460, 300, true, true},
        {"senpai-angry", false, 250, 460, 300, true, true},
        {"spirit", true, -50, 200, 300, true, true},
        {"mom", false, 100, 100, 0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.player2) + (r.story ? " story" : " free play"));
        open("Bopeebo", r.story);
        // The opponent is swapped after the chart is loaded and before create reads it. The song
        // stays Bopeebo, whose stage shifts nobody, so the offsets measured here come from the
        // opponent alone.
        PlayState::SONG->player2 = r.player2;
        PlayState* ps = create();
        EXPECT_EQ(ps->dad->curCharacter, r.player2);
        EXPECT_DOUBLE_EQ(ps->dad->x, r.dadX);
        EXPECT_DOUBLE_EQ(ps->dad->y, r.dadY);
        EXPECT_EQ(ps->gf->visible, r.gfVisible);
        // The expected midpoint comes from a separate probe, because for the unmoved rows the
        // opponent no longer stands where the camera start was measured.
        Point mid = r.fromMoved ? midpointAt(r.player2, r.dadX, r.dadY) : midpointAt(r.player2, 100, 100);
        EXPECT_DOUBLE_EQ(ps->camFollow->x, mid.x + r.camDx);
        EXPECT_DOUBLE_EQ(ps->camFollow->y, mid.y);
    }
}

// ---- the HUD -------------------------------------------------------------------

TEST_F(PlayStateSetupTest, HudLayoutFollowsScrollDirectionAndOptions) {
    struct Row {
        const char* name;
        bool down, accuracyDisplay, offsetTesting, loadRep, watermarks;
        int difficulty;
        double strumY, barY, watermarkY, scoreX, replayY, songPosY, songNameY;
        const char* watermark;
        const char* presenceDifficulty;
    };
    // Most values hang on the health bar, at 648 or, with downscroll, at 50. The replay text is
    // 100 nearer the middle: 548 or 150. The score's x is 405 with the accuracy shown and 640
    // without, and offset testing adds 300 to either: 705 and 940. The last row uses a difficulty
    // outside 0 to 2: the watermark then says Easy while the presence text stays empty. Turning
    // watermarks off drops the part after the difficulty.
    const Row rows[] = {
        {"up", false, true, false, false, true, 2, 50, 648, 698, 405, 548, 10, 10, "Bopeebo Hard - TVE 1.4.2", "Hard"},
        {"down, replay", true, false, false, true, false, 1, 555, 50, 693, 640, 150, 693, 690, "Bopeebo Normal",
         "Normal"},
        {"up, offset test", false, false, true, false, true, 0, 50, 648, 698, 940, 548, 10, 10,
         "Bopeebo Easy - TVE 1.4.2", "Easy"},
        {"down, offset test", true, true, true, false, false, 7, 555, 50, 693, 705, 150, 693, 690, "Bopeebo Easy", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        data().set("downscroll", r.down);
        data().set("accuracyDisplay", r.accuracyDisplay);
        data().set("songPosition", true);
        game::Main::watermarks = r.watermarks;
        open("Bopeebo");
        // Set after open, which has already loaded the chart at difficulty 2. Changing the static
        // alone tests the labels, so the value 7 needs no chart.
        PlayState::storyDifficulty = r.difficulty;
        PlayState::offsetTesting = r.offsetTesting;
        PlayState::loadRep = r.loadRep;
        // Playback keeps the replay it is given, so one must exist here; in the other rows create
        // makes its own.
        if (r.loadRep) PlayState::rep = std::make_shared<game::Replay>("loaded");
        PlayState* ps = create();

        EXPECT_DOUBLE_EQ(ps->strumLine->y, r.strumY);
        EXPECT_DOUBLE_EQ(ps->healthBarBG->y, r.barY);
        EXPECT_DOUBLE_EQ(ps->healthBarBG->x, (1280 - ps->healthBarBG->width) / 2);
        EXPECT_DOUBLE_EQ(ps->healthBar->x, ps->healthBarBG->x + 4);
        EXPECT_DOUBLE_EQ(ps->healthBar->y, ps->healthBarBG->y + 4);
        EXPECT_DOUBLE_EQ(ps->torvEngineWatermark->y, r.watermarkY);
        EXPECT_EQ(ps->torvEngineWatermark->text, r.watermark);
        EXPECT_EQ(ps->storyDifficultyText, r.presenceDifficulty);
        EXPECT_DOUBLE_EQ(ps->scoreTxt->x, r.scoreX);
        EXPECT_DOUBLE_EQ(ps->scoreTxt->y, ps->healthBarBG->y + 50);
        EXPECT_DOUBLE_EQ(ps->replayTxt->y, r.replayY);
        EXPECT_EQ(ps->replayTxt->text, "REPLAY");
        // The text object exists in all rows, so its place and words can be read, but it joins the
        // screen for a playback alone.
        EXPECT_EQ(isMember(ps, ps->replayTxt.get()), r.loadRep);
        ASSERT_TRUE(ps->songPosBG);
        EXPECT_DOUBLE_EQ(ps->songPosBG->y, r.songPosY);
        EXPECT_DOUBLE_EQ(ps->songName->y, r.songNameY);
        EXPECT_EQ(ps->songName->text, "Bopeebo");
        EXPECT_DOUBLE_EQ(ps->iconP1->y, ps->healthBar->y - ps->iconP1->height / 2);
        EXPECT_DOUBLE_EQ(ps->iconP2->y, ps->healthBar->y - ps->iconP2->height / 2);

        // HUD objects draw on the HUD camera alone; the stage on the game's.
        for (flx::FlxBasic* hud :
             {static_cast<flx::FlxBasic*>(ps->healthBar.get()), static_cast<flx::FlxBasic*>(ps->scoreTxt.get()),
              static_cast<flx::FlxBasic*>(ps->strumLineNotes.get()), static_cast<flx::FlxBasic*>(ps->songName.get())}) {
            ASSERT_NE(hud->get_cameras(), nullptr);
            ASSERT_EQ(hud->get_cameras()->items.size(), 1u);
            EXPECT_EQ(hud->get_cameras()->items[0].get(), ps->camHUD.get());
        }
        EXPECT_EQ(flx::FlxG::camera, ps->camGame.get());
        // The top byte of the colour is its opacity. It must be 0, or the HUD camera's background
        // would cover the game drawn beneath it.
        EXPECT_EQ(ps->camHUD->bgColor >> 24, 0u);
    }
}

TEST_F(PlayStateSetupTest, SongPositionBarOnlyWithItsOption) {
    data().set("songPosition", false);
    PlayState* ps = build("Bopeebo");
    // With the option off these stay null, so code that uses them has to check first.
    EXPECT_FALSE(ps->songPosBG);
    EXPECT_FALSE(ps->songPosBar);
    EXPECT_FALSE(ps->songName);
}

TEST_F(PlayStateSetupTest, BarsFollowTheScreensFields) {
    data().set("songPosition", true);
    PlayState* ps = build("Bopeebo");
    ps->health = 1.5;
    ps->songPositionBar = 45000;
    // No frame updates the screen here, so the bars have to be told to read the fields again. The
    // changed values show that they are tied to the screen's health and songPositionBar, not to
    // copies made in create.
    ps->healthBar->updateValueFromParent();
    ps->songPosBar->updateValueFromParent();
    EXPECT_DOUBLE_EQ(ps->healthBar->value, 1.5);
    EXPECT_DOUBLE_EQ(ps->healthBar->max, 2);
    EXPECT_DOUBLE_EQ(ps->songPosBar->value, 45000);
    EXPECT_DOUBLE_EQ(ps->songPosBar->max, 90000);
}

// ---- state left by create ----------------------------------------------------------

TEST_F(PlayStateSetupTest, CreateZeroesTheSongCountersAndStartsFromFiveSecondsBefore) {
    // The counters are static and survive from the song before. Distinct values other than 0 make
    // a counter that create forgot show up, and its number tells which one it was.
    PlayState::sicks = 3;
    PlayState::goods = 4;
    PlayState::bads = 5;
    PlayState::shits = 6;
    PlayState::misses = 7;
    PlayState::repPresses = 8;
    PlayState::repReleases = 9;
    open("Bopeebo", true);
    PlayState* ps = create();
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_EQ(PlayState::goods, 0);
    EXPECT_EQ(PlayState::bads, 0);
    EXPECT_EQ(PlayState::shits, 0);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(PlayState::repPresses, 0);
    EXPECT_EQ(PlayState::repReleases, 0);
    EXPECT_TRUE(ps->startingSong);
    EXPECT_TRUE(ps->generatedMusic);
    // After create the chart's notes wait in unspawnNotes; the drawn group fills later, while the
    // song runs.
    EXPECT_FALSE(ps->unspawnNotes.empty());
    EXPECT_EQ(ps->notes->length, 0);  // nothing spawned yet
    EXPECT_EQ(ps->detailsText, "Story Mode: Week 1");
    EXPECT_EQ(ps->iconRPC, "dad");
    EXPECT_FALSE(flx::FlxG::fixedTimestep);
    EXPECT_TRUE(ps->persistentUpdate);
    EXPECT_TRUE(ps->persistentDraw);
}

TEST_F(PlayStateSetupTest, FreshReplayUnlessOneIsPlayedBack) {
    auto loaded = std::make_shared<game::Replay>("loaded");
    struct Row {
        bool loadRep;
        bool keepsLoaded;
    };
    for (Row r : {Row{false, false}, Row{true, true}}) {
        SCOPED_TRACE(r.loadRep);
        // Both rows start with the same replay in place, and the comparison is by pointer: with
        // loadRep off a new object must have taken its place.
        PlayState::rep = loaded;
        PlayState::loadRep = r.loadRep;
        build("Bopeebo");
        ASSERT_TRUE(PlayState::rep);
        EXPECT_EQ(PlayState::rep == loaded, r.keepsLoaded);
    }
    // The fixture's TearDown does not reset this flag, and left on it would make the next test's
    // screen a playback.
    PlayState::loadRep = false;
}

TEST_F(PlayStateSetupTest, CameraTargetOfThePreviousSongIsAdoptedOnce) {
    auto carried = flx::make<flx::FlxObject>(1234, -56, 1, 1);
    PlayState::prevCamFollow = carried;
    PlayState* first = build("Fresh", true);
    // The carried object itself becomes the target and a member, so the camera goes on from where
    // the last song left it. Taking it over also clears the static, which is why the second screen
    // gets a target of its own.
    EXPECT_EQ(first->camFollow.get(), carried.get());
    EXPECT_DOUBLE_EQ(first->camFollow->x, 1234);
    EXPECT_TRUE(isMember(first, carried.get()));
    EXPECT_FALSE(PlayState::prevCamFollow);

    PlayState* second = build("Fresh", true);
    EXPECT_NE(second->camFollow.get(), carried.get());
}

TEST_F(PlayStateSetupTest, NoChartMeansTheTutorial) {
    PlayState::SONG.reset();
    // open is not used here because it would load a chart, so the level has to be set by hand.
    game::Paths::setCurrentLevel("week0");
    PlayState* ps = create();
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(game::CoolUtil::toLowerCase(PlayState::SONG->song), "tutorial");
    EXPECT_EQ(PlayState::curStage, "stage");
    EXPECT_FALSE(ps->unspawnNotes.empty());
}

TEST_F(PlayStateSetupTest, CameraLerpUsesTheCapWhileTheCounterReadsNothing) {
    // No frame-rate counter runs here: the lerp takes the saved cap.
    data().set("fpsCap", 120);
    PlayState* ps = build("Bopeebo");
    // With a cap of 120 the factor is 0.04 * 30 / 120 = 0.01: the higher the frame rate, the
    // smaller the step in one frame. Dividing by a counter that reads 0 would give infinity, which
    // the next check would catch.
    EXPECT_DOUBLE_EQ(ps->camGame->followLerp, 0.04 * 30 / 120);
    EXPECT_TRUE(std::isfinite(ps->camGame->followLerp));
    EXPECT_EQ(ps->camGame->target.get(), ps->camFollow.get());
    // Centred on the target at once.
    EXPECT_DOUBLE_EQ(ps->camGame->scroll.x, ps->camFollow->x - ps->camGame->width / 2.0);
    EXPECT_DOUBLE_EQ(ps->camGame->scroll.y, ps->camFollow->y - ps->camGame->height / 2.0);
}

TEST_F(PlayStateSetupTest, DialogueLinesBySong) {
    struct Row {
        const char* song;
        int week;
        std::size_t lines;
        const char* first;
    };
    // The first three songs have lines of their own. Spookeez stands for a song without any and
    // gets the two filler lines, and the last check below uses the first of them to prove that
    // Senpai's text is not the filler.
    const Row rows[] = {
        {"Bopeebo", 1, 4, "HEY!"},
        {"Dadbattle", 1, 3, "gah you think you're hot stuff?"},
        {"Fresh", 1, 2, "Not too shabby boy."},
        {"Spookeez", 2, 2, "blah blah blah"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        PlayState* ps = build(r.song, false, r.week);
        ASSERT_EQ(ps->dialogue.size(), r.lines);
        EXPECT_EQ(ps->dialogue[0], r.first);
        // The box gets the same lines and starts the countdown when done.
        ASSERT_TRUE(ps->doof);
        EXPECT_EQ(ps->doof->dialogueList, ps->dialogue);
        EXPECT_TRUE(static_cast<bool>(ps->doof->finishThing));
        // create prepares the box but does not put it on the screen, even where no dialogue will
        // be shown.
        EXPECT_FALSE(isMember(ps, ps->doof.get()));
    }
    PlayState* school = build("Senpai", false, 6);
    EXPECT_FALSE(school->dialogue.empty());
    EXPECT_NE(school->dialogue[0], "blah blah blah");
}

TEST_F(PlayStateSetupTest, PresenceNamesModeSongDifficultyAndOpponent) {
    auto sink = std::make_shared<game::NullPresence>();
    // The client is process-wide, so it is stopped before the recording sink is put in. The short
    // tick makes it deliver within milliseconds; with the usual 2000 the waiting loops, about one
    // second long, would give up first.
    game::DiscordClient::shutdown();
    ASSERT_TRUE(game::DiscordClient::setSink(sink));
    game::DiscordClient::setTickInterval(std::chrono::milliseconds(2));
    game::DiscordClient::initialize();
    // The client's own greeting comes first; a record sent before it would
    // be replaced by it.
    for (int i = 0; i < 500 && sink->updates().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(sink->updates().empty());
    struct Row {
        const char* song;
        int week;
        bool story;
        const char* details;  // before the ranking
        const char* icon;
    };
    const Row rows[] = {
        {"Bopeebo", 1, true, "Story Mode: Week 1 Bopeebo (Hard) ", "dad"},
        {"Milf", 4, false, "Freeplay Milf (Hard) ", "mom"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.song);
        build(r.song, r.story, r.week);
        const std::string details = r.details + game::Ratings::generateRanking(0, 0, 0, 0, 0);
        game::DiscordPresence got;
        // Updates arrive from the client's own ticking, so the test looks again every 2 ms for up
        // to 500 rounds. It accepts the newest update once its details match. If none does, got
        // stays empty and the comparison after the loop shows the text that was missing.
        for (int i = 0; i < 500; ++i) {
            std::vector<game::DiscordPresence> updates = sink->updates();
            if (!updates.empty() && updates.back().details == details) {
                got = updates.back();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(got.details, details);
        EXPECT_EQ(got.state, "\nAcc: 0% | Score: 0 | Misses: 0");
        EXPECT_EQ(got.smallImageKey, r.icon);
        EXPECT_EQ(got.startTimestamp, 0);
    }
    // Stopping comes first, so that the client is not running when its sink is taken away; the
    // usual interval is then put back for other tests.
    game::DiscordClient::shutdown();
    game::DiscordClient::setSink(nullptr);
    game::DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
}

// ---- the intro ---------------------------------------------------------------------

TEST_F(PlayStateSetupTest, IntroChoiceByModeAndSong) {
    struct Row {
        const char* song;
        int week;
        bool story;
        bool countdownAtOnce;
        bool hudShown;
        bool schoolIntro;  // the black (or, for "thorns", the red) cover is up
    };
    // In free play all four special songs skip their intro and count down at once. In story mode
    // the countdown waits: Senpai and Thorns put a cover over the stage, Roses has the wait but no
    // cover, and Winter-Horrorland hides the HUD instead. Bopeebo shows that story mode alone does
    // not delay anything.
    const Row rows[] = {
        {"Senpai", 6, false, true, true, false},
        {"Roses", 6, false, true, true, false},
        {"Thorns", 6, false, true, true, false},
        {"Winter-Horrorland", 5, false, true, true, false},
        {"Bopeebo", 1, true, true, true, false},
        // The school songs open with their dialogue; the countdown comes
        // when it is over.
        {"Senpai", 6, true, false, true, true},
        {"Roses", 6, true, false, true, false},
        {"Thorns", 6, true, false, true, true},
        {"Winter-Horrorland", 5, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.song) + (r.story ? " story" : " free play"));
        PlayState* ps = build(r.song, r.story, r.week);
        EXPECT_EQ(ps->startedCountdown, r.countdownAtOnce);
        EXPECT_EQ(ps->camHUD->visible, r.hudShown);
        // The eight arrows are made when the countdown starts, so their number also tells whether
        // it did.
        EXPECT_EQ(ps->strumLineNotes->length, r.countdownAtOnce ? 8 : 0);
        // The cover has no field on the screen, so it is recognised by its shape: placed at (-100,
        // -100) and 2560 wide, twice the 1280 of the game. A change to its size would make this
        // count 0.
        int covers = 0;
        for (const flx::Ref<flx::FlxBasic>& m : ps->members)
            if (auto* s = dynamic_cast<flx::FlxSprite*>(m.get()); s && s->x == -100 && s->y == -100 && s->width == 2560)
                ++covers;
        EXPECT_EQ(covers, r.schoolIntro ? 1 : 0);
        EXPECT_FALSE(isMember(ps, ps->doof.get()));
        if (flx::FlxTimer::globalManager) flx::FlxTimer::globalManager->clear();
        if (flx::FlxTween::globalManager) flx::FlxTween::globalManager->clear();
    }
}

TEST_F(PlayStateSetupTest, LightsOnIntroEndsInTheCountdown) {
    PlayState* ps = build("Winter-Horrorland", true, 5);
    const double startX = ps->camFollow->x;
    // Counted while the black screen is still up, so that a lower number later shows that it was
    // removed.
    const int membersBefore = ps->countLiving();
    EXPECT_FALSE(ps->camHUD->visible);

    // By 0.15 s the black screen has gone and the camera has jumped up and to the right with a
    // zoom of 1.5. HUD and countdown still wait.
    run(0.15);
    EXPECT_DOUBLE_EQ(ps->camFollow->y, -2050);
    EXPECT_DOUBLE_EQ(ps->camFollow->x, startX + 200);
    EXPECT_DOUBLE_EQ(ps->camGame->zoom, 1.5);
    EXPECT_LT(ps->countLiving(), membersBefore);  // the black screen is gone
    EXPECT_FALSE(ps->camHUD->visible);
    EXPECT_FALSE(ps->startedCountdown);

    // 0.95 s in all: the HUD is back, but the camera is still on its way and the countdown has not
    // begun.
    run(0.8);
    EXPECT_TRUE(ps->camHUD->visible);
    EXPECT_FALSE(ps->startedCountdown);

    // 3.55 s in all: the zoom has returned to the stage's own value and the countdown has started.
    // The small tolerance allows for a tween that ends on a rounded value.
    run(2.6);
    EXPECT_TRUE(ps->startedCountdown);
    EXPECT_NEAR(ps->camGame->zoom, ps->defaultCamZoom, 1e-9);
}

}  // namespace

namespace {

// The same set-up reached through the engine's own state switch, with the
// screen's frames running afterwards.
class PlayStateSetupLoopTest : public game::testing::MenuTest {
protected:
    // The screen belongs to the engine here, as its current state, so this fixture destroys none
    // by hand. It resets the statics and leaves the rest to the base class.
    void TearDown() override {
        PlayState::prevCamFollow = nullptr;
        PlayState::rep.reset();
        PlayState::curStage.clear();
        game::Conductor::songPosition = 0;
        MenuTest::TearDown();
    }
};

TEST_F(PlayStateSetupLoopTest, FreePlayScreenComesUpWithBothCamerasAndCountsIn) {
    PlayState::SONG = game::Song::loadFromJson("bopeebo-hard", "bopeebo");
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 2;
    PlayState::storyWeek = 1;
    game::Paths::setCurrentLevel("week1");
    PlayState* ps = start<PlayState>(10);
    ASSERT_NE(ps, nullptr);
    // The order counts: cameras are drawn in list order, so the HUD lies over the game. The game's
    // camera is the only default one, so an object that names no camera appears there and not on
    // the HUD.
    ASSERT_EQ(flx::FlxG::cameras->list->items.size(), 2u);
    EXPECT_EQ(flx::FlxG::cameras->list->items[0].get(), ps->camGame.get());
    EXPECT_EQ(flx::FlxG::cameras->list->items[1].get(), ps->camHUD.get());
    ASSERT_EQ(flx::FlxG::cameras->defaults->items.size(), 1u);
    EXPECT_EQ(flx::FlxG::cameras->defaults->items[0].get(), ps->camGame.get());
    EXPECT_TRUE(ps->startedCountdown);
    EXPECT_EQ(ps->strumLineNotes->length, 8);

    run(1.0);
    EXPECT_EQ(current<PlayState>(), ps);
    // After another second of frames the countdown timer has fired at least once, which shows that
    // the screen is being updated and not just built.
    EXPECT_GE(ps->startTimer->get_elapsedLoops(), 1);
}

}  // namespace
