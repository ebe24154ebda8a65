// Pixel operations of the CPU bitmap: exact values, clipping, overlap,
// out-of-range access, channels, versions and dispose.
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

using platform::BitmapData;
using platform::ColorTransform;
using platform::Point;
using platform::Rectangle;
using platform::Ref;

namespace {

// Every pixel distinct and opaque, so a misplaced copy shows.
Ref<BitmapData> numbered(int w, int h) {
    // Green holds x + 1 and blue y + 1, so (0, 0) is 0xFF000101 and a misplaced pixel names its
    // origin. No pixel equals the zero fill that the copy tests use for untouched areas.
    auto b = platform::make<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (std::uint32_t(x + 1) << 8) | std::uint32_t(y + 1));
    return b;
}

// Takes a snapshot in row order, relying on rows being stored without gaps. Later writes to the
// bitmap do not alter it, so tests can compare before and after; a 0 x 0 bitmap gives an empty
// vector.
std::vector<std::uint32_t> pixelsOf(const BitmapData& b) {
    return std::vector<std::uint32_t>(b.data(), b.data() + static_cast<std::size_t>(b.width()) * b.height());
}

}  // namespace

TEST(BitmapData, ConstructionFillsAndOpaqueBitmapsKeepFullAlpha) {
    BitmapData t(3, 2, true, 0x80112233);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.rect(), Rectangle(0, 0, 3, 2));
    // The last pixel is read, so a fill that stopped early would show.
    EXPECT_EQ(t.getPixel32(2, 1), 0x80112233u);
    EXPECT_EQ(t.getPixel(2, 1), 0x112233u);

    // The given alpha is 0, yet an opaque bitmap must store 0xFF. The same rule is checked for
    // each way in used here: the constructor, setPixel32 and fillRect.
    BitmapData o(2, 2, false, 0x00445566);
    EXPECT_FALSE(o.transparent());
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF445566u);
    o.setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(o.getPixel32(1, 1), 0xFFABCDEFu);
    o.fillRect(Rectangle(0, 0, 1, 1), 0x00000001);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF000001u);
}

TEST(BitmapData, SizesOutsideTheLimitsAreRefused) {
    EXPECT_THROW(BitmapData(-1, 4), std::invalid_argument);
    EXPECT_THROW(BitmapData(4, -1), std::invalid_argument);
    EXPECT_THROW(BitmapData(BitmapData::kMaxSide + 1, 1), std::invalid_argument);
    // Zero is a permitted size, unlike a negative one. Such a bitmap has no pixels, so even (0, 0)
    // is out of bounds and reads as 0.
    BitmapData empty(0, 0);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
}

TEST(BitmapData, OutOfBoundsReadsGiveZeroAndWritesAreIgnored) {
    BitmapData b(4, 3, true, 0xFF102030);
    const std::uint64_t v = b.version();
    // Each bound is crossed separately. Without a check on x, (4, 0) would be index 4, which is
    // the valid pixel (0, 1), so the error would corrupt the next row silently. The INT32 extremes
    // would overflow y * width if the index were computed before the check.
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-100000, 100000}, {INT32_MIN, INT32_MAX}};
    for (const auto& p : outside) {
        EXPECT_EQ(b.getPixel32(p.x, p.y), 0u) << p.x << "," << p.y;
        EXPECT_EQ(b.getPixel(p.x, p.y), 0u);
        b.setPixel32(p.x, p.y, 0xFFFFFFFF);
        b.setPixel(p.x, p.y, 0xFFFFFF);
    }
    // An ignored write must not count as a change, so the version stays put after all these calls.
    EXPECT_EQ(b.version(), v);
    for (std::uint32_t px : pixelsOf(b)) EXPECT_EQ(px, 0xFF102030u);

    b.setPixel(3, 2, 0xABCDEF);  // keeps alpha
    EXPECT_EQ(b.getPixel32(3, 2), 0xFFABCDEFu);
    EXPECT_GT(b.version(), v);
}

