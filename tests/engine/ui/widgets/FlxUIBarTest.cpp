/*
 * Checks a progress bar widget: which pictures a style produces, what resizing and cloning keep,
 * and how the value follows a parent's field. Most tests build a bar, give it a style, change its
 * size or value and then read pixels or look the picture up in the bitmap cache by key. Several
 * repeat their cases in tile and blit rendering, which store the empty and filled pictures in
 * different places; two fixture helpers hide that difference. The render mode is global, so it has
 * to be chosen before a bar is built and must stay the same while its pictures are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/ui/interfaces/IFlxUIClickable.h"
#include "engine/ui/interfaces/IFlxUIWidget.h"
#include "engine/ui/interfaces/IHasParams.h"
#include "engine/ui/interfaces/IResizable.h"
#include "engine/ui/widgets/FlxUIBar.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF,
                        kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

class FlxUIBarTest : public uitest::WidgetBaseTest {
protected:
    // The bars are destroyed before the base fixture is torn down, so they still have the engine
    // set up around them when they let go of their graphics.
    void TearDown() override {
        for (auto& b : _bars) b->destroy();
        _bars.clear();
        uitest::WidgetBaseTest::TearDown();
    }
    // The two flags are kept opposite. The picture helpers below read renderTile, so changing just
    // one of them would make them look in the wrong place.
    void setBlit(bool blit) {
        FlxG::renderBlit = blit;
        FlxG::renderTile = !blit;
    }
    // Holding a reference here means a bar is destroyed in TearDown() even when a fatal assertion
    // leaves the test early.
    Ref<FlxUIBar> keep(Ref<FlxUIBar> b) {
        _bars.push_back(b);
        return b;
    }
    Ref<FlxUIBar> bar(int w = 100, int h = 10, bool border = false) {
        return keep(make<FlxUIBar>(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, w, h, nullptr, "", 0, 100, border));
    }
    // The empty and the filled picture as the bar holds them in either mode.
    static platform::BitmapData* emptyPicture(FlxUIBar* b) {
        // In tile mode the sprite's own graphic is the empty picture and the filled one lies in
        // front as separate frames. In blit mode the sprite's pixels are the composed result, so
        // the two parts are read from their own bitmaps.
        return FlxG::renderTile ? b->graphic->bitmap.get() : b->emptyBarBitmap();
    }
    static platform::BitmapData* filledPicture(FlxUIBar* b) {
        return FlxG::renderTile ? b->get_frontFrames()->parent->bitmap.get() : b->filledBarBitmap();
    }

private:
    std::vector<Ref<FlxUIBar>> _bars;
};

// Which graphics each style gives: colours, border, gradient defaults, and
// the later kinds replacing the earlier ones, in both render modes.
TEST_F(FlxUIBarTest, StyleDecidesTheGraphics) {
    struct Case {
        const char* what;
        // Sets only the members a case is about; the rest of the style stays unset, so the
        // defaults are tested as well.
        std::function<void(UIBarStyle&)> fill;
        // Pixels of the empty and the filled picture at the corner and in the middle.
        std::uint32_t emptyCorner, emptyMiddle, filledCorner, filledMiddle;
    };
    // The corner shows whether a border was drawn and the middle shows the fill. Where both expect
    // the same colour, the picture has no border.
    const Case cases[] = {
        {"filled colour, empty image key: green on black, no border",
         [](UIBarStyle& s) {
             s.filledColor = kGreen;
             s.filledImgSrc = "";
         },
         kBlack, kBlack, kGreen, kGreen},
        {"the same with a white border",
         [](UIBarStyle& s) {
             s.filledColor = kGreen;
             s.filledImgSrc = "";
             s.borderColor = kWhite;
         },
         kWhite, kBlack, kWhite, kGreen},
        {"no image member at all keeps the bordered colour bar",
         [](UIBarStyle& s) {
             s.filledColor = kGreen;
             s.emptyColor = kBlue;
             s.borderColor = kYellow;
         },
         kYellow, kBlue, kYellow, kGreen},
        {"images win over gradient and colours",
         [this](UIBarStyle& s) {
             // All three kinds are set in different colours, so a green or red pixel would show
             // that a weaker kind had won.
             s.filledColor = kGreen;
             s.filledColors = std::vector<FlxColor>{kRed, kRed};
             s.emptyImgSrc = gfxImage("assets/gfx/empty.png", 100, 10, kBlue);
             s.filledImgSrc = gfxImage("assets/gfx/filled.png", 100, 10, kYellow);
         },
         kBlue, kBlue, kYellow, kYellow},
        {"missing images show the two colours, defaults where unset",
         [](UIBarStyle& s) { s.filledImgSrc = "assets/gfx/none.png"; }, kBlack, kBlack, kRed, kRed},
        {"a gradient over the colours",
         [](UIBarStyle& s) {
             s.filledColor = kGreen;
             // A gradient of a single colour comes out flat, so corner and middle are equal.
             s.emptyColors = std::vector<FlxColor>{kBlue};
             s.filledColors = std::vector<FlxColor>{kWhite};
         },
         kBlue, kBlue, kWhite, kWhite},
    };
    for (bool blit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (blit ? " (blit)" : " (tile)"));
            setBlit(blit);
            // A fresh bar for each case, so no graphic of an earlier style can be mistaken for a
            // new one.
            auto b = bar();
            auto style = make<UIBarStyle>();
            c.fill(*style);
            b->set_style(style);
            // Compares the references: the bar keeps the style object itself, not a copy.
            EXPECT_EQ(b->style, style);
            EXPECT_EQ(b->barWidth, 100);
            EXPECT_EQ(b->barHeight, 10);
            EXPECT_EQ(emptyPicture(b.get())->getPixel32(0, 0), c.emptyCorner);
            EXPECT_EQ(emptyPicture(b.get())->getPixel32(50, 5), c.emptyMiddle);
            EXPECT_EQ(filledPicture(b.get())->getPixel32(0, 0), c.filledCorner);
            EXPECT_EQ(filledPicture(b.get())->getPixel32(50, 5), c.filledMiddle);
            if (blit) {
                // The composed bar: filled up to the value, empty beyond it.
                b->set_value(50);
                // A value of 50 in 0..100 fills 50 of the 100 pixels, so x 25 lies inside the fill
                // and x 75 beyond it.
                EXPECT_EQ(b->get_pixels()->getPixel32(25, 5), c.filledMiddle);
                EXPECT_EQ(b->get_pixels()->getPixel32(75, 5), c.emptyMiddle);
            }
        }
    }
    // Gradient defaults: opaque black behind, chunk 1, rotation 180; the
    // border given or not is part of the key.
    setBlit(false);
    auto g = bar();
    auto style = make<UIBarStyle>();
    style->filledColors = std::vector<FlxColor>{kRed, kGreen};
    g->set_style(style);
    // Looking the graphic up by its full key proves both the values it was drawn with and that it
    // is the cached one. Only the filled colours were given, so the single black here is the
    // default.
    EXPECT_EQ(g->graphic.get(), FlxG::bitmap->get("Gradient:100x10,colors:[0xFF000000,],chunkSize: 1,rotation: 180"));
    EXPECT_EQ(g->get_frontFrames()->parent.get(),
              FlxG::bitmap->get("Gradient:100x10,colors:[0xFFFF0000,0xFF00FF00,],chunkSize: 1,rotation: 180"));
    style->chunkSize = 4;
    style->gradRotation = 90;
    style->borderColor = kWhite;
    // The same style object is set again after its fields were changed. The bar has to redraw, so
    // an equal reference must not count as an unchanged style.
    g->set_style(style);
    EXPECT_EQ(g->graphic.get(),
              FlxG::bitmap->get("Gradient:100x10,colors:[0xFF000000,],chunkSize: 4,rotation: 90,border: 0xFFFFFFFF"));
}

TEST_F(FlxUIBarTest, ResizeKeepsTheShareOfTheRange) {
    struct Case {
        const char* what;
        double min, max, value;
        double w, h;
        int barW, barH;
        double fillWidth;
    };
    // The fill is barW * (value - min) / (max - min). For -10 in -50..50 that is 120 * 40 / 100 =
    // 48, the same as for 40 in 0..100. Sizes are cut to whole pixels, so 120.9 becomes 120.
    const Case cases[] = {
        {"40 % of 0..100", 0, 100, 40, 120.9, 10.2, 120, 10, 48},
        {"40 % of -50..50", -50, 50, -10, 120.9, 10.2, 120, 10, 48},
        {"smaller", 0, 100, 40, 50, 4, 50, 4, 20},
        {"NaN size cuts to 0", 0, 100, 40, std::nan(""), 4, 0, 4, 0},
    };
    for (bool blit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (blit ? " (blit)" : " (tile)"));
            setBlit(blit);
            auto b = keep(make<FlxUIBar>(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", c.min,
                                         c.max));
            auto style = make<UIBarStyle>();
            style->filledColor = kGreen;
            b->set_style(style);
            b->set_value(c.value);
            b->resize(c.w, c.h);
            EXPECT_EQ(b->barWidth, c.barW);
            EXPECT_EQ(b->barHeight, c.barH);
            // The value itself must survive the resize; only the pixels that show it change.
            EXPECT_EQ(b->value, c.value);
            EXPECT_EQ(b->filledBarRect().width, c.fillWidth);
            // With a style set, both pictures are drawn again at the new size. One check looks at
            // the width and the other at the height, so between them both dimensions are covered.
            EXPECT_EQ(emptyPicture(b.get())->width(), c.barW);
            EXPECT_EQ(filledPicture(b.get())->height(), c.barH);
            if (blit) {
                EXPECT_EQ(b->get_pixels()->width(), c.barW);
            }
        }
    }
}

// Without a style a resize (and so a clone) sizes the bar and keeps the
// graphics it shows.
TEST_F(FlxUIBarTest, ResizeWithoutStyleKeepsTheGraphics) {
    for (bool blit : {false, true}) {
        SCOPED_TRACE(blit ? "blit" : "tile");
        setBlit(blit);
        auto b = bar();
        b->set_value(30);
        // Only the addresses are remembered, to see later whether the bar still holds the very
        // same bitmaps.
        platform::BitmapData* empty = emptyPicture(b.get());
        platform::BitmapData* filled = filledPicture(b.get());
        b->resize(60, 6);
        EXPECT_EQ(b->barWidth, 60);
        EXPECT_EQ(b->barHeight, 6);
        EXPECT_EQ(b->value, 30);
        // 30 % of the new width of 60, although the pictures were not redrawn.
        EXPECT_EQ(b->filledBarRect().width, 18);
        EXPECT_EQ(emptyPicture(b.get()), empty);
        EXPECT_EQ(filledPicture(b.get()), filled);
        b->set_style(nullptr);
        // The new reference is taken while the temporary returned by clone() still holds the
        // object; a bare pointer kept beyond this statement could dangle.
        auto copy = keep(Ref<FlxUIBar>(dynamic_cast<FlxUIBar*>(b->clone().get())));
        EXPECT_EQ(copy->barWidth, 60);
        EXPECT_EQ(copy->value, 30);
    }
    // A range error of the engine bar is not caught.
    auto b = bar();
    // The fields are written directly, so an empty range goes unnoticed until resize() works with
    // it.
    b->min = b->max = 5;
    EXPECT_THROW(b->resize(10, 10), FlxException);
}

TEST_F(FlxUIBarTest, CloneSharesTheStyleAndTakesOffTheBorder) {
    struct Case {
        const char* what;
        bool bordered;
        int w, h;
    };
    // The border takes one pixel on each side: 100 - 2 = 98 and 10 - 2 = 8. A clone of a bordered
    // bar is therefore smaller than its original.
    const Case cases[] = {{"bordered 100 x 10", true, 98, 8}, {"plain 100 x 10", false, 100, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = make<FlxSprite>();
        auto b = keep(make<FlxUIBar>(7, 9, FlxBarFillDirection::BOTTOM_TO_TOP, 100, 10, ObjectRef(parent.get()),
                                     "health", -2, 2));
        auto style = make<UIBarStyle>();
        style->filledColor = kGreen;
        if (c.bordered) style->borderColor = kWhite;
        b->set_style(style);
        b->set_value(1);
        // Name and params are given values so that the checks below can show that the clone starts
        // without them.
        b->name = "bar";
        b->params = Dynamic::array();
        Ref<FlxSprite> cloned = b->clone();
        auto copy = keep(Ref<FlxUIBar>(dynamic_cast<FlxUIBar*>(cloned.get())));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->x, 7);
        EXPECT_EQ(copy->y, 9);
        EXPECT_EQ(copy->fillDirection, FlxBarFillDirection::BOTTOM_TO_TOP);
        EXPECT_EQ(copy->barWidth, c.w);
        EXPECT_EQ(copy->barHeight, c.h);
        EXPECT_EQ(copy->min, -2);
        EXPECT_EQ(copy->max, 2);
        EXPECT_EQ(copy->value, 1);
        // One style object serves both bars, so editing it and setting it again on one also
        // changes what the other would draw from next time.
        EXPECT_EQ(copy->style, style);
        EXPECT_EQ(copy->parent.self, parent.get());
        EXPECT_EQ(copy->parentVariable, "health");
        EXPECT_EQ(copy->name, "");
        EXPECT_TRUE(copy->params.isNull());
        // Drawn from the shared style at the clone's own size.
        std::string key = "filled: " + std::to_string(c.w) + "x" + std::to_string(c.h) + ":0xFF00FF00";
        // The border is part of the key, so the bordered and plain pictures are separate cache
        // entries.
        if (c.bordered) key += ",border: 0xFFFFFFFF";
        EXPECT_EQ(copy->get_frontFrames()->parent.get(), FlxG::bitmap->get(key));
    }
}

// The parent binding is the engine bar's: nothing but the bar's own update
// carries the parent's field into the value.
TEST_F(FlxUIBarTest, FollowsANumericFieldOfItsParent) {
    auto player = make<FlxSprite>();
    player->health = 0.5;
    auto b = keep(make<FlxUIBar>(0, 0, FlxBarFillDirection::LEFT_TO_RIGHT, 100, 10, ObjectRef(player.get()), "health",
                                 0, 2));
    auto style = make<UIBarStyle>();
    style->filledColor = kGreen;
    b->set_style(style);
    // The range is 0..2, so 3 is held to 2 and -1 to 0.
    const double healths[] = {0.5, 1.5, 3, -1};
    const double values[] = {0.5, 1.5, 2, 0};
    for (int i = 0; i < 4; ++i) {
        player->health = healths[i];
        b->update(0.016);
        EXPECT_EQ(b->value, values[i]) << healths[i];
    }
    // The binding has to survive a resize: 1 in 0..2 is half, so 100 of the 200 pixels are filled.
    player->health = 1;
    b->resize(200, 10);
    b->update(0.016);
    EXPECT_EQ(b->filledBarRect().width, 100);
}

TEST_F(FlxUIBarTest, WidgetContract) {
    auto b = bar();
    // Casting from the base pointer makes each check a run-time lookup on the actual object.
    FlxBasic* o = b.get();
    auto* w = dynamic_cast<IFlxUIWidget*>(o);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(dynamic_cast<IResizable*>(o), nullptr);
    EXPECT_NE(dynamic_cast<IHasParams*>(o), nullptr);
    // The one interface a bar must not offer: it cannot be clicked.
    EXPECT_EQ(dynamic_cast<IFlxUIClickable*>(o), nullptr);
    EXPECT_FALSE(w->get_broadcastToFlxUI());
    EXPECT_EQ(w->widgetSprite(), static_cast<FlxSprite*>(b.get()));
    Dynamic list = Dynamic::array();
    list.push("p");
    EXPECT_EQ(b->set_params(list), list);
    // Written by name through the property table and read back through the widget interface, so
    // both have to reach the same field.
    FlxUIBar::propertyTable().set(b.get(), "name", std::string("health"));
    EXPECT_EQ(w->get_name(), "health");
    // The engine bar's own properties stay reachable by name.
    FlxUIBar::propertyTable().set(b.get(), "value", 25.0);
    EXPECT_EQ(b->value, 25);
}

}  // namespace
