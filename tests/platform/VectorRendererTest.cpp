// Vector drawing rendered into bitmaps. Expected values are computed from the
// geometry at sample points: exact where a pixel is wholly inside or outside
// a shape, within a stated tolerance on anti-aliased edges and gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

using platform::BitmapData;
using platform::BlendMode;
using platform::ColorTransform;
using platform::GradientType;
using platform::Graphics;
using platform::InterpolationMethod;
using platform::make;
using platform::Matrix;
using platform::Ref;
using platform::Rectangle;
using platform::Shape;
using platform::SpreadMethod;

namespace {

// Gradients: Cairo's sampling and 8-bit stops differ from the formula by at
// most a couple of levels.
constexpr int kGradientTolerance = 3;

// Takes one byte of an ARGB pixel: shift 24 is alpha, 16 red, 8 green and 0 blue. The result is a
// signed int, so callers can subtract two channels without wrapping below zero.
int channel(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// Ten characters and the terminator fit the buffer. Comparing these strings instead of the raw
// numbers makes a failed EXPECT_EQ print readable ARGB values.
std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Channels are compared one by one, since a difference of one level in alpha would be a huge
    // difference between the packed integers. The first channel out of tolerance fails the whole
    // pixel and reports both values.
    for (int shift : {24, 16, 8, 0})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << hex(actual) << " vs " << hex(expected);
    return ::testing::AssertionSuccess();
}

// The sRGB transfer curve and its inverse, for channel values scaled to 0..1. Both have a straight
// piece near black and a power curve above it, and the two thresholds are the same point seen from
// either side: 0.04045 / 12.92 is about 0.0031308.
double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

}  // namespace

