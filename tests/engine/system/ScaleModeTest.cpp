/*
 * Checks how scale modes turn a window size into a game size, a scale and an offset, for a 1280 x
 * 720 game. onMeasure does the work: it resets the logical size to the start-up size, sizes the
 * game, derives the scale from that size and then places the game by its alignment. Tables of
 * windows cover fitting, filling, stretching and alignment, and further tests cover empty windows
 * and a zero logical height. The last test covers the conversion from double to 32-bit integer by
 * itself. The logical sizes are globals, so the fixture saves and restores them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/FlxG.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/system/scaleModes/RatioScaleMode.h"
#include "engine/util/SaturatingCast.h"

using namespace flx;

namespace {

// A 1280 x 720 game at start-up zoom 1, restored afterwards: the sizes are
// globals other suites read.
class ScaleModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        // The values follow the member order of Saved: width, height, initial width, initial
        // height, zoom.
        saved = {FlxG::width, FlxG::height, FlxG::initialWidth, FlxG::initialHeight, FlxG::initialZoom};
        FlxG::width = FlxG::initialWidth = 1280;
        FlxG::height = FlxG::initialHeight = 720;
        FlxG::initialZoom = 1;
    }
    void TearDown() override {
        FlxG::width = saved.w;
        FlxG::height = saved.h;
        FlxG::initialWidth = saved.iw;
        FlxG::initialHeight = saved.ih;
        FlxG::initialZoom = saved.zoom;
    }
    struct Saved {
        int w, h, iw, ih;
        double zoom;
    } saved{};
};

TEST_F(ScaleModeTest, RatioModeFitsOrFillsTheWindow) {
    struct Row {
        int windowW, windowH;
        bool fill;
        double gameW, gameH, scaleX, scaleY, offsetX, offsetY;
    };
    // Sizes are cut to whole pixels before the scale is taken, so the two axes can differ
    // slightly. Fitting 1000 x 1000 keeps the width and gives a height of 1000 * 720 / 1280 =
    // 562.5, cut to 562; scaleY is then 562 / 720 and offsetY (1000 - 562) / 2 = 219. Filling the
    // same window keeps the height instead, so the width becomes 1777 and offsetX is -388.5,
    // rounded up to -388. A negative offset means the game overhangs the window on both sides.
    const Row rows[] = {
        {1280, 720, false, 1280, 720, 1, 1, 0, 0},
        {1920, 1080, false, 1920, 1080, 1.5, 1.5, 0, 0},
        {1000, 1000, false, 1000, 562, 0.78125, 562.0 / 720, 0, 219},
        {2000, 1000, false, 1777, 1000, 1.38828125, 1000.0 / 720, 112, 0},  // 111.5 goes up
        {2000, 1000, true, 2000, 1125, 1.5625, 1.5625, 0, -62},             // -62.5 goes up
        {1000, 1000, true, 1777, 1000, 1777.0 / 1280, 1000.0 / 720, -388, 0},
    };
    for (const Row& r : rows) {
        RatioScaleMode mode(r.fill);
        mode.onMeasure(r.windowW, r.windowH);
        SCOPED_TRACE(testing::Message() << r.windowW << "x" << r.windowH << (r.fill ? " fill" : ""));
        EXPECT_EQ(mode.gameSize->x, r.gameW);
        EXPECT_EQ(mode.gameSize->y, r.gameH);
        EXPECT_DOUBLE_EQ(mode.scale->x, r.scaleX);
        EXPECT_DOUBLE_EQ(mode.scale->y, r.scaleY);
        EXPECT_EQ(mode.offset->x, r.offsetX);
        EXPECT_EQ(mode.offset->y, r.offsetY);
        EXPECT_EQ(mode.deviceSize->x, r.windowW);
        EXPECT_EQ(mode.deviceSize->y, r.windowH);
    }
}

TEST_F(ScaleModeTest, AlignmentsPlaceTheGameWithoutResizingIt) {
    struct Row {
        FlxHorizontalAlign h;
        FlxVerticalAlign v;
        double offsetX, offsetY;
    };
    // The game is 1777 x 1000 in a 2000 x 1000 window, which leaves 223 spare pixels across and
    // none down. Right alignment takes all 223, centre takes half rounded up, and each vertical
    // choice gives 0.
    const Row rows[] = {
        {FlxHorizontalAlign::LEFT, FlxVerticalAlign::TOP, 0, 0},
        {FlxHorizontalAlign::CENTER, FlxVerticalAlign::CENTER, 112, 0},
        {FlxHorizontalAlign::RIGHT, FlxVerticalAlign::BOTTOM, 223, 0},
    };
    for (const Row& r : rows) {
        // A new mode for each row, so no alignment carries over from the row before.
        RatioScaleMode mode;
        mode.onMeasure(2000, 1000);
        const double scaleX = mode.scale->x;
        // The setters move the offset at once, without another onMeasure.
        EXPECT_EQ(mode.set_horizontalAlign(r.h), r.h);
        EXPECT_EQ(mode.set_verticalAlign(r.v), r.v);
        EXPECT_EQ(mode.offset->x, r.offsetX);
        EXPECT_EQ(mode.offset->y, r.offsetY);
        EXPECT_EQ(mode.gameSize->x, 1777);
        EXPECT_EQ(mode.scale->x, scaleX);
        // A later measure keeps the chosen alignment.
        mode.onMeasure(2000, 1000);
        EXPECT_EQ(mode.offset->x, r.offsetX);
    }
}

TEST_F(ScaleModeTest, BaseModeStretchesOverTheWindow) {
    BaseScaleMode mode;
    mode.onMeasure(1000, 1000);
    EXPECT_EQ(mode.gameSize->x, 1000);
    EXPECT_EQ(mode.gameSize->y, 1000);
    EXPECT_EQ(mode.offset->x, 0);
    EXPECT_EQ(mode.offset->y, 0);
    // The axes scale independently here, so the game's proportions are not kept.
    EXPECT_DOUBLE_EQ(mode.scale->x, 1000.0 / 1280);
    EXPECT_DOUBLE_EQ(mode.scale->y, 1000.0 / 720);
}

TEST_F(ScaleModeTest, MeasuringRestoresTheStartUpGameSize) {
    RatioScaleMode mode;
    // A logical size changed during play must not affect the result: the scale is 1920 / 1280 =
    // 1.5, not 1920 / 320 = 6.
    FlxG::width = 320;
    FlxG::height = 320;
    mode.onMeasure(1920, 1080);
    EXPECT_EQ(FlxG::width, 1280);
    EXPECT_EQ(FlxG::height, 720);
    EXPECT_DOUBLE_EQ(mode.scale->x, 1.5);
}

TEST_F(ScaleModeTest, AnEmptyWindowKeepsTheLastMeasure) {
    struct Row {
        int w, h;
    };
    // One zero or negative side is enough to make a window count as empty.
    const Row empty[] = {{0, 0}, {0, 720}, {1280, 0}, {-5, 100}};
    for (bool fill : {false, true}) {
        RatioScaleMode ratio(fill);
        BaseScaleMode base;
        // The cast gives both list elements the same pointer type, which the braced list needs to
        // deduce its own.
        for (BaseScaleMode* mode : {static_cast<BaseScaleMode*>(&ratio), &base}) {
            // A real measure first, so there are non-default values to keep.
            mode->onMeasure(2000, 1000);
            const double gx = mode->gameSize->x, gy = mode->gameSize->y;
            const double sx = mode->scale->x, sy = mode->scale->y;
            const double ox = mode->offset->x, oy = mode->offset->y;
            for (const Row& r : empty) {
                FlxG::width = 99;  // nor is the logical size touched
                mode->onMeasure(r.w, r.h);
                SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << (fill ? " fill" : ""));
                EXPECT_EQ(FlxG::width, 99);
                EXPECT_EQ(mode->gameSize->x, gx);
                EXPECT_EQ(mode->gameSize->y, gy);
                EXPECT_EQ(mode->scale->x, sx);
                EXPECT_EQ(mode->scale->y, sy);
                EXPECT_EQ(mode->offset->x, ox);
                EXPECT_EQ(mode->offset->y, oy);
                EXPECT_TRUE(std::isfinite(mode->scale->x) && mode->scale->x > 0);
                FlxG::width = 1280;
            }
        }
    }
}

TEST_F(ScaleModeTest, AZeroHeightGameGivesNoUndefinedSizes) {
    // The logical size is not guarded; its ratio is infinite or NaN, and the
    // conversions to whole pixels still land on defined values.
    FlxG::initialHeight = 0;
    for (bool fill : {false, true}) {
        RatioScaleMode mode(fill);
        mode.onMeasure(1000, 1000);
        // Only sizes and offsets are checked; the scale divides by the logical height, which is
        // zero here.
        EXPECT_FALSE(std::isnan(mode.gameSize->x));
        EXPECT_FALSE(std::isnan(mode.gameSize->y));
        EXPECT_FALSE(std::isnan(mode.offset->x));
        EXPECT_FALSE(std::isnan(mode.offset->y));
    }
}

// Needs no fixture, as the conversion touches none of the globals. A plain cast of NaN or of a
// value outside the integer range is undefined in C++, which is why these inputs need defined
// results.
TEST(SaturatingCastTest, TruncatesSaturatesAndMapsNaNToZero) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double in;
        std::int32_t out;
    };
    // Fractions are cut toward zero, so -3.9 gives -3. The last two rows sit at the edges of the
    // range: 2147483646.5 is still cut normally, and the exact minimum passes through unchanged.
    const Row rows[] = {
        {3.9, 3},
        {-0.75, 0},
        {-0.5, 0},
        {-3.9, -3},
        {std::nan(""), 0},
        {inf, std::numeric_limits<std::int32_t>::max()},
        {-inf, std::numeric_limits<std::int32_t>::min()},
        {3e9, std::numeric_limits<std::int32_t>::max()},
        {-3e9, std::numeric_limits<std::int32_t>::min()},
        {2147483646.5, 2147483646},
        {-2147483648.0, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Row& r : rows) EXPECT_EQ(saturatingToInt32(r.in), r.out) << r.in;
}

}  // namespace
