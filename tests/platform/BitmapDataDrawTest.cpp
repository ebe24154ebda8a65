// BitmapData::draw of a bitmap: exact nearest-neighbour turns and flips,
// bilinear values, colour transform, blend modes, clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/display/BitmapData.h"

using platform::BitmapData;
using platform::BlendMode;
using platform::ColorTransform;
using platform::Matrix;
using platform::Rectangle;
using platform::Ref;

namespace {

// Destinations are filled with this value so that a pixel the draw left alone can be told from one
// it wrote. Its alpha is only 0x11, while the sources drawn over it are opaque, so a drawn pixel
// replaces it exactly and no expected value needs blending.
constexpr std::uint32_t kBackground = 0x11223344;

// Stores the coordinates in the colour: green is x + 1, blue is y + 1, alpha is full. Pixel (2, 1)
// becomes 0xFF000302, so a failing comparison shows which source pixel landed there. Heights must
// stay below 256, or blue runs into green.
Ref<BitmapData> numbered(int w, int h) {
    auto b = platform::make<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (std::uint32_t(x + 1) << 8) | std::uint32_t(y + 1));
    return b;
}

struct Mapped {
    int x, y;
};

}  // namespace

TEST(BitmapDataDraw, NearestQuarterTurnsAndFlipsAreExact) {
    const int w = 3, h = 2;  // not square, so a wrong turn cannot pass
    Matrix byRotate;         // a quarter turn built from cos/sin, which are not exact
    // The cosine of the rounded M_PI / 2 is a tiny nonzero number, so this matrix differs slightly
    // from the exact one in the table yet must pick the same pixels.
    byRotate.rotate(M_PI / 2);
    // The turn sends x to -y, which puts the picture at negative x. Adding h brings it back and
    // the extra 2 and 1 move it off the corner. Source row y covers [-(y + 1), -y) after the turn,
    // hence the - 1 in the mapping: row 0 lands in column 3, row 1 in column 2.
    byRotate.translate(2 + h, 1);
    const struct {
        const char* name;
        Matrix m;
        std::function<Mapped(int, int)> to;  // source pixel -> destination pixel
    } cases[] = {
        {"translate", Matrix(1, 0, 0, 1, 2, 1), [](int x, int y) { return Mapped{x + 2, y + 1}; }},
        {"rotate 90", Matrix(0, 1, -1, 0, 2 + h, 1), [](int x, int y) { return Mapped{2 + h - 1 - y, x + 1}; }},
        {"rotate 90 by cos/sin", byRotate, [](int x, int y) { return Mapped{2 + h - 1 - y, x + 1}; }},
        {"rotate 180", Matrix(-1, 0, 0, -1, 2 + w, 1 + h), [](int x, int y) { return Mapped{2 + w - 1 - x, h - y}; }},
        {"rotate -90", Matrix(0, -1, 1, 0, 2, 1 + w), [](int x, int y) { return Mapped{y + 2, w - x}; }},
        {"flip x", Matrix(-1, 0, 0, 1, 2 + w, 1), [](int x, int y) { return Mapped{2 + w - 1 - x, y + 1}; }},
        {"flip y", Matrix(1, 0, 0, -1, 2, 1 + h), [](int x, int y) { return Mapped{x + 2, h - y}; }},
        {"flip both", Matrix(-1, 0, 0, -1, w, h), [](int x, int y) { return Mapped{w - 1 - x, h - 1 - y}; }},
    };
    auto src = numbered(w, h);
    for (const auto& c : cases) {
        BitmapData dst(8, 8, true, kBackground);
        dst.draw(*src, &c.m);
        // The expected picture is built forwards, one source pixel at a time, without using the
        // matrix. All 64 pixels are then compared, so a stray write outside the drawn area fails
        // as well as a wrong pixel inside it.
        BitmapData expected(8, 8, true, kBackground);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Mapped p = c.to(x, y);
                expected.setPixel32(p.x, p.y, src->getPixel32(x, y));
            }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(dst.getPixel32(x, y), expected.getPixel32(x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(BitmapDataDraw, NearestScaleRepeatsPixelsAndEdgesClipToTheTarget) {
    auto src = numbered(2, 2);
    BitmapData dst(3, 3, true, kBackground);
    Matrix m(2, 0, 0, 2, -1, -1);  // 4x4 result, one pixel hanging off each side
    dst.draw(*src, &m);
    // Target centres map back through (x + 0.5 + 1) / 2: 0.5 gives 0.75, 1.5 gives 1.25 and 2.5
    // gives 1.75, so the source columns are 0, 1, 1. Rows work the same way.
    const int expectX[3] = {0, 1, 1}, expectY[3] = {0, 1, 1};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.getPixel32(x, y), src->getPixel32(expectX[x], expectY[y]));
}

TEST(BitmapDataDraw, BilinearInterpolatesPremultiplied) {
    // Identity keeps pixels exact even with smoothing on.
    auto src = numbered(3, 3);
    BitmapData same(3, 3, true, 0);
    same.draw(*src, nullptr, nullptr, BlendMode::NORMAL, nullptr, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(same.getPixel32(x, y), src->getPixel32(x, y));

    // Scale 2 of [black, white]: samples at 0.25 and 0.75 between the two.
    BitmapData bw(2, 1, true, 0xFF000000);
    bw.setPixel32(1, 0, 0xFFFFFFFF);
    BitmapData out(4, 1, true, 0);
    Matrix scale2(2, 0, 0, 2, 0, 0);
    out.draw(bw, &scale2, nullptr, BlendMode::NORMAL, nullptr, true);
    // Column 1 has its centre at 1.5 / 2 = 0.75 in the source, a quarter of the way from the first
    // pixel centre to the second: 255 * 0.25 rounds to 0x40. Column 2 gets three quarters, 0xBF.
    // The outer columns lie beyond the pixel centres and take the edge pixel unchanged.
    const std::uint32_t grey[4] = {0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.getPixel32(x, 0), grey[x]) << x;

    // An invisible neighbour lowers alpha but lends no colour.
    BitmapData edge(2, 1, true, 0xFFFF0000);
    edge.setPixel32(1, 0, 0x0000FF00);
    BitmapData e(4, 1, true, 0);
    e.draw(edge, &scale2, nullptr, BlendMode::NORMAL, nullptr, true);
    // Alpha is 255 * 0.75, rounded to 0xBF. Red is weighted by alpha before mixing and divided by
    // it afterwards, so it returns to 0xFF; mixing straight values would darken the red and let
    // green in.
    EXPECT_EQ(e.getPixel32(1, 0), 0xBFFF0000u);
    EXPECT_EQ(e.getPixel32(2, 0), 0x40FF0000u);
}

TEST(BitmapDataDraw, ColorTransformAppliesToTheSourceBeforeCompositing) {
    BitmapData red(1, 1, true, 0xFFFF0000);
    BitmapData dst(1, 1, true, 0xFF0000FF);
    ColorTransform half(1, 1, 1, 0.5);
    dst.draw(red, nullptr, &half);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF7F0080u);  // source alpha 127 over blue
    BitmapData tinted(1, 1, true, 0);
    // The first four numbers multiply red, green, blue and alpha, the last four are added. Red
    // becomes 255 * 0 = 0 and green 0 * 1 + 200 = 0xC8.
    ColorTransform toGreen(0, 1, 0, 1, 0, 200, 0, 0);
    tinted.draw(red, nullptr, &toGreen);
    EXPECT_EQ(tinted.getPixel32(0, 0), 0xFF00C800u);
}

TEST(BitmapDataDraw, BlendModesOnOpaquePixels) {
    // One low, one middle and one full channel make the modes differ and reach their limits.
    // MULTIPLY by 0x80 gives 64 * 128 / 255 = 0x20, while ADD takes 128 + 128 to the clamp at
    // 0xFF.
    const std::uint32_t dstColor = 0xFF4080FF;
    const struct {
        BlendMode mode;
        // ERASE and ALPHA act on the destination's alpha alone, so the colour 4080FF must survive
        // even when alpha falls to 0.
        std::uint32_t src, expected;
    } cases[] = {
        {BlendMode::NORMAL, 0xFF808080, 0xFF808080},    {BlendMode::LAYER, 0xFF808080, 0xFF808080},
        {BlendMode::MULTIPLY, 0xFF808080, 0xFF204080},  {BlendMode::SCREEN, 0xFF808080, 0xFFA0C0FF},
        {BlendMode::ADD, 0xFF808080, 0xFFC0FFFF},       {BlendMode::SUBTRACT, 0xFF808080, 0xFF00007F},
        {BlendMode::DIFFERENCE, 0xFF808080, 0xFF40007F}, {BlendMode::DARKEN, 0xFF808080, 0xFF408080},
        {BlendMode::LIGHTEN, 0xFF808080, 0xFF8080FF},   {BlendMode::INVERT, 0xFF808080, 0xFFBF7F00},
        {BlendMode::HARDLIGHT, 0xFF404040, 0xFF204080}, {BlendMode::OVERLAY, 0xFF404040, 0xFF2041FF},
        {BlendMode::ERASE, 0xFF808080, 0x004080FF},     {BlendMode::ALPHA, 0x80808080, 0x804080FF},
    };
    for (const auto& c : cases) {
        BitmapData dst(1, 1, true, dstColor);
        BitmapData src(1, 1, true, c.src);
        dst.draw(src, nullptr, nullptr, c.mode);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected) << platform::blendModeName(c.mode);
    }
}

TEST(BitmapDataDraw, ClipRectLeavesOutsidePixelsUntouched) {
    const struct {
        Rectangle clip;
        // The end coordinates are exclusive. In the fractional case x runs from 0.6 to 2.6, which
        // holds the centres 1.5 and 2.5 but not 0.5, so columns 1 and 2 change.
        int x0, y0, x1, y1;  // pixels expected to change
    } cases[] = {
        {{1, 1, 2, 2}, 1, 1, 3, 3},
        {{0.6, 0.4, 2, 1.2}, 1, 0, 3, 2},  // a pixel changes when its centre is inside
        {{-5, -5, 100, 2}, 0, 0, 5, 0},    // nothing: the clip ends above the bitmap
        {{3, -1, 10, 10}, 3, 0, 5, 5},
    };
    BitmapData src(5, 5, true, 0xFFABCDEF);
    for (const auto& c : cases) {
        BitmapData dst(5, 5, true, kBackground);
        dst.draw(src, nullptr, nullptr, BlendMode::NORMAL, &c.clip);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(dst.getPixel32(x, y), in ? 0xFFABCDEFu : kBackground)
                    << "clip " << c.clip.x << "," << c.clip.y << " at " << x << "," << y;
            }
    }
}

