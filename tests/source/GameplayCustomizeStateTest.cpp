// The rating-placement screen as a player uses it: mouse events through the
// window bridge (press, drag, release), the stored position read back by a
// new visit, the receptor rows, the beat's camera bounce and BACK.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/GameplayCustomizeState.h"
#include "source/NullPresence.h"
#include "source/OptionsMenu.h"
#include "tests/source/MenuTestSupport.h"

namespace game {
namespace {

// A point in window pixels, in double so that half-pixel sprite centres are not rounded.
struct Pt {
    double x, y;
};

// Returns an empty string when the sprite has no controller, no current animation or an unnamed
// one, so a comparison with a real name fails cleanly instead of crashing.
std::string animOf(const flx::FlxSprite& s) {
    flx::FlxAnimation* a = s.animation ? s.animation->get_curAnim() : nullptr;
    return a ? a->name.value_or("") : "";
}

class CustomizeTest : public testing::MenuTest {
protected:
    // Conductor::songPosition is static and outlives a test, so it is zeroed here and again in
    // TearDown. The beat test relies on starting from 0.
    void SetUp() override {
        MenuTest::SetUp();
        Conductor::songPosition = 0;
    }
    void TearDown() override {
        Conductor::songPosition = 0;
        MenuTest::TearDown();
    }

    // Sends the event into the stage the way a real window would. The tests run a frame afterwards
    // to let the screen act on it; events sent without a frame between them are seen together by
    // the next one.
    void mouse(platform::WindowEvent::Kind kind, double x, double y) {
        platform::WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        platform::dispatchInputToStage(*stage, e);
    }
    void move(double x, double y) { mouse(platform::WindowEvent::Kind::MouseMove, x, y); }
    void press(double x, double y) { mouse(platform::WindowEvent::Kind::MouseDown, x, y); }
    void release(double x, double y) { mouse(platform::WindowEvent::Kind::MouseUp, x, y); }

    // Reads the save record in memory, so it shows what the screen stored whether or not the
    // record has gone to disk.
    double saved(const char* key) { return data().get(key).asFloat(); }

    // Where the sprite's centre is drawn in window pixels (the interface
    // camera: zoom 1, no scroll).
    static Pt drawnCentre(const flx::FlxSprite& s) { return {s.x + s.width / 2, s.y + s.height / 2}; }
};

// Pins the first-visit rule: the default position is written to the save, yet changedHit stays
// false. The flag therefore tells a position the player chose from one that was merely filled in.
TEST_F(CustomizeTest, FirstVisitShowsTheSpriteAtTheDefaultAndStoresIt) {
    ASSERT_FALSE(data().get("changedHit").asBool()) << "as the save's start-up defaults leave it";
    GameplayCustomizeState* s = start<GameplayCustomizeState>();
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->defaultX, 569);
    EXPECT_DOUBLE_EQ(s->defaultY, 310);
    EXPECT_DOUBLE_EQ(s->sick->x, 569);
    EXPECT_DOUBLE_EQ(s->sick->y, 310);
    EXPECT_DOUBLE_EQ(saved("changedHitX"), 569);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), 310);
    EXPECT_FALSE(data().get("changedHit").asBool());
    EXPECT_TRUE(flx::FlxG::mouse->get_visible());
    ASSERT_NE(s->sick->get_cameras(), nullptr);
    // Being on the interface camera, the sprite ignores the game camera's scroll and zoom. The
    // drag test depends on this when it takes x and y as window pixels.
    EXPECT_EQ(s->sick->get_cameras()->items.at(0).get(), s->camHUD.get());
}

