/*
 * Feeds window events through the platform's dispatch function into a stage and checks what a
 * mouse reports after its next update. An event changes a button at once; the update rolls the
 * button, turns the stage's pointer into game coordinates and, on a release, adds a swipe to the
 * global list, so events come first and reads after. Camera, scale mode and mouse are globals,
 * which the first fixture saves and restores. The second fixture runs a whole game on a clock that
 * the test moves, to check offset, scale and the time at which a swipe is seen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/mouse/FlxMouseButton.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/SignalFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/Mouse.h"
#include "platform/Timer.h"
#include "platform/WindowEvent.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using platform::WindowEvent;

namespace {

// A mouse on a bare stage, installed as FlxG::mouse (the buttons record the
// global mouse's position) over a 640 x 480 camera at scale 1. Events go in
// through the window layer's seam, as the application sends them.
class FlxMouseTest : public gfxtest::GraphicsTest {
protected:
    // The base sets up first and tears down last, so the globals saved here are the ones it left,
    // and they are back before it ends. The scale mode and camera are in place before the mouse is
    // built.
    void SetUp() override {
        GraphicsTest::SetUp();
        savedCamera = FlxG::camera;
        savedMouse = FlxG::mouse;
        savedMode = FlxG::scaleMode;
        FlxG::scaleMode = &mode;
        mode.scale->set(1, 1);
        camera = make<FlxCamera>(0, 0, 640, 480, 1);
        FlxG::camera = camera.get();
        mouse = make<FlxMouse>(container.get(), stage.get());
        FlxG::mouse = mouse.get();
        FlxG::swipes->clear();
    }
    void TearDown() override {
        mouse->destroy();
        FlxG::swipes->clear();
        FlxG::camera = savedCamera;
        FlxG::mouse = savedMouse;
        FlxG::scaleMode = savedMode;
        GraphicsTest::TearDown();
    }

    void send(WindowEvent::Kind kind, double x = 0, double y = 0, int button = 0, int wheel = 0) {
        WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        e.wheel = wheel;
        // The dispatch must report the event as taken. In a helper a failed assertion leaves just
        // this function, so the test itself goes on.
        ASSERT_TRUE(platform::dispatchInputToStage(*stage, e));
    }
    // Moves to the stage's last position unless given.
    void down(int button) { send(WindowEvent::Kind::MouseDown, stage->mouseX(), stage->mouseY(), button); }
    void up(int button) { send(WindowEvent::Kind::MouseUp, stage->mouseX(), stage->mouseY(), button); }
    void moveTo(double x, double y) { send(WindowEvent::Kind::MouseMove, x, y); }
    void wheelBy(int delta) { send(WindowEvent::Kind::MouseWheel, stage->mouseX(), stage->mouseY(), 0, delta); }
    void leave() { send(WindowEvent::Kind::MouseLeave); }
    void step() {
        FlxG::swipes->clear();  // the game loop empties the list after each update
        mouse->update();
    }

    // FlxG::scaleMode points at this member, so TearDown has to restore the old mode before the
    // fixture goes.
    BaseScaleMode mode;
    Ref<platform::Stage> stage = make<platform::Stage>(640, 480);
    Ref<platform::Sprite> container = make<platform::Sprite>();
    Ref<FlxCamera> camera;
    Ref<FlxMouse> mouse;
    FlxCamera* savedCamera = nullptr;
    FlxMouse* savedMouse = nullptr;
    BaseScaleMode* savedMode = nullptr;
};

struct ButtonReads {
    bool justPressed, pressed, justReleased;
};

// Takes the window's numbers: 0 left, 1 middle, 2 right. The buttons' own IDs are -1, -2 and -3,
// so an ID is -1 minus the number.
ButtonReads readButton(const FlxMouse& m, int button) {
    switch (button) {
        case 0: return {m.get_justPressed(), m.get_pressed(), m.get_justReleased()};
        case 1: return {m.get_justPressedMiddle(), m.get_pressedMiddle(), m.get_justReleasedMiddle()};
        default: return {m.get_justPressedRight(), m.get_pressedRight(), m.get_justReleasedRight()};
    }
}

TEST_F(FlxMouseTest, EachButtonRollsItsEventsOncePerUpdate) {
    enum Ev { NONE, DOWN, UP, DOWN_UP, UP_DOWN, DOWN_DOWN };
    struct Row {
        Ev before;
        ButtonReads after;
    };
    // One sequence, step by step: events that arrive before an update, and
    // what game code reads after it.
    const Row rows[] = {
        {NONE, {false, false, false}},     {DOWN, {true, true, false}},     {NONE, {false, true, false}},
        {NONE, {false, true, false}},      {UP, {false, false, true}},      {NONE, {false, false, false}},
        {DOWN_UP, {false, false, true}},   {NONE, {false, false, false}},   {DOWN_DOWN, {false, true, false}},
        {UP_DOWN, {true, true, false}},    {NONE, {false, true, false}},    {UP, {false, false, true}},
    };
    for (int button : {0, 1, 2}) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const Row& r = rows[i];
            // The first two conditions send the first event and the next two the second, so a
            // double entry arrives in the order of its name. DOWN_DOWN reads as pressed without
            // justPressed: the second down has already moved the state on.
            if (r.before == DOWN || r.before == DOWN_UP || r.before == DOWN_DOWN) down(button);
            if (r.before == UP || r.before == UP_DOWN) up(button);
            if (r.before == DOWN_UP) up(button);
            if (r.before == UP_DOWN || r.before == DOWN_DOWN) down(button);
            step();
            const ButtonReads got = readButton(*mouse, button);
            SCOPED_TRACE(testing::Message() << "button " << button << " step " << i);
            EXPECT_EQ(got.justPressed, r.after.justPressed);
            EXPECT_EQ(got.pressed, r.after.pressed);
            EXPECT_EQ(got.justReleased, r.after.justReleased);
            // The other buttons never move.
            for (int other : {0, 1, 2}) {
                if (other == button) continue;
                const ButtonReads o = readButton(*mouse, other);
                EXPECT_FALSE(o.pressed || o.justPressed || o.justReleased) << "button " << other;
            }
        }
        // The last row leaves the button just released; the reset returns it to idle before the
        // next one is tried.
        mouse->reset();
    }
}

TEST_F(FlxMouseTest, ATapBetweenUpdatesMakesOneSwipeFromTheLastPress) {
    moveTo(30, 40);
    down(0);
    up(0);
    // Update finds the button already JUST_RELEASED. Where and when a press began is noted in an
    // update that sees JUST_PRESSED, and here there was none.
    mouse->update();
    EXPECT_FALSE(mouse->get_justPressed());
    EXPECT_TRUE(mouse->get_justReleased());
    ASSERT_EQ(FlxG::swipes->size(), 1u);
    const FlxSwipe& s = *(*FlxG::swipes)[0];
    EXPECT_EQ(s.ID, FlxMouseButton::LEFT);
    // The press was never seen by an update: the start is the button's
    // initial position and time.
    EXPECT_EQ(s.startPosition.x, 0);
    EXPECT_EQ(s.startPosition.y, 0);
    EXPECT_EQ(s._startTimeInTicks, -1);
    EXPECT_EQ(s.endPosition.x, 30);
    EXPECT_EQ(s.endPosition.y, 40);
    // The duration is end less start in seconds, and the start is -1, hence the added one.
    EXPECT_DOUBLE_EQ(s.get_duration(), (s._endTimeInTicks + 1) / 1000.0);
}

TEST_F(FlxMouseTest, SwipesKeepTheirOwnCopyOfThePressPosition) {
    struct Row {
        int button;
        double fromX, fromY, toX, toY;
        double distance, angle;
    };
    // The first row moves by 30 and 40, so its distance is 50; the NaN means that its angle isn't
    // checked. The last row moves straight up and has angle 0, as has the one that doesn't move.
    const Row rows[] = {
        {0, 10, 20, 40, 60, 50, std::nan("")},
        {1, 5, 5, 5, 5, 0, 0},  // released where pressed
        {2, 100, 100, 100, 40, 60, 0},
    };
    std::vector<Ref<FlxSwipe>> kept;
    for (const Row& r : rows) {
        moveTo(r.fromX, r.fromY);
        down(r.button);
        // The step between press and release records the press position; without it the swipe
        // would start at an older one.
        step();
        const FlxMouseButton* b = FlxMouseButton::getByID(-1 - r.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->justPressedPosition.x, r.fromX);
        EXPECT_EQ(b->justPressedPosition.y, r.fromY);
        moveTo(r.toX, r.toY);
        up(r.button);
        step();
        ASSERT_EQ(FlxG::swipes->size(), 1u);
        Ref<FlxSwipe> s = (*FlxG::swipes)[0];
        EXPECT_EQ(s->ID, -1 - r.button);
        EXPECT_DOUBLE_EQ(s->get_distance(), r.distance);
        if (!std::isnan(r.angle)) {
            EXPECT_DOUBLE_EQ(s->get_angle(), r.angle);
        }
        kept.push_back(s);
        // The next press of the same button moves its point, not the swipe's.
        moveTo(600, 400);
        down(r.button);
        step();
        // The button's point is now 600, 400. A swipe that shared it would have moved too.
        EXPECT_EQ(s->startPosition.x, r.fromX);
        EXPECT_EQ(s->startPosition.y, r.fromY);
        up(r.button);
        step();
    }
    // Swipes outlive the mouse that made them.
    mouse->destroy();
    EXPECT_EQ(kept[0]->startPosition.x, 10);
    EXPECT_FALSE(kept[0]->toString().empty());
}

TEST_F(FlxMouseTest, SwipesLastOneStep) {
    down(0);
    step();
    up(0);
    step();
    EXPECT_EQ(FlxG::swipes->size(), 1u);
    // The button settles from just released to released here, and that adds no second swipe.
    step();
    EXPECT_TRUE(FlxG::swipes->empty());
}

TEST_F(FlxMouseTest, TheWheelDeltaIsSeenForOneUpdate) {
    struct Row {
        std::vector<int> deltas;  // events before the update
        bool enabled;
        int reads;
    };
    const Row rows[] = {
        {{3}, true, 3}, {{}, true, 0}, {{-2, 5}, true, 5}, {{}, true, 0}, {{4}, false, 0}, {{-1}, true, -1},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        mouse->enabled = rows[i].enabled;
        // Deltas in one gap aren't added up: -2 and then 5 read as 5, the last one. A delta sent
        // to a disabled mouse is lost.
        for (int d : rows[i].deltas) wheelBy(d);
        step();
        EXPECT_EQ(mouse->wheel, rows[i].reads) << "step " << i;
    }
}

TEST_F(FlxMouseTest, LeavingTheWindowReleasesRightAndMiddleOnly) {
    for (int b : {0, 1, 2}) down(b);
    step();
    // The left button stays down after the pointer leaves, so its release has to come from a later
    // up event.
    leave();
    step();
    EXPECT_TRUE(mouse->get_pressed());
    EXPECT_FALSE(mouse->get_justReleased());
    EXPECT_TRUE(mouse->get_justReleasedMiddle());
    EXPECT_TRUE(mouse->get_justReleasedRight());
    EXPECT_FALSE(mouse->get_pressedMiddle());
    EXPECT_FALSE(mouse->get_pressedRight());
}

TEST_F(FlxMouseTest, ADisabledMouseIgnoresButtonsAndKeepsHeldOnes) {
    down(0);
    step();
    mouse->enabled = false;
    up(0);
    down(2);
    step();
    EXPECT_TRUE(mouse->get_pressed());
    EXPECT_FALSE(mouse->get_pressedRight());
    mouse->enabled = true;
    up(0);
    step();
    EXPECT_TRUE(mouse->get_justReleased());
}

TEST_F(FlxMouseTest, PositionIsTheStagePointerOverTheScaleOnTheDefaultCamera) {
    struct Row {
        double stageX, stageY, scale, scrollX;
        int globalX, globalY, screenX, worldX;
        bool moved;
    };
    // The pointer is divided by the scale and cut towards zero, then the scroll is added and cut
    // again: 150 / 1.5 is 100, and 100 + 20.5 gives 120. In the last row -1.4 / 1.5 cuts to 0, so
    // the world position is 20; adding the scroll to the uncut -0.93 would give 19.
    const Row rows[] = {
        {0, 0, 1, 0, 0, 0, 0, 0, false},
        {100, 50, 1, 0, 100, 50, 100, 100, true},
        {150, 75, 1.5, 0, 100, 50, 100, 100, false},
        // The camera scrolls under a still pointer: a world move.
        {150, 75, 1.5, 20.5, 100, 50, 100, 120, true},
        {-1.4, 75, 1.5, 20.5, 0, 50, 0, 20, true},
    };
    for (const Row& r : rows) {
        // Rows build on each other, since a move is judged against the step before: the third row
        // changes the stage pointer and the scale together, so the game position stays at 100, 50.
        mode.scale->set(r.scale, r.scale);
        camera->scroll.set(r.scrollX, 0);
        moveTo(r.stageX, r.stageY);
        step();
        SCOPED_TRACE(testing::Message() << r.stageX << "," << r.stageY << " scale " << r.scale);
        EXPECT_EQ(mouse->_globalScreenX, r.globalX);
        EXPECT_EQ(mouse->_globalScreenY, r.globalY);
        EXPECT_EQ(mouse->screenX, r.screenX);
        EXPECT_EQ(mouse->x, r.worldX);
        EXPECT_EQ(mouse->get_justMoved(), r.moved);
        // The cursor follows the platform pointer in the game's own pixels.
        EXPECT_EQ(container->x, r.stageX);
    }
}

TEST_F(FlxMouseTest, RecordingGivesOnlyChangesAndPlaybackRestoresThem) {
    EXPECT_FALSE(mouse->record().has_value());  // at the origin, released, no wheel
    moveTo(12, 34);
    down(0);
    step();
    auto first = mouse->record();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->x, 12);
    EXPECT_EQ(first->y, 34);
    EXPECT_EQ(first->button, FlxInputState::JUST_PRESSED);
    // Nothing changed since the last record, so there is nothing to store, though the button is
    // still down.
    EXPECT_FALSE(mouse->record().has_value());

    // Playing a release back after a press sends the stage its "mouseUp".
    int ups = 0;
    stage->addEventListener(platform::MouseEvent::MOUSE_UP, [&](platform::Event&) { ++ups; });
    mouse->playback({7, 8, FlxInputState::RELEASED, 2});
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(mouse->_leftButton->current, FlxInputState::RELEASED);
    EXPECT_EQ(mouse->wheel, 2);
    EXPECT_EQ(mouse->_globalScreenX, 7);
    EXPECT_EQ(mouse->x, 7);
    EXPECT_EQ(mouse->y, 8);
    // The button is already released, so a second release sends no event.
    mouse->playback({7, 8, FlxInputState::RELEASED, 0});
    EXPECT_EQ(ups, 1);
}

TEST_F(FlxMouseTest, ButtonsByIdComeFromTheGlobalMouse) {
    EXPECT_EQ(FlxMouseButton::getByID(-1), mouse->_leftButton.get());
    EXPECT_EQ(FlxMouseButton::getByID(-2), mouse->_middleButton.get());
    EXPECT_EQ(FlxMouseButton::getByID(-3), mouse->_rightButton.get());
    for (int id : {0, -4, 1, 2, 3}) EXPECT_EQ(FlxMouseButton::getByID(id), nullptr) << id;
}

TEST_F(FlxMouseTest, CursorFlagsChooseWhatTheUserSees) {
    enum Call { VISIBLE, SYSTEM };
    struct Row {
        Call call;
        bool value;
        bool containerVisible, systemShown;
    };
    // Applied in order, each on the state the previous left.
    const Row rows[] = {
        {VISIBLE, true, true, false}, {SYSTEM, true, false, true},   {VISIBLE, false, false, false},
        {SYSTEM, true, false, true},  {SYSTEM, false, false, false}, {VISIBLE, true, true, false},
    };
    // Turning the system cursor off doesn't bring the game's own back: row 4, counted from 0,
    // leaves both hidden, and row 5 has to ask for it. Both setters return the value they were
    // given.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(r.call == VISIBLE ? mouse->set_visible(r.value) : mouse->set_useSystemCursor(r.value), r.value);
        EXPECT_EQ(container->visible, r.containerVisible) << "row " << i;
        EXPECT_EQ(platform::Mouse::shown(), r.systemShown) << "row " << i;
    }
    // The first show loaded the default cursor, tip at the pointer.
    ASSERT_NE(mouse->_cursor, nullptr);
    ASSERT_NE(mouse->_cursor->bitmapData, nullptr);
    EXPECT_EQ(mouse->_cursor->bitmapData->width(), 24);
    EXPECT_EQ(mouse->_cursor->bitmapData->height(), 32);
    EXPECT_EQ(mouse->_cursor->x, 0);
    // Two rows showed the cursor, yet the container holds a single image.
    EXPECT_EQ(container->numChildren(), 1);
}

TEST_F(FlxMouseTest, FocusLossShowsTheSystemCursorAndFocusBringsTheCursorBack) {
    for (bool visibleBefore : {true, false}) {
        mouse->set_visible(visibleBefore);
        down(0);
        step();
        mouse->onFocusLost();
        EXPECT_TRUE(platform::Mouse::shown());
        EXPECT_FALSE(container->visible);
        EXPECT_FALSE(mouse->get_visible());
        mouse->onFocus();
        EXPECT_EQ(mouse->get_visible(), visibleBefore);
        EXPECT_EQ(container->visible, visibleBefore);
        EXPECT_FALSE(platform::Mouse::shown());
        // Buttons held across the loss are let go.
        EXPECT_FALSE(mouse->get_pressed());
        // The button goes straight to released, without the just-released step that the keyboard
        // gives on focus loss.
        EXPECT_FALSE(mouse->get_justReleased());
    }
}

TEST_F(FlxMouseTest, LoadTakesBitmapsAndLibraryIdsOnly) {
    const std::string id = addImage("cursors/hand.png", 2, 3, std::vector<std::uint32_t>(6, 0xFF00FF00u));
    struct Row {
        std::string id;
        int width;  // 0: an empty image
    };
    const Row rows[] = {
        {id, 2},
        {"gfxtest:cursors/none.png", 0},
        {"gfxtest:cursors/../cursors/hand.png", 0},
        {"/etc/passwd", 0},
        {"C:/cursor.png", 0},
        {"", 0},
    };
    for (const Row& r : rows) {
        // An id that yields no image still builds a cursor with the given scale and offset, just
        // without pixels, and it takes the place of the one before.
        mouse->load(r.id, 2, 3, 4);
        ASSERT_NE(mouse->_cursor, nullptr) << r.id;
        const auto& data = mouse->_cursor->bitmapData;
        EXPECT_EQ(data ? data->width() : 0, r.width) << r.id;
        EXPECT_EQ(mouse->_cursor->scaleX, 2);
        EXPECT_EQ(mouse->_cursor->x, 3);
        EXPECT_EQ(mouse->_cursor->y, 4);
        EXPECT_EQ(container->numChildren(), 1) << "the previous image is replaced";
    }
    Ref<platform::BitmapData> own = bitmap(5, 5);
    mouse->load(own);
    EXPECT_EQ(mouse->_cursor->bitmapData, own);
}

TEST_F(FlxMouseTest, UnloadPutsTheDefaultBackWhileTheCursorIsShown) {
    mouse->load(bitmap(5, 5));
    // Visibility is set on the container directly, and unload follows it: shown, it loads the
    // default of width 24; hidden, it leaves no cursor.
    container->visible = true;
    mouse->unload();
    ASSERT_NE(mouse->_cursor, nullptr);
    EXPECT_EQ(mouse->_cursor->bitmapData->width(), 24);
    container->visible = false;
    mouse->unload();
    EXPECT_EQ(mouse->_cursor, nullptr);
    EXPECT_EQ(container->numChildren(), 0);
    mouse->unload();  // nothing loaded: nothing happens
}

TEST_F(FlxMouseTest, ADestroyedMouseHearsNoEvents) {
    Ref<FlxMouse> other = make<FlxMouse>(nullptr, stage.get());
    other->destroy();
    down(0);  // would reach a destroyed button
    other->update();
    EXPECT_FALSE(other->get_pressed());
    {
        Ref<FlxMouse> gone = make<FlxMouse>(nullptr, stage.get());
    }
    down(1);  // its listeners went with it
    step();
    EXPECT_TRUE(mouse->get_pressedMiddle());
}

TEST_F(FlxMouseTest, UpdatesAllocateNothingWithoutARelease) {
    down(0);
    step();
    step();
    testsupport::AllocCounter counter;
    // Releases are left out because each would create a swipe. Repeated downs of button 2 and
    // changing positions keep button events and coordinate work in the count.
    for (int i = 0; i < 1000; ++i) {
        moveTo(i % 640, (i * 7) % 480);
        if (i % 10 == 0) wheelBy(1);
        if (i % 100 == 0) down(2);
        mouse->update();
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

}  // namespace

// ---- inside a running game ---------------------------------------------------

namespace {

int gMouseClock = 0;
// The clock source is a plain function, which can't capture, so the time lives in a global.
int mouseClock() { return gMouseClock; }

// A 1280 x 720 game in a 2000 x 1000 window: the ratio mode shows it at
// 1777 x 1000 from x = 112.
class FlxMouseInGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gMouseClock = 5000;
        // The clock is installed before the stage and game are built, so a time read while they
        // start already comes from it.
        platform::setClockSource(&mouseClock);
        stage = make<platform::Stage>(2000, 1000);
        game = make<FlxGame>(1280, 720, FlxStateClass::of<FlxState>(), 1, 60, 60, true);
        stage->addChild(game);
        // One update step per frame, whatever the frame's length.
        FlxG::fixedTimestep = false;
    }
    void TearDown() override {
        FlxG::fixedTimestep = true;
        // The handler refers to locals of the test body that are gone by now, so it is removed
        // before anything else can raise the signal.
        if (handle) FlxG::signals->postUpdate.remove(handle);
        game = nullptr;
        stage = nullptr;
        platform::setClockSource(nullptr);
    }
    void send(WindowEvent::Kind kind, double x, double y) {
        WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        platform::dispatchInputToStage(*stage, e);
    }
    // Moves the clock first, so the frame sees the new time. 17 ms is about one frame at 60 per
    // second.
    void frame(int ms = 17) {
        gMouseClock += ms;
        stage->broadcastEnterFrame();
    }
    Ref<platform::Stage> stage;
    Ref<FlxGame> game;
    FlxSignalHandle handle;
};

TEST_F(FlxMouseInGameTest, ThePointerIsTheWindowPositionLessTheOffsetOverTheScale) {
    ASSERT_NE(FlxG::mouse, nullptr);
    // At the full height of 1000 the width is 1000 * 1280 / 720, cut to 1777. The two bands share
    // 2000 - 1777 = 223, and the game starts at 112. The horizontal scale is 1777 / 1280 =
    // 1.38828125.
    EXPECT_EQ(game->x, 112);
    EXPECT_DOUBLE_EQ(FlxG::scaleMode->scale->x, 1.38828125);
    struct Row {
        double windowX, windowY;
        int x, y;
    };
    const Row rows[] = {
        {112, 0, 0, 0},
        {112 + 138.828125, 500, 100, 360},
        {112 + 1777, 1000, 1280, 720},
        {0, 0, 0, 0},  // over the left band: -80.7 truncates to -80
    };
    for (const Row& r : rows) {
        send(WindowEvent::Kind::MouseMove, r.windowX, r.windowY);
        frame();
        SCOPED_TRACE(testing::Message() << r.windowX << "," << r.windowY);
        // Left of the game the position goes negative and isn't clamped to 0, so this row has its
        // own expected value.
        if (r.windowX == 0) {
            EXPECT_EQ(FlxG::mouse->x, -80);
        } else {
            EXPECT_EQ(FlxG::mouse->x, r.x);
            EXPECT_EQ(FlxG::mouse->y, r.y);
        }
        EXPECT_DOUBLE_EQ(FlxG::mouse->cursorContainer->x, r.windowX - 112);
    }
}

TEST_F(FlxMouseInGameTest, AMinimisedWindowKeepsTheScaleAndThePointerUsable) {
    send(WindowEvent::Kind::MouseMove, 112 + 138.828125, 500);
    frame();
    stage->setStageSize(0, 0);
    platform::Event resize(platform::Event::RESIZE);
    stage->dispatchEvent(resize);
    // A zero-sized stage must not set the scale to 0, since the pointer is divided by it in the
    // next frame.
    EXPECT_DOUBLE_EQ(FlxG::scaleMode->scale->x, 1.38828125);
    EXPECT_EQ(game->x, 112);
    EXPECT_EQ(FlxG::width, 1280);
    frame();
    EXPECT_EQ(FlxG::mouse->x, 100);
    EXPECT_EQ(FlxG::mouse->y, 360);
}

TEST_F(FlxMouseInGameTest, ASwipeIsSeenDuringTheStepOfItsReleaseOnly) {
    std::vector<std::size_t> seen;
    std::vector<double> durations;
    handle = FlxG::signals->postUpdate.add([&] {
        seen.push_back(FlxG::swipes->size());
        for (const Ref<FlxSwipe>& s : *FlxG::swipes) durations.push_back(s->get_duration());
    });
    frame();
    send(WindowEvent::Kind::MouseDown, 500, 500);
    frame(20);
    // The press time is that of the frame that saw it, not the earlier time at which the event was
    // sent.
    const int pressedAt = FlxG::mouse->get_justPressedTimeInTicks();
    EXPECT_EQ(pressedAt, game->ticks);
    frame(20);
    send(WindowEvent::Kind::MouseUp, 600, 500);
    frame(20);
    frame(20);
    // One entry per frame: the press is seen in the second and the release in the fourth, 20 + 20
    // ms later, which gives the 0.04 seconds below. By the fifth the list is empty again.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0, 0, 1, 0}));
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_DOUBLE_EQ(durations[0], 0.04);
    EXPECT_TRUE(FlxG::swipes->empty());
}

}  // namespace
