// The mouse and touch in the real program: a hidden window, reports put
// into the windowing library's own queue and delivered by the game's event
// pump, a screen reading them through the engine as a game would.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/actions/FlxActionAnalog.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouchManager.h"
#include "platform/WindowEventQueue.h"
#include "tests/source/PlayTestSupport.h"

namespace {

using K = platform::WindowEvent::Kind;

struct SwipeSeen {
    double sx, sy, ex, ey;
    int id;
};

// Holds a mouse-motion action and a mouse-position action, checked in its
// own update as a game screen would, and notes the step's swipes.
class PointerScreen : public flx::FlxState {
public:
    static inline PointerScreen* current = nullptr;

    void create() override {
        flx::FlxState::create();
        current = this;
        motion = flx::make<flx::FlxActionAnalog>("look");
        motion->addMouseMotion(flx::FlxInputState::PRESSED);
        position = flx::make<flx::FlxActionAnalog>("point");
        position->addMousePosition(flx::FlxInputState::RELEASED, flx::FlxAnalogAxis::BOTH);
    }
    void update(double elapsed) override {
        flx::FlxState::update(elapsed);
        motion->update();
        position->update();
        motionX.push_back(motion->x());
        motionY.push_back(motion->y());
        for (const flx::Ref<flx::FlxSwipe>& s : *flx::FlxG::swipes)
            swipes.push_back({s->startPosition.x, s->startPosition.y, s->endPosition.x, s->endPosition.y, s->ID});
    }
    void destroy() override {
        if (current == this) current = nullptr;
        flx::FlxState::destroy();
    }

    flx::Ref<flx::FlxActionAnalog> motion;
    flx::Ref<flx::FlxActionAnalog> position;
    std::vector<double> motionX, motionY;
    std::vector<SwipeSeen> swipes;
};

class PointerEndToEndTest : public game::testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (!useRealKeys()) GTEST_SKIP() << "no window for real events: " << noWindowReason;
        // A window may report focus changes; they must not pause the run
        // (TearDown restores the setting).
        flx::FlxG::autoPause = false;
        bootGame(flx::FlxStateClass::of<PointerScreen>(), 10, flx::Ref<platform::Stage>(app->stage()));
        screen = PointerScreen::current;
        ASSERT_NE(screen, nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(app->drawableSize(w, h));
        // The game fills the window one to one, so window pixels are game pixels.
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 720);
    }

    PointerScreen* screen = nullptr;
};

TEST_F(PointerEndToEndTest, MouseMotionFromTheQueueReachesAnAnalogAction) {
    ASSERT_TRUE(platform::pushWindowMouseEvent(K::MouseMove, 640, 360));
    frame();
    EXPECT_DOUBLE_EQ(screen->motionX.back(), 64) << "the first reading measures from (0, 0)";
    EXPECT_DOUBLE_EQ(screen->motionY.back(), 36);
    EXPECT_FALSE(screen->position->triggered) << "a pointer that moved has not stopped";
    ASSERT_TRUE(platform::pushWindowMouseEvent(K::MouseMove, 645, 360));
    frame();
    EXPECT_DOUBLE_EQ(screen->motionX.back(), 0.5);
    EXPECT_DOUBLE_EQ(screen->motionY.back(), 0);
    ASSERT_TRUE(platform::pushWindowMouseEvent(K::MouseMove, 645, 340));
    frame();
    EXPECT_DOUBLE_EQ(screen->motionX.back(), 0);
    EXPECT_DOUBLE_EQ(screen->motionY.back(), -2);
    frame();
    EXPECT_EQ(screen->motionY.back(), 0) << "a still mouse does not move";
    EXPECT_TRUE(screen->position->triggered) << "a still pointer reads as stopped";
    EXPECT_DOUBLE_EQ(screen->position->y(), 340);
}

TEST_F(PointerEndToEndTest, AFingerDraggedAcrossMakesOneSwipe) {
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchBegin, 77, 0.25f, 0.5f));
    frame();
    ASSERT_NE(flx::FlxG::touches->getByID(0), nullptr);
    EXPECT_TRUE(flx::FlxG::touches->getByID(0)->get_justPressed());
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchMove, 77, 0.4f, 0.5f));
    frame();
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchMove, 77, 0.5f, 0.25f));
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchEnd, 77, 0.5f, 0.25f));
    frame();
    frame();
    frame();
    ASSERT_EQ(screen->swipes.size(), 1u);
    const SwipeSeen& s = screen->swipes[0];
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.sx, 320);
    EXPECT_EQ(s.sy, 360);
    EXPECT_EQ(s.ex, 640);
    EXPECT_EQ(s.ey, 180);
    EXPECT_TRUE(flx::FlxG::touches->list.empty()) << "the touch has left the list";
    EXPECT_EQ(flx::FlxG::mouse->x, 0) << "the finger never moved the mouse";
}

TEST_F(PointerEndToEndTest, TwoFingersDownAtOnceGetIdsZeroAndOne) {
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchBegin, 5001, 0.1f, 0.1f));
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchBegin, 9002, 0.875f, 0.875f));
    frame();
    const auto& list = flx::FlxG::touches->list;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->get_touchPointID(), 0);
    EXPECT_EQ(list[1]->get_touchPointID(), 1);
    EXPECT_EQ(list[1]->screenX, 1120);
    EXPECT_EQ(list[1]->screenY, 630);
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchEnd, 5001, 0.1f, 0.1f));
    ASSERT_TRUE(platform::pushWindowTouchEvent(K::TouchBegin, 3003, 0.5f, 0.5f));
    frame();
    std::vector<int> ids;
    for (const auto& t : list) ids.push_back(t->get_touchPointID());
    // The lifted finger's touch is still listed (just released); the new
    // finger holds id 0 again, so it re-presses that same touch.
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    EXPECT_TRUE(flx::FlxG::touches->getByID(0)->get_pressed());
    EXPECT_EQ(flx::FlxG::touches->getByID(0)->screenX, 640);
}

}  // namespace
