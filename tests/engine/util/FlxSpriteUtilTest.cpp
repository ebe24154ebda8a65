/*
 * Checks the sprite helpers mostly by their visible result: shapes, fills and masks are drawn into
 * small graphics and single pixels are read back, from the bitmap, from a blit camera's buffer or
 * from an offscreen window. Other cases cover placing objects and fading or flickering a sprite.
 * Most sprites come from the fixture's canvas(), which keeps a reference to each and destroys them
 * in TearDown. Tests that need other global sizes, defaults or managers save them and put them
 * back.
 */
#include "engine/util/FlxSpriteUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxColor;
using flx::FlxG;
using flx::FlxObject;
using flx::FlxPoint;
using flx::FlxSprite;
using flx::FlxSpriteUtil;
using flx::make;
using flx::Ref;

// Colours are written with alpha in the top byte, so 0 is fully transparent and 0xFF000000 opaque
// black.
constexpr std::uint32_t kClear = 0, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

class FlxSpriteUtilTest : public gfxtest::GraphicsTest {
protected:
    void TearDown() override {
        // Sprites go before the base fixture is torn down, while whatever it set up is still in
        // place.
        for (auto& s : _sprites) s->destroy();
        _sprites.clear();
        GraphicsTest::TearDown();
    }
    // A sprite with a transparent unique w x h graphic.
    Ref<FlxSprite> canvas(int w = 16, int h = 16, double x = 0, double y = 0) {
        auto s = make<FlxSprite>(x, y);
        // The graphic is unique so that drawing on one canvas cannot show up on another of the
        // same size and colour.
        s->makeGraphic(w, h, kClear, true);
        _sprites.push_back(s);
        return s;
    }
    static std::uint32_t at(FlxSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }

private:
    // Owning references: they keep a sprite alive when a test writes canvas().get() and lets the
    // returned reference go at the end of the statement.
    std::vector<Ref<FlxSprite>> _sprites;
};

