// Grid painting (cells, alternation, sizes refused) and the skewed sprite,
// read back from the bitmap and from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/addons/display/FlxGridOverlay.h"
#include "engine/addons/display/FlxSkewedSprite.h"
#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

using namespace flx;

namespace {

// The grid's default colours. Both tests of the alternation expect kA in the cell at the top left
// corner.
constexpr std::uint32_t kA = FlxGridOverlay::kColor1;
constexpr std::uint32_t kB = FlxGridOverlay::kColor2;

class FlxGridOverlayTest : public gfxtest::GraphicsTest {};

TEST_F(FlxGridOverlayTest, CellsAlternateAlongRowsAndRowsAlternateTheirStart) {
    // Cells of 10 in 30 x 20 make three columns and two rows: A B A above B A B.
    Ref<FlxSprite> grid = FlxGridOverlay::create(10, 10, 30, 20);
    ASSERT_NE(grid, nullptr);
    platform::BitmapData* px = grid->get_pixels();
    ASSERT_EQ(px->width(), 30);
    ASSERT_EQ(px->height(), 20);
    EXPECT_TRUE(grid->dirty);
    struct Cell {
        int x, y;
        std::uint32_t color;
    };
    // Each cell is read 5 pixels in from its corner, unless that leaves the bitmap: for (29, 19),
    // 34 and 24 are both outside, so the last pixel itself is read. It lies in column 2 of row 1,
    // hence kB.
    for (const Cell c : {Cell{0, 0, kA}, Cell{10, 0, kB}, Cell{20, 0, kA}, Cell{0, 10, kB}, Cell{10, 10, kA},
                         Cell{29, 19, kB}}) {
        EXPECT_EQ(px->getPixel32(c.x + 5 > 29 ? c.x : c.x + 5, c.y + 5 > 19 ? c.y : c.y + 5), c.color)
            << c.x << "," << c.y;
    }

    // With alternation off both rows start with kA, which gives vertical stripes: y 0 and y 15 lie
    // in different rows and must still agree.
    Ref<FlxSprite> stripes = FlxGridOverlay::create(10, 10, 30, 20, false);
    for (int y : {0, 15}) {
        EXPECT_EQ(stripes->get_pixels()->getPixel32(5, y), kA) << y;
        EXPECT_EQ(stripes->get_pixels()->getPixel32(15, y), kB) << y;
    }
}

TEST_F(FlxGridOverlayTest, SizesThatHoldNoCellMakeAndChangeNothing) {
    struct Case {
        int cw, ch, w, h;
    };
    // The first two areas are narrower or lower than one cell of 10; the others have a cell side
    // of zero or less, once on both axes.
    for (const Case c : {Case{10, 10, 5, 20}, Case{10, 10, 30, 5}, Case{0, 10, 30, 20}, Case{10, -1, 30, 20},
                         Case{-1, -1, 30, 20}}) {
        EXPECT_EQ(FlxGridOverlay::create(c.cw, c.ch, c.w, c.h), nullptr) << c.cw << " " << c.ch << " " << c.w;
    }

    auto target = make<FlxSprite>();
    target->makeGraphic(30, 20, 0xFF000000u);
    // A refused overlay returns null and must leave the target's black pixels alone.
    EXPECT_EQ(FlxGridOverlay::overlay(target.get(), 0, 10, 30, 20), nullptr);
    EXPECT_EQ(target->get_pixels()->getPixel32(5, 5), 0xFF000000u);

    // Unpainted, but still a bitmap of the size asked for.
    Ref<platform::BitmapData> raw = FlxGridOverlay::createGrid(0, 0, 4, 4, true, kA, kB);
    EXPECT_EQ(raw->width(), 4);
}

TEST_F(FlxGridOverlayTest, OverlayMergesItsTranslucentGridInPlace) {
    auto target = make<FlxSprite>();
    // Opaque black underneath makes the merged red depend on the grid's colour and alpha alone.
    target->makeGraphic(20, 10, 0xFF000000u);
    // Cleared by hand, so that the last check shows what overlay itself does to the flag.
    target->dirty = false;
    FlxSprite* same = FlxGridOverlay::overlay(target.get(), 10, 10, 20, 10);
    ASSERT_EQ(same, target.get());
    const std::uint32_t p = target->get_pixels()->getPixel32(5, 5);
    EXPECT_EQ(p >> 24, 0xFFu);
    // 0x88 of 0xE7 over black: 0xE7 * 0x88 / 0xFF, about 0x7B.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xE7 * 0x88 / 0xFF, 1);
    EXPECT_FALSE(target->dirty) << "changed in place, nothing marked";
}

class GridOnScreenTest : public gltest::OffscreenCameraTest {};

TEST_F(GridOnScreenTest, EditorGridShowsItsTwoColours) {
    Ref<FlxSprite> grid = FlxGridOverlay::create(40, 40, 320, 640);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->get_pixels()->width(), 320);
    show(grid);
    frame();
    // 20 and 60 are the centres of the first two cells on either axis, so the four reads cover a
    // two by two block whose diagonals match. The mask drops the alpha, which rgb() does not
    // report.
    EXPECT_EQ(rgb(20, 20), kA & 0xFFFFFFu);
    EXPECT_EQ(rgb(60, 20), kB & 0xFFFFFFu);
    EXPECT_EQ(rgb(20, 60), kB & 0xFFFFFFu);
    EXPECT_EQ(rgb(60, 60), kA & 0xFFFFFFu);
}

