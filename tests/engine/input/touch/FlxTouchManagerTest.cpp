// The touch manager in a running game: stage touch events through the
// platform's bridge, the game's own input step, swipes read inside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/actions/FlxActionDigital.h"
#include "engine/input/touch/FlxTouchManager.h"
#include "platform/display/Event.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using actiontest::ActionFrames;
using actiontest::HookState;
using K = platform::WindowEvent::Kind;
namespace S = FlxInputState;

namespace {

// A copy of one swipe's values, taken while the swipe is still in the list, so that tests can look
// at it after the frame has ended.
struct SeenSwipe {
    std::int32_t id;
    double sx, sy, ex, ey;
    // Stays -1 when no update saw the finger's press.
    std::int32_t startTicks;
};

// Runs a whole game through ActionFrames. begin(), move() and end() deliver their event at once,
// while frame() runs the game step that advances the states and produces swipes. How many events a
// test places between two frames is therefore part of what it checks.
class FlxTouchManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames = std::make_unique<ActionFrames>();
        // Swipes last one update step: read them inside it.
        HookState::onUpdate = [this] {
            // Runs inside the update step and appends plain values, so a swipe that has left the
            // list by the end of the frame is still counted.
            for (const Ref<FlxSwipe>& s : *FlxG::swipes)
                swipes.push_back({s->ID, s->startPosition.x, s->startPosition.y, s->endPosition.x, s->endPosition.y,
                                  s->_startTimeInTicks});
        };
        frames->frame();
        touches = FlxG::touches;
        // A fatal failure in SetUp keeps the test body from running, so the tests use this pointer
        // unchecked.
        ASSERT_NE(touches, nullptr);
    }
    void TearDown() override { frames.reset(); }

    void begin(int id, double x, double y) { frames->touch(K::TouchBegin, id, x, y); }
    void move(int id, double x, double y) { frames->touch(K::TouchMove, id, x, y); }
    // The coordinates have defaults because a touch does not take its position from the end event.
    void end(int id, double x = 0, double y = 0) { frames->touch(K::TouchEnd, id, x, y); }
    void frame() { frames->frame(); }
    // Returns 99 for a finger that is not in the list, so a check on a missing finger fails with a
    // value instead of reading through null.
    std::int32_t state(int id) const {
        const FlxTouch* t = touches->getByID(id);
        return t ? t->input.current : 99;
    }

    std::unique_ptr<ActionFrames> frames;
    FlxTouchManager* touches = nullptr;
    // Grows over the whole test and is not cleared between frames, so its size counts every swipe
    // so far.
    std::vector<SeenSwipe> swipes;
};

// One finger, frame by frame: just pressed in the first, held in the second, just released in the
// third, released but still listed in the fourth, gone in the fifth. The end event comes before
// the third frame, which makes the fifth the third update after it.
TEST_F(FlxTouchManagerTest, AFingerGoesThroughItsStatesAndLeavesAtTheThirdUpdate) {
    EXPECT_EQ(touches->getFirst(), nullptr);
    begin(4, 100, 50);
    EXPECT_EQ(state(4), S::JUST_PRESSED) << "the event presses at once";
    frame();
    FlxTouch* t = touches->getByID(4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(touches->getFirst(), t);
    EXPECT_TRUE(t->get_justPressed());
    EXPECT_EQ(t->get_touchPointID(), 4);
    EXPECT_EQ(t->screenX, 100);
    EXPECT_EQ(t->screenY, 50);
    EXPECT_EQ(t->justPressedPosition.x, 100);
    EXPECT_EQ(t->justPressedTimeInTicks, frames->game->ticks);
    const std::int32_t pressTicks = t->justPressedTimeInTicks;
    frame();
    EXPECT_TRUE(t->get_pressed());
    EXPECT_FALSE(t->get_justPressed());
    move(4, 160, 90);
    end(4, 999, 999);  // the end position is not applied
    frame();
    EXPECT_TRUE(t->get_justReleased());
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].id, 4);
    // The swipe runs from the press at (100, 50) to the last move at (160, 90); the 999 of the end
    // event appears nowhere.
    EXPECT_EQ(swipes[0].sx, 100);
    EXPECT_EQ(swipes[0].sy, 50);
    EXPECT_EQ(swipes[0].ex, 160);
    EXPECT_EQ(swipes[0].ey, 90);
    EXPECT_EQ(swipes[0].startTicks, pressTicks);
    frame();
    EXPECT_EQ(touches->getByID(4), t);
    EXPECT_TRUE(t->get_released());
    EXPECT_FALSE(t->get_justReleased());
    frame();
    EXPECT_EQ(touches->getByID(4), nullptr) << "gone at the third update after the end";
    EXPECT_TRUE(touches->list.empty());
    // The touch went to the list of inactive ones and was not freed, ready for a later finger.
    ASSERT_EQ(touches->_inactiveTouches.size(), 1u);
    EXPECT_EQ(swipes.size(), 1u) << "one swipe per release";
}