TEST_F(FlxSpriteUtilTest, FillReplacesEveryPixelOfTheGraphic) {
    auto s = make<FlxSprite>();
    s->makeGraphic(3, 2, 0xFF123456u, true);
    auto sharing = make<FlxSprite>();
    // Both sprites now use one graphic. Reading the result through this one shows that the shared
    // bitmap itself was overwritten, not swapped for a new one.
    sharing->loadGraphic(s->graphic);
    s->dirty = false;
    // The colour is half transparent on purpose: blending it over the old pixels would give
    // another value, while replacing them gives exactly 0x80FF0000.
    EXPECT_EQ(FlxSpriteUtil::fill(s.get(), 0x80FF0000u), s.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(sharing->get_pixels()->getPixel32(x, y), 0x80FF0000u);
    EXPECT_TRUE(s->dirty);  // its prepared pixels are another bitmap

    // A sprite without a graphic is left alone.
    auto bare = make<FlxSprite>();
    EXPECT_EQ(FlxSpriteUtil::fill(bare.get(), 0xFFFFFFFFu), bare.get());
    EXPECT_EQ(bare->get_pixels(), nullptr);
    sharing->destroy();
    s->destroy();
}

TEST_F(FlxSpriteUtilTest, ShapesTakeTheirDefaultFillAndLine) {
    // No fill and no line style: opaque white; a transparent fill and no
    // line: nothing visible.
    auto s = canvas();
    FlxSpriteUtil::drawRect(s.get(), 2, 2, 4, 4);
    EXPECT_EQ(at(*s, 3, 3), kWhite);
    // The rectangle covers pixels 2 to 5 in both directions, so (6, 6) is the first one outside on
    // the diagonal.
    EXPECT_EQ(at(*s, 6, 6), kClear);
    auto none = canvas();
    FlxSpriteUtil::drawRect(none.get(), 2, 2, 4, 4, FlxColor::TRANSPARENT);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(at(*none, x, y), kClear);

    // drawLine without a style: white, one pixel wide (along row 5).
    auto line = canvas();
    // Row 5 spans y from 5 to 6, so a one pixel line centred on 5.5 fills it exactly. Centred on a
    // whole number it would straddle two rows.
    EXPECT_EQ(FlxSpriteUtil::drawLine(line.get(), 0, 5.5, 16, 5.5), line.get());
    EXPECT_EQ(at(*line, 8, 5), kWhite);
    EXPECT_EQ(at(*line, 8, 4), kClear);
    EXPECT_EQ(at(*line, 8, 6), kClear);
}

// The record's fields are optional, and the helpers fill some absent ones in the caller's own
// object. A record used again for a second shape therefore carries the defaults of the first.
TEST_F(FlxSpriteUtilTest, LineStyleDefaultsAreWrittenBackIntoTheCallersRecord) {
    // The line default fills thickness and colour in.
    FlxSpriteUtil::LineStyle bare;
    FlxSpriteUtil::drawLine(canvas().get(), 0, 1, 4, 1, &bare);
    ASSERT_TRUE(bare.color && bare.thickness);
    EXPECT_EQ(bare.color->value, kWhite);
    EXPECT_EQ(*bare.thickness, 1);

    // setLineStyle writes thickness, hinting and miter limit, not the colour.
    FlxSpriteUtil::LineStyle colourOnly;
    colourOnly.color = FlxColor(0xFFFF0000u);
    FlxSpriteUtil::drawRect(canvas().get(), 2, 2, 8, 8, FlxColor::TRANSPARENT, &colourOnly);
    // Comparing an optional with a plain value is true only when the optional is set, so this
    // checks presence and value together.
    EXPECT_EQ(colourOnly.thickness, 1);
    EXPECT_EQ(colourOnly.pixelHinting, false);
    EXPECT_EQ(colourOnly.miterLimit, 3);
    EXPECT_FALSE(colourOnly.scaleMode.has_value()) << "passed on as absent";

    // Without a colour the outline is black, and the record keeps no colour.
    FlxSpriteUtil::LineStyle thick;
    thick.thickness = 2;
    auto s = canvas();
    // The line is centred on the edge at y = 4, and two pixels of thickness cover rows 3 and 4.
    // Pixel (8, 8) lies well inside the outline.
    FlxSpriteUtil::drawRect(s.get(), 4, 4, 8, 8, FlxColor::TRANSPARENT, &thick);
    EXPECT_FALSE(thick.color.has_value());
    EXPECT_EQ(at(*s, 8, 4), kBlack) << "on the top edge";
    EXPECT_EQ(at(*s, 8, 8), kClear) << "inside: not filled";

    // Draw options: smoothing written back as false.
    FlxSpriteUtil::DrawOptions options;
    FlxSpriteUtil::drawRect(canvas().get(), 0, 0, 2, 2, FlxColor::WHITE, nullptr, &options);
    // False here means written back; an untouched option would be absent and compare unequal.
    EXPECT_EQ(options.smoothing, false);
}

TEST_F(FlxSpriteUtilTest, CircleDefaultsTakeTheFrameCentreAndHalfTheSmallerSide) {
    // A 40 x 20 frame away from the origin: centre (20, 10), radius 10.
    auto s = canvas(40, 20, 100, 50);
    // Cleared first, since making the graphic may have set it already; the check below must see
    // the effect of drawCircle alone.
    s->dirty = false;
    FlxSpriteUtil::drawCircle(s.get());
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(at(*s, 20, 10), kWhite);
    EXPECT_EQ(at(*s, 20, 1), kWhite);
    EXPECT_EQ(at(*s, 28, 10), kWhite);
    EXPECT_EQ(at(*s, 31, 10), kClear);
    // Fifteen pixels from the centre: outside radius 10, but inside the radius of 20 that half the
    // width would give. The sprite's position of (100, 50) must not shift the centre either.
    EXPECT_EQ(at(*s, 5, 10), kClear);

    // Only -1 exactly is a default: -2 is used as it stands.
    auto t = canvas(40, 20);
    // Centre (-2, 10) with radius 5 reaches x = 3, so column 0 is painted and column 4 is not. Had
    // -2 counted as a default, the circle would sit at x = 20.
    FlxSpriteUtil::drawCircle(t.get(), -2, 10, 5);
    EXPECT_EQ(at(*t, 0, 10), kWhite);
    EXPECT_EQ(at(*t, 4, 10), kClear);
}

TEST_F(FlxSpriteUtilTest, PolygonsKeepTheListAndShapesAccumulate) {
    auto s = canvas();
    std::vector<FlxPoint*> points = {FlxPoint::get(2, 2), FlxPoint::get(10, 2), FlxPoint::get(10, 10),
                                     FlxPoint::get(2, 10)};
    const std::vector<FlxPoint*> before = points;
    FlxSpriteUtil::drawPolygon(s.get(), points);
    // Compares pointers and length, so a closing point appended to the caller's list would be
    // noticed.
    EXPECT_EQ(points, before);
    EXPECT_EQ(at(*s, 6, 6), kWhite) << "the fill closes the path";
    // A second shape keeps the first.
    FlxSpriteUtil::drawTriangle(s.get(), 10, 10, 6, FlxColor(0xFF00FF00u));
    EXPECT_EQ(at(*s, 6, 6), kWhite);
    EXPECT_EQ(at(*s, 13, 14), 0xFF00FF00u);
    std::vector<FlxPoint*> empty;
    EXPECT_EQ(FlxSpriteUtil::drawPolygon(s.get(), empty), s.get());
    // The points stay the caller's after drawing, so the test itself returns them to the pool.
    for (FlxPoint* p : points) p->put();
}

TEST_F(FlxSpriteUtilTest, AShapeShowsInTheBlitCameraBuffer) {
    FlxG::renderBlit = true;
    FlxG::renderTile = false;
    const bool savedPixelPerfect = FlxObject::defaultPixelPerfectPosition;
    // A static default that reaches other objects too, so the old value is restored at the end.
    FlxObject::defaultPixelPerfectPosition = true;
    {
        auto cam = make<flx::FlxCamera>(0, 0, 32, 32, 1);
        cam->checkResize();
        cam->fill(kBlack, false);
        auto s = canvas(8, 8, 4, 4);
        FlxSpriteUtil::drawRect(s.get(), 0, 0, 8, 8, FlxColor(0xFF00FF00u));
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(cam);
        s->set_cameras(list.get());
        s->draw();
        EXPECT_EQ(cam->buffer->getPixel32(4, 4), 0xFF00FF00u);
        EXPECT_EQ(cam->buffer->getPixel32(11, 11), 0xFF00FF00u);
        // The 8 x 8 sprite at (4, 4) covers 4 to 11, which makes (11, 11) its last pixel and (12,
        // 12) the first that keeps the camera's black.
        EXPECT_EQ(cam->buffer->getPixel32(12, 12), kBlack);
        // The camera list is local to this block, while the sprite lives on until TearDown; it
        // must not keep pointing at the list.
        s->set_cameras(nullptr);
    }
    FlxObject::defaultPixelPerfectPosition = savedPixelPerfect;
}

// The same shape in the tile mode: the GL renderer shows the sprite's bitmap.
class FlxSpriteUtilWindowTest : public gltest::OffscreenCameraTest {};

TEST_F(FlxSpriteUtilWindowTest, AShapeShowsOnTheWindowInTheTileMode) {
    auto s = make<FlxSprite>(4, 4);
    s->makeGraphic(8, 8, kClear, true);
    FlxSpriteUtil::drawRect(s.get(), 0, 0, 8, 8, FlxColor(0xFF00FF00u));
    // The bitmap is complete before the sprite is shown, and frame() has to run before pixels are
    // read from the window.
    show(s);
    frame();
    EXPECT_EQ(rgb(4, 4), 0x00FF00u);
    EXPECT_EQ(rgb(11, 11), 0x00FF00u);
    EXPECT_EQ(rgb(12, 12), 0x000000u);
    EXPECT_EQ(rgb(3, 3), 0x000000u);
}

TEST_F(FlxSpriteUtilTest, AlphaMaskTakesTheMaskAlphaOrReturnsNull) {
    auto src = gfxtest::GraphicsTest::bitmap(2, 1, 0xFF112233u);
    auto mask = gfxtest::GraphicsTest::bitmap(2, 1, 0);
    // Only the second mask pixel has any alpha, 0x40, so the two output pixels tell a copied alpha
    // from a constant one.
    mask->setPixel32(1, 0, 0x40000000u);
    auto out = canvas(3, 3);
    platform::BitmapData* previous = out->get_pixels();
    // A mask that cannot be loaded makes the call return null without touching the output sprite.
    EXPECT_EQ(FlxSpriteUtil::alphaMask(out.get(), src, "no/such/image.png"), nullptr);
    EXPECT_EQ(out->get_pixels(), previous) << "left as it was";
    EXPECT_EQ(FlxSpriteUtil::alphaMask(out.get(), src, mask), out.get());
    // The alpha becomes 0, yet the colour bits of the source stay in the pixel.
    EXPECT_EQ(at(*out, 0, 0), 0x00112233u);
    EXPECT_EQ(at(*out, 1, 0), 0x40112233u);
    EXPECT_EQ(src->getPixel32(1, 0), 0xFF112233u) << "the source is copied, not changed";
}

TEST_F(FlxSpriteUtilTest, BoundScreenWrapAndSpacePlaceObjects) {
    struct GameSize {
        int w = FlxG::width, h = FlxG::height;
        // Restoring in a destructor also covers an early exit from the test. The two members read
        // the old size when the object is created, before the assignments below.
        ~GameSize() { FlxG::width = w, FlxG::height = h; }
    } saved;
    FlxG::width = 1280;
    FlxG::height = 720;
    const int w = FlxG::width, h = FlxG::height;
    struct BoundCase {
        double x, y, minX, maxX, minY, maxY, wantX, wantY;
    } bounds[] = {
        {double(w), double(h), 0, 0, 0, 0, double(w - 10), double(h - 6)},  // 0: the game size
        {-5, -5, 0, 0, 0, 0, 0, 0},
        {50, 50, 100, 40, 0, 0, 30, 50},  // crossed: the maximum wins
    };
    // The sprite is 10 x 6, so its far edge is what the maximum limits: 1280 - 10 = 1270 and 720 -
    // 6 = 714. With minimum 100 and maximum 40 the result is 40 - 10 = 30.
    for (const BoundCase& c : bounds) {
        auto s = canvas(10, 6, c.x, c.y);
        FlxSpriteUtil::bound(s.get(), c.minX, c.maxX, c.minY, c.maxY);
        EXPECT_EQ(s->x, c.wantX) << c.x;
        EXPECT_EQ(s->y, c.wantY) << c.y;
    }

    struct WrapCase {
        double x;
        bool left, right;
        double want;
    } wraps[] = {
        {-16, true, true, double(w)}, {-15.9, true, true, -15.9}, {double(w), true, true, 0},
        {-16, false, true, -16},      {double(w), true, false, double(w)},
    };
    // With a width of 32, x = -16 puts the sprite's middle on the left edge, which is enough to
    // wrap it to 1280; -15.9 is not. A side that is switched off leaves the sprite where it is.
    for (const WrapCase& c : wraps) {
        auto s = canvas(32, 32, c.x, 10);
        FlxSpriteUtil::screenWrap(s.get(), c.left, c.right);
        EXPECT_EQ(s->x, c.want) << c.x;
        EXPECT_EQ(s->y, 10);
    }
    auto high = canvas(32, 32, 10, -16);
    FlxSpriteUtil::screenWrap(high.get());
    EXPECT_EQ(high->y, h);

    // Three objects 20, 30 and 40 wide, spaced 10 apart from their edges.
    std::vector<Ref<FlxObject>> objects = {make<FlxObject>(0, 1, 20, 5), make<FlxObject>(0, 2, 30, 5),
                                           make<FlxObject>(0, 3, 40, 5)};
    std::vector<FlxObject*> list;
    for (auto& o : objects) list.push_back(o.get());
    // With bounds, each object starts after the previous width plus the gap: 100, then 100 + 20 +
    // 10 = 130, then 130 + 30 + 10 = 170.
    FlxSpriteUtil::space(list, 100, 0, 10, std::nullopt, true);
    EXPECT_EQ(objects[0]->x, 100);
    EXPECT_EQ(objects[1]->x, 130);
    EXPECT_EQ(objects[2]->x, 170);
    EXPECT_EQ(objects[2]->y, 3) << "no vertical spacing: y kept";
    // Without the bounds the spacing is between positions; a position
    // function places the objects itself.
    std::vector<double> placed;
    FlxSpriteUtil::space(list, 0, 50, std::nullopt, 5, false,
                         [&](FlxObject*, double px, double py) { placed.insert(placed.end(), {px, py}); });
    // Horizontal spacing is absent, so each x is what the call above left. Each y steps by 5 from
    // 50, ignoring the height of 5, which with bounds would make the step 10.
    EXPECT_EQ(placed, (std::vector<double>{100, 50, 130, 55, 170, 60}));
    // An empty list has no first object to start from and must simply return.
    FlxSpriteUtil::space({}, 0, 0, 1, 1);
}

TEST_F(FlxSpriteUtilTest, FadesTweenTheAlphaAndFlickerPassesThrough) {
    // Managers of this test's own, restored afterwards.
    struct Managers {
        Ref<flx::FlxTweenManager> tweens = make<flx::FlxTweenManager>();
        Ref<flx::FlxTimerManager> timers = make<flx::FlxTimerManager>();
        // Member initializers run before the constructor body, so the old managers are saved
        // before they are replaced.
        flx::FlxTweenManager* savedTweens = flx::FlxTween::globalManager;
        flx::FlxTimerManager* savedTimers = flx::FlxTimer::globalManager;
        Managers() {
            flx::FlxTween::globalManager = tweens.get();
            flx::FlxTimer::globalManager = timers.get();
        }
        ~Managers() {
            flx::FlxTween::globalManager = savedTweens;
            flx::FlxTimer::globalManager = savedTimers;
        }
    } managers;
    auto s = canvas(2, 2);
    s->set_alpha(0.5);
    int completed = 0;
    // The fade starts from 0 although alpha was 0.5, because the reset is asked for. It lasts one
    // second, so two updates of 0.5 finish it and call the callback once.
    FlxSpriteUtil::fadeIn(s.get(), 1, true, [&](flx::FlxTween*) { ++completed; });
    EXPECT_EQ(s->alpha, 0) << "reset before tweening";
    flx::FlxTween::globalManager->update(0.5);
    EXPECT_NEAR(s->alpha, 0.5, 1e-9);
    flx::FlxTween::globalManager->update(0.5);
    EXPECT_EQ(s->alpha, 1);
    EXPECT_EQ(completed, 1);

    s->set_alpha(0.8);
    FlxSpriteUtil::fadeOut(s.get(), 2);
    flx::FlxTween::globalManager->update(1);
    // Half of the two seconds has passed, so half of the starting 0.8 is left.
    EXPECT_NEAR(s->alpha, 0.4, 1e-9) << "from the current alpha";
    flx::FlxTween::globalManager->update(1);
    EXPECT_EQ(s->alpha, 0);

    EXPECT_NE(FlxSpriteUtil::flicker(s.get(), 1), nullptr);
    EXPECT_TRUE(FlxSpriteUtil::isFlickering(s.get()));
    EXPECT_EQ(FlxSpriteUtil::stopFlickering(s.get()), s.get());
    EXPECT_FALSE(FlxSpriteUtil::isFlickering(s.get()));
    // A flicker toggles visibility, so stopping it must leave the sprite shown, whichever phase it
    // was in.
    EXPECT_TRUE(s->visible);
    s->destroy();
}

}  // namespace