TEST(BitmapData, FillRectIsClippedAtEveryEdge) {
    const Rectangle cases[] = {
        {-2, -2, 4, 4},      // top-left corner
        {3, -1, 10, 3},      // top-right
        {-5, 2, 7, 10},      // bottom-left
        {4, 3, 100, 100},    // bottom-right
        {-10, -10, 30, 30},  // covers everything
        {6, 0, 2, 2},        // fully right of the bitmap
        {0, 5, 2, 2},        // fully below
        {1, 1, -2, 2},       // negative width
        {1.4, 0.6, 2.2, 1},  // fractional edges round to [1,4) x [1,2)
    };
    for (const Rectangle& r : cases) {
        BitmapData b(6, 5, true, 0);
        b.fillRect(r, 0x7F00FF00);
        // Each edge is rounded, not the width. For x 1.4 and width 2.2 the edges are floor(1.9) =
        // 1 and floor(4.1) = 4, three columns, although the width alone would round to 2. Halves
        // go up for negative values too.
        const int x0 = int(std::floor(r.x + 0.5)), x1 = int(std::floor(r.x + r.width + 0.5));
        const int y0 = int(std::floor(r.y + 0.5)), y1 = int(std::floor(r.y + r.height + 0.5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Only pixels of the bitmap are visited, so the expected area is clipped without
                // further work. A negative width puts x1 before x0 (here -1 and 1), and then no
                // pixel qualifies.
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                EXPECT_EQ(b.getPixel32(x, y), in ? 0x7F00FF00u : 0u)
                    << "rect " << r.x << "," << r.y << "," << r.width << "," << r.height << " at " << x << "," << y;
            }
    }
}

TEST(BitmapData, CopyPixelsReplaceAndMergeGiveExactValues) {
    const struct {
        std::uint32_t dst, src;
        bool merge, opaqueDest;
        // For half-transparent red over half-transparent blue, alpha is 128 + 128 * 127 / 255 =
        // 191.75, stored as 0xC0. Red is 255 * 128 / 191.75 = 0xAA and blue 255 * 63.75 / 191.75 =
        // 0x55, because straight colours are divided by the resulting alpha.
        std::uint32_t expected;
    } cases[] = {
        // Replace takes all four channels as they are, transparent ones included.
        {0xFF0000FF, 0x80FF0000, false, false, 0x80FF0000},
        {0xFF0000FF, 0x00123456, false, false, 0x00123456},
        // Merge: source-over in straight alpha.
        {0xFF0000FF, 0x80FF0000, true, false, 0xFF80007F},
        {0x800000FF, 0x80FF0000, true, false, 0xC0AA0055},
        {0x00000000, 0x80FF0000, true, false, 0x80FF0000},  // over nothing the colour stays exact
        {0xFF0000FF, 0x00FF0000, true, false, 0xFF0000FF},  // invisible source changes nothing
        {0x40123456, 0xFFABCDEF, true, false, 0xFFABCDEF},  // opaque source replaces
        {0x80FFFFFF, 0x80000000, true, false, 0xC0555555},
        // An opaque destination keeps full alpha.
        {0xFF0000FF, 0x80FF0000, false, true, 0xFFFF0000},
        {0xFF0000FF, 0x80FF0000, true, true, 0xFF80007F},
    };
    for (const auto& c : cases) {
        // The third argument is the transparent flag, so it is the negation of opaqueDest. The
        // source stays transparent in every case, which keeps its alpha as written in the table.
        BitmapData dst(1, 1, !c.opaqueDest, c.dst);
        BitmapData src(1, 1, true, c.src);
        dst.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, nullptr, c.merge);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected)
            << std::hex << c.src << " onto " << c.dst << (c.merge ? " merge" : " replace");
    }
}

