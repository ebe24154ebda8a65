// The wave effect's row shifts, modes and interlace; the effect sprite's
// chain (private pixels, no graphic or bitmap per steady draw); and the
// trail area's surface and fade.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/addons/effects/FlxTrailArea.h"
#include "engine/addons/effects/chainable/FlxEffectSprite.h"
#include "engine/addons/effects/chainable/FlxWaveEffect.h"
#include "engine/core/FlxG.h"
#include "engine/math/FlxMath.h"
#include "engine/system/BitmapFrontEnd.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// A 100 x 50 (or given) image, transparent but for an opaque red column 0.
Ref<platform::BitmapData> markedImage(int w = 100, int h = 50) {
    // A single marked column lets the shift of a row be read off as the x where its red pixel
    // lands.
    auto b = make<platform::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) b->setPixel32(0, y, kRed);
    return b;
}

// Where the red column landed in row r; -1 when nowhere.
int markerAt(const platform::BitmapData& b, int r) {
    for (int x = 0; x < b.width(); ++x)
        if (b.getPixel32(x, r) == kRed) return x;
    return -1;
}

TEST(FlxWaveEffectMathTest, FastSineValuesAndWrapping) {
    EXPECT_DOUBLE_EQ(FlxMath::fastSin(kPi / 2), 1.0);
    EXPECT_EQ(FlxMath::fastSin(0), 0);
    // One full turn apart, so the argument has to be wrapped before the sine is worked out.
    EXPECT_NEAR(FlxMath::fastSin(3 * kPi), FlxMath::fastSin(kPi), 1e-8);
    FlxG::boot();
    FlxWaveEffect w;
    // The setter returns what it stored, which is the given value held within 0..1.
    EXPECT_EQ(w.set_interlaceOffset(2), 1);
    EXPECT_EQ(w.set_interlaceOffset(-0.5), 0);
    w.destroy();
}

class FlxWaveEffectTest : public gfxtest::GraphicsTest {};

TEST_F(FlxWaveEffectTest, AllModeShiftsEveryRowAlongTheWave) {
    FlxWaveEffect w(FlxWaveMode::ALL, 10);
    // Time is set directly instead of through update, so the expected sine is known exactly.
    w.set_time(0.3);
    // The source is a temporary that is gone after this statement, so the checks rely on out being
    // the effect's own bitmap.
    const platform::BitmapData& out = w.apply(*markedImage());
    // A strength of 10 adds 10 columns on either side of the 100, and the offset of -10 brings the
    // resting picture back to its place.
    ASSERT_EQ(out.width(), 120);
    ASSERT_EQ(out.height(), 50);
    EXPECT_EQ(w.offset->x, -10);
    EXPECT_EQ(w.offset->y, 0);
    for (int r = 0; r < 50; ++r) {
        // A resting row has its marker at 10 and the wave moves it by up to 10 either way: row 0
        // lands near 10 + 10 * sin(0.3), about 13. Whole pixels need the tolerance of 1.
        const double shift = 10 + 10 * FlxMath::fastSin(r / 5.0 + 0.3);
        EXPECT_NEAR(markerAt(out, r), shift, 1.0) << r;
    }
    w.destroy();
}

TEST_F(FlxWaveEffectTest, StartAndEndModesCopyTheirStillPartAtTheRestPosition) {
    struct Case {
        FlxWaveMode mode;
        int firstStill, lastStill;
    };
    // With the centre at 0.5 of 100 rows, START is still below the middle and END above it. Still
    // rows keep the marker at 10, the width of the left margin.
    for (const Case c : {Case{FlxWaveMode::START, 51, 99}, Case{FlxWaveMode::END, 0, 49}}) {
        FlxWaveEffect w(c.mode, 10, 0.5);
        w.set_time(1.0);
        const platform::BitmapData& out = w.apply(*markedImage(20, 100));
        for (int r = c.firstStill; r <= c.lastStill; ++r) EXPECT_EQ(markerAt(out, r), 10) << r;
        // START waves with full strength at row 0; END reaches it at the end.
        const int waving = c.mode == FlxWaveMode::START ? 0 : 99;
        // For END the strength grows from the centre to the last row: at row 99 it is 1 - 0.01 /
        // 0.5 = 0.98.
        const double factor = c.mode == FlxWaveMode::START ? 1.0 : (1 - (1 - 99 / 100.0) / 0.5);
        EXPECT_NEAR(markerAt(out, waving), 10 + factor * 10 * FlxMath::fastSin(waving / 5.0 + 1.0), 1.0);
        w.destroy();
    }
}

TEST_F(FlxWaveEffectTest, InterlaceTurnsOddLinesHalfAWay) {
    for (double interlace : {0.0, 0.5, 1.0}) {
        FlxWaveEffect w(FlxWaveMode::ALL, 10, 0.5, 3, 5, FlxWaveDirection::HORIZONTAL, interlace);
        const double extra = interlace == 0.5 ? kPi : 0;
        EXPECT_DOUBLE_EQ(w.calculateOffset(3), FlxMath::fastSin(3 / 5.0 + extra)) << interlace;
        EXPECT_DOUBLE_EQ(w.calculateOffset(4), FlxMath::fastSin(4 / 5.0)) << interlace;
        w.destroy();
    }
}