TEST(VectorRenderer, AxisAlignedRectIsExact) {
    Shape s;
    s.graphics().beginFill(0xFFFFFF, 1);
    s.graphics().drawRect(2, 3, 4, 5);
    s.graphics().endFill();
    BitmapData b(10, 10, true, 0);
    b.draw(s);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The far edges are exclusive: x = 2 with width 4 fills columns 2 to 5, and y = 3 with
            // height 5 fills rows 3 to 7. Edges on whole pixels leave no partly covered pixel, so
            // exact equality holds.
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
            ASSERT_EQ(b.getPixel32(x, y), in ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

TEST(VectorRenderer, SpriteGraphicsDrawLikeAShape) {
    auto sprite = platform::make<platform::Sprite>();
    // If this offset were applied, the square would land far outside the 4 px bitmap and the green
    // pixels below would be missing.
    sprite->x = 100;  // the sprite's own placement is not applied
    sprite->graphics().beginFill(0x00FF00);
    sprite->graphics().drawRect(1, 1, 2, 2);
    BitmapData b(4, 4, true, 0);
    b.draw(*sprite);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    EXPECT_EQ(b.getPixel32(3, 3), 0u);
}

TEST(VectorRenderer, TranslucentFillCompositesInStraightAlpha) {
    Graphics g;
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(0, 0, 2, 1);
    BitmapData onNothing(2, 1, true, 0);
    onNothing.draw(g);
    // Over a transparent pixel the colour stays full red: no premultiplied darkening.
    EXPECT_TRUE(near(onNothing.getPixel32(0, 0), 0x80FF0000, 1));
    EXPECT_EQ(channel(onNothing.getPixel32(1, 0), 16), 255);
    BitmapData onBlue(2, 1, true, 0xFF0000FF);
    onBlue.draw(g);
    // Half red over opaque blue: red comes to about 128, blue keeps about 127 and alpha stays 255.
    // The tolerance of 1 allows for 0.5 * 255 = 127.5 being rounded either way.
    EXPECT_TRUE(near(onBlue.getPixel32(0, 0), 0xFF80007F, 1));
}

TEST(VectorRenderer, CirclesAndEllipsesCoverTheirArea) {
    // Each shape lies wholly inside the 40 x 40 bitmap, which the area sum below depends on: a
    // shape cut off at the border would measure too small.
    const struct {
        double cx, cy, rx, ry;
        bool circle;
    } cases[] = {{20, 20, 10, 10, true}, {16.5, 12, 12, 6, false}, {8, 30, 3, 9, false}};
    for (const auto& c : cases) {
        Graphics g;
        g.beginFill(0x00FF00);
        if (c.circle) {
            g.drawCircle(c.cx, c.cy, c.rx);
        } else {
            // drawEllipse takes the top left corner and full diameters, while the table holds
            // centre and radii: 16.5, 12 with radii 12 and 6 becomes 4.5, 6, 24, 12.
            g.drawEllipse(c.cx - c.rx, c.cy - c.ry, 2 * c.rx, 2 * c.ry);
        }
        g.endFill();
        BitmapData b(40, 40, true, 0);
        b.draw(g);
        double area = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint32_t p = b.getPixel32(x, y);
                // Alpha serves as the covered share of a pixel, so an edge pixel at 128 adds about
                // half a pixel and the sum approximates the area of the shape.
                area += (p >> 24) / 255.0;
                // Normalised distance of the pixel centre from the centre;
                // a pixel more than ~1 px inside or outside the edge is exact.
                const double dx = (x + 0.5 - c.cx) / c.rx, dy = (y + 0.5 - c.cy) / c.ry;
                const double d = std::sqrt(dx * dx + dy * dy);
                // The 1.5 px band is converted to the normalised scale by the smaller radius,
                // which gives the wider band. For the circle of radius 10 it is 0.15: centres
                // nearer than 8.5 px must be full and those beyond 11.5 px empty. Pixels between
                // the two limits are judged only through the area sum.
                const double margin = 1.5 / std::min(c.rx, c.ry);
                if (d < 1 - margin) {
                    ASSERT_EQ(p, 0xFF00FF00u) << x << "," << y;
                }
                if (d > 1 + margin) {
                    ASSERT_EQ(p, 0u) << x << "," << y;
                }
            }
        // The tolerance is 2 % of the true area, about 6.3 pixels for the circle's 314.
        EXPECT_NEAR(area, M_PI * c.rx * c.ry, M_PI * c.rx * c.ry * 0.02);
    }
}

TEST(VectorRenderer, RoundRectCutsItsCorners) {
    Graphics g;
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(0, 0, 20, 10, 8);  // NaN ellipse height: same as the width, radius 4
    BitmapData b(20, 10, true, 0);
    b.draw(g);
    // The arc's centre is (4, 4) and even the nearest point of this pixel, (1, 1), is 4.24 away,
    // beyond the radius of 4. No part of the pixel is covered, so exactly 0 is expected.
    EXPECT_EQ(b.getPixel32(0, 0), 0u);    // corner pixel lies outside the arc
    EXPECT_EQ(b.getPixel32(19, 9), 0u);
    EXPECT_EQ(b.getPixel32(10, 0), 0xFFFFFFFFu);  // straight edges are full
    EXPECT_EQ(b.getPixel32(0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(2, 2), 0xFFFFFFFFu);  // inside the arc (distance 2.1 from its centre)
    // Command 0 is the beginFill, so the rectangle is at index 1. The recorded height must already
    // be the resolved 8, not the NaN default; std::get throws if the command is of another kind.
    const auto& cmd = std::get<Graphics::DrawRoundRect>(g.commands()[1]);
    EXPECT_EQ(cmd.ellipseHeight, 8);
}

TEST(VectorRenderer, LinesAndQuadraticCurves) {
    // A 2 px horizontal line through y = 5 covers rows 4 and 5 exactly.
    Graphics line;
    // Without caps the stroke ends flush at x = 0 and x = 10. It reaches 1 px to each side of y =
    // 5, thus from 4 to 6, and both rows are fully covered with no anti-aliasing.
    line.lineStyle(2, 0xFF0000, 1, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::NONE);
    line.moveTo(0, 5);
    line.lineTo(10, 5);
    BitmapData b(10, 10, true, 0);
    b.draw(line);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(b.getPixel32(x, 4), 0xFFFF0000u) << x;
        EXPECT_EQ(b.getPixel32(x, 5), 0xFFFF0000u) << x;
        EXPECT_EQ(b.getPixel32(x, 3), 0u) << x;
        EXPECT_EQ(b.getPixel32(x, 6), 0u) << x;
    }

    // Quadratic from (0, 0) through control (20, 40) to (40, 0): its middle is
    // at (20, 20). Filled, the region between the chord and the curve.
    Graphics curve;
    curve.beginFill(0x0000FF);
    curve.moveTo(0, 0);
    curve.curveTo(20, 40, 40, 0);
    curve.endFill();
    // The fill has ended before the line style is set, so the first path is filled without a
    // stroke and the second is stroked without a fill. The straight closing chord along y = 0
    // therefore gets no line.
    curve.lineStyle(2, 0xFF0000);
    curve.moveTo(0, 0);
    curve.curveTo(20, 40, 40, 0);
    BitmapData c(40, 30, true, 0);
    c.draw(curve);
    EXPECT_EQ(c.getPixel32(20, 10), 0xFF0000FFu);  // inside the fill
    EXPECT_EQ(c.getPixel32(20, 25), 0u);           // beyond the curve
    // The 2 px stroke spans about y = 19 to 21 at the middle of the curve, which takes in this
    // pixel. Thresholds replace exact values because the curved edge is anti-aliased.
    EXPECT_GT(channel(c.getPixel32(20, 19), 24), 200);  // on the stroke, red on top
    EXPECT_GT(channel(c.getPixel32(20, 19), 16), 200);
    // B(t) for t = 0.25: (10, 15)
    EXPECT_GT(channel(c.getPixel32(10, 14), 16), 100);
}

TEST(VectorRenderer, OutlineIsDrawnOverItsFillAndLaterFillsOverEarlier) {
    Graphics g;
    g.lineStyle(2, 0x000000);
    g.beginFill(0xFF0000);
    g.drawRect(2, 2, 10, 10);
    g.lineStyle();  // no line for the next shape
    // A new fill begins without an endFill before it. The first rectangle must still be painted
    // with its own red and its own outline, and the second on top of both.
    g.beginFill(0x0000FF);
    g.drawRect(8, 8, 6, 6);
    g.endFill();
    BitmapData b(16, 16, true, 0);
    b.draw(g);
    // The 2 px line straddles the edge at x = 2 and covers columns 1 and 2, so this pixel is black
    // although it lies inside the red rectangle.
    EXPECT_EQ(b.getPixel32(2, 6), 0xFF000000u);  // outline on the rect's edge
    EXPECT_EQ(b.getPixel32(5, 5), 0xFFFF0000u);  // fill
    EXPECT_EQ(b.getPixel32(9, 9), 0xFF0000FFu);  // second fill over the first
    EXPECT_EQ(b.getPixel32(13, 13), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(15, 15), 0u);
}

TEST(VectorRenderer, LinearGradientsMatchTheirFormula) {
    struct Case {
        const char* name;
        int w, h;
        double rotationDeg;
        std::vector<std::uint32_t> colors;
        std::vector<double> alphas;
        std::vector<int> ratios;
        InterpolationMethod interpolation;
        // expected ARGB at pixel (x, y)
        std::uint32_t (*expected)(int x, int y);
    };
    auto grey = [](double v) {
        const std::uint32_t g = std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        return 0xFF000000u | (g << 16) | (g << 8) | g;
    };
    // A static copy can be used by the lambdas in the table without being captured. They must stay
    // free of captures, or they would not convert to the plain function pointer in Case.
    static auto greyFn = grey;
    const Case cases[] = {
        {"left to right", 256, 4, 0, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, InterpolationMethod::RGB,
         [](int x, int) { return greyFn((x + 0.5) / 256); }},
        {"top to bottom", 1, 256, 90, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, InterpolationMethod::RGB,
         [](int, int y) { return greyFn((y + 0.5) / 256); }},
        {"right to left", 64, 2, 180, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, InterpolationMethod::RGB,
         [](int x, int) { return greyFn(1 - (x + 0.5) / 64); }},
        {"linear light", 256, 2, 0, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, InterpolationMethod::LINEAR_RGB,
         [](int x, int) { return greyFn(linearToSrgb(srgbToLinear(0) + (srgbToLinear(1) - 0) * (x + 0.5) / 256)); }},
        {"alpha stops", 255, 1, 0, {0xFF0000, 0xFFFFFF}, {128 / 255.0, 1}, {0, 255}, InterpolationMethod::RGB,
         [](int x, int) {
             // Colour and alpha interpolate separately (straight colour).
             const double t = (x + 0.5) / 255;
             // Red stays at 255 while alpha climbs from 128 to 255 and green and blue from 0 to
             // 255. At x = 127, t is 0.5, which gives alpha 192 and green and blue 128. Mixing
             // premultiplied colours would give other values in between.
             const std::uint32_t a = std::uint32_t(std::lround(128 + (255 - 128) * t));
             const std::uint32_t gb = std::uint32_t(std::lround(255 * t));
             return (a << 24) | 0xFF0000u | (gb << 8) | gb;
         }},
        {"three stops", 255, 1, 0, {0xFF0000, 0x00FF00, 0x0000FF}, {1, 1, 1}, {0, 127, 255},
         InterpolationMethod::RGB,
         [](int x, int) {
             const double p = (x + 0.5) / 255 * 255;  // position in ratio units
             double r = 0, g = 0, b = 0;
             // The middle stop sits at 127, so the two halves are 127 and 128 units long and need
             // different divisors. At x = 127 the position is 127.5, just past the stop: green is
             // 254 and blue 1.
             if (p <= 127) {
                 r = 1 - p / 127;
                 g = p / 127;
             } else {
                 g = 1 - (p - 127) / 128;
                 b = (p - 127) / 128;
             }
             return 0xFF000000u | (std::uint32_t(std::lround(r * 255)) << 16) |
                    (std::uint32_t(std::lround(g * 255)) << 8) | std::uint32_t(std::lround(b * 255));
         }},
    };
    for (const Case& c : cases) {
        Matrix box;
        // The box has the size of the rectangle, so the gradient spans it exactly once and the
        // pixel centre (x + 0.5) / w is the position the formulas use. The angle is passed in
        // radians.
        box.createGradientBox(c.w, c.h, c.rotationDeg * M_PI / 180, 0, 0);
        Shape s;
        s.graphics().beginGradientFill(GradientType::LINEAR, c.colors, c.alphas, c.ratios, &box, SpreadMethod::PAD,
                                       c.interpolation, 0);
        s.graphics().drawRect(0, 0, c.w, c.h);
        BitmapData b(c.w, c.h, true, 0);
        b.draw(s);
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::uint32_t got = b.getPixel32(x, y), want = c.expected(x, y);
                for (int shift : {24, 16, 8, 0})
                    worst = std::max(worst, std::abs(channel(got, shift) - channel(want, shift)));
                ASSERT_TRUE(near(got, want, kGradientTolerance)) << c.name << " at " << x << "," << y;
            }
        // Reached only when every pixel of the case passed, because a failed ASSERT leaves the
        // test. The value shows how much of the tolerance the case used up.
        RecordProperty(std::string("worst_") + c.name, worst);
    }
}