TEST_F(CustomizeTest, TheSpriteIsGrabbedWhereItIsDrawnFollowsThePointerAndIsStoredOnRelease) {
    GameplayCustomizeState* s = start<GameplayCustomizeState>();
    ASSERT_NE(s, nullptr);
    frames(3);
    flx::FlxCamera* cam = flx::FlxG::camera;
    // The two cameras must map the window differently, or the later press at the game camera's
    // view of the sprite would land on the drawn sprite and prove nothing.
    EXPECT_DOUBLE_EQ(cam->zoom, 0.9);
    ASSERT_GT(std::hypot(cam->scroll.x, cam->scroll.y), 50) << "the game camera looks beside the opponent";

    // Press on the drawn sprite and drag it in small steps.
    const Pt start = drawnCentre(*s->sick);
    move(start.x, start.y);
    frame();
    press(start.x, start.y);
    frame();
    // The offsets are measured from the first press, not from the previous step. The last one is
    // 70 left and 55 down, which takes the sprite from x 569 to about 499.
    const Pt path[] = {{start.x - 20, start.y + 10}, {start.x - 45, start.y + 30}, {start.x - 70, start.y + 55}};
    for (const Pt& p : path) {
        move(p.x, p.y);
        frame();
        const Pt c = drawnCentre(*s->sick);
        // The sprite's centre, not its corner, is expected under the pointer after each frame.
        EXPECT_NEAR(c.x, p.x, 0.5);
        EXPECT_NEAR(c.y, p.y, 0.5);
    }
    EXPECT_FALSE(data().get("changedHit").asBool()) << "dragging alone stores nothing";
    release(path[2].x, path[2].y);
    frame();
    const double droppedX = s->sick->x, droppedY = s->sick->y;
    EXPECT_TRUE(data().get("changedHit").asBool());
    EXPECT_DOUBLE_EQ(saved("changedHitX"), droppedX);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), droppedY);
    EXPECT_NEAR(droppedX, 569 - 70, 0.5);

    // A fast move: the pointer leaves the sprite within one frame and is
    // released away from it.
    const Pt grab = drawnCentre(*s->sick);
    // The press is on the sprite's own centre, so following the pointer does not shift it. The
    // move and the release then arrive before the next frame, and the stored position must still
    // be the earlier drop.
    press(grab.x, grab.y);
    frame();
    move(grab.x + 400, grab.y + 300);
    release(grab.x + 400, grab.y + 300);
    frame();
    EXPECT_DOUBLE_EQ(saved("changedHitX"), droppedX);
    EXPECT_DOUBLE_EQ(saved("changedHitY"), droppedY);

    // Where the game camera sees the sprite's centre, away from where it is
    // drawn: a press there grabs nothing.
    move(0, 0);
    frame();
    // Two samples, at window (0, 0) and (100, 100), are enough to recover the camera's linear
    // mapping from window to world without knowing its scroll, zoom or window scale.
    flx::FlxPoint* w0 = flx::FlxG::mouse->getWorldPosition(cam);
    move(100, 100);
    frame();
    flx::FlxPoint* w1 = flx::FlxG::mouse->getWorldPosition(cam);
    const double ax = (w1->x - w0->x) / 100, ay = (w1->y - w0->y) / 100;
    const Pt centre = drawnCentre(*s->sick);
    // Inverts world = w0 + a * window for each axis. If w0.x were 100 and w1.x 225, ax would be
    // 1.25, and a centre at x 600 would give (600 - 100) / 1.25 = 400.
    const Pt ghost{(centre.x - w0->x) / ax, (centre.y - w0->y) / ay};
    // The points go back to their pool, so everything needed from them has been computed before
    // this.
    w0->put();
    w1->put();
    ASSERT_TRUE(ghost.x < s->sick->x || ghost.x > s->sick->x + s->sick->width || ghost.y < s->sick->y ||
                ghost.y > s->sick->y + s->sick->height)
        << "the game camera's view of the sprite lies outside the drawn sprite (" << ghost.x << ", " << ghost.y << ")";
    move(ghost.x, ghost.y);
    frame();
    press(ghost.x, ghost.y);
    frame();
    // Moving 10 pixels after the press makes a wrong grab visible: a held sprite would jump to the
    // pointer and differ from the dropped position.
    move(ghost.x + 10, ghost.y + 10);
    frame();
    release(ghost.x + 10, ghost.y + 10);
    frame();
    EXPECT_DOUBLE_EQ(s->sick->x, droppedX);
    EXPECT_DOUBLE_EQ(s->sick->y, droppedY);
    EXPECT_DOUBLE_EQ(saved("changedHitX"), droppedX);

    // A new visit shows the stored position.
    flx::FlxG::switchState(flx::make<GameplayCustomizeState>());
    // The requested switch is carried out by the next frame, so the new screen is looked up after
    // it.
    frame();
    GameplayCustomizeState* again = current<GameplayCustomizeState>();
    ASSERT_NE(again, nullptr);
    // A different object means the position came through the save and not from the old screen.
    // From here on only the address of s is used, not its fields.
    ASSERT_NE(again, s);
    EXPECT_DOUBLE_EQ(again->sick->x, droppedX);
    EXPECT_DOUBLE_EQ(again->sick->y, droppedY);
}

TEST_F(CustomizeTest, ReceptorRowsSitAtTheTopOrWithDownscrollAtTheBottom) {
    for (bool downscroll : {false, true}) {
        SCOPED_TRACE(downscroll);
        // The option has to be in the save before the screen starts, because the rows are placed
        // while it is built.
        data().set("downscroll", downscroll);
        GameplayCustomizeState* s = start<GameplayCustomizeState>();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->strumLineNotes->members.size(), 8u);
        EXPECT_EQ(s->playerStrums->members.size(), 4u);
        EXPECT_DOUBLE_EQ(s->strumLine->y, downscroll ? 555 : 25);
        for (int row = 0; row < 2; ++row)
            for (int lane = 0; lane < 4; ++lane) {
                // The shared group holds both rows in order: members 0 to 3 are the first row, 4
                // to 7 the second.
                const flx::FlxSprite* arrow = s->strumLineNotes->member(row * 4 + lane);
                ASSERT_NE(arrow, nullptr);
                // Lanes are 112 apart and the second row starts 640 further right. Row 1, lane 2
                // is at 50 + 224 + 640 = 914.
                EXPECT_DOUBLE_EQ(arrow->x, 50 + 112 * lane + 640 * row) << row << "/" << lane;
                EXPECT_DOUBLE_EQ(arrow->y, downscroll ? 555 : 25);
                EXPECT_EQ(arrow->ID, lane);
                EXPECT_EQ(animOf(*arrow), "static");
            }
        // Both groups hold the same objects, so a change through playerStrums also shows in
        // strumLineNotes.
        EXPECT_EQ(s->playerStrums->member(0), s->strumLineNotes->member(4));
        // Clears the fixture's game and stage so that the next pass starts from nothing with the
        // other option.
        game = nullptr;
        stage = nullptr;
    }
}

