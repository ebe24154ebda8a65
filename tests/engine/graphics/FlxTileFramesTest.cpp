#include <gtest/gtest.h>

#include "engine/graphics/FlxTileFrames.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxGraphic;
using flx::FlxPoint;
using flx::FlxRect;
using flx::FlxTileFrames;
using flx::Ref;

class FlxTileFramesTest : public gfxtest::GraphicsTest {};

TEST_F(FlxTileFramesTest, GridTable) {
    struct Case {
        const char* what;
        int w, h;
        double tw, th;
        double sx, sy;  // spacing; negative = none
        int cols, rows;
        std::vector<double> xs;  // x of the first row's tiles
    };
    const Case cases[] = {
        {"64x32 by 16", 64, 32, 16, 16, -1, -1, 4, 2, {0, 16, 32, 48}},
        {"50x16 spacing 1", 50, 16, 16, 16, 1, 0, 3, 1, {0, 17, 34}},
        {"tile larger than the image", 10, 10, 16, 16, -1, -1, 0, 0, {}},
        {"tile width 0", 20, 32, 0, 16, -1, -1, 1, 2, {0}},
        {"fractional size rounds down", 64, 32, 16.7, 16.2, -1, -1, 4, 2, {0, 16, 32, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = FlxGraphic::fromBitmapData(bitmap(c.w, c.h));
        auto tiles = FlxTileFrames::fromGraphic(g, FlxPoint::get(c.tw, c.th), nullptr,
                                                c.sx < 0 ? nullptr : FlxPoint::get(c.sx, c.sy));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->numCols, c.cols);
        EXPECT_EQ(tiles->numRows, c.rows);
        EXPECT_EQ(tiles->get_numFrames(), c.cols * c.rows);
        for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(tiles->getByIndex(static_cast<int>(i))->frame->x, c.xs[i]);
        for (const auto& f : tiles->frames) EXPECT_FALSE(f->name);
    }
}

TEST_F(FlxTileFramesTest, TilePositionsAndLookups) {
    auto g = FlxGraphic::fromBitmapData(bitmap(64, 32));
    auto tiles = FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16));
    flx::FlxFrame* five = tiles->getByIndex(5);
    EXPECT_EQ(tiles->getByTilePosition(1, 1), five);
    EXPECT_EQ(five->frame->x, 16);
    EXPECT_EQ(five->frame->y, 16);
    EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->getByIndex(4));  // wraps to the next row
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);

    // The same request finds the registered collection.
    EXPECT_EQ(FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16)).get(), tiles.get());
    EXPECT_EQ(FlxTileFrames::fromRectangle(g, FlxPoint::get(16, 16), nullptr, FlxPoint::get(0, 0)).get(), tiles.get());
    EXPECT_NE(FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16), nullptr, FlxPoint::get(1, 1)).get(), tiles.get());

    // The lookup compares the values as passed in, before rounding and defaults.
    auto rounded = FlxTileFrames::fromGraphic(g, FlxPoint::get(8.7, 8.2));
    EXPECT_EQ(rounded->tileSize->x, 8);
    EXPECT_NE(FlxTileFrames::fromGraphic(g, FlxPoint::get(8.7, 8.2)).get(), rounded.get());
    EXPECT_EQ(FlxTileFrames::fromGraphic(g, FlxPoint::get(8, 8)).get(), rounded.get());

    auto widened = FlxTileFrames::fromGraphic(g, FlxPoint::get(4, 4), FlxRect::get(8, 0, 0, 0));
    EXPECT_EQ(widened->region->width, 56);
    EXPECT_EQ(widened->region->height, 32);
    EXPECT_EQ(widened->numCols, 14);
    EXPECT_NE(FlxTileFrames::fromGraphic(g, FlxPoint::get(4, 4), FlxRect::get(8, 0, 0, 0)).get(), widened.get());
    FlxPoint size(4, 4);
    FlxRect region(8, 0, 56, 32);
    EXPECT_TRUE(widened->equals(&size, &region));
    EXPECT_EQ(FlxTileFrames::findFrame(g.get(), &size, &region), widened.get());

    // An asset that yields no graphic gives nothing.
    EXPECT_FALSE(FlxTileFrames::fromRectangle(std::string("gfxtest:none.png"), FlxPoint::get(4, 4)));
}

TEST_F(FlxTileFramesTest, BorderedCopyKeepsTheGrid) {
    auto g = FlxGraphic::fromBitmapData(bitmap(64, 32));
    auto tiles = FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16));
    FlxPoint border(1, 1);
    auto bordered = tiles->addBorder(&border);
    auto* b = static_cast<FlxTileFrames*>(bordered.get());
    EXPECT_EQ(b->numCols, 4);
    EXPECT_EQ(b->numRows, 2);
    EXPECT_EQ(b->tileSize->x, 14);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const flx::FlxFrame* src = tiles->getByTilePosition(c, r);
            const flx::FlxFrame* dst = b->getByTilePosition(c, r);
            EXPECT_EQ(dst->frame->x, src->frame->x + 1);
            EXPECT_EQ(dst->frame->width, 14);
        }
    EXPECT_EQ(tiles->addBorder(&border).get(), bordered.get());
    // A destroyed tile set leaves the graphic's list.
    tiles->destroy();
    for (const auto& c : g->getFramesCollections(flx::FlxFrameCollectionType::TILES)) EXPECT_NE(c.get(), tiles.get());
}

}  // namespace