TEST(BitmapData, CopyPixelsIsClippedToBothBitmaps) {
    // The two bitmaps differ in size, and the destination is not square, so clipping against the
    // wrong bitmap or swapping the axes changes the result.
    const int sw = 4, sh = 4, dw = 6, dh = 5;
    const struct {
        Rectangle src;
        Point dst;
    } cases[] = {
        {{0, 0, 4, 4}, {1, 1}},    // inside
        {{0, 0, 4, 4}, {-2, -1}},  // off the destination's top-left
        {{0, 0, 4, 4}, {4, 3}},    // off its bottom-right
        {{-1, -2, 3, 4}, {0, 0}},  // source rect starts before the source
        {{2, 1, 10, 10}, {1, 0}},  // source rect runs past the source
        {{-3, -3, 20, 20}, {-1, 2}},
        {{0, 0, 4, 4}, {6, 0}},    // entirely right of the destination
        {{4, 0, 2, 2}, {0, 0}},    // entirely right of the source
        {{0, 0, 0, 4}, {0, 0}},    // empty
    };
    auto src = numbered(sw, sh);
    for (const auto& c : cases) {
        BitmapData dst(dw, dh, true, 0);
        dst.copyPixels(*src, c.src, c.dst);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                // The source pixel that lands here, if any.
                const int sx = x - int(c.dst.x) + int(c.src.x), sy = y - int(c.dst.y) + int(c.src.y);
                // Both tests are needed, as a pixel can lie in the requested rectangle and still
                // outside the source. With the rectangle starting at (-1, -2), destination (0, 0)
                // asks for source (-1, -2) and stays 0, while (1, 2) receives source (0, 0).
                // Cutting off the start of the source must therefore shift the destination by the
                // same amount.
                const bool inRect = sx >= c.src.x && sx < c.src.right() && sy >= c.src.y && sy < c.src.bottom();
                const bool inSrc = sx >= 0 && sx < sw && sy >= 0 && sy < sh;
                const std::uint32_t expected = inRect && inSrc ? src->getPixel32(sx, sy) : 0u;
                ASSERT_EQ(dst.getPixel32(x, y), expected)
                    << "src " << c.src.x << "," << c.src.y << "," << c.src.width << "," << c.src.height << " to "
                    << c.dst.x << "," << c.dst.y << " at " << x << "," << y;
            }
    }
}