TEST_F(CustomizeTest, EachBeatBouncesBothCamerasAndTheBounceDecaysPerFrame) {
    GameplayCustomizeState* s = start<GameplayCustomizeState>();
    ASSERT_NE(s, nullptr);
    flx::FlxCamera* cam = flx::FlxG::camera;

    // No music: the clock stays, no beat comes, nothing bounces.
    run(1.0);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
    EXPECT_EQ(s->curBeat, 0);
    EXPECT_NEAR(cam->zoom, 0.9, 1e-12);
    EXPECT_NEAR(s->camHUD->zoom, 1, 1e-12);

    // Called directly, so the bounce can be measured without a clock: 0.015 is added to the game
    // camera's zoom and 0.01 to the interface camera's.
    s->beatHit();
    EXPECT_NEAR(cam->zoom, 0.915, 1e-12);
    EXPECT_NEAR(s->camHUD->zoom, 1.01, 1e-12);
    EXPECT_EQ(animOf(*s->bf), "idle");
    const std::string danced = animOf(*s->dad);
    EXPECT_FALSE(danced.empty());
    frame();
    // Each frame keeps 95% of the distance to the resting zoom, not of the zoom itself. The game
    // camera goes from 0.915 to 0.91425 and then to 0.9135375.
    EXPECT_NEAR(cam->zoom, 0.9 + 0.015 * 0.95, 1e-12);
    EXPECT_NEAR(s->camHUD->zoom, 1 + 0.01 * 0.95, 1e-12);
    frame();
    EXPECT_NEAR(cam->zoom, 0.9 + 0.015 * 0.95 * 0.95, 1e-12);

    // With the menu music the beat follows its clock at 102 beats a minute.
    flx::FlxG::sound->playMusic(Paths::music("freakyMenu"));
    double highest = 0;
    for (int i = 0; i < 300; ++i) {
        frame();
        highest = std::max(highest, cam->zoom);
    }
    // At 102 beats a minute a beat lasts about 588 ms, so a position past 1500 ms has gone through
    // the beats at 588 and 1176, hence at least 2.
    EXPECT_GT(Conductor::songPosition, 1500);
    EXPECT_GE(s->curBeat, 2);
    EXPECT_GT(highest, 0.91);
}

TEST_F(CustomizeTest, BackHidesThePointerAndReturnsToTheOptions) {
    GameplayCustomizeState* s = start<GameplayCustomizeState>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(flx::FlxG::mouse->get_visible());
    tap(testing::kKeyEscape);
    EXPECT_FALSE(flx::FlxG::mouse->get_visible());
    bool cancelPlaying = false;
    // The list can hold other sounds, so it is searched for one that is playing and uses the
    // cancel sound's data. The null check keeps a sound without data from matching a failed
    // lookup.
    for (const flx::Ref<flx::FlxBasic>& m : flx::FlxG::sound->list->members)
        if (auto* sound = dynamic_cast<flx::FlxSound*>(m.get()))
            cancelPlaying |= sound->get_playing() && sound->platformSound() &&
                             sound->platformSound() == flx::AudioService::getSound(Paths::sound("cancelMenu"));
    EXPECT_TRUE(cancelPlaying);
    // The pointer and the sound change with the key press itself; the options menu becomes current
    // one frame later.
    frame();
    EXPECT_NE(current<OptionsMenu>(), nullptr);
}

// Polls for about two seconds at most, 400 waits of 5 ms, and returns as soon as the condition
// holds. The condition is evaluated once more for the result, so it must be repeatable.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

TEST_F(CustomizeTest, TellsThePresenceWhatThePlayerIsDoing) {
    // The client is shared by the whole process, so it is stopped before its sink and interval are
    // replaced, and again before they are put back at the end.
    DiscordClient::shutdown();
    auto presence = std::make_shared<NullPresence>();
    ASSERT_TRUE(DiscordClient::setSink(presence));
    // A short tick lets the update come through well within the polling limit; the 2000 ms set at
    // the end would use up nearly all of it.
    DiscordClient::setTickInterval(std::chrono::milliseconds(2));
    DiscordClient::initialize();
    start<GameplayCustomizeState>();
    EXPECT_TRUE(eventually([&] {
        const auto updates = presence->updates();
        // Compares the newest update, since earlier ones may come from before the screen set its
        // text.
        return !updates.empty() && updates.back().details == "Customizing Gameplay";
    }));
    DiscordClient::shutdown();
    DiscordClient::setSink(nullptr);
    DiscordClient::setTickInterval(std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace game