TEST_F(FlxTouchManagerTest, ATapBetweenUpdatesIsJustReleasedWithoutAFrameOfJustPressed) {
    begin(0, 30, 40);
    end(0);
    frame();
    FlxTouch* t = touches->getByID(0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->get_justReleased());
    EXPECT_FALSE(t->get_justPressed());
    ASSERT_EQ(swipes.size(), 1u);
    // The press position and tick are recorded by an update that finds the touch just pressed.
    // Both events came before the first update here, so the start keeps its initial 0 and the tick
    // -1, while the end is the 30 of the begin event.
    EXPECT_EQ(swipes[0].sx, 0) << "a new touch never saw its press";
    EXPECT_EQ(swipes[0].sy, 0);
    EXPECT_EQ(swipes[0].startTicks, -1);
    EXPECT_EQ(swipes[0].ex, 30);
}

// Retired touches are reused, the last pushed first; of several retired in
// one update the one nearest the front of the list is pushed last.
TEST_F(FlxTouchManagerTest, EndedTouchesAreReusedTheLastRetiredFirst) {
    begin(0, 1, 1);
    begin(1, 2, 2);
    begin(2, 3, 3);
    frame();
    FlxTouch* first = touches->getByID(0);
    FlxTouch* second = touches->getByID(1);
    FlxTouch* third = touches->getByID(2);
    end(0);
    end(2);
    // Three updates carry fingers 0 and 2 from just released to retired, while finger 1 stays
    // down.
    frame();
    frame();
    frame();
    ASSERT_EQ(touches->list.size(), 1u);
    ASSERT_EQ(touches->_inactiveTouches.size(), 2u);
    // Both retire in the same update, finger 2 first and finger 0 last, so the next begin takes
    // finger 0's object from the back.
    EXPECT_EQ(touches->_inactiveTouches.back().get(), first);
    begin(7, 70, 70);
    EXPECT_EQ(touches->getByID(7), first);
    EXPECT_EQ(first->get_touchPointID(), 7);
    EXPECT_EQ(first->justPressedPosition.x, 1) << "the previous press stays until the next is seen";
    begin(8, 80, 80);
    EXPECT_EQ(touches->getByID(8), third);
    // Two touches were retired and both are in use again, so this third finger needs a new object.
    // The list then holds four: the one still held and three added behind it.
    begin(9, 90, 90);
    EXPECT_NE(touches->getByID(9), nullptr);
    EXPECT_EQ(touches->list.size(), 4u);
    EXPECT_EQ(touches->list[0].get(), second) << "the oldest stays first";
    // The lookup by id must hold one entry per listed touch; an entry left from a retired finger
    // would make the sizes differ.
    EXPECT_EQ(touches->_touchesCache.size(), touches->list.size());
}

TEST_F(FlxTouchManagerTest, JustStartedFillsTheGivenList) {
    begin(0, 5, 5);
    frame();
    begin(1, 6, 6);
    begin(2, 7, 7);
    frame();
    // Filled beforehand with two stale entries, which must be gone afterwards. Finger 0 was
    // pressed a frame earlier, so it is held and no longer just started.
    std::vector<FlxTouch*> mine{touches->getByID(0), touches->getByID(0)};
    std::vector<FlxTouch*>& back = touches->justStarted(mine);
    EXPECT_EQ(&back, &mine);
    EXPECT_EQ(mine, (std::vector<FlxTouch*>{touches->getByID(1), touches->getByID(2)}));
    end(1);
    frame();
    EXPECT_EQ(touches->justReleased(), (std::vector<FlxTouch*>{touches->getByID(1)}));
    EXPECT_TRUE(touches->justStarted().empty());
}

TEST_F(FlxTouchManagerTest, LosingFocusForgetsTheFingersUntilTheirNextBegin) {
    begin(0, 5, 5);
    begin(1, 6, 6);
    frame();
    // Both fingers are taken out while held and do not pass through just released, which is why no
    // swipe appears below.
    touches->onFocusLost();
    EXPECT_TRUE(touches->list.empty());
    EXPECT_TRUE(touches->_touchesCache.empty());
    EXPECT_EQ(touches->_inactiveTouches.size(), 2u);
    move(0, 50, 50);
    end(1);
    frame();
    EXPECT_TRUE(touches->list.empty()) << "moves and ends of unknown fingers are ignored";
    EXPECT_TRUE(swipes.empty());
    begin(0, 9, 9);
    frame();
    ASSERT_NE(touches->getByID(0), nullptr);
    // The finger was down when focus was lost, yet its new begin counts as a fresh press and does
    // not continue the old one.
    EXPECT_TRUE(touches->getByID(0)->get_justPressed());
    EXPECT_TRUE(touches->getByID(0)->get_justPressed());
}

