/*
 * Checks linear gradients from their stop ratios and matrix through to bitmaps, colour arrays,
 * sprites and overlays on existing pixels. The early tests look at the computed numbers, the later
 * ones read rendered pixels back. Most gradients run from black to white, so the red channel alone
 * serves as the brightness at a point. Rendered ends are compared with a small tolerance, whereas
 * band edges, transparent remainders and untouched destination pixels are compared exactly.
 */
#include "engine/util/FlxGradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxColor;
using flx::FlxGradient;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

int red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int alpha(std::uint32_t argb) { return static_cast<int>(argb >> 24); }

class FlxGradientTest : public gfxtest::GraphicsTest {};

TEST_F(FlxGradientTest, StopRatiosAndAlphasFollowTheColourCount) {
    struct Case {
        std::vector<FlxColor> colors;
        std::vector<int> ratio;
        std::vector<double> alpha;
    };
    // Stops are spaced by 255 / (colours - 1), truncated: five colours give 63.75, so 63, 126 and
    // 189, and the last stop is set to 255. Alpha becomes a fraction, 0x80 being 128 / 255. A
    // single colour still yields two ratios but only one alpha.
    const Case cases[] = {
        {{kBlack, kWhite}, {0, 255}, {1, 1}},
        {{kBlack, kWhite, kBlack}, {0, 127, 255}, {1, 1, 1}},
        {{kBlack, kWhite, kBlack, kWhite}, {0, 85, 170, 255}, {1, 1, 1, 1}},
        // The last step takes what truncation leaves over.
        {{kBlack, kWhite, kBlack, kWhite, kBlack}, {0, 63, 126, 189, 255}, {1, 1, 1, 1, 1}},
        {{kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}, {0, 51, 102, 153, 204, 255}, {1, 1, 1, 1, 1, 1}},
        {{0x80FF0000u, kWhite}, {0, 255}, {128.0 / 255.0, 1}},
        {{0x00123456u}, {0, 255}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors.size());
        flx::GradientMatrix g = FlxGradient::createGradientMatrix(10, 10, c.colors);
        EXPECT_EQ(g.ratio, c.ratio);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(g.alpha.size(), c.alpha.size());
        for (std::size_t i = 0; i < c.alpha.size(); ++i) EXPECT_DOUBLE_EQ(g.alpha[i], c.alpha[i]);
    }
}

TEST_F(FlxGradientTest, TheBoxSpansTheBandHeightNotTheTruncatedOne) {
    // Height 10 in chunks of 4 is a box 2.5 high, at rotation 0 unrotated.
    flx::GradientMatrix g = FlxGradient::createGradientMatrix(100, 10, {kBlack, kWhite}, 4, 0);
    EXPECT_DOUBLE_EQ(g.matrix.a, 100 / 1638.4);
    // 10 / 4 = 2.5 is kept as a fraction, with the centre at 2.5 / 2 = 1.25. Truncating to 2 whole
    // bands here would give 2 and 1 instead.
    EXPECT_DOUBLE_EQ(g.matrix.d, 2.5 / 1638.4);
    EXPECT_DOUBLE_EQ(g.matrix.ty, 1.25);
}

TEST_F(FlxGradientTest, BlackToWhiteColumnRisesFromBlackToWhite) {
    // Without a rotation argument the gradient runs from top to bottom, one row per brightness
    // level.
    auto bmp = FlxGradient::createGradientBitmapData(1, 256, {kBlack, kWhite});
    ASSERT_EQ(bmp->width(), 1);
    ASSERT_EQ(bmp->height(), 256);
    // The end pixels may be sampled slightly inside the ramp, hence the margin of 2.
    EXPECT_LE(red(bmp->getPixel32(0, 0)), 2);
    EXPECT_GE(red(bmp->getPixel32(0, 255)), 253);
    for (int y = 1; y < 256; ++y) {
        EXPECT_GE(red(bmp->getPixel32(0, y)), red(bmp->getPixel32(0, y - 1))) << "row " << y;
        EXPECT_EQ(alpha(bmp->getPixel32(0, y)), 255);
    }
    // The loop accepts equal neighbours, so this strict comparison rules out a flat middle
    // section.
    EXPECT_GT(red(bmp->getPixel32(0, 160)), red(bmp->getPixel32(0, 96)));
}

