/*
 * Checks how a graphic, a part of it or an atlas frame is cut into a grid of equal tiles, and how
 * such sets are found again, bordered, spaced out and joined. Most tests build a small bitmap,
 * wrap it in a graphic, make a tile set from it and compare frame positions with numbers worked
 * out by hand. Pointer comparisons carry much of the meaning: the same pointer shows that a
 * registered set was reused, a different one that a new set was built. Where pixels matter, the
 * copied bitmap is read back against its source. The bitmap cache is shared state, so tests that
 * count its entries take the count just before the call in question.
 */
#include <gtest/gtest.h>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxGraphic;
using flx::FlxPoint;
using flx::FlxRect;
using flx::FlxTileFrames;
using flx::Ref;
using platform::BitmapData;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class FlxTileFramesTest : public gfxtest::GraphicsTest {};

TEST_F(FlxTileFramesTest, GridTable) {
    // Only sx decides whether a spacing is passed, so sy is ignored when sx is negative. A spacing
    // of 0 on one axis is still handed over as a real point.
    struct Case {
        const char* what;
        int w, h;
        double tw, th;
        double sx, sy;  // spacing; negative = none
        int cols, rows;
        std::vector<double> xs;  // x of the first row's tiles
    };
    // The last tile of a row needs no spacing after it: 50 pixels hold three 16-pixel tiles and
    // two gaps of 1, at 0, 17 and 34. A tile width of 0 takes the whole width, hence one column
    // for the 20-pixel image. A size of 16.7 counts as 16, so 64 pixels still give four columns.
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
        // Holds for the oversized tile as well: a grid with no room for a tile is an empty set,
        // not a null one.
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->numCols, c.cols);
        EXPECT_EQ(tiles->numRows, c.rows);
        EXPECT_EQ(tiles->get_numFrames(), c.cols * c.rows);
        // Only the first row is compared; a case with an empty xs checks no positions here.
        for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(tiles->getByIndex(static_cast<int>(i))->frame->x, c.xs[i]);
        for (const auto& f : tiles->frames) EXPECT_FALSE(f->name);
    }
}

TEST_F(FlxTileFramesTest, TilePositionsAndLookups) {
    auto g = FlxGraphic::fromBitmapData(bitmap(64, 32));
    auto tiles = FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16));
    flx::FlxFrame* five = tiles->getByIndex(5);
    // Tiles are numbered row by row, so column 1 of row 1 in a grid of four columns is 1 * 4 + 1 =
    // 5.
    EXPECT_EQ(tiles->getByTilePosition(1, 1), five);
    EXPECT_EQ(five->frame->x, 16);
    EXPECT_EQ(five->frame->y, 16);
    EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->getByIndex(4));  // wraps to the next row
    // Position (-1, 0) would be index -1, and (0, 2) would be index 8 in a set of 8 frames; both
    // lie outside the list and give null.
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);

    // The same request finds the registered collection.
    EXPECT_EQ(FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16)).get(), tiles.get());
    // A null region and a zero spacing count as the same request as leaving both out, while the
    // spacing of 1 below makes a separate set.
    EXPECT_EQ(FlxTileFrames::fromRectangle(g, FlxPoint::get(16, 16), nullptr, FlxPoint::get(0, 0)).get(), tiles.get());
    EXPECT_NE(FlxTileFrames::fromGraphic(g, FlxPoint::get(16, 16), nullptr, FlxPoint::get(1, 1)).get(), tiles.get());

    // The lookup compares the values as passed in, before rounding and defaults.
    auto rounded = FlxTileFrames::fromGraphic(g, FlxPoint::get(8.7, 8.2));
    EXPECT_EQ(rounded->tileSize->x, 8);
    // The stored size is 8 x 8, which 8.7 x 8.2 does not equal, so this call builds a second 8 x 8
    // set. The whole-number request after it matches both and gets the one registered first.
    EXPECT_NE(FlxTileFrames::fromGraphic(g, FlxPoint::get(8.7, 8.2)).get(), rounded.get());
    EXPECT_EQ(FlxTileFrames::fromGraphic(g, FlxPoint::get(8, 8)).get(), rounded.get());

    // A region width or height of 0 extends to the edge of the graphic: 64 - 8 = 56 wide and 32
    // high, which gives 56 / 4 = 14 columns.
    auto widened = FlxTileFrames::fromGraphic(g, FlxPoint::get(4, 4), FlxRect::get(8, 0, 0, 0));
    EXPECT_EQ(widened->region->width, 56);
    EXPECT_EQ(widened->region->height, 32);
    EXPECT_EQ(widened->numCols, 14);
    // The stored region is already the extended one, so asking again with zeros misses it.
    // Spelling out 56 x 32, as below, finds it.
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
    // addBorder hands back a more general collection type; the cast relies on the copy of a tile
    // set being a tile set too.
    auto* b = static_cast<FlxTileFrames*>(bordered.get());
    EXPECT_EQ(b->numCols, 4);
    EXPECT_EQ(b->numRows, 2);
    // The border is taken off both sides of the tile, 16 - 2 * 1 = 14, and each frame starts one
    // pixel further in. The grid itself keeps its shape.
    EXPECT_EQ(b->tileSize->x, 14);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const flx::FlxFrame* src = tiles->getByTilePosition(c, r);
            const flx::FlxFrame* dst = b->getByTilePosition(c, r);
            EXPECT_EQ(dst->frame->x, src->frame->x + 1);
            EXPECT_EQ(dst->frame->width, 14);
        }
    // Asking for the same border again returns the copy already made.
    EXPECT_EQ(tiles->addBorder(&border).get(), bordered.get());
    // A destroyed tile set leaves the graphic's list.
    tiles->destroy();
    // The local reference keeps the destroyed object alive, so its address can't have been reused
    // by another set in the list.
    for (const auto& c : g->getFramesCollections(flx::FlxFrameCollectionType::TILES)) EXPECT_NE(c.get(), tiles.get());
}

