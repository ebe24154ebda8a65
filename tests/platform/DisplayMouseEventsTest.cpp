/*
 * Sends pointer events into a small display tree and checks who hears them, in which order and
 * with which target. Tree builds the objects and logs each press, over and out as "type
 * listener<target"; send dispatches at a stage position and take empties the log between steps.
 * The stage remembers what the pointer was over, so the expected over and out entries depend on
 * the events sent before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowEvent.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// A stage with a "window" sprite at (100, 50) holding a 40 × 20 "body"
// bitmap and, over its left half, a 20 × 20 "child" bitmap.
struct Tree {
    Ref<Stage> stage = make<Stage>(640, 480);
    Ref<Sprite> window = make<Sprite>();
    Ref<Bitmap> body = make<Bitmap>(make<BitmapData>(40, 20));
    Ref<Bitmap> child = make<Bitmap>(make<BitmapData>(20, 20));
    std::vector<std::string> log;

    // The body is added before the child, which puts the child on top where they overlap. The
    // listeners capture this, so a Tree must stay where it was built and not be copied or moved.
    Tree() {
        window->name = "window";
        body->name = "body";
        child->name = "child";
        window->x = 100;
        window->y = 50;
        window->addChild(body);
        window->addChild(child);
        stage->addChild(window);
        for (DisplayObject* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(window.get()),
                                 static_cast<DisplayObject*>(body.get()), static_cast<DisplayObject*>(child.get())}) {
            // The stage is given no name here, so it gets a fixed label. The label is copied into
            // each listener, while the target's name is read when the event arrives.
            const std::string who = o == stage.get() ? "stage" : o->name;
            for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT})
                o->addEventListener(type, [this, who](Event& e) {
                    auto* target = dynamic_cast<DisplayObject*>(e.target);
                    const std::string t = target == stage.get() ? "stage" : target ? target->name : "?";
                    log.push_back(e.type + " " + who + "<" + t);
                });
        }
    }

    void send(const char* type, double x, double y) {
        MouseEvent e(type);
        e.stageX = x;
        e.stageY = y;
        stage->dispatchMouseEvent(e);
    }
    // Returns the entries since the last call and leaves the log empty, so each expectation covers
    // one step.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(DisplayMouseEvents, APressBubblesFromTheTopmostObjectToTheStage) {
    Tree t;
    // With no move before it, the press itself must first bring the hover state up to date, hence
    // two over entries ahead of the three presses.
    t.send(MouseEvent::MOUSE_DOWN, 105, 55);  // over the child
    Log hover = {"mouseOver window<window", "mouseOver child<child"};
    Log down = {"mouseDown child<child", "mouseDown window<child", "mouseDown stage<child"};
    Log got = t.take();
    ASSERT_EQ(got.size(), 5u);
    // Over events do not bubble: each object is its own target, outer before inner, and the stage
    // gets none.
    EXPECT_EQ(Log(got.begin(), got.begin() + 2), hover);
    EXPECT_EQ(Log(got.begin() + 2, got.end()), down);

    // Local x is 130 - 100 = 30, beyond the child's 20 but within the body's 40. The window stays
    // entered, so it gets neither an out nor an over.
    t.send(MouseEvent::MOUSE_DOWN, 130, 55);  // the body only, past the child
    EXPECT_EQ(t.take(), (Log{"mouseOut child<child", "mouseOver body<body", "mouseDown body<body",
                             "mouseDown window<body", "mouseDown stage<body"}));
    t.send(MouseEvent::MOUSE_DOWN, 300, 300);  // nothing there: the stage alone
    // Out entries run from the inside outwards, the reverse of over.
    EXPECT_EQ(t.take(), (Log{"mouseOut body<body", "mouseOut window<window", "mouseDown stage<stage"}));
    EXPECT_EQ(t.stage->mouseX(), 300);
}

TEST(DisplayMouseEvents, StopPropagationKeepsTheEventFromTheAncestors) {
    Tree t;
    t.window->addEventListener(MouseEvent::MOUSE_DOWN, [](Event& e) { e.stopPropagation(); });
    t.send(MouseEvent::MOUSE_DOWN, 105, 55);
    Log got = t.take();
    // The stopping listener sits on the window behind the logging one, so the window's entry is
    // still written. The stage would have come next and must be absent.
    EXPECT_EQ(Log(got.end() - 2, got.end()), (Log{"mouseDown child<child", "mouseDown window<child"}));
    // A later dispatch of the same event object starts clear.
    MouseEvent e(MouseEvent::MOUSE_DOWN);
    e.stageX = 300;
    e.stageY = 300;
    t.stage->dispatchMouseEvent(e);
    EXPECT_FALSE(e.isPropagationStopped());
}

TEST(DisplayMouseEvents, HiddenOrMouseDisabledObjectsAreNeverTargets) {
    Tree t;
    t.child->mouseEnabled = false;
    // A mouse-disabled object does not block the point; it falls through to the body underneath.
    EXPECT_EQ(t.stage->hitTest(105, 55), t.body.get());
    t.body->visible = false;
    // The child is still disabled, so no candidate is left. hitTest then answers null and not the
    // stage.
    EXPECT_EQ(t.stage->hitTest(105, 55), nullptr);
    t.body->visible = true;
    t.window->mouseEnabled = false;  // the whole subtree
    EXPECT_EQ(t.stage->hitTest(105, 55), nullptr);
    t.window->mouseEnabled = true;
    // Scaled and rotated parents map the point into the object's own space.
    t.window->scaleX = 2;
    // (175 - 100) / 2 = 37.5, inside the body's width of 40; unscaled it would be 75 and miss.
    EXPECT_EQ(t.stage->hitTest(175, 55), t.body.get());
    t.window->scaleX = 1;
    t.window->rotation = 90;  // the body now lies left of and below (100, 50)
    // The offset from the window is (-5, 30), which the 90 degree turn maps back to local (30, 5).
    // In the next check, offset (5, 5) becomes (5, -5), above the body.
    EXPECT_EQ(t.stage->hitTest(95, 80), t.body.get());
    EXPECT_EQ(t.stage->hitTest(105, 55), nullptr);
}

TEST(DisplayMouseEvents, OverAndOutComeOncePerEntryAndExit) {
    Tree t;
    t.send(MouseEvent::MOUSE_MOVE, 105, 55);
    t.send(MouseEvent::MOUSE_MOVE, 106, 56);  // still inside: nothing new
    t.send(MouseEvent::MOUSE_MOVE, 107, 57);
    Log got = t.take();
    EXPECT_EQ(got, (Log{"mouseOver window<window", "mouseOver child<child"}));
    // Child to sibling: the window is never left.
    t.send(MouseEvent::MOUSE_MOVE, 135, 55);
    EXPECT_EQ(t.take(), (Log{"mouseOut child<child", "mouseOver body<body"}));
    // The pointer leaving the window's area, then the program window.
    t.send(MouseEvent::MOUSE_MOVE, 105, 55);
    t.take();
    // The position is still over the child, so the out entries must follow from the event type and
    // not from a hit test.
    t.send(MouseEvent::MOUSE_LEAVE, 105, 55);
    EXPECT_EQ(t.take(), (Log{"mouseOut child<child", "mouseOut window<window"}));
}

TEST(DisplayMouseEvents, WindowReportsGoThroughTheHitTestAndLocalPointerFollows) {
    Tree t;
    WindowEvent we;
    we.kind = WindowEvent::Kind::MouseDown;
    we.x = 110;
    we.y = 60;
    dispatchInputToStage(*t.stage, we);
    Log got = t.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "mouseDown stage<child");
    // (110, 60) less the window's (100, 50) gives (10, 10).
    EXPECT_DOUBLE_EQ(t.child->mouseX(), 10);
    EXPECT_DOUBLE_EQ(t.child->mouseY(), 10);
    t.child->x = 5;
    t.child->scaleY = 2;
    // The local position is worked out on reading, with no new pointer event: (10 - 5) / 1 = 5 and
    // 10 / 2 = 5.
    EXPECT_DOUBLE_EQ(t.child->mouseX(), 5);
    EXPECT_DOUBLE_EQ(t.child->mouseY(), 5);
    // Bounds of the window in the stage: body and child together.
    Rectangle box = t.window->getBounds(nullptr);
    // The body spans 40 × 20 from the window's origin; the child now spans x 5 to 25 and y 0 to
    // 40. Together that is 40 × 40, starting at x = 100.
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 40);
    EXPECT_EQ(t.window->width(), 40);
}

}  // namespace
