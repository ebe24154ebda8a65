/*
 * Drives the debugger's buttons, windows and tooltips with mouse events sent through a stage, then
 * reads back their alpha, place, size and visibility. A window has to be on the stage for one
 * frame before it hears the pointer, and a move has to come before a press that should grab it.
 * Window ids come from the static counter WINDOW_AMOUNT and index the saved visibility list, so
 * the order in which windows are made decides which entry they read. The fixture resets the
 * counter, the save slot and the tooltips around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerUtil.h"
#include "engine/debug/FlxSystemButton.h"
#include "engine/debug/Tooltip.h"
#include "engine/debug/Watch.h"
#include "engine/debug/Window.h"
#include "engine/util/FlxSave.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/support/PrivateSaveHome.h"
#include "tests/support/StderrPipe.h"

namespace fs = std::filesystem;
using namespace flx;
using platform::MouseEvent;

namespace {

// A stage with an overlay sprite, and the save slot bound to a fresh folder.
class DebuggerUi : public ::testing::Test {
protected:
    // The tests count on this size: the tooltip test expects a tip pushed back to end at 640 and
    // 480.
    Ref<platform::Stage> stage = make<platform::Stage>(640, 480);
    Ref<platform::Sprite> overlay = make<platform::Sprite>();
    testsupport::PrivateSaveHome home;

    void SetUp() override {
        // Each test may run in a process of its own: the front ends (the save
        // slot among them) are made here, not by an earlier test.
        FlxG::boot();
        // The folder is entered before the slot is bound, so the save opens there and starts
        // without settings from elsewhere.
        home.enter("torv-debugger");
        rebind();
        Window::WINDOW_AMOUNT = 0;
        stage->addChild(overlay);
    }
    // The tooltips are held statically and would otherwise reach the next test. The save is let go
    // before its folder is left.
    void TearDown() override {
        Tooltip::reset();
        FlxG::save->destroy();
        home.leave();
    }
    // A fresh start of the program on the same save folder.
    void rebind() {
        FlxG::save->destroy();
        ASSERT_TRUE(FlxG::save->bind("debugger", "debuggertest"));
        // Ids start again at 0, so windows made in the same order as before find their own entries
        // in the saved list.
        Window::WINDOW_AMOUNT = 0;
    }
    // Positions are in stage coordinates: a button placed at 100, 100 is hit at 105, 105.
    void mouse(const char* type, double x, double y) {
        MouseEvent e(type);
        e.stageX = x;
        e.stageY = y;
        stage->dispatchMouseEvent(e);
    }
    void frame() { stage->broadcastEnterFrame(); }
    // Asked for anew at each use, because making a window can replace the whole list.
    Dynamic settings() { return FlxG::save->data->get("windowSettings"); }
};

TEST_F(DebuggerUi, TextFieldsTakeTheDebuggerLookAndTheColoursAlpha) {
    Ref<platform::TextField> plain = DebuggerUtil::createTextField();
    EXPECT_EQ(plain->x, 0);
    EXPECT_FALSE(plain->multiline());
    EXPECT_FALSE(plain->selectable());
    EXPECT_TRUE(plain->embedFonts());
    EXPECT_EQ(plain->autoSize(), platform::TextFieldAutoSize::LEFT);
    EXPECT_EQ(plain->font(), "Monsterrat");
    EXPECT_EQ(plain->size(), 12);
    EXPECT_EQ(plain->alpha, 1.0);
    struct Row {
        std::uint32_t color;
        std::uint32_t rgb;
        double alpha;
    };
    // The top byte of the colour becomes the field's alpha and the lower three its text colour:
    // 0x80 is 128, so 128/255. A colour written without a top byte, as 0x0000FF00, therefore gives
    // a fully transparent field.
    for (const Row& r : {Row{0x80FF0000, 0xFF0000, 128.0 / 255}, Row{0x0000FF00, 0x00FF00, 0.0}}) {
        platform::TextField field;
        platform::TextField& same = DebuggerUtil::initTextField(field, 3, 4, r.color, 9);
        EXPECT_EQ(&same, &field);
        EXPECT_EQ(field.textColor(), r.rgb);
        EXPECT_DOUBLE_EQ(field.alpha, r.alpha);
        EXPECT_EQ(field.y, 4);
    }
}

TEST_F(DebuggerUi, SystemButtonClicksOnPressAndReleaseOverItAndDimsUnderThePointer) {
    int clicks = 0;
    bool seenToggled = false;
    // Declared before it is made, so that the handler can refer to it and read its state at the
    // time of the click.
    Ref<FlxSystemButton> button;
    button = make<FlxSystemButton>(make<platform::BitmapData>(10, 10), [&] {
        ++clicks;
        seenToggled = button->toggled();
    });
    button->x = 100;
    button->y = 100;
    overlay->addChild(button);

    mouse(MouseEvent::MOUSE_MOVE, 105, 105);
    EXPECT_DOUBLE_EQ(button->alpha, 0.8);
    mouse(MouseEvent::MOUSE_DOWN, 105, 105);
    mouse(MouseEvent::MOUSE_MOVE, 300, 300);  // off: no click on release
    EXPECT_DOUBLE_EQ(button->alpha, 1.0);
    // A release elsewhere makes no click but does not use up the press either, so the next release
    // over the button still counts as one.
    mouse(MouseEvent::MOUSE_UP, 300, 300);
    EXPECT_EQ(clicks, 0);
    mouse(MouseEvent::MOUSE_UP, 105, 105);  // back over it, no new press
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(seenToggled);  // the handler sees the flipped state
    EXPECT_DOUBLE_EQ(button->alpha, 0.8);  // not in toggle mode: alpha only dims

    // Disabled: the press still counts, hover and release do not.
    button->enabled = false;
    mouse(MouseEvent::MOUSE_MOVE, 300, 300);
    // Had the disabled button followed the pointer leaving it, the alpha would be back at 1.0.
    EXPECT_DOUBLE_EQ(button->alpha, 0.8);
    mouse(MouseEvent::MOUSE_DOWN, 105, 105);
    mouse(MouseEvent::MOUSE_UP, 105, 105);
    EXPECT_EQ(clicks, 1);
    mouse(MouseEvent::MOUSE_DOWN, 105, 105);
    button->enabled = true;
    mouse(MouseEvent::MOUSE_UP, 105, 105);
    EXPECT_EQ(clicks, 2);

    // Destroying drops the handler and the icon, so later presses on the same spot raise no click.
    button->destroy();
    mouse(MouseEvent::MOUSE_DOWN, 105, 105);
    mouse(MouseEvent::MOUSE_UP, 105, 105);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->upHandler);
    EXPECT_EQ(button->icon(), nullptr);
}

TEST_F(DebuggerUi, ToggleModeShowsTheStateThroughAlpha) {
    Ref<FlxSystemButton> button = make<FlxSystemButton>(make<platform::BitmapData>(10, 10), nullptr, true);
    overlay->addChild(button);
    struct Step {
        const char* type;
        double x;
        double alpha;
    };
    // Click (toggled: 0.3 absolute), out (+0.2), over (0.3), click (1.0).
    const Step steps[] = {{MouseEvent::MOUSE_MOVE, 5, 0.8},  {MouseEvent::MOUSE_DOWN, 5, 0.8},
                          {MouseEvent::MOUSE_UP, 5, 0.3},    {MouseEvent::MOUSE_MOVE, 50, 0.5},
                          {MouseEvent::MOUSE_MOVE, 5, 0.3},  {MouseEvent::MOUSE_DOWN, 5, 0.3},
                          {MouseEvent::MOUSE_UP, 5, 1.0},    {MouseEvent::MOUSE_MOVE, 50, 1.0}};
    // The rows are one continuous script, each starting from the alpha the last one left, so they
    // can't be reordered. The final move off adds 0.2 to 1.0 and is held at 1.0.
    for (const Step& s : steps) {
        mouse(s.type, s.x, 5);
        // The alpha is built up by adding and subtracting 0.2, so it is compared with a small
        // tolerance.
        EXPECT_NEAR(button->alpha, s.alpha, 1e-9) << s.type << " at " << s.x;
    }
    // Set from code while the pointer is away: the alpha becomes 0.3, and moving over the button
    // then takes 0.2 off, which leaves 0.1.
    button->set_toggled(true);
    mouse(MouseEvent::MOUSE_MOVE, 5, 5);
    EXPECT_NEAR(button->alpha, 0.1, 1e-9);
}

TEST_F(DebuggerUi, WindowSizesAreClampedAndDragsKeepTheGrabbedPoint) {
    // Both sizes are under the smallest window, 50 by 30, and are raised to it.
    Ref<Window> small = make<Window>("small", nullptr, -40, 25);
    EXPECT_EQ(small->windowWidth(), 50);
    EXPECT_EQ(small->windowHeight(), 30);
    Ref<Window> unsized = make<Window>("unsized");
    EXPECT_EQ(unsized->windowWidth(), 0);  // laid out only by resize

    Ref<Window> w = make<Window>("w", nullptr, 200, 100, true, platform::Rectangle(0, 0, 640, 480));
    w->reposition(100, 100);
    overlay->addChild(w);
    frame();  // on the stage: the window starts listening
    // The move marks the pointer as being over the window's header; the press starts a drag on the
    // strength of that mark.
    mouse(MouseEvent::MOUSE_MOVE, 110, 105);
    mouse(MouseEvent::MOUSE_DOWN, 110, 105);
    EXPECT_TRUE(w->dragging());
    // The window at 100, 100 was grabbed 10 right and 5 down of its corner, so a pointer at 150,
    // 125 puts it at 140, 120.
    mouse(MouseEvent::MOUSE_MOVE, 150, 125);
    EXPECT_EQ(w->x, 140);
    EXPECT_EQ(w->y, 120);
    // Bounds keep the whole window inside.
    mouse(MouseEvent::MOUSE_MOVE, 1000, -50);
    // The pointer asks for x 990 and y -55. The bounds allow x up to 640 - 200 = 440 and y no
    // lower than 0.
    EXPECT_EQ(w->x, 440);
    EXPECT_EQ(w->y, 0);
    mouse(MouseEvent::MOUSE_UP, 1000, -50);  // released anywhere
    EXPECT_FALSE(w->dragging());

    // The handle resizes, down to the minimum.
    w->reposition(0, 0);
    mouse(MouseEvent::MOUSE_MOVE, 195, 95);
    mouse(MouseEvent::MOUSE_DOWN, 195, 95);
    EXPECT_TRUE(w->resizing());
    // The handle was grabbed 5 inside the corner at 200, 100, and that distance is kept: 245 + 5 =
    // 250 wide and 145 + 5 = 150 high.
    mouse(MouseEvent::MOUSE_MOVE, 245, 145);
    EXPECT_EQ(w->windowWidth(), 250);
    EXPECT_EQ(w->windowHeight(), 150);
    mouse(MouseEvent::MOUSE_MOVE, 10, 10);
    EXPECT_EQ(w->windowWidth(), 50);
    EXPECT_EQ(w->windowHeight(), 30);
    mouse(MouseEvent::MOUSE_UP, 10, 10);

    // A hidden parent clears the hover flags: a press then starts nothing.
    mouse(MouseEvent::MOUSE_MOVE, 5, 5);
    overlay->visible = false;
    mouse(MouseEvent::MOUSE_MOVE, 5, 5);
    overlay->visible = true;
    MouseEvent press(MouseEvent::MOUSE_DOWN);
    // The press goes straight to the window rather than through the stage, with no move after the
    // parent is shown again to set the flags.
    w->dispatchEvent(press);
    EXPECT_FALSE(w->dragging());
}

TEST_F(DebuggerUi, WindowVisibilityIsSavedForWindowsThatCannotBeClosed) {
    {
        Ref<Window> tools = make<Window>("Tools");
        Ref<Window> console = make<Window>("Console");
        Ref<Window> closable = make<Window>("closable", nullptr, 0, 0, true, std::nullopt, true);
        EXPECT_EQ(console->id(), 1);
        EXPECT_EQ(Window::WINDOW_AMOUNT, 2);  // the closable one takes no id
        Dynamic saved = settings();
        ASSERT_EQ(saved.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(saved.at(i).asBool());
        EXPECT_TRUE(console->visible);
        // Stores false at index 1, the console's id. The closable window hidden next has no entry,
        // which is why entry 2 is still true after the restart.
        console->setVisible(false);
        closable->setVisible(false);
    }
    rebind();
    Ref<Window> tools = make<Window>("Tools");
    Ref<Window> console = make<Window>("Console");
    EXPECT_TRUE(tools->visible);
    EXPECT_FALSE(console->visible);
    EXPECT_EQ(settings().at(1), Dynamic(false));
    EXPECT_EQ(settings().at(2), Dynamic(true));

    // An id past the list starts hidden; its first show stores the entry.
    Window::WINDOW_AMOUNT = 12;
    Ref<Window> late = make<Window>("late");
    EXPECT_FALSE(late->visible);
    late->setVisible(true);
    // Showing id 12 stretches the list from 10 entries to 13. The gap at 10 and 11 is filled with
    // false, so windows with those ids would start hidden.
    EXPECT_EQ(settings().size(), 13u);
    EXPECT_EQ(settings().at(12), Dynamic(true));
    EXPECT_EQ(settings().at(11), Dynamic(false));
}

TEST_F(DebuggerUi, EditedWindowSettingsReadAsMissingOrHidden) {
    struct Row {
        const char* name;
        Dynamic value;
        bool firstShown;
        bool listReplaced;
    };
    // This one is a list, so it is kept. Its first entry is a number and not a boolean, which
    // reads as hidden; its second is true and shows the second window.
    Dynamic numbers = Dynamic::array();
    numbers.push(1);
    numbers.push(true);
    const Row rows[] = {
        {"a string", Dynamic("true,true"), true, true},
        {"a map", Dynamic::map(), true, true},
        {"a list of numbers", numbers, false, false},
    };
    for (const Row& r : rows) {
        // Both windows must get ids 0 and 1 in each row to read the entries that row describes.
        Window::WINDOW_AMOUNT = 0;
        FlxG::save->data->set("windowSettings", r.value);
        testsupport::StderrPipe err;
        Ref<Window> first = make<Window>("first");
        Ref<Window> second = make<Window>("second");
        std::string text = err.take();
        EXPECT_EQ(first->visible, r.firstShown) << r.name;
        EXPECT_EQ(settings().isArray(), true) << r.name;
        // The size tells the two cases apart: a replacement has 10 entries, the kept list 2.
        EXPECT_EQ(settings().size() == 10, r.listReplaced) << r.name;
        EXPECT_EQ(text.find("[WARNING]") != std::string::npos, r.listReplaced) << r.name;
        if (!r.listReplaced) {
            EXPECT_TRUE(second->visible) << r.name;
        }
    }
}

TEST_F(DebuggerUi, CloseTakesTheWindowOffTheScreen) {
    Ref<Window> w = make<Window>("closable", nullptr, 100, 60, true, std::nullopt, true);
    overlay->addChild(w);
    frame();
    ASSERT_NE(w->closeButton(), nullptr);
    // That is x 89, so the click at 92, 5 below lands on the button.
    EXPECT_EQ(w->closeButton()->x, 100 - 8 - 3);
    const int listeners = stage->hasEventListener(MouseEvent::MOUSE_MOVE);
    EXPECT_TRUE(listeners);
    mouse(MouseEvent::MOUSE_DOWN, 92, 5);
    mouse(MouseEvent::MOUSE_UP, 92, 5);
    // The reference held here keeps the window alive after it has left the overlay, so its state
    // can still be read.
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_FALSE(overlay->contains(w.get()));
    // Closing also takes the window's listeners off the stage. Left there, they would go on
    // reacting to the pointer for a window no longer shown.
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_UP));
    EXPECT_EQ(w->closeButton(), nullptr);
}

TEST_F(DebuggerUi, ATrackerIsAWindowWithItsTitle) {
    Ref<Tracker> tracker = make<Tracker>("tracked");
    Window& asWindow = *tracker;
    EXPECT_EQ(asWindow.title()->text(), "tracked");
    // A tracker takes an id like other windows that can't be closed, so it uses up an entry of the
    // saved visibility list.
    EXPECT_EQ(asWindow.id(), 0);
    EXPECT_TRUE(asWindow.visible);
    EXPECT_NE(asWindow.handle(), nullptr);  // resizable by default
    EXPECT_EQ(asWindow.closeButton(), nullptr);
}

TEST_F(DebuggerUi, TooltipsShowAtThePointerAndStayOnTheStage) {
    Tooltip::init(overlay.get());
    Ref<FlxSystemButton> owner = make<FlxSystemButton>(make<platform::BitmapData>(20, 20));
    // The owner spans 600 to 620 across and 450 to 470 down, near enough to the corner that a tip
    // at the pointer would run off the stage.
    owner->x = 600;
    owner->y = 450;
    overlay->addChild(owner);
    Ref<TooltipOverlay> tip = Tooltip::add(owner.get(), "a help text");
    EXPECT_FALSE(tip->visible);
    EXPECT_EQ(tip->parent(), overlay.get());
    EXPECT_EQ(tip->boxWidth(), static_cast<int>(tip->textField->textWidth()) + 8);

    mouse(MouseEvent::MOUSE_MOVE, 610, 455);
    ASSERT_TRUE(tip->visible);
    // Past the right and bottom edges: moved back to end at them exactly.
    const platform::Rectangle box = tip->getBounds(overlay.get());
    EXPECT_DOUBLE_EQ(box.right(), 640);
    EXPECT_DOUBLE_EQ(box.bottom(), 480);
    // The place is chosen when the pointer enters the owner; moves within it must not drag the tip
    // along.
    const double placedX = tip->x;
    mouse(MouseEvent::MOUSE_MOVE, 605, 452);  // inside the owner: it stays
    EXPECT_EQ(tip->x, placedX);
    mouse(MouseEvent::MOUSE_MOVE, 10, 10);
    EXPECT_FALSE(tip->visible);

    tip->reposition(-5, -7);
    EXPECT_EQ(tip->x, 0);
    EXPECT_EQ(tip->y, 0);
    // The sign of a size is dropped and 8 is added for the box: -30 gives 38 and 12 gives 20.
    tip->resize(-30, 12);
    EXPECT_EQ(tip->boxWidth(), 38);
    EXPECT_EQ(tip->boxHeight(), 20);

    // An owner can have several tips. Removing by owner takes the earliest one and clears its
    // owner, and answers false when the owner has none.
    Ref<TooltipOverlay> second = Tooltip::add(owner.get(), "second");
    EXPECT_TRUE(Tooltip::remove(owner.get()));  // the first only
    ASSERT_EQ(Tooltip::tooltips().size(), 1u);
    EXPECT_EQ(Tooltip::tooltips()[0], second);
    EXPECT_EQ(tip->owner(), nullptr);
    EXPECT_FALSE(Tooltip::remove(overlay.get()));
}

}  // namespace
