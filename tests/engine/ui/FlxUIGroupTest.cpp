/*
 * Pins down how a FlxUIGroup measures itself: which members count by their box and which by
 * position alone, when the stored size is refreshed, and what empty slots do to the result. Groups
 * come from group(), which keeps them for destruction in TearDown, while plain() and widget() make
 * the two kinds of member. A test adds members, which runs the bounds pass while autoBounds is on,
 * then reads the stored size or calls calcBounds itself. The last test covers membership, scroll
 * factors and flooring.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/FlxRect.h"
#include "engine/ui/FlxUIGroup.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

class FlxUIGroupTest : public uitest::WidgetBaseTest {
protected:
    // The groups go first, while what the base fixture set up is still in place.
    void TearDown() override {
        for (auto& g : groups) g->destroy();
        groups.clear();
        uitest::WidgetBaseTest::TearDown();
    }
    Ref<FlxUIGroup> group(double x = 0, double y = 0) {
        auto g = make<FlxUIGroup>(x, y);
        groups.push_back(g);
        return g;
    }
    // A plain sprite (no widget) of the given size.
    static Ref<FlxSprite> plain(double x, double y, int w = 30, int h = 30) {
        auto s = make<FlxSprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }
    static Ref<FlxSprite> widget(double x, double y, int w, int h) {
        auto s = make<FlxUISprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }
    // Holds what group() made, so a test need not destroy its groups even when an assertion ends
    // it early.
    std::vector<Ref<FlxUIGroup>> groups;
};

// Member positions are given in the group's coordinates (add moves them by
// the group's position); bounds come out in absolute coordinates.
TEST_F(FlxUIGroupTest, CalcBoundsMeasuresWidgetsByBoxAndPlainSpritesByPosition) {
    struct Member {
        bool isWidget;
        double x, y;
        int w, h;
    };
    struct Case {
        const char* what;
        double gx, gy;
        std::vector<Member> members;
        double width, height;
        double left, top;  // of the rectangle form
    };
    // For the two widgets, the left edge is min(10, 30) = 10 and the right is max(10 + 20, 30 +
    // 40) = 70, so the width is 60. Between two plain sprites it is just 50 - 10 = 40; their
    // 30-pixel size is ignored.
    const Case cases[] = {
        {"two plain sprites: positions only", 0, 0, {{false, 10, 5, 30, 30}, {false, 50, 25, 30, 30}}, 40, 20, 10, 5},
        {"one plain sprite spans nothing", 0, 0, {{false, 10, 5, 30, 30}}, 0, 0, 10, 5},
        {"two widgets: their boxes", 0, 0, {{true, 10, 0, 20, 10}, {true, 30, 5, 40, 10}}, 60, 15, 10, 0},
        {"a plain sprite beyond a widget", 0, 0, {{true, 0, 0, 10, 10}, {false, 100, 100, 5, 5}}, 100, 100, 0, 0},
        {"a widget past a plain sprite's position", 0, 0, {{false, 0, 0, 5, 5}, {true, 20, 30, 10, 10}}, 30, 40, 0, 0},
        {"the group's own position moves the span, not its size", 100, 200,
         {{true, 10, 0, 20, 10}, {true, 30, 5, 40, 10}}, 60, 15, 110, 200},
    };
    for (const Case& c : cases) {
        auto g = group(c.gx, c.gy);
        for (const Member& m : c.members) g->add(m.isWidget ? widget(m.x, m.y, m.w, m.h) : plain(m.x, m.y, m.w, m.h));
        // autoBounds ran on every add.
        EXPECT_EQ(g->get_width(), c.width) << c.what;
        EXPECT_EQ(g->get_height(), c.height) << c.what;
        // Starts from -1 so a field that calcBounds failed to write would not match an expected
        // value.
        FlxRect* r = FlxRect::get(-1, -1, -1, -1);
        g->calcBounds(r);
        EXPECT_EQ(r->x, c.left) << c.what;
        EXPECT_EQ(r->y, c.top) << c.what;
        EXPECT_EQ(r->width, c.width) << c.what;
        EXPECT_EQ(r->height, c.height) << c.what;
        EXPECT_EQ(g->x, c.gx) << c.what;
        r->put();
    }
}

TEST_F(FlxUIGroupTest, EmptyGroupsAndEmptiedSlots) {
    auto empty = group();
    FlxRect* r = FlxRect::get(1, 2, 3, 4);
    empty->calcBounds(r);
    EXPECT_EQ(empty->get_width(), 0);
    EXPECT_EQ(empty->get_height(), 0);
    EXPECT_EQ(r->x, 1);
    EXPECT_EQ(r->width, 3);  // left untouched
    r->put();

    // Removing the last member without splicing leaves an empty slot; the
    // span of nothing is 0, never an infinity.
    auto g = group();
    Ref<FlxSprite> s = widget(10, 10, 20, 20);
    g->add(s);
    EXPECT_EQ(g->get_width(), 20);
    g->remove(s.get());
    EXPECT_EQ(g->group->members.size(), 1u);
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->get_height(), 0);
    FlxRect* r2 = FlxRect::get(-1, -1, -1, -1);
    g->calcBounds(r2);
    EXPECT_EQ(r2->x, 0);
    EXPECT_EQ(r2->width, 0);
    r2->put();

    // Spliced out: the list is empty again.
    g->add(s);
    // The list ends up empty only if the second add refilled the empty slot; had it appended, the
    // old slot would remain.
    g->remove(s.get(), true);
    EXPECT_TRUE(g->group->members.empty());
    EXPECT_EQ(g->get_width(), 0);
}

TEST_F(FlxUIGroupTest, SizeIsKeptUntilTheNextBoundsPass) {
    struct Case {
        const char* what;
        bool autoBounds;
        double afterAdd, afterMove, afterRemove;
    };
    // Two 20-wide widgets side by side give 40. Moving b to 100 makes the true span 120, yet the
    // stored width stays 40 until remove runs the next pass and finds 20. With autoBounds off it
    // stays 0 until calcBounds is called by hand.
    const Case cases[] = {
        {"autoBounds on", true, 40, 40, 20},
        {"autoBounds off", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto g = group();
        g->autoBounds = c.autoBounds;
        Ref<FlxSprite> a = widget(0, 0, 20, 20);
        Ref<FlxSprite> b = widget(20, 0, 20, 20);
        g->add(a);
        g->add(b);
        EXPECT_EQ(g->get_width(), c.afterAdd) << c.what;
        b->set_x(100);  // a member moves: nothing recomputes
        EXPECT_EQ(g->get_width(), c.afterMove) << c.what;
        g->remove(b.get());
        EXPECT_EQ(g->get_width(), c.afterRemove) << c.what;
        g->calcBounds();
        EXPECT_EQ(g->get_width(), 20) << c.what;
    }

    // A nested group counts with its stored size.
    auto outer = group();
    auto inner = make<FlxUIGroup>();
    inner->add(widget(0, 0, 50, 10));
    inner->autoBounds = false;
    // Set after the flag is off, so the stored 5 differs from the content width of 50. Measured by
    // content the outer group would be 50 wide, and by position alone 1.
    inner->set_width(5);
    outer->add(inner);
    outer->add(widget(0, 0, 1, 1));
    EXPECT_EQ(outer->get_width(), 5);
}

TEST_F(FlxUIGroupTest, HasThisScrollFactorAndFloorAll) {
    auto g = group();
    Ref<FlxSprite> a = plain(1.7, -1.2);
    Ref<FlxSprite> b = widget(3.5, 4.999, 4, 4);
    Ref<FlxSprite> outsider = plain(0, 0);
    g->add(a);
    g->add(b);

    struct Probe {
        const char* what;
        const FlxSprite* sprite;
        bool expected;
    };
    const Probe before[] = {{"member", a.get(), true}, {"non-member", outsider.get(), false}, {"null", nullptr, false}};
    for (const Probe& p : before) EXPECT_EQ(g->hasThis(p.sprite), p.expected) << p.what;

    g->scrollFactor->set(0.25, 0.25);
    g->setScrollFactor(0.5, 2);
    for (FlxSprite* s : {a.get(), b.get()}) {
        EXPECT_EQ(s->scrollFactor->x, 0.5);
        EXPECT_EQ(s->scrollFactor->y, 2);
    }
    EXPECT_EQ(g->scrollFactor->x, 0.25);  // the group's own is left as it was
    g->remove(a.get());  // leaves an empty slot for floorAll to skip
    // The same null probe was false before the removal: hasThis compares pointers, and the emptied
    // slot now matches null.
    EXPECT_TRUE(g->hasThis(nullptr));
    g->floorAll();
    // Floored, not rounded: 3.5 gives 3 and 4.999 gives 4.
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->y, 4);
    EXPECT_EQ(a->x, 1.7);  // no longer a member
}

}  // namespace