TEST_F(FlxGradientTest, RotationPutsTheFirstColourAtItsEdge) {
    // Where the first (black) colour lies: probes of the first and last
    // colour ends for each rotation.
    struct Case {
        int rotation, w, h;
        int firstX, firstY, lastX, lastY;
    };
    // The first colour starts at the left for 0, the top for 90, the right for 180 and the bottom
    // for 270. Width and height swap so that the gradient runs along the 256-pixel side, with
    // probes on the centre line of the short one.
    const Case cases[] = {
        {0, 256, 4, 0, 2, 255, 2},
        {90, 4, 256, 2, 0, 2, 255},
        {180, 256, 4, 255, 2, 0, 2},
        {270, 4, 256, 2, 255, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto bmp = FlxGradient::createGradientBitmapData(c.w, c.h, {kBlack, kWhite}, 1, c.rotation);
        EXPECT_LE(red(bmp->getPixel32(c.firstX, c.firstY)), 2);
        EXPECT_GE(red(bmp->getPixel32(c.lastX, c.lastY)), 253);
    }
    // A horizontal gradient has equal rows.
    auto bmp = FlxGradient::createGradientBitmapData(256, 4, {kBlack, kWhite}, 1, 0);
    // A stride of 15 samples both edges, as 17 * 15 = 255.
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 256; x += 15) EXPECT_EQ(bmp->getPixel32(x, y), bmp->getPixel32(x, 0));
}

TEST_F(FlxGradientTest, ChunksBandRowsAndLeaveTheRemainderTransparent) {
    // Height 10 holds two whole bands of 4 rows, 0 to 3 and 4 to 7. Rows 8 and 9 do not fill a
    // third band and remain transparent.
    auto bmp = FlxGradient::createGradientBitmapData(3, 10, {kBlack, kWhite}, 4);
    const std::uint32_t band0 = bmp->getPixel32(0, 0);
    const std::uint32_t band1 = bmp->getPixel32(0, 4);
    EXPECT_NE(band0, band1);
    EXPECT_LT(red(band0), red(band1));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint32_t p = bmp->getPixel32(x, y);
            if (y < 4) EXPECT_EQ(p, band0);
            else if (y < 8) EXPECT_EQ(p, band1);
            else EXPECT_EQ(alpha(p), 0);
        }
    }
}

TEST_F(FlxGradientTest, DegenerateArgumentsGiveASmallOrEmptyBitmap) {
    struct Case {
        const char* name;
        int w, h, chunk;
        std::vector<FlxColor> colors;
        int expectW, expectH;
        bool transparent;
    };
    // Sizes below 1 are raised to 1, and a chunk of 0 behaves like 1. A chunk of 4 in a height of
    // 3 leaves no whole band, so the bitmap keeps its size but stays blank, as it does with no
    // colours.
    const Case cases[] = {
        {"zero size", 0, 0, 1, {kBlack, kWhite}, 1, 1, false},
        {"negative size", -5, -1, 1, {kBlack, kWhite}, 1, 1, false},
        {"chunk 0 is smooth", 1, 8, 0, {kBlack, kWhite}, 1, 8, false},
        {"chunk taller than the bitmap", 2, 3, 4, {kBlack, kWhite}, 2, 3, true},
        {"no colours", 4, 4, 1, {}, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmp = FlxGradient::createGradientBitmapData(c.w, c.h, c.colors, c.chunk);
        EXPECT_EQ(bmp->width(), c.expectW);
        EXPECT_EQ(bmp->height(), c.expectH);
        // The last row is probed because that is where a missing band would show; both sides are
        // booleans, so opaque rows are checked too.
        EXPECT_EQ(alpha(bmp->getPixel32(0, c.expectH - 1)) == 0, c.transparent);
    }
}

TEST_F(FlxGradientTest, ArrayListsTheLeftColumnAndSpriteShowsTheBitmap) {
    auto bmp = FlxGradient::createGradientBitmapData(5, 12, {0xFFFF0000u, 0xFF0000FFu});
    std::vector<FlxColor> rows = FlxGradient::createGradientArray(5, 12, {0xFFFF0000u, 0xFF0000FFu});
    ASSERT_EQ(rows.size(), 12u);
    // Colour varies only by row in a vertical gradient, so column 0 stands for the full width.
    for (int y = 0; y < 12; ++y) EXPECT_EQ(rows[y].value, bmp->getPixel32(0, y));

    auto sprite = FlxGradient::createGradientFlxSprite(5, 12, {0xFFFF0000u, 0xFF0000FFu});
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->y, 0);
    ASSERT_NE(sprite->get_pixels(), nullptr);
    EXPECT_EQ(sprite->get_pixels()->width(), 5);
    EXPECT_EQ(sprite->get_pixels()->height(), 12);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(0, 11), bmp->getPixel32(0, 11));
    EXPECT_EQ(sprite->frameWidth, 5);
    sprite->destroy();
}