TEST(VectorRenderer, PadSpreadHoldsTheEndColours) {
    Matrix box;
    box.createGradientBox(50, 10, 0, 50, 0);  // gradient runs over x 50..100 only
    Graphics g;
    g.beginGradientFill(GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, &box);
    g.drawRect(0, 0, 150, 10);
    BitmapData b(150, 10, true, 0);
    b.draw(g);
    // The samples keep a pixel or more away from both ends of the gradient, where the colour
    // already starts to change. At x = 75 the position is 25.5 / 50 = 0.51, or grey 130, within
    // tolerance of the expected 128.
    for (int x : {0, 20, 48}) EXPECT_EQ(b.getPixel32(x, 5), 0xFF000000u) << x;
    for (int x : {101, 120, 149}) EXPECT_EQ(b.getPixel32(x, 5), 0xFFFFFFFFu) << x;
    EXPECT_TRUE(near(b.getPixel32(75, 5), 0xFF808080, kGradientTolerance));
}

TEST(VectorRenderer, MatrixColorTransformAndClipApply) {
    Graphics g;
    g.beginFill(0xFFFFFF);
    g.drawRect(0, 0, 2, 2);
    Matrix m(2, 0, 0, 2, 1, 1);  // covers pixels 1..4
    ColorTransform noRed(0, 1, 1, 1);
    // The background has a low alpha on purpose. Converted to 8-bit premultiplied colour and back
    // it would not survive: 0x22 is 34, 34 * 17 / 255 rounds to 2, and 2 * 255 / 17 gives 30.
    // Exact equality outside the shape thus proves those pixels were left alone.
    BitmapData b(8, 8, true, 0x11223344);
    b.draw(g, &m, &noRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Scaling by 2 and moving by 1 maps the edges 0 and 2 to 1 and 5. White with its red
            // multiplied by 0 becomes cyan, and being opaque it replaces the background entirely.
            const bool in = x >= 1 && x < 5 && y >= 1 && y < 5;
            ASSERT_EQ(b.getPixel32(x, y), in ? 0xFF00FFFFu : 0x11223344u) << x << "," << y;
        }

    // A clip leaves every pixel outside it exactly as it was.
    Graphics big;
    big.beginFill(0x00FF00);
    // The circle covers the whole bitmap, whose corners are only about 11.3 from its centre, so
    // the clip alone decides which pixels turn green.
    big.drawCircle(8, 8, 20);
    Rectangle clip(2, 3, 4, 5);
    BitmapData c(16, 16, true, 0x11223344);
    c.draw(big, nullptr, nullptr, BlendMode::NORMAL, &clip);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
            ASSERT_EQ(c.getPixel32(x, y), in ? 0xFF00FF00u : 0x11223344u) << x << "," << y;
        }
}

