/*
 * Checks how a tooltip builds its box bitmap and arranges box, arrow, outline, title and body next
 * to a target. Construction draws the box and caches it under a key made from size and style;
 * show() then sets the texts, fits the box and places the parts. Expected positions are mostly
 * given as relations between parts, so they do not depend on font metrics. Further tests switch
 * off auto sizing, the border and the arrow, and show the same tooltip repeatedly to make sure
 * nothing carries over from the call before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/widgets/FlxUITooltip.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

using namespace flx;

namespace {

using TooltipTest = uiscreen::UiScreenTest;

// Gives "null" both for a sprite without an animation controller and for one with no current
// animation, so callers can compare plain strings in either case.
std::string animName(FlxSprite* s) {
    auto n = s->animation ? s->animation->get_name() : std::nullopt;
    return n ? std::string(*n) : std::string("null");
}

// The index is the position in the drawing order, lower being drawn first. A sprite outside the
// group gives -1, which one test relies on.
int memberIndex(FlxUITooltip& t, FlxSprite* s) {
    for (int i = 0; i < t.group->length; ++i)
        if (t.group->member(i) == s) return i;
    return -1;
}

TEST_F(TooltipTest, ADefaultTooltipHasAFramedLightYellowBoxAndAnArrowOutline) {
    auto tip = make<FlxUITooltip>(100, 50);
    // Width, height, fill colour, border size and border colour, in that order. The fill has alpha
    // 00 in the key, yet the pixels below are the opaque 0xFFFFFFCA.
    const std::string key = "100,50,0x00FFFFCA,1,0xFF000000";
    EXPECT_EQ(FlxUITooltip::getStyleKey(100, 50, tip->style.get()), key);
    FlxGraphic* g = FlxG::bitmap->get(key);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(tip->bkg()->graphic.get(), g);
    ASSERT_TRUE(g->bitmap);
    EXPECT_EQ(g->bitmap->width(), 100);
    EXPECT_EQ(g->bitmap->height(), 50);
    struct Pixel {
        int x, y;
        std::uint32_t argb;
    };
    // With a 1 px border on a 100 by 50 box, (0,0) and (99,49) are frame corners, while (1,1) and
    // (98,48) are the first and last pixels of the fill.
    for (const Pixel p : {Pixel{0, 0, 0xFF000000u}, Pixel{99, 49, 0xFF000000u}, Pixel{50, 0, 0xFF000000u},
                          Pixel{1, 1, 0xFFFFFFCAu}, Pixel{98, 48, 0xFFFFFFCAu}, Pixel{50, 25, 0xFFFFFFCAu}})
        EXPECT_EQ(g->bitmap->getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;

    // Drawing order: outline, box, arrow, title, body.
    ASSERT_TRUE(tip->arrowBkg());
    EXPECT_EQ(memberIndex(*tip, tip->arrowBkg()), 0);
    EXPECT_EQ(memberIndex(*tip, tip->bkg()), 1);
    EXPECT_EQ(memberIndex(*tip, tip->arrow()), 2);
    EXPECT_EQ(memberIndex(*tip, tip->titleText()), 3);
    EXPECT_EQ(memberIndex(*tip, tip->bodyText()), 4);
    EXPECT_EQ(animName(tip->arrow()), "right");
    // The default arrow anchor: right of the box, overlapping the frame, 1 px down.
    Anchor* aa = tip->anchorArrow();
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->x->side, "right");
    EXPECT_EQ(aa->x->flush, "left");
    EXPECT_DOUBLE_EQ(aa->x->offset, -1);
    EXPECT_EQ(aa->y->side, "top");
    EXPECT_DOUBLE_EQ(aa->y->offset, 1);

    // An equal tooltip shares the box bitmap.
    auto other = make<FlxUITooltip>(100, 50);
    // Same size and same style give the same key, so the cached graphic is reused and not drawn
    // again.
    EXPECT_EQ(other->bkg()->graphic.get(), g);
    other->destroy();
    tip->destroy();
}

TEST_F(TooltipTest, ShowPutsTheBoxLeftOfTheTargetWithTheArrowTouchingIt) {
    auto tip = make<FlxUITooltip>(100, 50);
    auto target = make<FlxObject>(400, 200, 60, 20);
    tip->show(target.get(), "Title", "Some body text");
    EXPECT_TRUE(tip->visible);
    EXPECT_TRUE(tip->active);
    FlxSprite* arrow = tip->arrow();
    FlxSprite* box = tip->bkg();
    EXPECT_DOUBLE_EQ(arrow->x + arrow->get_width(), 400);  // the arrow's tip on the target's left edge
    EXPECT_DOUBLE_EQ(tip->y, 200);                          // tops aligned
    EXPECT_DOUBLE_EQ(box->y, 200);
    EXPECT_DOUBLE_EQ(arrow->x, box->x + box->get_width() - 1);  // over the frame by the border size
    EXPECT_DOUBLE_EQ(arrow->y, box->y + 1);
    // The box lies to the left of the target, so the arrow has to point right.
    EXPECT_EQ(animName(arrow), "right");
    // The outline sits one border size up and left of the arrow.
    EXPECT_DOUBLE_EQ(tip->arrowBkg()->x, arrow->x - 1);
    EXPECT_DOUBLE_EQ(tip->arrowBkg()->y, arrow->y - 1);
    // Everything lands on whole pixels.
    for (FlxSprite* s : {box, arrow, tip->arrowBkg()}) {
        EXPECT_EQ(s->x, std::trunc(s->x));
        EXPECT_EQ(s->y, std::trunc(s->y));
    }
    tip->hide();
    EXPECT_FALSE(tip->visible);
    // Hiding clears active as well as visible, and show() sets both again.
    EXPECT_FALSE(tip->active);
    tip->destroy();
}

TEST_F(TooltipTest, ALoneTitleIsCentredAndAnEmptyTextTakesTheBox) {
    auto tip = make<FlxUITooltip>(100, 50);
    auto target = make<FlxObject>(400, 200, 10, 10);
    tip->show(target.get(), "Only a title", "");
    FlxUIText* title = tip->titleText();
    FlxSprite* box = tip->bkg();
    // Repeats the layout's whole-pixel arithmetic: the text height plus 4 is cut to an integer
    // before the centring.
    const int titleHeight = static_cast<int>(title->textField->textHeight() + 4);
    const int H = static_cast<int>(box->get_height());
    // Half of the free height is cut to a whole pixel too: a box of 50 and a title of 21 leave 29,
    // and 14.5 becomes 14.
    EXPECT_DOUBLE_EQ(title->y - box->y, static_cast<int>((H - titleHeight) * 0.5));
    // The empty body line sits on the box.
    EXPECT_DOUBLE_EQ(tip->bodyText()->x, box->x);
    EXPECT_DOUBLE_EQ(tip->bodyText()->y, box->y);

    // The same tooltip is used again, so the title that was centred a moment ago must now move to
    // the corner of the box.
    tip->show(target.get(), "", "Only a body");
    EXPECT_DOUBLE_EQ(tip->titleText()->x, tip->bkg()->x);
    EXPECT_DOUBLE_EQ(tip->titleText()->y, tip->bkg()->y);
    tip->destroy();
}

TEST_F(TooltipTest, WithoutAutoSizeRepeatedShowsKeepTheBoxAndTheCache) {
    auto style = make<TooltipStyle>();
    style->autoSizeHorizontal = false;
    style->autoSizeVertical = false;
    style->leftPadding = style->rightPadding = style->topPadding = style->bottomPadding = 5;
    auto tip = make<FlxUITooltip>(100, 50, nullptr, style);
    auto target = make<FlxObject>(600, 300, 10, 10);
    tip->show(target.get(), "T", "B", false, false);
    const double w = tip->bkg()->get_width();
    const double h = tip->bkg()->get_height();
    // The padding is added on both sides of the requested size: 100 + 5 + 5 = 110, and 50 + 5 + 5
    // = 60 for the height.
    EXPECT_DOUBLE_EQ(w, 110);
    EXPECT_DOUBLE_EQ(h, 60);
    // Taken after the first show, which may add the padded box to the cache. If later shows padded
    // the current box again, the width would go to 120, 130 and so on, and each new size would add
    // another bitmap under its own key.
    const std::size_t cached = FlxG::bitmap->_cache.size();
    for (int i = 0; i < 5; ++i) tip->show(target.get(), "T", "B", false, false);
    EXPECT_DOUBLE_EQ(tip->bkg()->get_width(), w);
    EXPECT_DOUBLE_EQ(tip->bkg()->get_height(), h);
    EXPECT_EQ(FlxG::bitmap->_cache.size(), cached);
    tip->destroy();
}

TEST_F(TooltipTest, NoBorderMeansNoFrameAndAnOutlineThatIsNoMember) {
    auto style = make<TooltipStyle>();
    style->borderSize = 0;
    auto tip = make<FlxUITooltip>(100, 50, nullptr, style);
    FlxGraphic* g = tip->bkg()->graphic.get();
    ASSERT_NE(g, nullptr);
    // Without a frame the fill reaches the corner pixel.
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), 0xFFFFFFCAu);
    EXPECT_EQ(tip->arrowBkg(), nullptr);

    auto target = make<FlxObject>(400, 200, 10, 10);
    tip->show(target.get(), "a", "b");
    // With no border the outline does not exist after construction. show() creates it but leaves
    // it out of the group, so it has to be reached through arrowBkg() and not through the members.
    ASSERT_NE(tip->arrowBkg(), nullptr);
    EXPECT_EQ(memberIndex(*tip, tip->arrowBkg()), -1);
    // With a border size of 0 there is nothing to add around the arrow, so both have the same
    // size.
    EXPECT_DOUBLE_EQ(tip->arrowBkg()->get_width(), tip->arrow()->get_width());
    EXPECT_DOUBLE_EQ(tip->arrowBkg()->get_height(), tip->arrow()->get_height());
    tip->destroy();
}

TEST_F(TooltipTest, ShowArrowFalseHidesArrowAndOutline) {
    auto tip = make<FlxUITooltip>(100, 50);
    auto target = make<FlxObject>(400, 200, 10, 10);
    tip->show(target.get(), "a", "b", true, true, false);
    EXPECT_FALSE(tip->arrow()->visible);
    EXPECT_FALSE(tip->arrowBkg()->visible);
    // Leaving the last argument out brings both sprites back, so hiding the arrow lasts for one
    // show and not for the life of the tooltip.
    tip->show(target.get(), "a", "b");
    EXPECT_TRUE(tip->arrow()->visible);
    EXPECT_TRUE(tip->arrowBkg()->visible);
    tip->destroy();
}

TEST_F(TooltipTest, HeightIgnoresTheTexts) {
    auto style = make<TooltipStyle>();
    // Keeps the box from growing with its text, so that eight lines overrun a box made 20 high.
    style->autoSizeVertical = false;
    auto tip = make<FlxUITooltip>(100, 20, nullptr, style);
    auto target = make<FlxObject>(400, 200, 10, 10);
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight";
    tip->show(target.get(), "", lines, false, true);
    FlxUIText* body = tip->bodyText();
    FlxSprite* box = tip->bkg();
    // The test needs this overrun: if the text fitted, the height check below would pass even when
    // the texts were counted.
    ASSERT_GT(body->y + body->get_height(), box->y + box->get_height());  // the text sticks out
    EXPECT_DOUBLE_EQ(tip->get_height(), box->get_height());
    tip->destroy();
}

}  // namespace