class SkewOnScreenTest : public gltest::OffscreenCameraTest {
protected:
    // A white square over x and y 40..59, so its centre, the origin of skew and matrix, is at (50,
    // 50).
    Ref<FlxSkewedSprite> square() {
        auto s = make<FlxSkewedSprite>(40, 40);
        s->makeGraphic(20, 20, 0xFFFFFFFFu);
        show(s);
        return s;
    }
};

TEST_F(SkewOnScreenTest, SkewShearsXByYAndAMatrixReplacesAngleAndSkew) {
    Ref<FlxSkewedSprite> s = square();
    EXPECT_FALSE(s->isSimpleRender(camera)) << "tile rendering draws every sprite through its matrix";
    frame();
    EXPECT_EQ(rgb(45, 41), 0xFFFFFFu);
    EXPECT_EQ(rgb(32, 41), 0x000000u);

    // 45 degrees along x: each row moves right by its distance below the
    // origin (the centre, at y 50).
    s->skew->set(45, 0);
    frame();
    // The matrix term c is the tangent of the x angle, 1 at 45 degrees; b belongs to the y angle
    // and stays 0.
    EXPECT_NEAR(s->skewMatrix().c, 1.0, 1e-12);
    EXPECT_EQ(s->skewMatrix().b, 0);
    // Row 41 lies about 9 above the origin and moves left to about 31..51, so 33 is lit and 55 is
    // not. Row 58 moves right as far, to about 49..68.
    EXPECT_EQ(rgb(33, 41), 0xFFFFFFu) << "top row pushed left";
    EXPECT_EQ(rgb(55, 41), 0x000000u);
    EXPECT_EQ(rgb(66, 58), 0xFFFFFFu) << "bottom row pushed right";
    EXPECT_EQ(rgb(45, 58), 0x000000u);

    // With the matrix exposed, angle and skew are ignored: a 2x stretch
    // about the origin.
    s->set_angle(90);
    s->matrixExposed = true;
    s->transformMatrix.setTo(2, 0, 0, 1, 0, 0);
    frame();
    // Stretched about (50, 50) the square covers x 30..70 and y 40..60. A quarter turn on top of
    // it would make it tall instead and light the last two points.
    EXPECT_EQ(rgb(32, 50), 0xFFFFFFu);
    EXPECT_EQ(rgb(68, 50), 0xFFFFFFu);
    EXPECT_EQ(rgb(50, 38), 0x000000u);
    EXPECT_EQ(rgb(50, 61), 0x000000u);
}

// Unskewed and unexposed, it draws exactly as a plain sprite would, also
// turned, scaled and flipped.
TEST_F(SkewOnScreenTest, WithoutSkewOrMatrixItDrawsLikeAPlainSprite) {
    auto paint = [](flx::FlxSprite& s) {
        auto b = make<platform::BitmapData>(24, 16, true, 0);
        // Red grows with x and green with y, so a wrong flip, turn or scale changes pixels. The
        // largest values, 230 and 225, fit in a byte and do not spill into the next channel.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                b->setPixel32(x, y, 0xFF000040u | static_cast<std::uint32_t>(x * 10) << 16 |
                                        static_cast<std::uint32_t>(y * 15) << 8);
        s.loadGraphic(FlxGraphicAsset(b));
        s.setPosition(60, 40);
        s.set_angle(30);
        s.scale->set(1.5, 2);
        s.set_flipX(true);
    };
    auto plain = make<FlxSprite>();
    paint(*plain);
    show(plain);
    frame();
    // A copy is needed, because the next frame() fills px again.
    const std::vector<std::uint8_t> expected = px;
    hideAll();
    plain->destroy();

    auto skewed = make<FlxSkewedSprite>();
    paint(*skewed);
    show(skewed);
    frame();
    int lit = 0;
    // Four bytes a pixel; red or green counts as lit. Without this check two black frames would
    // pass as equal.
    for (std::size_t i = 0; i < px.size(); i += 4) lit += expected[i] || expected[i + 1] ? 1 : 0;
    EXPECT_GT(lit, 500) << "the sprite is on screen";
    EXPECT_TRUE(px == expected) << "the unskewed sprite draws otherwise than a plain one";
}

TEST(FlxSkewedSpriteBlitTest, OnlyAnUnskewedUnexposedSpriteIsSimpleWhenBlitting) {
    FlxG::boot();
    // The render flags are global, so they are saved here and put back at the end for the tests
    // that follow.
    const bool tile = FlxG::renderTile;
    const bool blit = FlxG::renderBlit;
    FlxG::renderTile = false;
    FlxG::renderBlit = true;
    auto s = make<FlxSkewedSprite>();
    // The qualified call skips the override and gives the base class's own answer to compare with.
    const bool plain = s->FlxSprite::isSimpleRender(nullptr);
    EXPECT_EQ(s->isSimpleRender(nullptr), plain);
    s->skew->set(0, 10);
    // Nothing is drawn here, so the matrix is brought up to date by hand before it is read.
    s->updateSkewMatrix();
    EXPECT_FALSE(s->isSimpleRender(nullptr));
    EXPECT_NEAR(s->skewMatrix().b, std::tan(10 * std::acos(-1.0) / 180), 1e-12);
    // With the skew back at zero, the exposed matrix alone has to rule out the simple path.
    s->skew->set(0, 0);
    s->matrixExposed = true;
    EXPECT_FALSE(s->isSimpleRender(nullptr));
    s->destroy();
    FlxG::renderTile = tile;
    FlxG::renderBlit = blit;
}

}  // namespace