TEST_F(FlxGradientTest, OverlayMergesAlphaAndStaysInsideTheDestination) {
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    struct Case {
        const char* name;
        std::vector<FlxColor> colors;
        int w, h, dx, dy;
    };
    // In the first case the gradient reaches past the right and bottom edges, so it has to be
    // clipped. In the last, black with alpha 128 over red leaves 255 - 128 = 127 of red, while the
    // destination stays opaque.
    const Case cases[] = {
        {"larger than the destination, offset", {kBlack, kWhite}, 40, 40, 3, 4},
        {"invisible colours", {0x00000000u, 0x00FFFFFFu}, 10, 10, 0, 0},
        {"half alpha", {0x80000000u, 0x80000000u}, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh destination for each case, since the overlay writes into the bitmap it is given.
        auto dest = gfxtest::GraphicsTest::bitmap(10, 10, kRed);
        EXPECT_EQ(FlxGradient::overlayGradientOnBitmapData(dest.get(), c.w, c.h, c.colors, c.dx, c.dy), dest.get());
        EXPECT_EQ(dest->width(), 10);
        EXPECT_EQ(dest->height(), 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const std::uint32_t p = dest->getPixel32(x, y);
                EXPECT_EQ(alpha(p), 255);
                // Testing only the left and top edges is enough because the gradients here reach
                // at least to the far edges, as with 3 + 40 against 10.
                const bool covered = x >= c.dx && y >= c.dy;
                // The first colour can speak for the whole gradient because each case uses one
                // alpha throughout; a case with mixed alphas would need another rule.
                const int a = alpha(c.colors.front().value);
                if (!covered || a == 0) {
                    EXPECT_EQ(p, kRed) << x << "," << y;
                } else if (a == 255) {
                    // Only the first 6 of 40 gradient rows land on the bitmap, so the grey is
                    // still dark and far from 255.
                    EXPECT_LT(red(p), 255) << x << "," << y;
                    EXPECT_EQ(p & 0xFFu, (p >> 8) & 0xFFu);  // grey: no red left over
                } else {
                    // Half black over red: about half red.
                    EXPECT_NEAR(red(p), 127, 2) << x << "," << y;
                }
            }
        }
    }
}

// The sprite form stamps a gradient no larger than the destination's hitbox
// and leaves no graphic of its own in the cache.
TEST_F(FlxGradientTest, OverlayOnASpriteStampsOverItsHitboxOnly) {
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    struct Case {
        const char* name;
        std::vector<FlxColor> colors;
        int w, h, dx;
    };
    // Both visible colours are black, so a covered pixel is exactly black wherever it lies in the
    // gradient.
    const Case cases[] = {
        {"wider than the hitbox", {kBlack, kBlack}, 40, 4, 0},
        {"offset inside", {kBlack, kBlack}, 3, 4, 2},
        {"invisible colours", {0x00000000u, 0x00FFFFFFu}, 10, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dest = flx::make<flx::FlxSprite>();
        dest->makeGraphic(20, 4, kRed, true);
        dest->setSize(10, 4);  // the hitbox is half the bitmap
        // Read after makeGraphic, so the destination's own graphic is already counted and only an
        // entry left by the overlay would change the size.
        const std::size_t cached = flx::FlxG::bitmap->_cache.size();
        EXPECT_EQ(FlxGradient::overlayGradientOnFlxSprite(dest.get(), c.w, c.h, c.colors, c.dx), dest.get());
        EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
        // Coverage ends at the hitbox: 0 + 40 is cut to 10, while 2 + 3 = 5 covers columns 2 to 4.
        // Columns 10 to 19 must remain red in each case, although the bitmap extends there.
        const int right = std::min(c.dx + c.w, 10);
        const bool visible = alpha(c.colors.front().value) != 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool covered = visible && x >= c.dx && x < right;
                EXPECT_EQ(dest->get_pixels()->getPixel32(x, y), covered ? kBlack : kRed) << x << "," << y;
            }
        dest->destroy();
    }
}

}  // namespace
