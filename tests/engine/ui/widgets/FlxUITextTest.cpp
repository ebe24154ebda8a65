/*
 * Checks how a text widget fits its font size to a requested box, how it bounds its minimum
 * height, and what a clone carries over. The fitting tests call resize() and then measure fresh
 * plain copies, made by the fixture's helpers, at the resulting size and one point beside it.
 * Expected sizes therefore follow from the font's own metrics and are not written down as fixed
 * numbers. What a helper or test makes it also destroys, so values are read out before the
 * destroy() call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/widgets/FlxUIText.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

class FlxUITextTest : public uitest::WidgetBaseTest {
protected:
    static Ref<FlxUIText> text(const std::string& s, double fieldWidth, int size) {
        return make<FlxUIText>(0, 0, fieldWidth, s, size);
    }
    // Pixel height of the rendered graphic of a plain copy at that size.
    static double renderedHeight(const std::string& s, double fieldWidth, int size) {
        auto t = text(s, fieldWidth, size);
        // The height is taken from the rendered graphic, not from get_height(), which reports the
        // box. The graphic is therefore rebuilt before it is read.
        t->regenGraphic();
        const double h = t->graphic->height;
        t->destroy();
        return h;
    }
    static int lineCount(const std::string& s, double fieldWidth, int size) {
        auto t = text(s, fieldWidth, size);
        const int n = t->textField->numLines();
        t->destroy();
        return n;
    }
};

TEST_F(FlxUITextTest, ResizeFitsTheFontSizeToTheHeight) {
    struct Case {
        const char* what;
        std::string s;
        double fieldWidth;
        int size;
        double w, h;
    };
    const Case cases[] = {
        {"a too-tall text shrinks until it fits", "Shrink", 400, 40, 400, 20},
        {"shrinking over many steps", "Tall", 400, 120, 400, 16},
        {"a short text grows until it reaches the height", "Grow", 400, 8, 400, 40},
    };
    for (const Case& c : cases) {
        auto t = text(c.s, c.fieldWidth, c.size);
        // The direction must be read before resize(), because afterwards get_height() returns the
        // requested box height.
        const bool shrinking = t->get_height() > c.h;
        t->resize(c.w, c.h);
        const int size = t->get_size();
        // The box is the request, whatever the graphic's own height.
        EXPECT_EQ(t->get_width(), c.w) << c.what;
        EXPECT_EQ(t->get_height(), c.h) << c.what;
        const double got = renderedHeight(c.s, c.w, size);
        // The widget's own graphic must match a plain copy at the chosen size, so a resize that
        // changed only the reported size would fail here.
        EXPECT_EQ(t->graphic->height, got) << c.what;
        if (shrinking) {
            EXPECT_LT(size, c.size) << c.what;
            // The first size that fits: one point larger does not.
            EXPECT_LE(got, c.h) << c.what;
            EXPECT_GT(renderedHeight(c.s, c.w, size + 1), c.h) << c.what;
        } else {
            EXPECT_GT(size, c.size) << c.what;
            // The first size that reaches the height is kept.
            EXPECT_GE(got, c.h) << c.what;
            EXPECT_LT(renderedHeight(c.s, c.w, size - 1), c.h) << c.what;
        }
        t->destroy();
    }
}

TEST_F(FlxUITextTest, GrowingStopsBeforeALineWrap) {
    const std::string s = "Hello world";
    // At width 90 the text has one line at size 8 but wraps at some larger size. The height of 400
    // is out of reach before that, so the wrap is what ends the growth.
    const double w = 90;
    auto t = text(s, w, 8);
    ASSERT_EQ(t->textField->numLines(), 1);
    t->resize(w, 400);
    const int size = t->get_size();
    EXPECT_GT(size, 8);
    EXPECT_EQ(t->textField->numLines(), 1);
    EXPECT_EQ(lineCount(s, w, size), 1);
    EXPECT_GT(lineCount(s, w, size + 1), 1);
    // Only the font stops growing; the box still takes the full requested height.
    EXPECT_EQ(t->get_height(), 400);
    t->destroy();
}

TEST_F(FlxUITextTest, ARequestThatCannotBeMetFallsBackToTheStartSize) {
    struct Case {
        const char* what;
        double h;
        double minimumHeight;
        // The height reported afterwards is the request raised to the minimum: 2 with a minimum of
        // 3 gives 3.
        double boxHeight;
    };
    const Case cases[] = {
        // No graphic is ever as low as 1 px (the gutter alone is more).
        {"height 0 uses the minimum height 1", 0, 1, 1},
        {"a negative height too", -50, 1, 1},
        {"NaN height takes the minimum height", std::numeric_limits<double>::quiet_NaN(), 1, 1},
        {"a raised minimum height", 2, 3, 3},
    };
    for (const Case& c : cases) {
        auto t = text("Never fits", 200, 12);
        // The minimum has to be set before resize(), which uses it to bound the requested height.
        t->set_minimumHeight(c.minimumHeight);
        t->resize(100, c.h);
        EXPECT_EQ(t->get_size(), 12) << c.what;
        EXPECT_EQ(t->get_width(), 100) << c.what;
        EXPECT_EQ(t->get_height(), c.boxHeight) << c.what;
        t->destroy();
    }
}

TEST_F(FlxUITextTest, MinimumHeightSetter) {
    struct Case {
        double value, stored;
    };
    // NaN follows 7.5 on the same widget, so a result of 1 shows that NaN resets the value and
    // does not leave the old one. NaN compares false with everything, so a bare "less than 1" test
    // would let it through.
    const Case cases[] = {{0.5, 1}, {0, 1}, {-3, 1}, {1, 1}, {7.5, 7.5}, {std::nan(""), 1}};
    auto t = make<FlxUIText>();
    EXPECT_EQ(t->minimumHeight, 1);
    for (const Case& c : cases) {
        // The setter returns what it stored, not its argument: 0.5 gives back 1.
        EXPECT_EQ(t->set_minimumHeight(c.value), c.stored) << c.value;
        EXPECT_EQ(t->minimumHeight, c.stored) << c.value;
    }
    t->destroy();
}

TEST_F(FlxUITextTest, CloneCopiesTheLookButNotTheWidgetFields) {
    // The values set here differ from the defaults, so a field that was copied can be told from
    // one that was not.
    auto t = make<FlxUIText>(30, 40, 150, std::string("Copy me"), 16);
    t->setFormat(std::string("VCR OSD Mono"), 16, 0xFF112233, std::string("center"));
    t->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF00FF00, 2, 0.5);
    t->name = "original";
    Dynamic params = Dynamic::array();
    params.push("p");
    t->set_params(params);
    t->set_minimumHeight(9);
    t->broadcastToFlxUI = false;

    Ref<FlxSprite> copySprite = t->clone();
    // This is a plain view of the object; copySprite holds the reference that keeps it alive.
    auto* copy = dynamic_cast<FlxUIText*>(copySprite.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text, "Copy me");
    EXPECT_EQ(copy->get_font(), "VCR OSD Mono");
    EXPECT_EQ(copy->get_size(), 16);
    EXPECT_EQ(copy->color, t->color);
    EXPECT_EQ(copy->get_alignment(), "center");
    EXPECT_EQ(copy->borderStyle, FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(copy->borderColor, t->borderColor);
    EXPECT_EQ(copy->borderSize, 2);
    EXPECT_EQ(copy->borderQuality, 0.5);
    EXPECT_EQ(copy->x, 0);
    EXPECT_EQ(copy->y, 0);
    EXPECT_EQ(copy->name, "");
    EXPECT_TRUE(copy->params.isNull());
    EXPECT_EQ(copy->minimumHeight, 1);
    EXPECT_TRUE(copy->broadcastToFlxUI);
    copy->destroy();
    t->destroy();
}

}  // namespace