// Counts its calls; shifts nothing.
class CountingEffect : public IFlxEffect {
public:
    int updates = 0;
    int applies = 0;
    void update(double) override { ++updates; }
    const platform::BitmapData& apply(const platform::BitmapData& source) override {
        ++applies;
        // Handing the same bitmap on lets the wave's result pass through to the sprite.
        return source;
    }
    void destroy() override {}
};

TEST_F(FlxWaveEffectTest, EffectSpriteDrawsThroughItsChainWithoutNewGraphics) {
    auto target = make<FlxSprite>();
    target->loadGraphic(FlxGraphicAsset(markedImage()));
    auto wave = make<FlxWaveEffect>(FlxWaveMode::ALL, 10);
    auto counter = make<CountingEffect>();
    // The effects run in list order, so the counter receives the waved picture.
    auto sprite = make<FlxEffectSprite>(target, std::vector<Ref<IFlxEffect>>{wave, counter});
    sprite->update(0.1);
    EXPECT_EQ(counter->updates, 1);
    sprite->draw();
    ASSERT_NE(sprite->graphic, nullptr);
    // Kept as a plain address, to tell later whether the graphic was replaced.
    FlxGraphic* first = sprite->graphic.get();
    EXPECT_EQ(sprite->frameWidth, 120);
    EXPECT_EQ(sprite->effectOffset()->x, -10);
    EXPECT_NE(sprite->get_pixels(), target->get_pixels()) << "private pixels, never the target's";

    // Counting starts after the first draw, since that one creates the graphic and its pixels.
    const std::size_t cached = FlxG::bitmap->_cache.size();
    testsupport::AllocCounter allocs;
    for (int i = 0; i < 100; ++i) {
        sprite->update(1.0 / 60);
        sprite->draw();
    }
    EXPECT_EQ(allocs.allocations(), 0u) << allocs.allocations() / 100.0 << " per draw";
    EXPECT_EQ(sprite->graphic.get(), first) << "a steady effect sprite makes no new graphic";
    EXPECT_EQ(FlxG::bitmap->_cache.size(), cached) << "nor adds one to the cache";
    // The first draw and the 100 in the loop.
    EXPECT_EQ(counter->applies, 101);
    // The shown pixels follow the wave's time.
    EXPECT_NEAR(markerAt(*sprite->get_pixels(), 0), 10 + 10 * FlxMath::fastSin(wave->time()), 1.0);

    // Without frame pixels the effects are left alone.
    auto bare = make<CountingEffect>();
    auto plain = make<FlxEffectSprite>(make<FlxSprite>(), std::vector<Ref<IFlxEffect>>{bare});
    // Destroying the target takes its pixels away while the effect sprite still refers to it;
    // drawing then has to pass over the chain.
    plain->target->destroy();
    plain->draw();
    EXPECT_EQ(bare->applies, 0);
    sprite->destroy();
}

TEST_F(FlxWaveEffectTest, TrailAreaSurfaceFollowsItsSizeAndFadesEachRedraw) {
    // The screen size is global and is put back at the end of the test.
    const int savedW = FlxG::width, savedH = FlxG::height;
    FlxG::width = 64;
    FlxG::height = 48;
    // A width of 0 is replaced by the screen's 64, while the given height of 20 is kept.
    auto area = make<FlxTrailArea>(0, 0, 0, 20);
    EXPECT_EQ(area->get_width(), 64);
    EXPECT_EQ(area->get_height(), 20);
    ASSERT_EQ(area->areaPixels()->width(), 64);

    // The brush covers 4..7 on both axes, so pixel (5, 5) lies inside it.
    auto brush = make<FlxSprite>(4, 4);
    brush->makeGraphic(4, 4, 0xFFFFFFFFu);
    area->add(brush);
    area->simpleRender = true;
    area->draw();
    EXPECT_EQ(area->areaPixels()->getPixel32(5, 5) >> 24, 0u) << "delay 2: the first draw only counts";
    area->draw();
    ASSERT_EQ(area->areaPixels()->getPixel32(5, 5) >> 24, 0xFFu);
    platform::BitmapData* surface = area->areaPixels();
    area->setSize(64, 20);
    EXPECT_EQ(area->areaPixels(), surface) << "the same size keeps the content";

    // With the brush gone nothing repaints the pixel, and what remains is the fade.
    area->group->remove(brush.get());
    int expected = 0xFF;
    for (int n = 1; n <= 5; ++n) {
        // Two draws make one redraw at a delay of 2. Each multiplies the alpha by 0.8 and cuts the
        // fraction: 255, 204, 163, 130, 104, 83.
        area->draw();
        area->draw();
        expected = static_cast<int>(expected * 0.8);
        EXPECT_NEAR(static_cast<int>(area->areaPixels()->getPixel32(5, 5) >> 24), expected, 1) << n;
    }
    EXPECT_NEAR(static_cast<int>(area->areaPixels()->getPixel32(5, 5) >> 24), 255 * std::pow(0.8, 5), 2);

    area->setSize(30, 30);
    EXPECT_EQ(area->areaPixels()->width(), 30);
    EXPECT_EQ(area->areaPixels()->getPixel32(5, 5), 0u) << "a new size starts empty";
    area->destroy();
    FlxG::width = savedW;
    FlxG::height = savedH;
}

}  // namespace