TEST(VectorRenderer, NothingToDrawChangesNothing) {
    BitmapData b(4, 4, true, 0x11223344);
    // The version is read once and compared after all the draws, so a single draw that counts as a
    // change fails the test even if it leaves the pixels alike.
    const std::uint64_t v = b.version();
    Graphics empty;
    b.draw(empty);
    Graphics noFill;  // a path without fill or line
    noFill.moveTo(0, 0);
    noFill.lineTo(4, 4);
    noFill.drawRect(0, 0, 4, 4);
    b.draw(noFill);
    Graphics invisible;  // transparent fill
    invisible.beginFill(0xFFFFFF, 0);
    invisible.drawRect(0, 0, 4, 4);
    b.draw(invisible);
    Graphics bad;  // non-finite geometry is skipped
    bad.beginFill(0xFFFFFF);
    bad.drawRect(NAN, 0, 4, 4);
    bad.drawCircle(0, INFINITY, 3);
    b.draw(bad);
    Graphics cleared;
    cleared.beginFill(0xFFFFFF);
    cleared.drawRect(0, 0, 4, 4);
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    b.draw(cleared);
    EXPECT_EQ(b.version(), v);
    EXPECT_EQ(b.getPixel32(0, 0), 0x11223344u);
}

// ---- bitmap-filled triangles on the CPU ----