TEST(BitmapDataDraw, DegenerateAndSelfDraws) {
    auto src = numbered(2, 2);
    BitmapData dst(2, 2, true, kBackground);
    const std::uint64_t v = dst.version();
    // The determinant is 1 * 2 - 1 * 2 = 0: the picture collapses onto a line and the matrix has
    // no inverse.
    Matrix singular(1, 1, 2, 2, 0, 0);
    dst.draw(*src, &singular);
    Matrix nan(NAN, 0, 0, 1, 0, 0);
    dst.draw(*src, &nan);
    // These offsets are far outside the range of int, so they must be bounded before any
    // conversion to pixel coordinates.
    Matrix farAway(1, 0, 0, 1, 1e300, -1e300);
    dst.draw(*src, &farAway);
    // An unchanged version shows that none of the three draws counted as a write, which is
    // stricter than looking at one pixel.
    EXPECT_EQ(dst.version(), v);
    EXPECT_EQ(dst.getPixel32(0, 0), kBackground);

    // Drawing a bitmap into itself reads the old pixels.
    auto self = numbered(3, 1);
    Matrix flip(-1, 0, 0, 1, 3, 0);
    self->draw(*self, &flip);
    EXPECT_EQ(self->getPixel32(0, 0), 0xFF000301u);
    EXPECT_EQ(self->getPixel32(1, 0), 0xFF000201u);
    // This pixel shows a read of overwritten data: working left to right in place, pixel 0 would
    // already hold the old pixel 2, and 0xFF000301 would come back here.
    EXPECT_EQ(self->getPixel32(2, 0), 0xFF000101u);
}
