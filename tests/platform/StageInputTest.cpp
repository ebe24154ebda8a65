/*
 * Feeds window reports to dispatchInputToStage and checks which stage events come out. Listeners
 * turn each event into a line of text, so type, position and payload are compared in one go. Mouse
 * reports move the stage's pointer, touch reports leave it alone, and kinds that are not input are
 * refused with false. Two further tests cover the check for live stages and the remembered
 * visibility of the system pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Mouse.h"
#include "platform/WindowEvent.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// The rows run in order on one stage, and the last depends on the one before it: the leave report
// carries 500,500 but the event must show 17,27 from the wheel row.
TEST(StageInputTest, WindowReportsBecomeStageEventsAtThePointer) {
    Ref<Stage> stage = make<Stage>(640, 480);
    std::vector<std::string> seen;
    auto onMouse = [&](Event& e) {
        // The cast is unchecked; it holds because this listener is added only for MouseEvent
        // types.
        auto& m = static_cast<MouseEvent&>(e);
        seen.push_back(e.type + "@" + std::to_string(static_cast<int>(m.stageX)) + "," +
                       std::to_string(static_cast<int>(m.stageY)) + " " + std::to_string(m.delta));
    };
    // One listener takes all nine types, so a report that raised a wrong or additional mouse event
    // would show up in seen.
    for (const char* type :
         {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP,
          MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_WHEEL,
          MouseEvent::MOUSE_LEAVE})
        stage->addEventListener(type, onMouse);

    using K = WindowEvent::Kind;
    // For presses and releases, button 0 gives the plain mouse events, 1 the middle and 2 the
    // right ones; wheel comes out as the event's delta.
    struct Row {
        K kind;
        int button, wheel;
        double x, y;
        const char* expect;
    };
    const Row rows[] = {
        {K::MouseMove, 0, 0, 10, 20, "mouseMove@10,20 0"},
        {K::MouseDown, 0, 0, 11, 21, "mouseDown@11,21 0"},
        {K::MouseUp, 0, 0, 12, 22, "mouseUp@12,22 0"},
        {K::MouseDown, 1, 0, 13, 23, "middleMouseDown@13,23 0"},
        {K::MouseUp, 1, 0, 14, 24, "middleMouseUp@14,24 0"},
        {K::MouseDown, 2, 0, 15, 25, "rightMouseDown@15,25 0"},
        {K::MouseUp, 2, 0, 16, 26, "rightMouseUp@16,26 0"},
        {K::MouseWheel, 0, -3, 17, 27, "mouseWheel@17,27 -3"},
        // Leaving keeps the last position.
        {K::MouseLeave, 0, 0, 500, 500, "mouseLeave@17,27 0"},
    };
    for (const Row& r : rows) {
        WindowEvent e;
        e.kind = r.kind;
        e.button = r.button;
        e.wheel = r.wheel;
        e.x = r.x;
        e.y = r.y;
        // Cleared for every row, so the comparison demands exactly one event per report.
        seen.clear();
        EXPECT_TRUE(dispatchInputToStage(*stage, e));
        EXPECT_EQ(seen, std::vector<std::string>{r.expect});
    }
    EXPECT_EQ(stage->mouseX(), 17);
    EXPECT_EQ(stage->mouseY(), 27);

    // The application's own kinds are not input.
    for (K k : {K::Quit, K::FocusGained, K::FocusLost, K::Resized}) {
        WindowEvent e;
        e.kind = k;
        EXPECT_FALSE(dispatchInputToStage(*stage, e));
    }
}

TEST(StageInputTest, TouchReportsBecomeTouchEventsAndLeaveThePointer) {
    Ref<Stage> stage = make<Stage>(640, 480);
    std::vector<std::string> seen;
    auto onTouch = [&](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        // Coordinates are printed as doubles with six decimals, so a lost fraction or sign would
        // show. The values used, such as 10.5 and -0.25, are exact in binary and print without
        // rounding.
        seen.push_back(e.type + "#" + std::to_string(t.touchPointID) + "@" + std::to_string(t.stageX) + "," +
                       std::to_string(t.stageY));
    };
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END})
        stage->addEventListener(type, onTouch);
    // Gives the pointer a known place away from the touches, so that any move caused by them is
    // seen at the end.
    stage->setMousePosition(5, 6);
    using K = WindowEvent::Kind;
    const K kinds[] = {K::TouchBegin, K::TouchMove, K::TouchEnd};
    for (int i = 0; i < 3; ++i) {
        WindowEvent e;
        e.kind = kinds[i];
        e.x = 10.5 + i;
        e.y = -0.25;
        e.touchPointID = 2;
        EXPECT_TRUE(dispatchInputToStage(*stage, e));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"touchBegin#2@10.500000,-0.250000", "touchMove#2@11.500000,-0.250000",
                                              "touchEnd#2@12.500000,-0.250000"}));
    EXPECT_EQ(stage->mouseX(), 5) << "a finger is not the mouse";
    EXPECT_EQ(stage->mouseY(), 6);
}

// The raw pointer outlives the only Ref and dangles after the block. It may be passed to isLive
// but not dereferenced; a null pointer counts as not live.
TEST(StageInputTest, StagesKnowWhetherTheyAreStillAlive) {
    Stage* raw = nullptr;
    {
        Ref<Stage> stage = make<Stage>(1, 1);
        raw = stage.get();
        EXPECT_TRUE(Stage::isLive(raw));
    }
    EXPECT_FALSE(Stage::isLive(raw));
    EXPECT_FALSE(Stage::isLive(nullptr));
}

TEST(StageInputTest, TheSystemPointerRemembersTheLastRequestWithoutAWindow) {
    const bool before = Mouse::shown();
    Mouse::hide();
    EXPECT_FALSE(Mouse::shown());
    Mouse::show();
    EXPECT_TRUE(Mouse::shown());
    // Visibility is shared by the whole process. The test leaves the pointer shown, so only a
    // pointer that was hidden before needs restoring.
    if (!before) Mouse::hide();
}

}  // namespace