// A sheet whose pixels tell where they came from.
Ref<BitmapData> numbered(int w, int h) {
    // x goes above the low byte and y into it, so pixel (16, 0) reads 0xFF001000. Values stay
    // distinct while y is below 256. The alpha byte is always set, which tells a copied pixel from
    // an untouched 0.
    auto b = flx::make<BitmapData>(w, h, true, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
    return b;
}

TEST_F(FlxTileFramesTest, TilesOfOneAtlasFrame) {
    auto g = FlxGraphic::fromBitmapData(numbered(64, 64));
    auto atlas = flx::make<flx::FlxAtlasFrames>(g);
    // 20 x 12 stored at (10, 20), trimmed from a 32 x 16 image at offset (4, 2).
    flx::FlxFrame* frame = atlas->addAtlasFrame(FlxRect::get(10, 20, 20, 12), FlxPoint::get(32, 16),
                                                FlxPoint::get(4, 2), std::string("trimmed"));
    auto tiles = FlxTileFrames::fromFrame(frame, FlxPoint::get(16, 16));
    ASSERT_TRUE(tiles);
    // The grid follows the untrimmed 32 x 16 image, not the 20 x 12 pixels stored, so the trimmed
    // frame still yields two full 16-pixel cells.
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 1);
    EXPECT_EQ(tiles->atlasFrame.get(), frame);
    EXPECT_EQ(tiles->region->x, 10);
    // Tile 0 holds the stored pixels from the image's (4, 2) to (16, 14).
    const flx::FlxFrame* t0 = tiles->getByIndex(0);
    EXPECT_EQ(t0->frame->x, 10);
    EXPECT_EQ(t0->frame->width, 12);
    EXPECT_EQ(t0->offset->x, 4);
    EXPECT_EQ(t0->offset->y, 2);
    EXPECT_EQ(t0->sourceSize->x, 16);
    // Stored pixels cover the image's columns 4 to 24. Tile 0 uses the first 12 of them, so tile 1
    // starts at 10 + 12 = 22 in the sheet and has 8 left.
    EXPECT_EQ(tiles->getByIndex(1)->frame->x, 22);
    EXPECT_EQ(tiles->getByIndex(1)->frame->width, 8);
    EXPECT_EQ(FlxTileFrames::fromFrame(frame, FlxPoint::get(16, 16)).get(), tiles.get());
    EXPECT_NE(FlxTileFrames::fromFrame(frame, FlxPoint::get(16, 16), FlxPoint::get(1, 0)).get(), tiles.get());
}