TEST(BitmapData, CopyPixelsWithinOneBitmapHandlesOverlap) {
    // Row 1..8: copy right by 2 and left by 2, replace and merge alike.
    const struct {
        Rectangle src;
        Point dst;
        // The first case fails if pixels are copied in ascending order: x 4 would read the already
        // replaced x 2 and the row would end as 1 2 1 2 1 2 1 2. The second fails in descending
        // order, giving 7 8 7 8 7 8 7 8. The direction must follow the shift, or the source must
        // be saved first.
        std::vector<int> expected;
    } cases[] = {
        {{0, 0, 6, 1}, {2, 0}, {1, 2, 1, 2, 3, 4, 5, 6}},
        {{2, 0, 6, 1}, {0, 0}, {3, 4, 5, 6, 7, 8, 7, 8}},
        {{1, 0, 4, 1}, {1, 0}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (bool merge : {false, true}) {
        for (const auto& c : cases) {
            BitmapData b(8, 1, true, 0);
            // All pixels are opaque, so merging gives the same values as replacing and one
            // expected row serves both modes.
            for (int x = 0; x < 8; ++x) b.setPixel32(x, 0, 0xFF000000u | std::uint32_t(x + 1));
            b.copyPixels(b, c.src, c.dst, nullptr, nullptr, merge);
            for (int x = 0; x < 8; ++x) EXPECT_EQ(b.getPixel32(x, 0), 0xFF000000u | std::uint32_t(c.expected[x]));
        }
    }
    // Two-dimensional overlap: a 4x4 block moved down-right by one.
    auto b = numbered(5, 5);
    // The comparison needs the old pixels, which the copy below overwrites in place.
    auto before = b->clone();
    b->copyPixels(*b, Rectangle(0, 0, 4, 4), Point(1, 1));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) EXPECT_EQ(b->getPixel32(x, y), before->getPixel32(x - 1, y - 1));
    // Row 0 and column 0 lie outside the target block, so the corner must keep its value.
    EXPECT_EQ(b->getPixel32(0, 0), before->getPixel32(0, 0));
}

TEST(BitmapData, CopyPixelsAppliesAnAlphaBitmap) {
    BitmapData src(2, 1, true, 0xFFFF0000);
    BitmapData mask(3, 1, true, 0);
    mask.setPixel32(1, 0, 0x80000000);  // lines up with source x 0 through alphaPoint (1, 0)
    mask.setPixel32(2, 0, 0xFF000000);
    BitmapData dst(2, 1, true, 0xFF0000FF);
    Point alphaAt(1, 0);
    // Source pixel x uses mask pixel x + 1. The first one gets alpha 255 * 128 / 255 = 0x80, and
    // as this is a replacing copy that alpha is stored as it is instead of being blended with the
    // blue.
    dst.copyPixels(src, Rectangle(0, 0, 2, 1), Point(0, 0), &mask, &alphaAt, false);
    EXPECT_EQ(dst.getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFFFF0000u);

    BitmapData merged(2, 1, true, 0xFF0000FF);
    Point past(2, 0);  // the second pixel's mask lies beyond the mask: alpha 0
    // The first pixel uses mask x 2, which is opaque, and turns red. The second has alpha 0, and
    // merging an invisible pixel leaves the blue below it.
    merged.copyPixels(src, Rectangle(0, 0, 2, 1), Point(0, 0), &mask, &past, true);
    EXPECT_EQ(merged.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(merged.getPixel32(1, 0), 0xFF0000FFu);
}

TEST(BitmapData, CopyChannelMovesOneChannel) {
    BitmapData src(2, 2, true, 0);
    // The four alphas and the four colours are chosen independently, including white with alpha 0,
    // so a copy that weights colour by alpha would give a wrong channel.
    src.setPixel32(0, 0, 0x10203040);
    src.setPixel32(1, 0, 0xC0AABBCC);
    src.setPixel32(0, 1, 0x00FFFFFF);
    src.setPixel32(1, 1, 0xFF000000);

    // Alpha into alpha (the mask case): colours of the destination stay.
    BitmapData dst(2, 2, true, 0xFF123456);
    dst.copyChannel(src, src.rect(), Point(0, 0), platform::CHANNEL_ALPHA, platform::CHANNEL_ALPHA);
    EXPECT_EQ(dst.getPixel32(0, 0), 0x10123456u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xC0123456u);
    EXPECT_EQ(dst.getPixel32(0, 1), 0x00123456u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF123456u);

    // Red into blue, shifted one to the right and clipped.
    BitmapData d2(2, 2, true, 0xFF000000);
    // With a shift of one, source column 0 lands in column 1 and source column 1 falls off the
    // edge. Red 0x20 of (0, 0) becomes the blue of (1, 0), and red 0xFF of (0, 1) the blue of (1,
    // 1).
    d2.copyChannel(src, src.rect(), Point(1, 0), platform::CHANNEL_RED, platform::CHANNEL_BLUE);
    EXPECT_EQ(d2.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(d2.getPixel32(1, 0), 0xFF000020u);
    EXPECT_EQ(d2.getPixel32(1, 1), 0xFF0000FFu);

    // Not a single channel, or alpha of an opaque bitmap: nothing changes.
    BitmapData d3(2, 2, true, 0xFF123456);
    // Two channel bits are set here, so no single source channel is named and the call must do
    // nothing, not pick one of them.
    d3.copyChannel(src, src.rect(), Point(0, 0), platform::CHANNEL_RED | platform::CHANNEL_GREEN,
                   platform::CHANNEL_ALPHA);
    EXPECT_EQ(d3.getPixel32(0, 0), 0xFF123456u);
    BitmapData opaque(2, 2, false, 0x123456);
    opaque.copyChannel(src, src.rect(), Point(0, 0), platform::CHANNEL_ALPHA, platform::CHANNEL_ALPHA);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
}

TEST(BitmapData, ColorTransformIsPerChannelClampedAndClipped) {
    BitmapData b(2, 1, true, 0xC8C86432);  // a 200, r 200, g 100, b 50
    // Each channel is multiplied, then offset: red 200 * 0.5 + 10 = 110, green 100 * 2 = 200, blue
    // 50 - 60 = -10, which clamps to 0. Alpha becomes 100 without scaling the colours, since they
    // are straight values.
    b.colorTransform(Rectangle(0, 0, 1, 1), ColorTransform(0.5, 2, 1, 0.5, 10, 0, -60, 0));
    EXPECT_EQ(b.getPixel32(0, 0), 0x646EC800u);  // a 100, r 110, g 200, b 0 (clamped)
    EXPECT_EQ(b.getPixel32(1, 0), 0xC8C86432u);  // outside the rectangle
    // The rectangle is much larger than the bitmap and is clipped to it. Red reaches 200 + 300 =
    // 500 and must stop at 255 instead of wrapping or spilling into alpha.
    b.colorTransform(Rectangle(-5, -5, 20, 20), ColorTransform(1, 1, 1, 1, 300, 0, 0, 0));
    EXPECT_EQ(b.getPixel32(1, 0), 0xC8FF6432u);
    BitmapData o(1, 1, false, 0x808080);
    // A zero alpha multiplier would make the pixel invisible, but an opaque bitmap keeps 0xFF.
    o.colorTransform(o.rect(), ColorTransform(1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF808080u);
}

TEST(BitmapData, EveryWriteBumpsTheVersion) {
    BitmapData b(4, 4, true, 0);
    BitmapData src(4, 4, true, 0xFFFFFFFF);
    std::uint64_t v = b.version();
    // Compares with the version after the previous step and then stores the new one, so it has to
    // follow each operation directly. Otherwise a bump from one call could hide a missing bump
    // from the next.
    auto bumped = [&](const char* what) {
        EXPECT_GT(b.version(), v) << what;
        v = b.version();
    };
    b.setPixel32(0, 0, 1);
    bumped("setPixel32");
    b.setPixel(0, 0, 1);
    bumped("setPixel");
    b.fillRect(Rectangle(0, 0, 2, 2), 2);
    bumped("fillRect");
    b.copyPixels(src, src.rect(), Point(0, 0));
    bumped("copyPixels");
    // The default transform is expected to leave colours as they are, yet the call still counts as
    // a write.
    b.colorTransform(b.rect(), ColorTransform());
    bumped("colorTransform");
    b.copyChannel(src, src.rect(), Point(0, 0), platform::CHANNEL_RED, platform::CHANNEL_GREEN);
    bumped("copyChannel");
    b.draw(src);
    bumped("draw");
    // Asking for the writable pixels is enough to raise the version, even when nothing is written
    // through the result. Code that only reads should use data() to avoid this.
    b.mutableData();
    bumped("mutableData");
    b.dispose();
    bumped("dispose");
}

TEST(BitmapData, CloneIsIndependent) {
    auto a = numbered(3, 3);
    auto c = a->clone();
    EXPECT_EQ(pixelsOf(*c), pixelsOf(*a));
    // Writing to the copy while checking the original shows that the two do not share pixel
    // storage.
    c->setPixel32(0, 0, 0);
    EXPECT_NE(a->getPixel32(0, 0), 0u);
    BitmapData o(1, 1, false, 0);
    EXPECT_FALSE(o.clone()->transparent());
}

TEST(BitmapData, DisposeLeavesHoldersAnEmptyBitmap) {
    auto b = numbered(4, 4);
    // A second reference to the same object, not a copy, so what dispose does through b must be
    // visible here.
    Ref<BitmapData> holder = b;  // a frame or sprite still holding it
    auto other = numbered(4, 4);
    b->dispose();
    EXPECT_TRUE(holder->disposed());
    EXPECT_EQ(holder->width(), 0);
    EXPECT_EQ(holder->height(), 0);
    EXPECT_EQ(holder->rect(), Rectangle());
    EXPECT_EQ(holder->getPixel32(0, 0), 0u);
    // Every operation on or from it is harmless.
    holder->setPixel32(0, 0, 0xFFFFFFFF);
    holder->fillRect(Rectangle(0, 0, 4, 4), 0xFFFFFFFF);
    holder->copyPixels(*other, other->rect(), Point(0, 0));
    holder->draw(*other);
    holder->colorTransform(Rectangle(0, 0, 4, 4), ColorTransform(2, 2, 2, 2));
    EXPECT_EQ(holder->getPixel32(0, 0), 0u);
    // A snapshot of the live bitmap: operations that read from a disposed source must leave their
    // destination exactly as it was, not clear it.
    auto before = pixelsOf(*other);
    other->copyPixels(*holder, Rectangle(0, 0, 4, 4), Point(0, 0));
    other->draw(*holder);
    other->copyChannel(*holder, Rectangle(0, 0, 4, 4), Point(0, 0), 8, 8);
    EXPECT_EQ(pixelsOf(*other), before);
    // Cloning a disposed bitmap must also work and gives another empty one.
    EXPECT_EQ(holder->clone()->width(), 0);
    b->dispose();  // twice is fine
}
