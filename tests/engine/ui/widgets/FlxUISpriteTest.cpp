/*
 * Checks how a sprite resizes by loading a scaled copy of its source image. A resize first fits
 * the request to the ratio, then looks up or makes a copy keyed by source and whole-pixel size,
 * then shifts the position so that the anchor point stays put. The source key remembered at load
 * time drives this, so the tests cover which loads set it and what happens without one. Ratio,
 * axis and anchor are set before resize is called, because they take effect there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

// Registers one 100 by 100 image and keeps its key, so the size changes below are easy to work out
// from 100.
class FlxUISpriteTest : public uitest::WidgetBaseTest {
protected:
    void SetUp() override {
        uitest::WidgetBaseTest::SetUp();
        box = gfxImage("assets/gfx/box.png", 100, 100);
    }
    // The image is loaded after construction, which sets the source key that a later resize needs.
    Ref<FlxUISprite> boxSprite(double x = 0, double y = 0) {
        auto s = make<FlxUISprite>(x, y);
        s->loadGraphic(box);
        return s;
    }
    std::string box;
};

TEST_F(FlxUISpriteTest, ResizeKeepsTheRatioOnItsAxis) {
    // w and h are the requested size, width and height the resulting one. With ratio 2 on Y a
    // request of 100 by 100 keeps the width and gives 100 / 2 = 50 for the height; on X it keeps
    // the height and gives 50 for the width.
    struct Case {
        const char* what;
        double ratio;
        int axis;
        double w, h;
        double width, height;
    };
    const Case cases[] = {
        {"ratio 2 on Y derives the height", 2, FlxUISprite::RESIZE_RATIO_Y, 100, 100, 100, 50},
        {"a request within 0.0001 of the ratio is kept", 2, FlxUISprite::RESIZE_RATIO_Y, 100, 50.00001, 100, 50},
        {"no ratio takes every request", 0, FlxUISprite::RESIZE_RATIO_Y, 80, 30, 80, 30},
        {"a negative ratio is none", -3, FlxUISprite::RESIZE_RATIO_Y, 80, 30, 80, 30},
        // Any other axis derives the width as height / ratio.
        {"ratio 2 on X", 2, FlxUISprite::RESIZE_RATIO_X, 100, 100, 50, 100},
        {"ratio 2, axis unknown", 2, FlxUISprite::RESIZE_RATIO_UNKNOWN, 100, 100, 50, 100},
        {"the image's own size", 0, FlxUISprite::RESIZE_RATIO_Y, 100, 100, 100, 100},
    };
    for (const Case& c : cases) {
        auto s = boxSprite();
        // The ratio and its axis must be in place before the resize, which is where they are
        // applied.
        s->set_resize_ratio(c.ratio);
        s->resize_ratio_axis = c.axis;
        s->resize(c.w, c.h);
        EXPECT_EQ(s->get_width(), c.width) << c.what;
        EXPECT_EQ(s->get_height(), c.height) << c.what;
        // The source stays the unscaled image.
        EXPECT_EQ(s->originalKey(), box) << c.what;
        s->destroy();
    }
}

TEST_F(FlxUISpriteTest, ResizeLoadsAScaledCopyCachedBySize) {
    auto s = boxSprite();
    s->resize(80, 30);
    ASSERT_TRUE(s->graphic);
    // The copy's key is the source key followed by the size, so each size has its own cache entry.
    EXPECT_EQ(s->graphic->key.value_or(""), "assets/gfx/box.png_80x30");
    EXPECT_EQ(s->graphic->bitmap->getPixel32(40, 15), 0xFF3366CCu);

    // A second sprite at the same size shares the cached copy.
    auto t = boxSprite();
    // Fractions are cut off before the key is built, so 80.9 by 30.2 also asks for the 80 by 30
    // copy. Comparing the pointers shows that no second graphic was made.
    t->resize(80.9, 30.2);
    EXPECT_EQ(t->graphic.get(), s->graphic.get());

    // Back to the image's own size: the plain image, nothing new cached.
    s->resize(100.004, 99.998);
    EXPECT_EQ(s->graphic->key.value_or(""), box);
    EXPECT_FALSE(FlxG::bitmap->checkCache("assets/gfx/box.png_100x99"));

    s->destroy();
    t->destroy();
}

TEST_F(FlxUISpriteTest, ResizeWithoutASourceImageChangesNothing) {
    struct Case {
        const char* what;
        // Each case loads its picture in another way; the key is passed in because a lambda
        // without captures is needed for a plain function pointer.
        void (*load)(FlxUISprite&, const std::string& box);
    };
    const Case cases[] = {
        {"made in code", [](FlxUISprite& s, const std::string&) { s.makeGraphic(100, 100); }},
        {"scaled graphic only", [](FlxUISprite& s, const std::string& b) { s.loadFromScaledGraphic(b); }},
        // The path rule finds no image for an id outside "assets/gfx/".
        {"an id the path rule cannot load",
         [](FlxUISprite& s, const std::string&) {
             s.loadGraphic(FlxGraphic::fromBitmapData(gfxtest::GraphicsTest::bitmap(100, 100), false, std::string("made")));
         }},
    };
    for (const Case& c : cases) {
        auto s = make<FlxUISprite>(10, 20);
        // With a centre anchor, any change of size would also move the sprite, so the position
        // checks below would catch it.
        s->set_resize_point(FlxPoint::weak(0.5, 0.5));
        c.load(*s, box);
        FlxGraphic* before = s->graphic.get();
        s->resize(200, 200);
        // The same pointer means the graphic was neither replaced nor loaded again.
        EXPECT_EQ(s->graphic.get(), before) << c.what;
        EXPECT_EQ(s->get_width(), 100) << c.what;
        EXPECT_EQ(s->get_height(), 100) << c.what;
        // The anchor step still runs, with a size change of 0.
        EXPECT_EQ(s->x, 10) << c.what;
        EXPECT_EQ(s->y, 20) << c.what;
        s->destroy();
    }
}

TEST_F(FlxUISpriteTest, ResizePointKeepsItsAnchorInPlace) {
    struct Case {
        const char* what;
        bool hasAnchor;
        double ax, ay;
        double dx, dy;
    };
    // The sprite grows by 100 on each axis and moves back by that growth times the anchor: at 0.5
    // it moves by -50, at 1 by -100 and at 0 not at all. Without an anchor the top left corner
    // stays fixed.
    const Case cases[] = {
        {"centre", true, 0.5, 0.5, -50, -50},
        {"bottom right", true, 1, 1, -100, -100},
        {"top left", true, 0, 0, 0, 0},
        {"x only", true, 1, 0, -100, 0},
        {"none", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = boxSprite(300, 400);
        if (c.hasAnchor) s->set_resize_point(FlxPoint::weak(c.ax, c.ay));
        s->resize(200, 200);
        EXPECT_EQ(s->get_width(), 200) << c.what;
        EXPECT_EQ(s->x - 300, c.dx) << c.what;
        EXPECT_EQ(s->y - 400, c.dy) << c.what;
        s->destroy();
    }
}

TEST_F(FlxUISpriteTest, ResizePointSetterCopiesAndIgnoresNull) {
    auto s = make<FlxUISprite>();
    FlxPoint p(0.25, 0.75);
    FlxPoint* kept = s->set_resize_point(&p);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &p);
    // Changing the caller's point must leave the stored one at 0.25 and 0.75, because the setter
    // keeps its own copy.
    p.set(9, 9);
    EXPECT_EQ(s->resize_point->x, 0.25);
    // Null does not clear the anchor; the setter returns the point already stored.
    EXPECT_EQ(s->set_resize_point(nullptr), s->resize_point);
    EXPECT_EQ(s->resize_point->y, 0.75);
    // Setting it from itself keeps the values.
    s->set_resize_point(s->resize_point);
    EXPECT_EQ(s->resize_point->x, 0.25);

    s->ptr_owner = s.get();
    s->recycle();
    // Recycling is visible as a flag only; the owner and the anchor are dropped by destroy.
    EXPECT_TRUE(s->recycled);
    s->destroy();
    EXPECT_EQ(s->ptr_owner, nullptr);
    EXPECT_EQ(s->resize_point, nullptr);
}

TEST_F(FlxUISpriteTest, LoadingRemembersTheSourceKey) {
    struct Case {
        const char* what;
        Ref<FlxUISprite> (*make)(const std::string& box);
        const char* key;
    };
    const Case cases[] = {
        {"constructor graphic", [](const std::string& b) { return flx::make<FlxUISprite>(0, 0, b); },
         "assets/gfx/box.png"},
        {"loadGraphic", [](const std::string& b) {
             auto s = flx::make<FlxUISprite>();
             s->loadGraphic(b);
             return s;
         }, "assets/gfx/box.png"},
        {"a bitmap under a key: its cache key", [](const std::string&) {
             auto s = flx::make<FlxUISprite>();
             // The last argument names the bitmap in the cache, and that name then becomes the
             // source key.
             s->loadGraphic(gfxtest::GraphicsTest::bitmap(4, 4), false, 0, 0, false, std::string("made-in-code"));
             return s;
         }, "made-in-code"},
        {"nothing loaded", [](const std::string&) { return flx::make<FlxUISprite>(); }, ""},
    };
    for (const Case& c : cases) {
        Ref<FlxUISprite> s = c.make(box);
        // With nothing loaded the key is an empty string.
        EXPECT_EQ(s->originalKey(), c.key) << c.what;
        s->destroy();
    }

    auto at = make<FlxUISprite>();
    at->loadGraphicAtScale(box, 40, 20);
    EXPECT_EQ(at->get_width(), 40);
    EXPECT_EQ(at->get_height(), 20);
    // The sprite shows a 40 by 20 copy, yet it remembers the full image, so a later resize would
    // scale from that and not from the copy.
    EXPECT_EQ(at->originalKey(), box);
    at->destroy();
}

}  // namespace
