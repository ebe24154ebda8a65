/*
 * Checks how a nine-slice sprite paints itself from an 11 x 11 picture and how finished pictures
 * and cut sections are shared between sprites. Each source pixel encodes its own coordinates, so a
 * painted pixel can be traced back to the section it was taken from. The fixture clears the static
 * section cache, use counter and bitmap count before a test starts, which is what lets the tests
 * compare absolute counts. Sprites are destroyed explicitly, because destroying the last user of a
 * painting is what releases its sections.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;
using Slice9 = FlxUI9SliceSprite;

namespace {

// Every source pixel tells where it came from.
std::uint32_t src(int x, int y) {
    // x sits in the red byte and y in the green one: src(7, 10) is 0xFF070A55. Both must stay
    // below 256 or they would spill into the neighbouring byte.
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x55u;
}
std::vector<std::uint32_t> sourcePixels(int w = 11, int h = 11) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y * w + x)] = src(x, y);
    return px;
}
// The tint is XORed in, so 0x00FFFFFF inverts the colours and leaves the alpha opaque. That gives
// a second bitmap of the same size with different pixels.
Ref<platform::BitmapData> sourceBitmap(std::uint32_t tint = 0) {
    auto b = make<platform::BitmapData>(11, 11, true, 0);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) b->setPixel32(x, y, src(x, y) ^ tint);
    return b;
}
int srcX(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int srcY(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

class NineSliceTest : public uitest::WidgetBaseTest {
protected:
    void SetUp() override {
        uitest::WidgetBaseTest::SetUp();
        // These are static and outlive a test. Without the resets, sections cut by an earlier test
        // would be found again and the counts below would come out lower.
        Slice9::sectionCache.reset();
        Slice9::cacheCounter.reset();
        Slice9::bitmapsCreated = 0;
        image(Slice9::DEFAULT_IMAGE, 11, 11, sourcePixels());
    }
    // The slice 4,4,7,7 cuts 11 pixels into 4, 3 and 4 on both axes. An empty source makes the
    // sprite use the default image that SetUp() registered.
    static Ref<Slice9> sprite(double w, double h, int tile = Slice9::TILE_NONE,
                              const FlxGraphicAsset& source = FlxGraphicAsset()) {
        return make<Slice9>(0, 0, source, platform::Rectangle(0, 0, w, h), std::vector<int>{4, 4, 7, 7}, tile);
    }
    static std::uint32_t at(Slice9& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }
    // Every pixel of the box comes from the source rectangle [x0, x1) x [y0, y1).
    static void expectFrom(Slice9& s, int bx, int by, int bw, int bh, int x0, int y0, int x1, int y1,
                           const char* what) {
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x) {
                const std::uint32_t p = at(s, x, y);
                // A fatal assertion leaves only this helper: the first wrong pixel ends the scan
                // of this box, and the calling test goes on.
                ASSERT_TRUE(p >> 24 == 0xFF && srcX(p) >= x0 && srcX(p) < x1 && srcY(p) >= y0 && srcY(p) < y1)
                    << what << " at (" << x << ", " << y << "): " << std::hex << p;
            }
    }

};

TEST_F(NineSliceTest, CornersKeepTheirPixelsAndTheRestStretches) {
    auto s = sprite(100, 50);
    ASSERT_EQ(s->get_pixels()->width(), 100);
    ASSERT_EQ(s->get_pixels()->height(), 50);
    // The corners, pixel for pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(*s, x, y), src(x, y));
            // The right column starts at 100 - 4 = 96 and the bottom row at 50 - 4 = 46; in the
            // source both start at 7.
            EXPECT_EQ(at(*s, 96 + x, y), src(7 + x, y));
            EXPECT_EQ(at(*s, x, 46 + y), src(x, 7 + y));
            EXPECT_EQ(at(*s, 96 + x, 46 + y), src(7 + x, 7 + y));
        }
    // The stretched parts are 100 - 8 = 92 wide and 50 - 8 = 42 high. Only the source section is
    // checked, not the exact pixel, so the sampling used for scaling is left open.
    expectFrom(*s, 4, 0, 92, 4, 4, 0, 7, 4, "top edge");
    expectFrom(*s, 4, 46, 92, 4, 4, 7, 7, 11, "bottom edge");
    expectFrom(*s, 0, 4, 4, 42, 0, 4, 4, 7, "left edge");
    expectFrom(*s, 96, 4, 4, 42, 7, 4, 11, 7, "right edge");
    expectFrom(*s, 4, 4, 92, 42, 4, 4, 7, 7, "middle");
    s->destroy();
}

TEST_F(NineSliceTest, TiledTopEdgeRepeatsAtItsOwnSizeCutAtTheCorner) {
    auto s = sprite(100, 50, Slice9::TILE_H);
    // The section is 3 pixels wide, so x 4, 7 and 10 all read source x 4. At x 95, 91 % 3 = 1
    // gives source x 5, one pixel short of a full copy.
    for (int x = 4; x < 96; ++x)
        for (int y = 0; y < 4; ++y) ASSERT_EQ(at(*s, x, y), src(4 + (x - 4) % 3, y)) << x << "," << y;
    // The last copy is cut where the right corner begins.
    EXPECT_EQ(at(*s, 95, 0), src(5, 0));
    EXPECT_EQ(at(*s, 96, 0), src(7, 0));
    // The side edges still stretch (vertically, at their own width).
    expectFrom(*s, 0, 4, 4, 42, 0, 4, 4, 7, "left edge");
    s->destroy();
}

TEST_F(NineSliceTest, ANarrowTargetOverlapsTheCornersRightOverLeft) {
    // Two 4-pixel corners in a width of 6 leave 6 - 8 = -2 for the middle column.
    auto s = sprite(6, 50);
    // The right corners start at x 2 and cover the left ones from there.
    EXPECT_EQ(at(*s, 0, 0), src(0, 0));
    EXPECT_EQ(at(*s, 1, 0), src(1, 0));
    EXPECT_EQ(at(*s, 2, 0), src(7, 0));
    EXPECT_EQ(at(*s, 5, 0), src(10, 0));
    // The bottom row starts at 46, so y 49 is source y 7 + 3 = 10, and x 3 is source x 7 + 1 = 8.
    EXPECT_EQ(at(*s, 3, 49), src(8, 10));
    // No top edge or middle was painted (their width is below 0); the side
    // edges fill the column.
    expectFrom(*s, 2, 4, 4, 42, 7, 4, 11, 7, "right edge over the left");
    s->destroy();
}

TEST_F(NineSliceTest, KeysAndCachesAreShared) {
    const std::string id = Slice9::DEFAULT_IMAGE;
    auto first = sprite(100, 50);
    EXPECT_EQ(first->graphic->key.value_or(""), id + "_4,4,7,7_100x50_0_false");
    EXPECT_EQ(first->paintScale9_id, id + "_4,4,7,7_(x: 0 | y: 0 | w: 100 | h: 50)");
    ASSERT_TRUE(Slice9::sectionCache);
    // The section key holds position and size, not the far edges: the middle section starts at 4,4
    // and is 7 - 4 = 3 pixels each way.
    EXPECT_EQ(Slice9::sectionCache->count(id + "_4_4_3_3_"), 1u);
    // One bitmap for each of the nine sections.
    EXPECT_EQ(Slice9::bitmapsCreated, 9);
    EXPECT_EQ((*Slice9::cacheCounter)[first->paintScale9_id].useCount, 1);

    // The same look again: the cached picture, nothing painted or counted.
    auto second = sprite(100, 50);
    EXPECT_EQ(second->graphic.get(), first->graphic.get());
    EXPECT_EQ(Slice9::bitmapsCreated, 9);
    EXPECT_EQ((*Slice9::cacheCounter)[first->paintScale9_id].useCount, 1);

    // A new size of the same skin cuts nothing new.
    auto third = sprite(60, 40);
    EXPECT_EQ(Slice9::bitmapsCreated, 9);
    const std::string thirdId = third->paintScale9_id;
    third->destroy();
    // Its painting's sections leave with its last user.
    EXPECT_EQ(Slice9::cacheCounter->count(thirdId), 0u);
    // The first two sprites are still alive here. They show finished pictures and do not need the
    // sections that were cut for them.
    EXPECT_EQ(Slice9::sectionCache->count(id + "_4_4_3_3_"), 0u);
    EXPECT_TRUE(Slice9::sectionCache->empty());
    second->destroy();
    first->destroy();
    EXPECT_TRUE(Slice9::cacheCounter->empty());
}

TEST_F(NineSliceTest, BitmapsWithoutAnIdNeverShareSectionsOrPictures) {
    auto a = sprite(50, 20, Slice9::TILE_NONE, sourceBitmap());
    auto b = sprite(50, 20, Slice9::TILE_NONE, sourceBitmap(0x00FFFFFF));
    auto asset = sprite(50, 20);
    // Size, slice and tiling are equal, so the source key alone keeps these pictures apart.
    EXPECT_NE(a->sourceKey(), b->sourceKey());
    EXPECT_NE(a->sourceKey(), asset->sourceKey());
    EXPECT_NE(a->graphic.get(), b->graphic.get());
    EXPECT_EQ(at(*a, 0, 0), src(0, 0));
    EXPECT_EQ(at(*b, 0, 0), src(0, 0) ^ 0x00FFFFFFu);
    EXPECT_EQ(at(*asset, 0, 0), src(0, 0));
    // Three sources with nine sections each; nothing was reused between them.
    EXPECT_EQ(Slice9::bitmapsCreated, 27);
    // The same bitmap object again shares with itself.
    auto again = sprite(50, 20, Slice9::TILE_NONE, a->_raw_pixels);
    EXPECT_EQ(again->sourceKey(), a->sourceKey());
    EXPECT_EQ(again->graphic.get(), a->graphic.get());
    for (auto* s : {a.get(), b.get(), asset.get(), again.get()}) s->destroy();
}

TEST_F(NineSliceTest, TinyAndLostPicturesAreStillPainted) {
    auto s = sprite(0.5, 0);
    EXPECT_EQ(s->get_pixels()->width(), 1);
    EXPECT_EQ(s->get_pixels()->height(), 1);

    // The cached picture of the size the sprite last painted is purged:
    // the next resize to that size paints it again, never a white box.
    s->resize(100, 50);
    // The key is copied out first, so the string does not depend on the graphic being removed.
    const std::string key = *s->graphic->key;
    FlxG::bitmap->removeByKey(key);
    // The size has not changed since the last resize, so equal sizes alone must not be taken as a
    // reason to skip painting.
    s->resize(100, 50);
    ASSERT_TRUE(s->graphic);
    EXPECT_EQ(at(*s, 0, 0), src(0, 0));
    expectFrom(*s, 4, 4, 92, 42, 4, 4, 7, 7, "middle after the purge");
    // Still one use of the painting.
    EXPECT_EQ((*Slice9::cacheCounter)[s->paintScale9_id].useCount, 1);
    s->destroy();
}

TEST_F(NineSliceTest, SizeOnlyPaintsNothingAndUnknownSourcesPaintNothing) {
    auto sized = make<Slice9>(0, 0, FlxGraphicAsset(), platform::Rectangle(0, 0, 30, 10), std::nullopt,
                              Slice9::TILE_NONE, false, "", 2, nullptr, FlxUISprite::RESIZE_RATIO_X, true);
    // With a ratio of 2 on the x axis the width follows the height: 10 x 2 = 20, in place of the
    // 30 asked for.
    EXPECT_EQ(sized->get_width(), 20);
    EXPECT_EQ(sized->get_height(), 10);
    EXPECT_EQ(Slice9::bitmapsCreated, 0);

    auto missing = sprite(20, 20, Slice9::TILE_NONE, std::string("no/such.png"));
    ASSERT_TRUE(missing->get_pixels());
    // An unknown source still yields a bitmap, so callers can read pixels, but it is fully
    // transparent.
    EXPECT_EQ(missing->get_pixels()->getPixel32(10, 10), 0u);
    EXPECT_EQ(Slice9::bitmapsCreated, 0);
    sized->destroy();
    missing->destroy();
}

TEST(NineSliceRects, ReadsFourIntegersOrNothing) {
    EXPECT_EQ(Slice9::getRectIntsFromString("1,2,3"), std::nullopt);
    // A part that is no number counts as 0 and keeps its place; a wrong number of parts gives
    // nothing at all.
    EXPECT_EQ(Slice9::getRectIntsFromString("1,x,3,4"), (std::vector<int>{1, 0, 3, 4}));
    EXPECT_EQ(Slice9::getRectIntsFromString("6,6,11,11"), (std::vector<int>{6, 6, 11, 11}));
    EXPECT_EQ(Slice9::getRectIntsFromString("1,2,3,4,5"), std::nullopt);
    const auto r = Slice9::getRectFromString("1,2,30,40");
    ASSERT_TRUE(r);
    // The last two numbers are width and height here, unlike in a slice, where they are the far
    // edges.
    EXPECT_EQ(r->width, 30);
    EXPECT_EQ(r->height, 40);
}

}  // namespace