namespace {

// A 2 x 2 texture: red, green / blue, white.
Ref<BitmapData> fourTexels() {
    // Four different colours, so that swapped axes, a mirrored image or a shift by one texel each
    // show up as a wrong colour.
    auto t = make<BitmapData>(2, 2, true, 0);
    t->setPixel32(0, 0, 0xFFFF0000u);
    t->setPixel32(1, 0, 0xFF00FF00u);
    t->setPixel32(0, 1, 0xFF0000FFu);
    t->setPixel32(1, 1, 0xFFFFFFFFu);
    return t;
}

// Two triangles that share the diagonal from corner 0 to corner 2. The vertex lists name the
// corners in order around the quad, starting at the top left.
const std::vector<int> kQuad = {0, 1, 2, 2, 3, 0};

}  // namespace

TEST(VectorRendererTriangles, TexturedTrianglesSampleTheirUvs) {
    const Ref<BitmapData> tex = fourTexels();
    auto texel = [&](int u, int v) { return tex->getPixel32(u, v); };
    // The expectations are std::function here because their lambdas capture the texel helper,
    // which a plain function pointer cannot hold.
    struct Case {
        const char* name;
        std::vector<double> vertices;  // quad corners
        std::vector<double> uvs;
        bool repeat, smooth;
        // Expected pixel at (x, y) of the 8 x 8 target, or 0 for untouched.
        std::function<std::uint32_t(int, int)> expected;
    };
    // A uv of 1 spans the whole texture, two texels. In the repeat case 0..4 over 8 pixels is one
    // texel per pixel, so colours alternate. In the clamp case 0..2 gives two pixels per texel,
    // and from x = 4 on the uv is past 1 and the last texel is held. Mirrored u runs from 1 to 0,
    // so the left half shows column 1.
    const std::vector<Case> cases = {
        {"nearest: 2 x 2 pixels per texel", {2, 2, 6, 2, 6, 6, 2, 6}, {0, 0, 1, 0, 1, 1, 0, 1}, false, false,
         [&](int x, int y) -> std::uint32_t {
             if (x < 2 || x >= 6 || y < 2 || y >= 6) return 0;
             // Integer division maps two pixels to one texel: x = 2 and 3 give 0, x = 4 and 5 give
             // 1.
             return texel((x - 2) / 2, (y - 2) / 2);
         }},
        {"repeat wraps uv beyond 1", {0, 0, 8, 0, 8, 8, 0, 8}, {0, 0, 4, 0, 4, 4, 0, 4}, true, false,
         [&](int x, int y) { return texel(x % 2, y % 2); }},
        {"clamp holds the edge texels", {0, 0, 8, 0, 8, 8, 0, 8}, {0, 0, 2, 0, 2, 2, 0, 2}, false, false,
         [&](int x, int y) { return texel(x < 2 ? 0 : 1, y < 2 ? 0 : 1); }},
        {"mirrored uv", {0, 0, 8, 0, 8, 8, 0, 8}, {1, 0, 0, 0, 0, 1, 1, 1}, false, false,
         [&](int x, int y) { return texel(x < 4 ? 1 : 0, y < 4 ? 0 : 1); }},
    };
    for (const Case& c : cases) {
        Shape shape;
        shape.graphics().beginBitmapFill(tex, nullptr, c.repeat, c.smooth);
        shape.graphics().drawTriangles(c.vertices, kQuad, c.uvs);
        shape.graphics().endFill();
        BitmapData target(8, 8, true, 0);
        target.draw(shape);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(hex(target.getPixel32(x, y)), hex(c.expected(x, y))) << c.name << " at " << x << "," << y;
    }
}