TEST_F(FlxTileFramesTest, SetsOfExistingFrames) {
    auto g = FlxGraphic::fromBitmapData(bitmap(64, 16));
    auto atlas = flx::make<flx::FlxAtlasFrames>(g);
    // The names are added out of order on purpose: the prefix set must sort by number, with walk10
    // after walk2, and leave out run1.
    for (const char* name : {"walk10.png", "run1.png", "walk2.png", "walk1.png"})
        atlas->addAtlasFrame(FlxRect::get(atlas->get_numFrames() * 16.0, 0, 16, 16), FlxPoint::get(16, 16),
                             FlxPoint::get(0, 0), std::string(name));
    auto walk = FlxTileFrames::fromAtlasByPrefix(atlas.get(), "walk");
    ASSERT_TRUE(walk);
    ASSERT_EQ(walk->get_numFrames(), 3);
    EXPECT_EQ(*walk->getByIndex(0)->name, "walk1.png");
    EXPECT_EQ(*walk->getByIndex(1)->name, "walk2.png");
    EXPECT_EQ(*walk->getByIndex(2)->name, "walk10.png");
    EXPECT_EQ(walk->getByIndex(0), atlas->getByName("walk1.png"));  // shared, not copied
    EXPECT_EQ(walk->numCols, 3);
    EXPECT_EQ(walk->numRows, 1);
    EXPECT_EQ(walk->tileSize->x, 16);
    EXPECT_EQ(walk->getByName("walk2.png"), atlas->getByName("walk2.png"));
    EXPECT_FALSE(FlxTileFrames::fromAtlasByPrefix(atlas.get(), "jump"));
    // Never found again: it has no region.
    FlxPoint size(16, 16);
    EXPECT_EQ(FlxTileFrames::findFrame(g.get(), &size), nullptr);

    // Same graphic and size only; a name given twice maps to the later frame.
    std::vector<Ref<flx::FlxFrame>> frames(atlas->frames.begin(), atlas->frames.end());
    // Each refusal gives null: an empty list, a frame from another graphic, and a frame of another
    // size.
    EXPECT_FALSE(FlxTileFrames::fromFrames({}));
    auto other = FlxGraphic::fromBitmapData(bitmap(16, 16));
    EXPECT_FALSE(FlxTileFrames::fromFrames({frames[0], Ref<flx::FlxFrame>(other->get_imageFrame()->get_frame())}));
    auto small = atlas->addAtlasFrame(FlxRect::get(0, 0, 8, 8), FlxPoint::get(8, 8), FlxPoint::get(0, 0));
    EXPECT_FALSE(FlxTileFrames::fromFrames({frames[0], Ref<flx::FlxFrame>(small)}));
    auto twin = flx::make<flx::FlxFrame>(g);
    twin->name = "run1.png";
    // The size must match the 16 x 16 of the other frame, or the set would be refused before the
    // duplicate name is tested.
    twin->sourceSize->set(16, 16);
    auto set = FlxTileFrames::fromFrames({frames[1], twin});
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getByName("run1.png"), twin.get());
}

TEST_F(FlxTileFramesTest, SpacedAndBorderedCopyIsMadeOnce) {
    auto g = FlxGraphic::fromBitmapData(numbered(32, 16), false, std::string("pair"));
    FlxPoint border(1, 1);
    auto tiles = FlxTileFrames::fromBitmapAddSpacesAndBorders(g, FlxPoint::get(16, 16), FlxPoint::get(2, 0), &border);
    ASSERT_TRUE(tiles);
    // The key is built from the same size, spacing, border and null region as the call above; a
    // difference in one of them could name another cache entry.
    const FlxPoint size(16, 16), spacing(2, 0);
    const std::string key =
        flx::BitmapFrontEnd::getKeyWithSpacesAndBorders("pair", &size, &spacing, &border, nullptr);
    FlxGraphic* spaced = flx::FlxG::bitmap->get(key);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(tiles->parent.get(), spaced);
    // Two tiles of 16 + 2 * 1 pixels and one gap of 2 make 38; the height is 16 + 2 * 1 = 18.
    // Unlike addBorder, this puts the border outside the tile, so the tile size stays 16.
    EXPECT_EQ(spaced->width, 38);
    EXPECT_EQ(spaced->height, 18);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    EXPECT_EQ(tiles->border->x, 1);
    EXPECT_EQ(tiles->tileSize->x, 16);
    // The frames lie inside their borders, which repeat the tiles' edges.
    // Tile 1 sits after tile 0's 18 bordered columns and the 2 of spacing.
    const flx::FlxFrame* second = tiles->getByIndex(1);
    EXPECT_EQ(second->frame->x, 21);
    EXPECT_EQ(second->frame->y, 1);
    EXPECT_EQ(second->frame->width, 16);
    const BitmapData& b = *spaced->bitmap;
    EXPECT_EQ(b.getPixel32(21, 1), g->bitmap->getPixel32(16, 0));
    // Left, right, top and bottom borders of tile 1 in turn: columns 20 and 37 repeat columns 21
    // and 36, rows 0 and 17 repeat rows 1 and 16.
    EXPECT_EQ(b.getPixel32(20, 5), b.getPixel32(21, 5));
    EXPECT_EQ(b.getPixel32(37, 5), b.getPixel32(36, 5));
    EXPECT_EQ(b.getPixel32(22, 0), b.getPixel32(22, 1));
    EXPECT_EQ(b.getPixel32(22, 17), b.getPixel32(22, 16));
    EXPECT_EQ(b.getPixel32(18, 5), 0u);  // spacing
    EXPECT_EQ(b.getPixel32(19, 5), 0u);

    const std::size_t cached = flx::FlxG::bitmap->_cache.size();
    auto again = FlxTileFrames::fromBitmapAddSpacesAndBorders(g, FlxPoint::get(16, 16), FlxPoint::get(2, 0), &border);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
    EXPECT_EQ(again.get(), tiles.get());
    // The same bitmap object shows that the pixels were not built a second time, which an
    // unchanged entry count alone would not prove.
    EXPECT_EQ(flx::FlxG::bitmap->get(key)->bitmap.get(), &b);

    // One frame's pixels, painted upright first.
    auto one = FlxTileFrames::fromFrameAddSpacesAndBorders(tiles->getByIndex(0), FlxPoint::get(8, 16), nullptr,
                                                           &border);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->get_numFrames(), 2);
    // The 16-pixel frame splits into two 8-pixel tiles, each 10 wide with its borders.
    EXPECT_EQ(one->parent->width, 20);
    EXPECT_EQ(one->parent->bitmap->getPixel32(1, 1), g->bitmap->getPixel32(0, 0));

    EXPECT_FALSE(FlxTileFrames::fromBitmapAddSpacesAndBorders(std::string("gfxtest:none.png"), FlxPoint::get(4, 4)));
    // Past the size cap: refused, and the graphic made for the source goes again.
    const std::size_t before = flx::FlxG::bitmap->_cache.size();
    // Sixteen columns of one pixel with 15 gaps of 2000 would need 16 + 30000 = 30016 pixels
    // across.
    EXPECT_THROW(FlxTileFrames::fromBitmapAddSpacesAndBorders(bitmap(16, 16), FlxPoint::get(1, 1),
                                                              FlxPoint::get(2000, 0)),
                 flx::FlxException);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), before);
}

