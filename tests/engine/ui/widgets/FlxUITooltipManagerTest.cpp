/*
 * Drives a tooltip manager frame by frame with fake buttons whose hover flags are set by hand, and
 * checks when its tooltip appears, moves, flips and goes away. A test registers a button with a
 * data record, sets its flags and runs update() through frames(). The manager adds up hover time
 * per entry and shows its tooltip once the count passes the delay. The index of the shown entry
 * has to stay in step with the list as entries are removed. The last test settles whether the
 * manager or the owning state destroys the tooltip.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/ui/FlxUIState.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;
using uiscreen::FakeButton;

namespace {

class TooltipManagerTest : public uiscreen::UiScreenTest {
protected:
    void SetUp() override {
        uiscreen::UiScreenTest::SetUp();
        manager = make<FlxUITooltipManager>(nullptr, nullptr);
    }
    void TearDown() override {
        // The manager goes before the buttons its entries refer to. The check covers a test that
        // has already reset the field to null.
        if (manager) manager->destroy();
        manager = nullptr;
        for (auto& b : buttons) b->destroy();
        buttons.clear();
        uiscreen::UiScreenTest::TearDown();
    }
    // The vector holds the reference and the caller gets a plain pointer. The pointer stays good
    // when the vector grows, because only the references move, not the buttons.
    FakeButton* button(double x, double y, int w = 40, int h = 20) {
        buttons.push_back(make<FakeButton>(x, y, w, h));
        return buttons.back().get();
    }
    // Without a delay the field stays unset, which leaves the timing to the manager's own delay.
    static Ref<TooltipData> data(const std::string& title, std::optional<double> delay = std::nullopt) {
        auto d = make<TooltipData>();
        d->title = title;
        d->body = "body of " + title;
        d->delay = delay;
        return d;
    }
    // The default step passes a delay of 0.1 on the third hovered frame: 0.04, 0.08, 0.12.
    void frames(int n, double elapsed = 0.04) {
        for (int i = 0; i < n; ++i) manager->update(elapsed);
    }

    Ref<FlxUITooltipManager> manager;
    std::vector<Ref<FakeButton>> buttons;
};

TEST_F(TooltipManagerTest, ShowsOnceTheHoverTimeExceedsTheDelay) {
    struct Case {
        const char* name;
        std::optional<double> entryDelay;
        double step;
        int framesToShow;
    };
    // The count must be strictly greater than the delay: steps of 0.05 stand at exactly 0.10 after
    // two frames and show at 0.15. An entry delay can only shorten the wait: 0.05 is passed at
    // 0.08 on the second frame, while 0.5 still shows after 0.1.
    const Case cases[] = {
        {"manager delay 0.1", std::nullopt, 0.04, 3},
        {"exactly 0.1 is not more than 0.1", std::nullopt, 0.05, 3},
        {"an entry delay of -1 is ignored", -1.0, 0.04, 3},
        {"a longer entry delay changes nothing", 0.5, 0.04, 3},
        {"a shorter entry delay shows sooner", 0.05, 0.04, 2},
        {"an entry delay of 0 shows at the first hovered frame", 0.0, 0.04, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager per case holds just this case's entry, so the shown index is 0 each time.
        manager = make<FlxUITooltipManager>(nullptr, nullptr);
        FakeButton* b = button(500, 300);
        manager->add(b, data("t", c.entryDelay));
        frames(2);  // not hovered: nothing counts
        EXPECT_FALSE(manager->isVisible());
        b->over = true;
        // For the entry delay of 0 this runs no frame at all, and the tooltip must still be hidden
        // before the first hovered update.
        frames(c.framesToShow - 1, c.step);
        EXPECT_FALSE(manager->isVisible());
        frames(1, c.step);
        EXPECT_TRUE(manager->isVisible());
        EXPECT_EQ(manager->current, 0);
        EXPECT_TRUE(manager->tooltip->visible);
        EXPECT_EQ(manager->tooltip->titleText()->text, "t");
        manager->destroy();
    }
}

TEST_F(TooltipManagerTest, LeavingHidesUnlessStickyAndRestartsTheCount) {
    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "sticky" : "not sticky");
        manager = make<FlxUITooltipManager>(nullptr, nullptr);
        FakeButton* b = button(500, 300);
        manager->add(b, data("t"));
        manager->stickyTooltipFor(b, sticky);
        b->over = true;
        frames(3);
        ASSERT_TRUE(manager->isVisible());
        b->over = false;
        // The flag stands for the single frame in which the pointer leaves, so it is set for one
        // update and cleared by hand.
        b->justOut = true;
        frames(1);
        b->justOut = false;
        EXPECT_EQ(manager->isVisible(), sticky);
        EXPECT_EQ(manager->tooltip->visible, sticky);
        // Three hovered frames of 0.04 make 0.12, and the leaving frame adds nothing. A sticky
        // entry keeps that count, otherwise it returns to 0. The tolerance absorbs the rounding of
        // the repeated addition.
        EXPECT_NEAR(manager->list[0]->count, sticky ? 0.12 : 0, 1e-9);
        manager->destroy();
    }
}

TEST_F(TooltipManagerTest, AMovingTooltipFollowsItsButton) {
    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "still");
        manager = make<FlxUITooltipManager>(nullptr, nullptr);
        FakeButton* b = button(500, 300);
        auto d = data("t");
        d->moving = moving;
        manager->add(b, d);
        b->over = true;
        frames(3);
        ASSERT_TRUE(manager->isVisible());
        const double x = manager->tooltip->x;
        const double y = manager->tooltip->y;
        // The button stays hovered while it moves, so the moving flag alone decides whether the
        // tooltip goes along.
        b->setPosition(b->x + 10, b->y + 5);
        frames(1);
        EXPECT_DOUBLE_EQ(manager->tooltip->x, moving ? x + 10 : x);
        EXPECT_DOUBLE_EQ(manager->tooltip->y, moving ? y + 5 : y);
        manager->destroy();
    }
}

TEST_F(TooltipManagerTest, AnOverflowingTooltipFlipsACopyOfItsAnchor) {
    // At x = 5 there is no room for a tooltip on the left, the default side; at x = 600 there is.
    FakeButton* nearEdge = button(5, 300);
    FakeButton* middle = button(600, 300);
    auto withOwn = data("own anchor");
    // This anchor also starts on the left, so it must be flipped for the button at the edge just
    // like the default one.
    withOwn->anchor = make<Anchor>(0, 0, "left", "top", "right", "top");
    manager->add(nearEdge, data("edge"));
    manager->add(middle, data("middle"));
    FakeButton* ownEdge = button(5, 500);
    manager->add(ownEdge, withOwn);

    // Checked again after each step. If the flip were written into this shared anchor, the first
    // step would leave it on the right and the middle button's tooltip would then appear on the
    // wrong side.
    Anchor* def = manager->defaultAnchor.get();
    ASSERT_NE(def, nullptr);
    struct Step {
        const char* name;
        FakeButton* hovered;
        bool expectRightOfButton;
    };
    const Step steps[] = {
        {"near the left edge: flipped to the right", nearEdge, true},
        {"in the middle: left again (the default was not flipped)", middle, false},
        {"own anchor near the edge: flipped", ownEdge, true},
        {"middle again", middle, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Exactly one button is hovered per step. justOut stays unset, so the change from one
        // button to the next rests on this flag alone.
        for (auto& b : buttons) b->over = b.get() == s.hovered;
        frames(3);
        ASSERT_TRUE(manager->isVisible());
        FlxUITooltip& tip = *manager->tooltip;
        if (s.expectRightOfButton)
            EXPECT_GE(tip.x, s.hovered->x + s.hovered->get_width() - 1);
        else
            EXPECT_LE(tip.x + tip.get_width(), s.hovered->x + 1);
        EXPECT_GE(tip.x, 0);
        EXPECT_LE(tip.x + tip.get_width(), FlxG::width);
        // The held anchors keep their sides.
        EXPECT_EQ(def->x->side, "left");
        EXPECT_EQ(def->x->flush, "right");
        EXPECT_EQ(withOwn->anchor->x->side, "left");
    }
}

TEST_F(TooltipManagerTest, EnableStickyAndShowForActOnTheRightEntry) {
    FakeButton* a = button(500, 300);
    FakeButton* b = button(700, 300);
    manager->add(a, data("a"));
    manager->add(b, data("b"));
    // Never registered, so the lookup gives -1 and enabling it returns false without creating an
    // entry.
    FakeButton stranger(0, 0, 1, 1);

    EXPECT_FALSE(manager->enableTooltipFor(&stranger, true));
    EXPECT_EQ(manager->findThing(&stranger), -1);
    EXPECT_EQ(manager->findThing(b), 1);

    // The first entry counts as shown.
    manager->showTooltipFor(a);
    // No frame has run yet: showTooltipFor() does not wait for the delay.
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->current, 0);
    EXPECT_TRUE(manager->doesCurrentTooltipBelongTo(a));
    EXPECT_FALSE(manager->doesCurrentTooltipBelongTo(b));
    manager->showTooltipFor(b, false);  // not the shown one: nothing
    EXPECT_EQ(manager->current, 0);
    manager->showTooltipFor(a, false);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(manager->tooltip->visible);

    manager->showTooltipFor(a);
    manager->hideCurrent();
    EXPECT_FALSE(manager->isVisible());

    // A disabled entry hides its tooltip and never counts.
    a->over = true;
    frames(3);
    ASSERT_EQ(manager->current, 0);
    // The result tells whether the button has an entry, not whether it is now enabled.
    EXPECT_TRUE(manager->enableTooltipFor(a));  // a missing value disables
    frames(1);
    EXPECT_FALSE(manager->isVisible());
    frames(5);
    EXPECT_FALSE(manager->isVisible());
    // Five hovered frames would have made 0.20, but a disabled entry stays at 0.
    EXPECT_DOUBLE_EQ(manager->list[0]->count, 0);
    manager->enableTooltipFor(a, true);
    // The button is still hovered, and the count starts from 0, so the full three frames are
    // needed again.
    frames(3);
    EXPECT_TRUE(manager->isVisible());

    // An invisible button never shows its tooltip.
    a->over = false;
    // One frame without hover takes down the tooltip of a, so the last check speaks for b alone.
    frames(1);
    b->over = true;
    b->set_visible(false);
    frames(5);
    EXPECT_FALSE(manager->isVisible());
}

TEST_F(TooltipManagerTest, ReRegisteringKeepsOneEntryAndRemovingKeepsTheShownOne) {
    FakeButton* a = button(300, 300);
    FakeButton* b = button(500, 300);
    FakeButton* c = button(700, 300);
    manager->add(a, data("a"));
    manager->add(b, data("b"));
    b->over = true;
    // Two frames make 0.08, which is counted but not yet enough to show. That gives the second
    // add() a count to reset.
    frames(2);
    EXPECT_GT(manager->list[1]->count, 0);
    manager->add(b, data("b2"));
    ASSERT_EQ(manager->list.size(), 2u);
    EXPECT_DOUBLE_EQ(manager->list[1]->count, 0);
    EXPECT_EQ(*manager->list[1]->data->title, "b2");
    // A new entry fills the record's gaps; a replaced record is taken as it is.
    EXPECT_FALSE(manager->list[1]->data->delay);
    manager->add(c, data("c"));
    ASSERT_TRUE(manager->list[2]->data->delay);
    // The filled-in -1 is the value that is ignored as an entry delay, so the manager's delay
    // applies.
    EXPECT_DOUBLE_EQ(*manager->list[2]->data->delay, -1);
    EXPECT_TRUE(manager->list[2]->data->moving.isBool());
    EXPECT_FALSE(manager->list[2]->data->moving.asBool());
    b->over = false;
    c->over = true;
    frames(3);
    ASSERT_EQ(manager->current, 2);
    // Removing entry 0 moves c from index 2 to 1. An index left at 2 would point past the end of
    // the two remaining entries.
    manager->remove(a);
    ASSERT_EQ(manager->list.size(), 2u);
    // The shown entry moved down with the list and is still the shown one.
    EXPECT_EQ(manager->current, 1);
    EXPECT_TRUE(manager->doesCurrentTooltipBelongTo(c));
    // A further frame shows that update() still matches the hovered button with the moved entry
    // and keeps the tooltip up.
    frames(1);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->tooltip->titleText()->text, "c");

    manager->remove(c);  // the shown one: hidden first
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(manager->list.size(), 1u);
    manager->clear();
    EXPECT_TRUE(manager->list.empty());
}

// A state with nothing of its own, used as the owner whose member list takes in the shown tooltip.
class OwnerState : public FlxUIState {};

TEST_F(TooltipManagerTest, TheManagerDestroysItsTooltipUnlessTheOwnerHoldsIt) {
    struct Case {
        const char* name;
        bool shownAtDestroy;
    };
    for (const Case c : {Case{"hidden", false}, Case{"shown", true}}) {
        SCOPED_TRACE(c.name);
        auto owner = make<OwnerState>();
        manager = make<FlxUITooltipManager>(owner.get(), nullptr);
        FakeButton* b = button(500, 300);
        manager->add(b, data("t"));
        manager->showTooltipFor(b);
        EXPECT_EQ(owner->members.size(), 1u);  // shown: a member of the owner
        if (!c.shownAtDestroy) {
            manager->hideCurrent();
            EXPECT_EQ(owner->length, 0);
        }
        // This extra reference keeps the tooltip object readable after the manager and the owner
        // have been destroyed.
        Ref<FlxUITooltip> tip = manager->tooltip;
        manager->destroy();
        EXPECT_EQ(tip->exists, c.shownAtDestroy);  // a member goes with the owner's members
        EXPECT_EQ(tip->group != nullptr, c.shownAtDestroy);
        // Destroying the owner ends a tooltip that was still its member. In the hidden case the
        // manager has already done so, and the check below holds either way.
        owner->destroy();
        EXPECT_FALSE(tip->exists);
        // Tells TearDown that there is no manager left to destroy.
        manager = nullptr;
    }
}

}  // namespace