TEST(VectorRendererTriangles, SharedEdgesPaintOnceAndDroppedTrianglesStayDropped) {
    // Half-transparent red: a diagonal pixel painted twice would come out
    // more opaque than its neighbours.
    auto tex = make<BitmapData>(1, 1, true, 0x80FF0000u);
    Shape shape;
    shape.graphics().beginBitmapFill(tex);
    shape.graphics().drawTriangles(std::vector<double>{0, 0, 8, 0, 8, 8, 0, 8}, kQuad,
                                   std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1});
    BitmapData target(8, 8, true, 0);
    target.draw(shape);
    // The diagonal pixels, x = y, are those both triangles touch. Painted twice, their alpha would
    // be about 0xC0 instead of 0x80; left out by both, it would be 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(hex(target.getPixel32(x, y)), hex(0x80FF0000u)) << x << "," << y;

    // A triangle naming a missing vertex, and one with a NaN corner, are
    // dropped by the recorder; the good one beside them still draws.
    Shape bad;
    const double nan = std::nan("");
    bad.graphics().beginBitmapFill(fourTexels());
    // Only vertices 0 to 3 exist and vertex 3 has the NaN, so of the three index triples just the
    // first is usable. All uvs are 0, which makes the surviving triangle plain red.
    bad.graphics().drawTriangles(std::vector<double>{0, 0, 4, 0, 0, 4, nan, 0},
                                 std::vector<int>{0, 1, 2, 0, 1, 9, 0, 1, 3},
                                 std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0});
    BitmapData out(8, 8, true, 0);
    out.draw(bad, nullptr);
    EXPECT_EQ(hex(out.getPixel32(0, 0)), hex(0xFFFF0000u));
    EXPECT_EQ(hex(out.getPixel32(5, 0)), hex(0)) << "nothing beyond the good triangle";
    // The slanted edge is x + y = 4 and this pixel's centre sums to 7, so it lies outside although
    // it is within the triangle's bounding box.
    EXPECT_EQ(hex(out.getPixel32(3, 3)), hex(0));
}

