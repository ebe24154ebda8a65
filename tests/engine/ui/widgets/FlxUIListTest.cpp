/*
 * Runs the paging list inside a live UI state and checks which members a page shows, where they
 * stand and how the two arrows count and page. The fixture registers the button and arrow skins,
 * then start() receives a callback that builds the list and adds it to the state. Tests scroll by
 * a real mouse click, by set_scrollIndex or by forcing a button's click handler, and afterwards
 * read the sprites back through the fixture's shown vector. That vector holds its own references,
 * so members can be inspected while the list hides them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUIList.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/UiGameTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"
#include "tests/engine/ui/widgets/SmallWidgetSkinsTestSupport.h"

using namespace flx;

namespace {

class ListTest : public uigame::UiGameTest {
protected:
    void SetUp() override {
        uigame::UiGameTest::SetUp();
        // Wraps the fixture's image method as a plain callable, so both skin helpers register into
        // the same place.
        auto img = [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) {
            image(id, w, h, px);
        };
        buttonskin::registerSkins(img);
        smallskins::registerSkins(img);
    }
    // Plain sprites of the given heights (all 30 wide).
    static std::vector<Ref<FlxSprite>> items(const std::vector<int>& heights) {
        std::vector<Ref<FlxSprite>> out;
        for (int h : heights) {
            auto s = make<FlxSprite>();
            s->makeGraphic(30, h, 0xFF00FF00);
            out.push_back(s);
        }
        return out;
    }
    // Replaces both shown and list, so a table test can call it once per row. The width is passed
    // as 0 because these lists stack vertically and their page is bounded by the height. The
    // returned reference is good until the next call.
    FlxUIList& withList(const std::vector<int>& heights, double h, double spacing = 0) {
        start([&](uigame::PlainUiState& st) {
            shown = items(heights);
            list = make<FlxUIList>(100, 50, shown, 0, h, FlxUIList::DEFAULT_MORE_STRING, FlxUIList::STACK_VERTICAL,
                                   spacing);
            st.add(list);
        });
        return *list;
    }
    // The cast to a reference throws when the arrow is not a text button, so a wrong type fails
    // the test instead of yielding an empty text.
    std::string arrowText(const Ref<FlxSprite>& b) const { return dynamic_cast<FlxUIButton&>(*b).getLabel()->text; }

    std::vector<Ref<FlxSprite>> shown;
    Ref<FlxUIList> list;
};

TEST_F(ListTest, APageShowsWhatFitsAndTheArrowsCountTheRest) {
    // Two members of 20 fill 40 of the 50 pixels and a third would end at 60, so the page holds
    // two and three are left for the next arrow.
    FlxUIList& l = withList({20, 20, 20, 20, 20}, 50);
    auto expectShown = [&](const std::vector<int>& which, const std::vector<double>& ys) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // The place found in which is also the index into ys, so both lists must name the
            // shown members in the same order. Hidden members are expected inactive and back at
            // (0, 0), including one that stood at (100, 50) before the scroll.
            const auto at = std::find(which.begin(), which.end(), i);
            const bool on = at != which.end();
            EXPECT_EQ(shown[i]->visible, on);
            EXPECT_EQ(shown[i]->active, on);
            EXPECT_EQ(shown[i]->x, on ? 100 : 0);
            EXPECT_EQ(shown[i]->y, on ? ys[static_cast<std::size_t>(at - which.begin())] : 0);
        }
    };
    expectShown({0, 1}, {50, 70});
    EXPECT_EQ(l.amountPrevious, 0);
    EXPECT_EQ(l.amountNext, 3);
    // An arrow is a member of the list just while its count is above zero; otherwise the button
    // exists but is not part of the group.
    EXPECT_FALSE(l.hasThis(l.prevButton.get()));
    ASSERT_TRUE(l.hasThis(l.nextButton.get()));
    EXPECT_EQ(arrowText(l.nextButton), "3 more...");
    EXPECT_EQ(l.get_height(), 50) << "the stored page size, not the members' span";

    // A real click on the next arrow pages by one.
    FlxSprite& next = *l.nextButton;
    // Hover, press and release get a frame each, because the button has to see them as separate
    // states to count a click. The 3 pixels put the pointer inside its edge.
    moveMouse(next.x + 3, next.y + 3);
    frame();
    mouseDown();
    frame();
    mouseUp();
    frame();
    expectShown({1, 2}, {50, 70});
    // One click advances by one member, not by a page of two: one lies before the page and 5 - 1 -
    // 2 = 2 after it.
    EXPECT_EQ(l.scrollIndex, 1);
    EXPECT_EQ(l.amountPrevious, 1);
    EXPECT_EQ(l.amountNext, 2);
    ASSERT_TRUE(l.hasThis(l.prevButton.get()));
    ASSERT_TRUE(l.hasThis(l.nextButton.get()));
    EXPECT_EQ(arrowText(l.prevButton), "1 more...");
    EXPECT_EQ(arrowText(l.nextButton), "2 more...");

    // Showing the list again hides what lies off the page.
    l.set_visible(false);
    l.set_visible(true);
    expectShown({1, 2}, {50, 70});
}

TEST_F(ListTest, LayoutCases) {
    struct Case {
        const char* name;
        std::vector<int> heights;
        double height;
        double spacing;
        int scrollIndex;
        std::vector<bool> visible;
        std::vector<double> ys;  // of the shown members, in order
        int amountNext;
    };
    // Spacing is added after each shown member: 50, then 50 + 10 + 5 = 65, then 65 + 20 + 5 = 90.
    // In the second row 30 + 40 exceeds 45, but 30 + 10 fits, so the last member moves up to 80
    // and the skipped one is not counted as next. An empty list reports -1.
    const Case cases[] = {
        {"no height: everything from the index on", {10, 20, 30}, 0, 5, 0, {true, true, true}, {50, 65, 90}, 0},
        {"a member too large is skipped", {30, 40, 10}, 45, 0, 0, {true, false, true}, {50, 80}, 0},
        {"scrolled to the last member", {20, 20, 20}, 50, 0, 2, {false, false, true}, {50}, 0},
        {"scrolled past the end", {20, 20, 20}, 50, 0, 5, {false, false, false}, {}, 0},
        {"the last member does not fit", {20, 20, 90}, 50, 0, 2, {false, false, false}, {}, 0},
        {"an empty list", {}, 50, 0, 0, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxUIList& l = withList(c.heights, c.height, c.spacing);
        l.set_scrollIndex(c.scrollIndex);
        std::vector<double> ys;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->visible, c.visible[i]) << i;
            if (shown[i]->visible) ys.push_back(shown[i]->y);
        }
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(l.amountNext, c.amountNext);
        EXPECT_EQ(l.hasThis(l.nextButton.get()), c.amountNext > 0);
        // The index is not clamped: scrolled to 5 in a list of three, the list shows nothing and
        // still reports 5 previous members.
        EXPECT_EQ(l.amountPrevious, c.scrollIndex);
    }
}

TEST_F(ListTest, MoreStringsReplaceEveryPlaceholder) {
    // An empty list is enough here, as the text depends on the template and the number alone.
    withList({}, 0);
    struct Case {
        const char* tpl;
        int n;
        const char* expect;
    };
    // In the nested row the match starts at the inner bracket, so the outer "<X" and ">" stay
    // around the 1.
    for (const Case c : {Case{"<X> more...", 3, "3 more..."}, Case{"<X> of <X>", 12, "12 of 12"},
                         Case{"nothing to count", 4, "nothing to count"}, Case{"<X<X>>", 1, "<X1>"},
                         Case{"<X>", -2, "-2"}}) {
        SCOPED_TRACE(c.tpl);
        list->moreString = c.tpl;
        EXPECT_EQ(list->getMoreString(c.n), c.expect);
    }
}

// The width of 70 takes two members of 30 and leaves two. One arrow is a text button and the other
// a plain typed one, to show that the list takes over the click of the first and leaves the second
// its own.
TEST_F(ListTest, ArrowsStandOnWholePixelsAndGivenButtonsPageOnlyWhenTheyAreTextButtons) {
    Ref<FlxUIButton> prev;
    Ref<FlxUITypedButton> plain;
    int plainClicks = 0;
    start([&](uigame::PlainUiState& st) {
        shown = items({10, 10, 10, 10});
        // Horizontal: the members advance by their width (30).
        prev = make<FlxUIButton>(0, 0, std::string("<"));
        prev->resize(20, 20);
        plain = make<FlxUITypedButton>(0, 0, [&] { ++plainClicks; });
        plain->resize(20, 20);
        FlxPoint* offset = FlxPoint::get(10.7, -3.5);
        list = make<FlxUIList>(100, 50, shown, 70, 0, "+<X>", FlxUIList::STACK_HORIZONTAL, 0, offset, nullptr, prev,
                               plain);
        // The pool may hand this point out again, so the placements checked below must not depend
        // on it.
        offset->put();
        st.add(list);
    });
    FlxUIList& l = *list;
    EXPECT_EQ(shown[0]->x, 100);
    EXPECT_EQ(shown[1]->x, 130);
    EXPECT_FALSE(shown[2]->visible);
    EXPECT_EQ(l.amountNext, 2);
    // Not a member yet, the previous arrow stands relative to the origin:
    // 10.7 - 20 - 2 = -11.3 and -3.5, cut toward zero.
    EXPECT_EQ(l.prevButton->x, -11);
    EXPECT_EQ(l.prevButton->y, -3);
    // The next one beyond the far edge.
    EXPECT_EQ(l.nextButton->x, 100 + 70 + 2);
    EXPECT_EQ(l.nextButton->y, 50);

    // A plain toolkit button keeps its own click: it does not page.
    plain->forceStateHandler("click_button");
    EXPECT_EQ(plainClicks, 1);
    EXPECT_EQ(l.scrollIndex, 0);
    // Scrolling makes the previous arrow a member, and joining adds the list's position to its
    // relative one: 100 - 11 = 89 and 50 - 3 = 47.
    l.set_scrollIndex(1);
    ASSERT_TRUE(l.hasThis(prev.get()));
    EXPECT_EQ(prev->x, 100 - 11);
    EXPECT_EQ(prev->y, 50 - 3);
    EXPECT_EQ(prev->getLabel()->text, "+1");
    // A given text button pages the list.
    prev->forceStateHandler("click_button");
    EXPECT_EQ(l.scrollIndex, 0);

    // Destroyed, the list no longer pages through a button someone else holds.
    Ref<FlxUIButton> kept = prev;
    // The extra reference keeps the button alive past the list. Its click handler must not reach
    // back into the destroyed list, and the list must have let go of the button and the offset.
    l.destroy();
    kept->forceStateHandler("click_button");
    EXPECT_EQ(l.prevButton, nullptr);
    EXPECT_EQ(l.prevButtonOffset, nullptr);
}

TEST_F(ListTest, AGivenSpriteButtonPagesWithoutACount) {
    Ref<FlxUISpriteButton> next;
    Ref<FlxSprite> picture;
    start([&](uigame::PlainUiState& st) {
        shown = items({20, 20, 20});
        picture = make<FlxSprite>();
        picture->makeGraphic(10, 10, 0xFFFF0000);
        // The label of this button is a sprite, so there is no text to write a count into.
        next = make<FlxUISpriteButton>(0, 0, picture);
        // A page of 30 holds one member of 20, which leaves two.
        list = make<FlxUIList>(0, 0, shown, 0, 30, FlxUIList::DEFAULT_MORE_STRING, FlxUIList::STACK_VERTICAL, 0,
                               nullptr, nullptr, nullptr, next);
        st.add(list);
    });
    ASSERT_TRUE(list->hasThis(next.get()));
    EXPECT_EQ(list->amountNext, 2);
    EXPECT_EQ(next->get_label(), picture.get()) << "no count text replaces the picture";
    next->forceStateHandler("click_button");
    EXPECT_EQ(list->scrollIndex, 1);
    EXPECT_TRUE(shown[1]->visible);
    EXPECT_FALSE(shown[0]->visible);
}

TEST_F(ListTest, DefaultArrowsFollowTheStacking) {
    struct Case {
        int stacking;
        std::uint32_t prevColour;
        std::uint32_t nextColour;
    };
    using smallskins::kArrows;  // left, right, up, down
    // The stacking 7 stands for any unknown value: it gets the up and down arrows of a vertical
    // list.
    for (const Case c : {Case{FlxUIList::STACK_HORIZONTAL, kArrows[0], kArrows[1]},
                         Case{FlxUIList::STACK_VERTICAL, kArrows[2], kArrows[3]}, Case{7, kArrows[2], kArrows[3]}}) {
        SCOPED_TRACE(c.stacking);
        start([&](uigame::PlainUiState& st) {
            list = make<FlxUIList>(0, 0, std::vector<Ref<FlxSprite>>{}, 0, 0, FlxUIList::DEFAULT_MORE_STRING,
                                   c.stacking);
            st.add(list);
        });
        auto& prev = dynamic_cast<FlxUIButton&>(*list->prevButton);
        auto& next = dynamic_cast<FlxUIButton&>(*list->nextButton);
        // The up, over and down frames of the 14 x 42 arrow strip.
        EXPECT_EQ(prev.get_width(), 14);
        EXPECT_EQ(prev.get_height(), 14);
        ASSERT_TRUE(prev.graphic && prev.graphic->bitmap && next.graphic && next.graphic->bitmap);
        // The strip divides into three frames of 14 x 14, so (7, 7) is the middle of the first
        // one.
        EXPECT_EQ(prev.graphic->bitmap->getPixel32(7, 7), c.prevColour);
        EXPECT_EQ(next.graphic->bitmap->getPixel32(7, 7), c.nextColour);
        // The text is filled in even for arrows that are not shown, here with a count of zero.
        EXPECT_EQ(prev.getLabel()->text, "0 more...");
        const bool horizontal = c.stacking == FlxUIList::STACK_HORIZONTAL;
        EXPECT_EQ(prev.getLabel()->get_alignment(), horizontal ? "right" : "left");
        EXPECT_EQ(next.getLabel()->get_alignment(), "left");
    }
}

TEST(ListSortMethod, OnlyItsConstructorsAreKnown) {
    EXPECT_EQ(FlxUIList::sortMethodFromName("ID"), FlxUIList::SortMethod::ID);
    // Pins the numeric value as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(FlxUIList::sortMethodFromName("XY")), 1);
    // The lookup is case sensitive and throws for an unknown name instead of choosing a default.
    EXPECT_THROW(FlxUIList::sortMethodFromName("id"), FlxException);
}

}  // namespace
