/*
 * Checks a cursor that points a finger at one widget at a time and clicks for the user. The first
 * fixture calls the cursor's methods directly and records its callback, so sorting, placement,
 * stepping, wrapping and hit tests can be checked without input. The second starts a screen that
 * owns a cursor, sends key and mouse input, runs frames, and reads the events the screen collected
 * and the clicks the buttons received. Input sent through the second fixture takes effect as
 * frames run, so its tests run a frame before checking a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxSubState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/render/FlxCamera.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/FlxUICursor.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/FlxUIMouse.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/interfaces/ICursorPointable.h"
#include "platform/display/Event.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"
#include "tests/engine/ui/widgets/SmallWidgetSkinsTestSupport.h"

using namespace flx;
using uigame::PlainUiState;

namespace {

// A widget the cursor may point at.
class Pointable : public FlxUISprite, public ICursorPointable {
public:
    // The default 80 x 20 size is built into later expectations: half the height is 10, so a
    // widget at y 50 has its centre at 60.
    Pointable(double x, double y, int w = 80, int h = 20, bool shown = true) : FlxUISprite(x, y) {
        makeGraphic(w, h, 0xFF808080);
        set_visible(shown);
    }
};

// Takes `shown` before the size, the reverse of the constructor, so a test can hide a widget
// without naming a size. A test that wants its own size must spell out `shown` first.
Ref<FlxSprite> widget(double x, double y, bool shown = true, int w = 80, int h = 20) {
    return make<Pointable>(x, y, w, h, shown);
}

// Owns a cursor made by the test itself. `calls` and `targets` grow together, one entry each per
// callback, so the same index in both belongs to the same event.
class CursorTest : public uigame::UiGameTest {
protected:
    // A cursor on an empty screen whose callback records what it gets.
    FlxUICursor& bare() {
        start([](PlainUiState&) {});
        // The callback captures the fixture, so the cursor must not call it once the fixture is
        // gone; TearDown() destroys the cursor for that reason among others. The name is copied
        // into a string because a view does not own its characters.
        cursor = make<FlxUICursor>([this](std::string_view name, FlxSprite* w) {
            calls.push_back(std::string(name));
            targets.push_back(w);
        });
        return *cursor;
    }
    void TearDown() override {
        // The cursor goes before the base class takes down the game around it. The null check
        // covers a test that ends before bare() has made one.
        if (cursor) cursor->destroy();
        cursor = nullptr;
        uigame::UiGameTest::TearDown();
    }
    // Compares addresses, not positions, so two widgets at the same spot stay distinct. Gives -1
    // when the widget is absent.
    int indexOf(const FlxUICursor::Widgets& list, FlxSprite* w) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == w) return static_cast<int>(i);
        return -1;
    }

    Ref<FlxUICursor> cursor;
    std::vector<std::string> calls;
    // Plain pointers that own nothing: a test must hold its own Ref to each widget for as long as
    // it compares against them.
    std::vector<FlxSprite*> targets;
};

TEST_F(CursorTest, TheFingerFitsTheScreenHeight) {
    bare();
    EXPECT_EQ(cursor->frameWidth, 32);
    EXPECT_EQ(cursor->frameHeight, 24);
    // The finger size is chosen from the screen height when a cursor is built, so the height must
    // change before the next line. At 399 the finger is half as large each way: 16 x 12 instead of
    // 32 x 24.
    FlxG::height = 399;
    auto small = make<FlxUICursor>(nullptr);
    EXPECT_EQ(small->frameWidth, 16);
    EXPECT_EQ(small->frameHeight, 12);
    // TearDown() only knows `cursor`, so this second one is destroyed by hand.
    small->destroy();
    // The height is global and would leak into later tests. EXPECT checks do not end a test when
    // they fail, so this line is still reached.
    FlxG::height = 720;
}

TEST_F(CursorTest, WidgetsSortVisibleFirstThenTopToBottomThenLeftToRight) {
    bare();
    Ref<FlxSprite> a = widget(0, 0), b = widget(100, 0), c = widget(0, 50), hidden = widget(0, -10, false);
    // Same position on purpose: the sort has to keep these two in the order they were added.
    Ref<FlxSprite> tieA = widget(300, 300), tieB = widget(300, 300);
    Ref<FlxSprite> plain = make<FlxUISprite>(0, 0);  // not pointable
    // Added in a scrambled order so that only sorting can give the expected one. Seven are offered
    // and six kept, as `plain` is turned down. `hidden` has the smallest y, -10, yet ends up last
    // because visibility is compared before position.
    for (const auto& w : {c, hidden, tieA, b, plain, tieB, a}) cursor->addWidget(w.get());
    const FlxUICursor::Widgets& list = *cursor->_widgets;
    // Must stop the test on failure, since the loop below reads six entries.
    ASSERT_EQ(list.size(), 6u);
    const FlxSprite* expected[] = {a.get(), b.get(), c.get(), tieA.get(), tieB.get(), hidden.get()};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(list[i].get(), expected[i]) << i;

    // A group is searched for its pointable members.
    auto group = make<FlxUIGroup>(0, 0);
    // At y 400 it sorts after the ties at 300 but before the invisible widget, which gives index 5
    // and pushes `hidden` to 6.
    Ref<FlxSprite> inGroup = widget(10, 400);
    group->add(inGroup);
    cursor->addWidget(group.get());
    EXPECT_EQ(indexOf(*cursor->_widgets, inGroup.get()), 5);
    EXPECT_TRUE(cursor->removeWidget(inGroup.get()));
    // A second removal finds nothing and says so instead of failing.
    EXPECT_FALSE(cursor->removeWidget(inGroup.get()));
}

TEST_F(CursorTest, TheFingerSitsLeftOfTheWidgetAndFlipsAtTheLeftEdge) {
    bare();
    Ref<FlxSprite> far = widget(100, 50), edge = widget(10, 200);
    cursor->addWidget(far.get());
    cursor->addWidget(edge.get());
    cursor->findVisibleLocation(0);
    ASSERT_EQ(cursor->getCurrentWidget(), far.get());
    EXPECT_TRUE(cursor->visible);
    // The finger ends 2 pixels short of the widget, 100 - 2 = 98, and is centred on its height, 50
    // + 10 = 60.
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), 98);
    EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() / 2, 60);
    EXPECT_FALSE(cursor->flipX);
    // On the left the finger would start at 10 - 2 - 32 = -24, which is off the screen.
    cursor->set_location(1);
    // No room on the left: the finger points from the right, mirrored.
    EXPECT_DOUBLE_EQ(cursor->x, 10 + 80 + 2);
    EXPECT_TRUE(cursor->flipX);
    // Going back shows that the mirroring is worked out again for each placement and does not
    // stick from the previous widget.
    cursor->set_location(0);
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), 98);
    EXPECT_FALSE(cursor->flipX);
}

// The other edges: the finger counts as past the right or bottom edge only
// when it lies beyond it by more than its own size, and past the top when it
// starts above it. The default anchor has nothing to flip there (it sits on
// the widget's left, centred), so the finger stays put but is mirrored.
TEST_F(CursorTest, PastTheOtherEdgesTheFingerIsMirroredInPlace) {
    bare();
    const double w = FlxG::width, h = FlxG::height;  // finger 32 x 24, widgets 80 x 20
    struct Case {
        const char* name;
        double wx, wy;
        bool flipX, flipY;
    };
    // The finger is placed at x = wx - 2 - 32 and y = wy + 10 - 12. For the two bottom rows that
    // gives h + 23, not more than its height of 24 past the edge, and h + 25, which is. On the
    // right, w + 31 stays plain and w + 33 is mirrored, the finger being 32 wide.
    const Case cases[] = {
        {"just past the right edge", w + 2 + 32 + 31, 300, false, false},  // finger x = w + 31
        {"beyond it by more than its width", w + 2 + 32 + 33, 300, true, false},
        {"starting above the top", 300, -20, false, true},                   // finger y = -22
        {"just past the bottom", 300, h + 24 + 1, false, false},              // finger y = h + 23
        {"beyond it by more than its height", 300, h + 24 + 3, false, true},
        {"past both", w + 200, h + 200, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxSprite> target = widget(c.wx, c.wy);
        // Emptying the list first makes the new target index 0, whatever the previous round left
        // behind.
        cursor->clearWidgets();
        cursor->addWidget(target.get());
        cursor->set_location(0);
        // The same position is expected in each row, mirrored or not; only the flip flags differ.
        EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), c.wx - 2);
        EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() / 2, c.wy + 10);
        EXPECT_EQ(cursor->flipX, c.flipX);
        EXPECT_EQ(cursor->flipY, c.flipY);
    }
}

TEST_F(CursorTest, LocationAndVisibleSearch) {
    bare();
    Ref<FlxSprite> h1 = widget(0, 0, false), h2 = widget(100, 0, false), shown = widget(200, 0);
    for (const auto& w : {h1, h2, shown}) cursor->addWidget(w.get());
    // Invisible widgets sort last: shown, h1, h2.
    cursor->findVisibleLocation(1);
    EXPECT_EQ(cursor->getCurrentWidget(), shown.get());  // wrapped round to the start
    // An index past the end is pulled back to the last one, and the index really used is returned.
    // The value -1 is not pulled back: it means nothing is pointed at, and it hides the finger.
    EXPECT_EQ(cursor->set_location(99), 2);
    EXPECT_EQ(cursor->set_location(-1), -1);
    EXPECT_FALSE(cursor->visible);
    // With no visible widget left, the search has to give up after going round and settle on -1.
    shown->set_visible(false);
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->get_location(), -1);
    EXPECT_FALSE(cursor->visible);
    cursor->findVisibleLocation(2, false);
    EXPECT_EQ(cursor->get_location(), -1);
}

TEST_F(CursorTest, DirectionMovesInOneList) {
    bare();
    // Two rows: top (0,0) (200,0); bottom (0,100) (190,100) (400,100).
    Ref<FlxSprite> tl = widget(0, 0), tr = widget(200, 0), bl = widget(0, 100), bm = widget(190, 100),
                   br = widget(400, 100);
    for (const auto& w : {tl, tr, bl, bm, br}) cursor->addWidget(w.get());
    struct Case {
        const char* name;
        FlxSprite* from;
        int dx, dy;
        bool wrap;
        FlxSprite* to;
        // What the callback is handed. It differs from `to` in one case: a vertical move without
        // wrap that finds no row still sends its event, but with a null widget, while the cursor
        // stays put.
        FlxSprite* reported;
    };
    // The list sorts to tl, tr, bl, bm, br. Left and right walk that order, so right from br comes
    // round to tl. Up and down go to another row and take the widget nearest in x: from tr at 200,
    // bm at 190 is 10 away, while bl and br are 200 away. Wrapping down from bm picks tr for the
    // same reason, 10 against 190.
    const Case cases[] = {
        {"right", tl.get(), 1, 0, true, tr.get(), tr.get()},
        {"right wraps", br.get(), 1, 0, true, tl.get(), tl.get()},
        {"right stays without wrap", br.get(), 1, 0, false, br.get(), br.get()},
        {"left wraps", tl.get(), -1, 0, true, br.get(), br.get()},
        {"down takes the nearest in x", tr.get(), 0, 1, true, bm.get(), bm.get()},
        {"down wraps to the top", bm.get(), 0, 1, true, tr.get(), tr.get()},
        {"down without wrap reports nothing", bm.get(), 0, 1, false, bm.get(), nullptr},
        {"up", bl.get(), 0, -1, true, tl.get(), tl.get()},
        {"up wraps to the bottom", tl.get(), 0, -1, true, bl.get(), bl.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor->wrap = c.wrap;
        cursor->jumpTo(c.from);
        // Cleared after the jump to the starting widget, so that only what _doInput() sends is
        // counted.
        calls.clear();
        targets.clear();
        cursor->_doInput(c.dx, c.dy);
        EXPECT_EQ(cursor->getCurrentWidget(), c.to);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "cursor_jump");
        EXPECT_EQ(targets[0], c.reported);
    }
}

TEST_F(CursorTest, MovesSkipInvisibleWidgetsAndStopWhenAllAreHidden) {
    bare();
    Ref<FlxSprite> a = widget(0, 0), b = widget(100, 0), c = widget(200, 0);
    for (const auto& w : {a, b, c}) cursor->addWidget(w.get());
    cursor->jumpTo(a.get());
    // Hidden after it was added, so the move itself has to look at visibility. Passing over it
    // must not send an event of its own, hence one call for the whole step from a to c.
    b->set_visible(false);
    calls.clear();
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->getCurrentWidget(), c.get());
    EXPECT_EQ(calls.size(), 1u);
    // Now there is no widget to stop at. A search that only skipped hidden widgets would go round
    // for ever, so it must be bounded by the list.
    a->set_visible(false);
    c->set_visible(false);
    calls.clear();
    cursor->_doInput(1, 0);
    EXPECT_EQ(calls.size(), 1u);  // bounded, one event
    // The flag works once: it swallows the next move without an event and clears itself.
    cursor->ignoreNextInput = true;
    calls.clear();
    cursor->_doInput(1, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(cursor->ignoreNextInput);
}

TEST_F(CursorTest, UpAndDownWithNothingPointedAtStartFromTheEnds) {
    bare();
    Ref<FlxSprite> a = widget(0, 0), b = widget(0, 100), c = widget(0, 200), hidden = widget(0, 300, false);
    for (const auto& w : {a, b, c, hidden}) cursor->addWidget(w.get());
    struct Case {
        int dy;
        bool wrap;
        FlxSprite* to;
    };
    // Down starts at the first widget and up at the last visible one, c, not at `hidden`, which is
    // last in the list. Wrapping makes no difference, as there is no starting point to wrap from.
    const Case cases[] = {{1, true, a.get()}, {-1, true, c.get()}, {1, false, a.get()}, {-1, false, c.get()}};
    for (const Case& c2 : cases) {
        SCOPED_TRACE(std::to_string(c2.dy) + (c2.wrap ? " wrap" : " no wrap"));
        cursor->wrap = c2.wrap;
        // This also hides the finger, so the visibility check below shows that the move brings it
        // back.
        cursor->set_location(-1);
        cursor->_doInput(0, c2.dy);
        EXPECT_EQ(cursor->getCurrentWidget(), c2.to);
        EXPECT_TRUE(cursor->visible);
    }
    // The searches themselves never read outside the list.
    const FlxUICursor::Widgets& list = *cursor->_widgets;
    // Index 99 is treated like no position at all, so going down begins at 0. In the same way -7
    // going up gives 2, the last visible widget. Without a list, _findNextY() answers -1 and
    // _wrapY() hands back the index it was given.
    EXPECT_EQ(cursor->_findNextY(1, 99, &list, nullptr), 0);
    EXPECT_EQ(cursor->_wrapY(-1, -7, &list, nullptr), 2);
    EXPECT_EQ(cursor->_findNextY(1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(cursor->_wrapY(1, 3, nullptr, nullptr), 3);
}

TEST_F(CursorTest, SeveralListsWrapIntoEachOther) {
    bare();
    Ref<FlxSprite> l1a = widget(0, 0), l1b = widget(100, 0);
    Ref<FlxSprite> l2a = widget(0, 300), l2b = widget(100, 300);
    // The lower list is registered first and in reverse, yet lists are kept from top to bottom and
    // widgets sorted within each, so it becomes the second list and starts with l2a. Its width
    // runs from the left of l2a to the right of l2b: 100 + 80 = 180.
    cursor->addWidgetList({l2b, l2a});  // sorted into its own order
    cursor->addWidgetList({l1a, l1b});
    ASSERT_EQ(cursor->_lists.size(), 2u);
    EXPECT_EQ(cursor->_lists[0]->widgets[0].get(), l1a.get());
    EXPECT_EQ(cursor->_lists[1]->widgets[0].get(), l2a.get());
    EXPECT_EQ(cursor->_lists[0]->y, 0);
    EXPECT_EQ(cursor->_lists[1]->y, 300);
    EXPECT_EQ(cursor->_lists[1]->width, 180);
    // An array already in cursor order registers once; another order twice.
    cursor->addWidgetList({l1a, l1b});
    EXPECT_EQ(cursor->_lists.size(), 2u);

    // The list is chosen before the location because a location is an index within the current
    // list.
    cursor->set_listIndex(1);
    cursor->set_location(1);
    cursor->_doInput(1, 0);  // right from the last of the last list
    EXPECT_EQ(cursor->get_listIndex(), 0);
    EXPECT_EQ(cursor->getCurrentWidget(), l1a.get());
    cursor->_doInput(-1, 0);  // left from the first of the first list
    EXPECT_EQ(cursor->get_listIndex(), 1);
    EXPECT_EQ(cursor->getCurrentWidget(), l2b.get());
    // Between lists the nearest x does not count. From l2b at x 100, down lands on l1a at x 0, the
    // first widget, although l1b is also at x 100. Up from l1a likewise takes the last widget,
    // l2b.
    cursor->_doInput(0, 1);  // down from the bottom list wraps to the top one
    EXPECT_EQ(cursor->get_listIndex(), 0);
    EXPECT_EQ(cursor->getCurrentWidget(), l1a.get());
    cursor->_doInput(0, -1);  // up into a list lands on its last widget
    EXPECT_EQ(cursor->get_listIndex(), 1);
    EXPECT_EQ(cursor->getCurrentWidget(), l2b.get());
}

TEST_F(CursorTest, AFreshCursorFillsItsFirstListAndIgnoresAnEmptyOne) {
    bare();
    // A new cursor already has one empty list. An empty array adds no second one, and the first
    // array with widgets fills the list that is there.
    cursor->addWidgetList({});
    EXPECT_EQ(cursor->_lists.size(), 1u);
    EXPECT_TRUE(cursor->_lists[0]->widgets.empty());
    Ref<FlxSprite> a = widget(0, 0);
    cursor->addWidgetList({a});
    EXPECT_EQ(cursor->_lists.size(), 1u);
    EXPECT_EQ(cursor->_lists[0]->widgets.size(), 1u);
}

TEST_F(CursorTest, JumpToXYTakesTheNearestCentreEdgesIncluded) {
    bare();
    // `big` covers 100 to 300 by 100 to 200 with its centre at (200, 150). `small` covers 250 to
    // 290 by 150 to 190 with its centre at (270, 170), so it lies wholly inside `big`.
    Ref<FlxSprite> big = widget(100, 100, true, 200, 100), small = widget(250, 150, true, 40, 40),
                   hidden = widget(0, 0, false, 50, 50);
    for (const auto& w : {big, small, hidden}) cursor->addWidget(w.get());
    struct Case {
        double x, y;
        bool found;
        FlxSprite* to;
    };
    // Where both contain the point, the nearer centre wins: (265, 165) is about 7 from the centre
    // of `small` and 67 from that of `big`. Points on an edge count as inside, so x 300 hits `big`
    // and 301 misses.
    const Case cases[] = {
        {150, 150, true, big.get()},   {265, 165, true, small.get()}, {300, 150, true, big.get()},  // right edge
        {290, 190, true, small.get()}, {301, 150, false, nullptr},    {10, 10, false, nullptr},     // hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Starting from nothing lets a failed jump be seen as a null widget instead of the
        // previous round's result.
        cursor->set_location(-1);
        EXPECT_EQ(cursor->jumpToXY(c.x, c.y), c.found);
        EXPECT_EQ(cursor->getCurrentWidget(), c.to);
    }
}

TEST_F(CursorTest, TheWidgetPointScalesThePositionNotTheSize) {
    bare();
    Ref<FlxSprite> w = widget(100, 50);
    // With a scroll factor of 0 the camera's scrolling has no part in the numbers below.
    w->scrollFactor->set(0, 0);
    cursor->addWidget(w.get());
    cursor->set_location(0);
    FlxCamera* camera = FlxG::camera;
    const double sx = camera->totalScaleX, sy = camera->totalScaleY;
    camera->totalScaleX = camera->totalScaleY = 2;
    FlxPoint* p = cursor->_getWidgetPoint();
    ASSERT_NE(p, nullptr);
    // Only the corner is scaled, half the size is added afterwards: 100 * 2 + 40 = 240 and 50 * 2
    // + 10 = 110. Scaling the centre itself would give 280 and 120.
    EXPECT_DOUBLE_EQ(p->x, 240);
    EXPECT_DOUBLE_EQ(p->y, 110);
    // The caller hands the point back when done with it. There is none to hand back when nothing
    // is pointed at, as the last check shows, so callers must test for null.
    p->put();
    camera->totalScaleX = sx;
    camera->totalScaleY = sy;
    cursor->set_location(-1);
    EXPECT_EQ(cursor->_getWidgetPoint(), nullptr);
}

// ---- on a screen, driven by keys -------------------------------------------

class CursorScreenTest : public uigame::UiGameTest {
protected:
    // Three buttons in a column with a pointable widget over each, handed
    // to the screen's cursor.
    PlainUiState& screenWithButtons() {
        return screenWithWidgets([this](PlainUiState& st) {
            const char* names[] = {"One", "Two", "Three"};
            for (int i = 0; i < 3; ++i) {
                // The buttons sit at y 330, 450 and 570, each 200 x 60, so their centres are at x
                // 640 and y 360, 480 and 600. Each records its own index when clicked.
                auto b = make<FlxButton>(540, 330 + 120 * i, names[i], [this, i] { clicks.push_back(i); });
                b->setGraphicSize(200, 60);
                // Resizing the graphic does not resize the area that takes clicks; this brings the
                // two together.
                b->updateHitbox();
                st.add(Ref<FlxBasic>(b.get()));
                buttons.push_back(b);
                // Covers the button exactly, so a click simulated at the widget's centre falls on
                // the button. It goes into the UI because the cursor collects its widgets from
                // there.
                Ref<FlxSprite> over = widget(540, 330 + 120 * i, true, 200, 60);
                st._ui->add(over);
                overs.push_back(over);
            }
        });
    }
    // A screen with a cursor over the widgets `build` adds to its UI, the
    // first one pointed at, after one frame.
    PlainUiState& screenWithWidgets(const std::function<void(PlainUiState&)>& build) {
        PlainUiState& s = start(
            [&build](PlainUiState& st) {
                build(st);
                // Has to follow `build`, as it collects the widgets the UI holds at that moment.
                // Pointing at the first one in turn needs the collected list.
                st.cursor->addWidgetsFromUI(st._ui.get());
                st.cursor->findVisibleLocation(0);
            },
            true);
        screen = &s;
        // The real mouse rests away from every widget.
        moveMouse(5, 5);
        // Takes in the mouse move now. A mouse moving over a widget can retarget the cursor, so
        // the move should be over before the test begins.
        frame();
        return s;
    }
    int count(const std::string& name) const {
        int n = 0;
        // The comparison counts as 0 or 1, so the sum is the number of matching events.
        for (const std::string& e : screen->events) n += e == name;
        return n;
    }

    // Null until screenWithWidgets() has run. count() reads through it, so a test that calls
    // start() itself cannot use count().
    PlainUiState* screen = nullptr;
    // These two lists are only ever appended to by screenWithButtons(). A test that builds several
    // screens must clear them first, or index 0 would still mean the first screen's button.
    std::vector<Ref<FlxButton>> buttons;
    std::vector<Ref<FlxSprite>> overs;
    std::vector<int> clicks;
};

TEST_F(CursorScreenTest, AScreenThatAsksForACursorGetsOneAboveItsLayout) {
    PlainUiState& s = start([](PlainUiState&) {}, true);
    ASSERT_TRUE(s.cursor);
    int uiAt = -1, cursorAt = -1;
    for (std::size_t i = 0; i < s.members.size(); ++i) {
        if (s.members[i].get() == s._ui.get()) uiAt = static_cast<int>(i);
        if (s.members[i].get() == s.cursor.get()) cursorAt = static_cast<int>(i);
    }
    EXPECT_GE(uiAt, 0);
    // Later members are drawn over earlier ones. Starting both indices at -1 also makes these two
    // checks fail if either member is missing.
    EXPECT_GT(cursorAt, uiAt);
    EXPECT_EQ(s.cursor->getCurrentWidget(), nullptr);
    EXPECT_FALSE(s.cursor->visible);
    EXPECT_NE(dynamic_cast<FlxUIMouse*>(FlxG::mouse), nullptr);
}

TEST_F(CursorScreenTest, TabShiftTabAndEnterClickTheButtonUnderTheFinger) {
    PlainUiState& s = screenWithButtons();
    FlxUICursor& c = *s.cursor;
    ASSERT_EQ(c.getCurrentWidget(), overs[0].get());
    EXPECT_DOUBLE_EQ(c.x + c.get_width(), 538);
    tap(FlxKey::TAB);
    EXPECT_EQ(c.getCurrentWidget(), overs[1].get());
    tap(FlxKey::TAB);
    EXPECT_EQ(c.getCurrentWidget(), overs[2].get());
    key(FlxKey::SHIFT, true);
    tap(FlxKey::TAB);
    key(FlxKey::SHIFT, false);
    EXPECT_EQ(c.getCurrentWidget(), overs[1].get());
    EXPECT_EQ(count("cursor_jump"), 3);

    // Held rather than tapped, so the test can look at the state between press and release.
    key(FlxKey::ENTER, true);
    frame();
    EXPECT_EQ(count("cursor_down"), 1);
    // Held on the widget's centre meanwhile, whatever the real mouse does.
    moveMouse(5, 700);
    frame();
    // The centre of the second widget: 540 + 100 and 450 + 30.
    EXPECT_EQ(FlxG::mouse->x, 640);
    EXPECT_EQ(FlxG::mouse->y, 480);
    EXPECT_EQ(buttons[1]->get_status(), FlxButton::PRESSED);
    key(FlxKey::ENTER, false);
    frame();
    EXPECT_EQ(count("cursor_click"), 1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], 1);
    // The release is handled in the frame before; it takes one more until the mouse follows the
    // real pointer again.
    frame();
    // Free again: the mouse is back on the real pointer.
    EXPECT_EQ(FlxG::mouse->y, 700);
    // The events name the widget pointed at, not the button lying under it.
    EXPECT_EQ(s.senders.back(), overs[1].get());
}

// A tap of Enter on "Two" (at (540, 450), 200 x 60): the press and the hold
// in its frame, the release and the click in the next. The hold carries the
// widget point itself, the others the point times the camera's zoom; each
// carries the modifier keys held at that moment.
TEST_F(CursorScreenTest, TheSimulatedMouseCarriesTheWidgetPointAndTheHeldKeys) {
    struct Case {
        const char* name;
        double zoom;
        std::uint32_t held;
        const char* expected;
    };
    // At zoom 2 the widget point is 540 * 2 + 100 = 1180 and 450 * 2 + 30 = 930, which the hold
    // carries as it is. The press, release and click multiply it by the zoom once more, giving
    // 2360 and 1860. At zoom 1 both come to 640 and 480.
    const Case cases[] = {
        {"zoom 1, Shift held", 1, FlxKey::SHIFT,
         "mouseDown 640,480 shift|mouseMove 640,480 shift|mouseUp 640,480 shift|click 640,480 shift|"},
        // The point scales the position (not the half size) by the zoom.
        {"zoom 2, Control held", 2, FlxKey::CONTROL,
         "mouseDown 2360,1860 ctrl|mouseMove 1180,930 ctrl|mouseUp 2360,1860 ctrl|click 2360,1860 ctrl|"},
        {"zoom 1, Alt held", 1, FlxKey::ALT,
         "mouseDown 640,480 alt|mouseMove 640,480 alt|mouseUp 640,480 alt|click 640,480 alt|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        overs.clear();
        PlainUiState& s = screenWithButtons();
        s.cursor->jumpTo(overs[1].get());
        FlxG::camera->set_zoom(c.zoom);
        std::string log;
        std::vector<int> ids;
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK}) {
            // The ids are stored in the order of the types, and the removal loop below relies on
            // that same order. The listeners must go before the round ends, because they write to
            // `log` by reference.
            ids.push_back(stage->addEventListener(type, [&log](platform::Event& e) {
                const auto& m = static_cast<const platform::MouseEvent&>(e);
                log += e.type + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                       std::to_string(static_cast<int>(m.stageY)) + (m.shiftKey ? " shift" : "") +
                       (m.ctrlKey ? " ctrl" : "") + (m.altKey ? " alt" : "") + "|";
            }));
        }
        key(c.held, true);
        // The modifier gets a frame of its own and the log is emptied after it, so only the events
        // of the Enter tap are compared.
        frame();
        log.clear();
        tap(FlxKey::ENTER);
        // Let go only after the tap, as the release and the click must still carry the modifier.
        key(c.held, false);
        std::size_t i = 0;
        for (const char* type : {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_MOVE,
                                 platform::MouseEvent::MOUSE_UP, platform::MouseEvent::CLICK})
            stage->removeEventListener(type, ids[i++]);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(count("cursor_down"), 1);
        EXPECT_EQ(count("cursor_click"), 1);
        // Put back so the next round builds its screen at the normal zoom.
        FlxG::camera->set_zoom(1);
    }
}

TEST_F(CursorScreenTest, SwallowedPressesAndSilentClicks) {
    struct Case {
        const char* name;
        bool ignoreNext, dispatch;
        int downs, clicks, buttonClicks;
    };
    // The cursor's own events and the stage's mouse events are separate. With dispatching off the
    // screen still hears both cursor events, but the button gets no mouse input. With the press
    // swallowed the cursor still reports a click, yet the button, never having been pressed, does
    // not.
    const Case cases[] = {
        {"plain", false, true, 1, 1, 1},
        // The press is swallowed, the hold and the release are not.
        {"ignoreNextInput", true, true, 0, 1, 0},
        {"no stage events", false, false, 1, 1, 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        buttons.clear();
        overs.clear();
        clicks.clear();
        PlainUiState& s = screenWithButtons();
        s.cursor->ignoreNextInput = cs.ignoreNext;
        s.cursor->dispatchEvents = cs.dispatch;
        int mouseDowns = 0;
        const auto id = stage->addEventListener(platform::MouseEvent::MOUSE_DOWN, [&](platform::Event&) { ++mouseDowns; });
        tap(FlxKey::ENTER);
        frame();
        stage->removeEventListener(platform::MouseEvent::MOUSE_DOWN, id);
        EXPECT_EQ(count("cursor_down"), cs.downs);
        EXPECT_EQ(count("cursor_click"), cs.clicks);
        EXPECT_EQ(mouseDowns, cs.dispatch && !cs.ignoreNext ? 1 : 0);
        EXPECT_EQ(static_cast<int>(clicks.size()), cs.buttonClicks);
        // The flag is clear in each case: either it was never set, or the one press used it up.
        EXPECT_FALSE(s.cursor->ignoreNextInput);
    }
}

TEST_F(CursorScreenTest, ClickingWithNothingPointedAtSendsNothing) {
    PlainUiState& s = screenWithButtons();
    s.cursor->set_location(-1);
    tap(FlxKey::ENTER);
    EXPECT_EQ(count("cursor_down"), 0);
    EXPECT_EQ(count("cursor_click"), 0);
    // True means the mouse follows the real pointer. With no widget to press, Enter must not take
    // hold of it.
    EXPECT_TRUE(dynamic_cast<FlxUIMouse*>(FlxG::mouse)->updateGlobalScreenPosition);
}

TEST_F(CursorScreenTest, AWidgetRemovedWhileEnterIsHeldFreesTheMouse) {
    PlainUiState& s = screenWithButtons();
    key(FlxKey::ENTER, true);
    frames(2);
    auto* mouse = dynamic_cast<FlxUIMouse*>(FlxG::mouse);
    // Holding Enter has pinned the mouse to the widget. Unless the release below lets go of it
    // even with its widget gone, the real pointer would stay cut off.
    ASSERT_FALSE(mouse->updateGlobalScreenPosition);
    ASSERT_TRUE(s.cursor->removeWidget(overs[0].get()));
    s.cursor->set_location(-1);
    key(FlxKey::ENTER, false);
    frame();
    EXPECT_TRUE(mouse->updateGlobalScreenPosition);
    EXPECT_EQ(count("cursor_click"), 0);
    moveMouse(700, 20);
    frame();
    EXPECT_EQ(FlxG::mouse->x, 700);
    EXPECT_EQ(FlxG::mouse->y, 20);
}

TEST_F(CursorScreenTest, TheMouseRetargetsAHiddenCursorWithoutShowingIt) {
    PlainUiState& s = screenWithButtons();
    s.cursor->set_visible(false);
    // The third button spans 540 to 740 by 570 to 630. If the Tab below moved the finger as well
    // as showing it, it would wrap to the first widget.
    moveMouse(600, 600);  // over Three
    frame();
    EXPECT_EQ(s.cursor->getCurrentWidget(), overs[2].get());
    EXPECT_FALSE(s.cursor->visible);
    // The next move shows it where it is instead of moving it.
    tap(FlxKey::TAB);
    EXPECT_TRUE(s.cursor->visible);
    EXPECT_EQ(s.cursor->getCurrentWidget(), overs[2].get());
}

TEST_F(CursorScreenTest, ASubStateHidesTheCursorWhenAsked) {
    struct Case {
        bool hideOnSubstate, visibleBefore, visibleDuring, visibleAfter;
    };
    // Closing the sub-state brings back the earlier visibility instead of simply showing the
    // cursor: the second case was hidden before and stays hidden. In the third the option is off
    // and the cursor is left alone.
    const Case cases[] = {{true, true, false, true}, {true, false, false, false}, {false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hideOnSubstate) + std::to_string(c.visibleBefore));
        buttons.clear();
        overs.clear();
        PlainUiState& s = screenWithButtons();
        s.hideCursorOnSubstate = c.hideOnSubstate;
        s.cursor->set_visible(c.visibleBefore);
        s.openSubState(make<FlxSubState>());
        frame();
        EXPECT_EQ(s.cursor->visible, c.visibleDuring);
        s.closeSubState();
        frame();
        EXPECT_EQ(s.cursor->visible, c.visibleAfter);
    }
}

TEST_F(CursorScreenTest, AReloadedLayoutHandsTheCursorItsNewWidgets) {
    PlainUiState& s = screenWithButtons();
    s.getTextFallback = [](const std::string& flag, const std::string&, bool) { return "<" + flag + ">"; };
    // Keeps the old layout alive across the reload. Were it freed, the new one could land at the
    // same address and the comparison would mean nothing; `overs` does the same for the widgets.
    Ref<FlxUI> old = s._ui;
    s.reloadUI();
    EXPECT_NE(s._ui.get(), old.get());
    // The fallback was set on the screen, so this shows that a reload passes it on to the layout
    // it creates.
    EXPECT_TRUE(static_cast<bool>(s._ui->getTextFallback));
    for (const auto& list : s.cursor->_lists)
        for (const Ref<FlxSprite>& w : list->widgets)
            for (const Ref<FlxSprite>& gone : overs) EXPECT_NE(w.get(), gone.get());
    EXPECT_EQ(s.cursor->getCurrentWidget(), nullptr);
    // Still drawn above the layout.
    EXPECT_EQ(s.members.back().get(), s.cursor.get());
    // The widgets were added by hand and do not come back with the reload, so Tab finds nothing to
    // point at and Enter has nothing to click.
    tap(FlxKey::TAB);
    tap(FlxKey::ENTER);
    EXPECT_EQ(count("cursor_click"), 0);
}

// A check box (16 x 16 box, label and hit area to its right) is pointed at
// by its box: at the left screen edge the finger flips to the box's right
// side, not past the label, and with the label moved down the finger stays
// centred on the box. Enter clicks the whole widget's centre, which lies on
// the hit area, so each tap toggles the box.
TEST_F(CursorScreenTest, ACheckBoxIsPointedAtByItsBoxAndEnterTogglesIt) {
    auto img = [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) {
        image(id, w, h, px);
    };
    // Registered before the screen is started, since the check boxes are built during the start.
    buttonskin::registerSkins(img);
    smallskins::registerSkins(img);
    Ref<FlxUICheckBox> edge, lowered;
    PlainUiState& s = screenWithWidgets([&](PlainUiState& st) {
        edge = make<FlxUICheckBox>(4, 100, nullptr, nullptr, "Near the edge", 100);
        lowered = make<FlxUICheckBox>(300, 300, nullptr, nullptr, "Label below", 100);
        lowered->set_textY(40);
        lowered->calcBounds();  // the widget now spans the moved hit area
        st._ui->add(edge);
        st._ui->add(lowered);
    });
    FlxUICursor& c = *s.cursor;
    ASSERT_EQ(c._widgets->size(), 2u);

    struct Case {
        const char* name;
        FlxUICheckBox* box;
        double left, centreY;
        bool flipped;
    };
    const double fingerW = c.get_width();
    // At x 4 the finger would start left of the screen, so it goes right of the 16 pixel box: 4 +
    // 16 + 2 = 22. The vertical centre is half a box down, 100 + 8 and 300 + 8, however tall the
    // label makes the widget.
    const Case cases[] = {
        {"at the left edge: right of the box, mirrored", edge.get(), 4 + 16 + 2, 108, true},
        {"label moved down: centred on the box", lowered.get(), 300 - 2 - fingerW, 308, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        ASSERT_TRUE(c.jumpTo(cs.box));
        // Guards the test itself: if the widget were no wider than its box, pointing at either
        // would look the same and the checks below would prove nothing.
        ASSERT_GT(cs.box->get_width(), cs.box->box->get_width() + 20) << "the label widens the widget";
        EXPECT_DOUBLE_EQ(c.x, cs.left);
        EXPECT_DOUBLE_EQ(c.y + c.get_height() / 2, cs.centreY);
        EXPECT_EQ(c.flipX, cs.flipped);
    }
    ASSERT_GT(lowered->get_height(), 16 + 30) << "the moved label makes the widget taller than its box";

    c.jumpTo(edge.get());
    // Drops what was sent during setup and the jumps, so the counts at the end come from the two
    // taps alone.
    s.events.clear();
    for (bool expected : {true, false}) {
        tap(FlxKey::ENTER);
        frame();
        EXPECT_EQ(edge->checked, expected);
        EXPECT_EQ(edge->mark->visible, expected);
    }
    EXPECT_EQ(count(FlxUICheckBox::CLICK_EVENT), 2);
    EXPECT_EQ(count("cursor_click"), 2);
    EXPECT_FALSE(lowered->checked);
}

}  // namespace