TEST(VectorRendererTriangles, MatrixClipColourTransformAndSmoothingApply) {
    const Ref<BitmapData> tex = fourTexels();
    Shape shape;
    shape.graphics().beginBitmapFill(tex);
    shape.graphics().drawTriangles(std::vector<double>{0, 0, 2, 0, 2, 2, 0, 2}, kQuad,
                                   std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1});
    BitmapData target(8, 8, true, 0);
    Matrix m;
    // The order matters: scaling first and then moving puts the 2 px quad on 1 to 7, while the
    // reverse would scale the offset too and put it on 3 to 9. Each texel covers 3 pixels, so the
    // second row of texels starts at y = 4.
    m.scale(3, 3);
    m.translate(1, 1);
    const Rectangle clip(0, 0, 4, 8);
    const ColorTransform noRed(0, 1, 1, 1);
    target.draw(shape, &m, &noRed, BlendMode::NORMAL, &clip);
    EXPECT_EQ(hex(target.getPixel32(1, 1)), hex(0xFF000000u)) << "the red texel without its red";
    EXPECT_EQ(hex(target.getPixel32(1, 4)), hex(0xFF0000FFu));
    // The quad would be green here, but the clip ends before column 4.
    EXPECT_EQ(hex(target.getPixel32(4, 1)), hex(0)) << "clipped";
    EXPECT_EQ(hex(target.getPixel32(0, 0)), hex(0)) << "outside the moved quad";

    // Bilinear: halfway between red and green texels along the top row.
    Shape smooth;
    smooth.graphics().beginBitmapFill(tex, nullptr, false, true);
    smooth.graphics().drawTriangles(std::vector<double>{0, 0, 4, 0, 4, 4, 0, 4}, kQuad,
                                    std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1});
    BitmapData soft(4, 4, true, 0);
    soft.draw(smooth);
    // Texel centres lie at 0.5 and 1.5, so 0.75 is a quarter of the way to green: red 191, green
    // 64. Vertically the sample is at 0.25, above the first centre, and is held at the top row, so
    // no blue mixes in.
    const std::uint32_t mid = soft.getPixel32(1, 0);  // u = 1.5 / 4 of 2 texels: 0.75 → 25 % green
    EXPECT_NEAR(channel(mid, 16), 191, 1);
    EXPECT_NEAR(channel(mid, 8), 64, 1);
    EXPECT_EQ(soft.getPixel32(0, 0), 0xFFFF0000u) << "edges clamp";
}
