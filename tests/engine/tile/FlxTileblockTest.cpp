/*
 * Checks how a tile block sizes its bitmap, fills it with randomly picked tiles and acts as a
 * fixed body in collisions. Tests get a block from the fixture, load a four-colour sheet into it
 * and read single pixels: the colour tells which tile lies in a cell, and 0 means an empty cell.
 * The fixture owns the blocks it hands out and destroys them when the test ends.
 */
#include "engine/tile/FlxTileblock.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/math/FlxRandom.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxG;
using flx::FlxSprite;
using flx::FlxTileblock;
using flx::make;
using flx::Ref;

// Four tiles of 16 × 16 in a row, each one colour.
constexpr std::uint32_t kTiles[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

class FlxTileblockTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // The picks of tiles are random; a fixed seed keeps the counts below, such as at least 6
        // empty cells of 8, from varying between runs.
        FlxG::random->set_currentSeed(12345);
    }
    void TearDown() override {
        // Blocks go first, while what the base fixture set up is still there.
        for (auto& b : _blocks) b->destroy();
        _blocks.clear();
        CameraTest::TearDown();
    }
    // The returned pointer is borrowed: the Ref in _blocks keeps the block alive until TearDown.
    // When the vector grows, only the Refs move, so earlier pointers stay valid.
    FlxTileblock* block(int x, int y, int w, int h) {
        _blocks.push_back(make<FlxTileblock>(x, y, w, h));
        return _blocks.back().get();
    }
    // Tile i starts at x = i * tileW and has the colour kTiles[i], so a pixel leads back to its
    // tile index. With 30 × 30 tiles the sheet is 120 × 30 and tile 2 starts at x = 60.
    static Ref<platform::BitmapData> sheet(int tileW, int tileH) {
        auto b = bitmap(tileW * 4, tileH, 0);
        for (int i = 0; i < 4; ++i)
            b->fillRect(platform::Rectangle(i * tileW, 0, tileW, tileH), kTiles[i]);
        return b;
    }
    // Compares alpha too, so neither an empty cell nor the 0xFF123456 fill of the resize test
    // passes for a tile.
    static bool isTile(std::uint32_t argb) {
        for (std::uint32_t t : kTiles)
            if (argb == t) return true;
        return false;
    }

private:
    std::vector<Ref<FlxTileblock>> _blocks;
};

TEST_F(FlxTileblockTest, StartsTransparentStillAndSolid) {
    FlxTileblock* b = block(3, 4, 20, 10);
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(b->get_pixels()->getPixel32(5, 5), 0u);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->immovable);
    EXPECT_FALSE(b->moves);
    // No brush yet: setting a tile does nothing.
    b->setTile(0, 0, 1);
    EXPECT_EQ(b->get_pixels()->getPixel32(0, 0), 0u);
    // No image: nothing changes.
    EXPECT_EQ(b->loadTiles(nullptr), b);
    // tileSprite is the brush; it stays null until a load brings an image.
    EXPECT_EQ(b->tileSprite, nullptr);
}

TEST_F(FlxTileblockTest, ASizeThatIsNoWholeNumberOfTilesGrows) {
    struct Case {
        const char* name;
        int width;
        int grownWidth;
        bool newBitmap;
    };
    // 100 is no multiple of 30, so the width rounds up to 4 × 30 = 120 and needs a new bitmap. 90
    // is 3 × 30 and keeps the one it has. The height of 30 fits in both cases.
    const Case cases[] = {{"100 px: 4 columns", 100, 120, true}, {"90 px: 3 columns", 90, 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxTileblock* b = block(0, 0, c.width, 30);
        // This colour is in no tile, so it would show up in a cell that the load left uncovered.
        b->get_pixels()->fillRect(b->get_pixels()->rect(), 0xFF123456u);
        const platform::BitmapData* before = b->get_pixels();
        b->loadTiles(sheet(30, 30), 30, 30);
        EXPECT_EQ(b->width, c.grownWidth);
        EXPECT_EQ(b->get_pixels()->width(), c.grownWidth);
        EXPECT_EQ(b->get_pixels() != before, c.newBitmap);
        // With no empties every cell holds a tile; nothing of the old picture.
        for (int column = 0; column < c.grownWidth / 30; ++column)
            EXPECT_TRUE(isTile(b->get_pixels()->getPixel32(column * 30 + 15, 15))) << column;
    }
}

TEST_F(FlxTileblockTest, TileSizeZeroCutsSquaresOfTheShorterSide) {
    FlxTileblock* b = block(0, 0, 64, 32);
    // With no tile size given, the 64 × 16 sheet is cut into 16 × 16 frames, which makes 64 / 16 =
    // 4.
    b->loadTiles(sheet(16, 16));
    ASSERT_TRUE(b->tileSprite);
    EXPECT_EQ(b->tileSprite->frameWidth, 16);
    EXPECT_EQ(b->tileSprite->frameHeight, 16);
    EXPECT_EQ(b->tileSprite->numFrames, 4);
    std::set<std::uint32_t> seen;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            const std::uint32_t p = b->get_pixels()->getPixel32(column * 16 + 8, row * 16 + 8);
            EXPECT_TRUE(isTile(p));
            // A tile fills its cell exactly.
            EXPECT_EQ(b->get_pixels()->getPixel32(column * 16, row * 16), p);
            EXPECT_EQ(b->get_pixels()->getPixel32(column * 16 + 15, row * 16 + 15), p);
            seen.insert(p);
        }
    EXPECT_GT(seen.size(), 1u);  // random tiles

    // A second load reuses the brush and stamps the block anew.
    FlxSprite* brush = b->tileSprite.get();
    b->loadTiles(sheet(16, 16), 16, 16, 1000);
    EXPECT_EQ(b->tileSprite.get(), brush);
    int empty = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) empty += b->get_pixels()->getPixel32(column * 16 + 8, row * 16 + 8) == 0;
    // About 8 × 4 / 1004 = 0.03 tiles are expected in the 8 cells, so allowing two is generous. It
    // also shows that the tiles of the first load are gone.
    EXPECT_GE(empty, 6);  // a tile in each cell at 4 in 1004

    // setTile draws one tile over one cell.
    b->setTile(1, 1, 2);
    EXPECT_EQ(b->get_pixels()->getPixel32(16 + 8, 16 + 8), kTiles[2]);
    // The right-hand neighbour must be empty from the load above, which the fixed seed makes
    // repeatable.
    EXPECT_EQ(b->get_pixels()->getPixel32(16 + 8 + 16, 16 + 8), 0u);
}

TEST_F(FlxTileblockTest, CollideNeverMovesABlock) {
    FlxG::worldBounds->set(-10, -10, 1300, 740);
    FlxTileblock* wall = block(20, 0, 10, 10);
    auto box = make<flx::FlxObject>(12, 0, 10, 10);
    box->last->set(8, 0);  // moved 4 px right, 2 px into the wall
    box->velocity->set(240, 0);
    EXPECT_TRUE(FlxG::collide(box.get(), wall));
    EXPECT_EQ(wall->x, 20);
    EXPECT_EQ(wall->y, 0);
    // The box takes the whole overlap: its right edge was at 22 and the wall begins at 20, so x
    // goes back from 12 to 10.
    EXPECT_EQ(box->x, 10);
    EXPECT_EQ(box->velocity->x, 0);
    EXPECT_TRUE(box->isTouching(flx::FlxObject::RIGHT));
}

}  // namespace