TEST_F(FlxTileFramesTest, CombinedSetsShareOneBitmap) {
    auto a = FlxGraphic::fromBitmapData(bitmap(32, 32, 0xFFFF0000));
    auto b = FlxGraphic::fromBitmapData(bitmap(32, 32, 0xFF0000FF));
    auto ta = FlxTileFrames::fromGraphic(a, FlxPoint::get(16, 16));
    auto tb = FlxTileFrames::fromGraphic(b, FlxPoint::get(16, 16));
    auto combined = FlxTileFrames::combineTileFrames({ta, tb});
    ASSERT_TRUE(combined);
    // Area 2048: 2 columns (45.25 / 16), 4 rows.
    EXPECT_EQ(combined->parent->width, 32);
    EXPECT_EQ(combined->parent->height, 64);
    EXPECT_EQ(combined->numCols, 2);
    EXPECT_EQ(combined->numRows, 4);
    ASSERT_EQ(combined->get_numFrames(), 8);
    // The sets are laid out one after the other: indexes 0 to 3 come from the red sheet, 4 to 7
    // from the blue. Index 5 is column 1 of row 2, so (20, 40) is blue, while (20, 20) lies in
    // index 3 and is red.
    EXPECT_EQ(combined->getByIndex(5)->frame->x, 16);
    EXPECT_EQ(combined->getByIndex(5)->frame->y, 32);
    EXPECT_EQ(combined->parent->bitmap->getPixel32(20, 40), 0xFF0000FFu);
    EXPECT_EQ(combined->parent->bitmap->getPixel32(20, 20), 0xFFFF0000u);

    // One tile wider than the square root of the area: one column.
    auto wide = FlxGraphic::fromBitmapData(bitmap(32, 8, 0xFF00FF00));
    FlxPoint border(2, 1);
    // The asset without a graphic is skipped rather than failing the whole call, so one tile
    // remains. With its border of 2 and 1 on each side it needs 36 x 10.
    auto single = FlxTileFrames::combineTileSets({wide, std::string("gfxtest:none.png")}, FlxPoint(32, 8), nullptr,
                                                 &border);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->numCols, 1);
    EXPECT_EQ(single->numRows, 1);
    EXPECT_EQ(single->parent->width, 36);
    EXPECT_EQ(single->parent->height, 10);
    EXPECT_EQ(single->getByIndex(0)->frame->x, 2);
    EXPECT_EQ(single->parent->bitmap->getPixel32(0, 0), 0xFF00FF00u);  // border from the edge

    EXPECT_FALSE(FlxTileFrames::combineTileFrames({}));
    // A 64-pixel tile does not fit the 32-pixel graphic, so this set exists but has no frames, and
    // there is nothing to combine.
    auto none = FlxTileFrames::fromGraphic(a, FlxPoint::get(64, 64));
    EXPECT_FALSE(FlxTileFrames::combineTileFrames({none}));
    // Counted after the sets above are made, so a changed count could only come from the refused
    // combination.
    const std::size_t cached = flx::FlxG::bitmap->_cache.size();
    FlxPoint far(20000, 0);
    EXPECT_THROW(FlxTileFrames::combineTileFrames({ta}, &far), flx::FlxException);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
}

}  // namespace