TEST_F(FlxTouchManagerTest, StagePositionsTruncateTowardZero) {
    struct Row {
        double x, y;
        int gx, gy;
    };
    // -0.5 gives 0 where rounding down would give -1. Not-a-number becomes 0 and 1e300 is held at
    // the largest 32-bit value; a plain C++ cast is undefined for both, so the conversion has to
    // handle them itself.
    const Row rows[] = {
        {10.9, -0.5, 10, 0},
        {-3.7, 719.99, -3, 719},
        {std::numeric_limits<double>::quiet_NaN(), 1e300, 0, std::numeric_limits<std::int32_t>::max()},
    };
    int id = 0;
    for (const Row& r : rows) {
        begin(id, r.x, r.y);
        // No frame is run, because the event itself stores the position. Each row has its own id
        // and so its own touch.
        const FlxTouch* t = touches->getByID(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->_globalScreenX, r.gx) << r.x;
        EXPECT_EQ(t->_globalScreenY, r.gy) << r.y;
        ++id;
    }
}

TEST_F(FlxTouchManagerTest, ASwipeKeepsItsStartWhenItsTouchIsReused) {
    Ref<FlxSwipe> kept;
    HookState::onUpdate = [&] {
        // Takes a Ref to the first swipe seen, which keeps that object alive after it has left the
        // list. This hook replaces the recording one from SetUp.
        if (!kept && !FlxG::swipes->empty()) kept = FlxG::swipes->front();
    };
    begin(0, 10, 10);
    frame();
    end(0);
    frame();
    ASSERT_TRUE(kept);
    // With the frame that released the finger, these two make the three updates after which its
    // touch is retired and can be reused.
    frame();
    frame();
    begin(0, 300, 200);  // the same touch object, pressed elsewhere
    frame();
    end(0);
    frame();
    EXPECT_EQ(kept->startPosition.x, 10);
    EXPECT_EQ(kept->startPosition.y, 10);
}

TEST_F(FlxTouchManagerTest, ATouchIsAnInputForActions) {
    begin(3, 1, 1);
    frame();
    auto tap = make<FlxActionDigital>("tap");
    tap->addInput(touches->getByID(3), S::JUST_PRESSED);
    EXPECT_TRUE(tap->check());
    // One frame later the touch is held, no longer just pressed, so the action stops firing.
    frame();
    EXPECT_FALSE(tap->check());
}

// One tap every frame for 1,000 frames, the whole game step included.
TEST_F(FlxTouchManagerTest, AStreamOfTapsAllocatesNothingOnceWarm) {
    // The recording hook appends to a vector, and its allocations would be counted too.
    HookState::onUpdate = nullptr;
    auto tapFrame = [&](int i) {
        // Three ids take turns. A tap's touch is retired in the third update after its end, just
        // before its id comes round again, so three objects are enough.
        begin(i % 3, i % 1280, (i * 7) % 720);
        move(i % 3, (i + 5) % 1280, (i * 7) % 720);
        end(i % 3);
        frame();
    };
    // Twelve taps fill the pools and let the containers reach their working size before counting
    // starts.
    for (int i = 0; i < 12; ++i) tapFrame(i);
    testsupport::AllocCounter allocs;
    for (int i = 12; i < 1012; ++i) tapFrame(i);
    EXPECT_EQ(allocs.allocations(), 0u);
    EXPECT_LE(touches->list.size() + touches->_inactiveTouches.size(), 3u) << "touches are reused, not made";
}

// A destroyed manager, and one freed without destroy, are reached by no
// stage event (ASan shows the freed one otherwise).
TEST(FlxTouchManagerLifetimeTest, StageEventsReachNoGoneManager) {
    FlxG::boot();
    auto stage = make<platform::Stage>(640, 480);
    auto destroyed = make<FlxTouchManager>(stage.get());
    auto freed = make<FlxTouchManager>(stage.get());
    auto live = make<FlxTouchManager>(stage.get());
    // One manager is destroyed and then released, another is only released. Both ways must take
    // its listeners off the stage, which outlives them.
    destroyed->destroy();
    destroyed = nullptr;
    freed = nullptr;
    EXPECT_EQ(FlxTouchManager::maxTouchPoints, 0) << "no touch device here";
    platform::TouchEvent e(platform::TouchEvent::TOUCH_BEGIN);
    e.stageX = 3;
    e.stageY = 4;
    e.touchPointID = 2;
    stage->dispatchEvent(e);
    ASSERT_NE(live->getByID(2), nullptr);
    // It has the type of a touch event but is not a TouchEvent, so the handler must check the
    // object and not trust the type name.
    platform::Event plain(platform::TouchEvent::TOUCH_BEGIN);
    stage->dispatchEvent(plain);
    EXPECT_EQ(live->list.size(), 1u) << "an event without a finger is ignored";
    live->destroy();
    EXPECT_TRUE(live->list.empty());
    // All three managers listened to this stage, so an empty listener list means that each took
    // its own away.
    EXPECT_FALSE(stage->hasEventListener(platform::TouchEvent::TOUCH_BEGIN));
}

}  // namespace
