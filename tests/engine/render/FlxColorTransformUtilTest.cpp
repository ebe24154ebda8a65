#include <gtest/gtest.h>

#include <limits>

#include "engine/render/FlxColorTransformUtil.h"

namespace {

using flx::FlxColorTransformUtil;
using platform::ColorTransform;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FlxColorTransformUtilTest, NeutralTests) {
    struct Case {
        const char* what;
        ColorTransform t;
        bool rgbaMult, rgbMult, rgbaOff, rgbOff;
    };
    const Case cases[] = {
        {"identity", ColorTransform(), false, false, false, false},
        {"alpha multiplier only", ColorTransform(1, 1, 1, 0.5), true, false, false, false},
        {"red just below 1", ColorTransform(0.9999999, 1, 1, 1), true, true, false, false},
        {"blue multiplier", ColorTransform(1, 1, 2, 1), true, true, false, false},
        {"NaN green multiplier", ColorTransform(1, kNaN, 1, 1), true, true, false, false},
        {"NaN alpha multiplier", ColorTransform(1, 1, 1, kNaN), true, false, false, false},
        {"alpha offset only", ColorTransform(1, 1, 1, 1, 0, 0, 0, 10), false, false, true, false},
        {"green offset", ColorTransform(1, 1, 1, 1, 0, -3, 0, 0), false, false, true, true},
        {"NaN blue offset", ColorTransform(1, 1, 1, 1, 0, 0, kNaN, 0), false, false, true, true},
        {"NaN alpha offset", ColorTransform(1, 1, 1, 1, 0, 0, 0, kNaN), false, false, true, false},
        {"negative zero offset is neutral", ColorTransform(1, 1, 1, 1, -0.0, 0, 0, 0), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FlxColorTransformUtil::hasRGBAMultipliers(c.t), c.rgbaMult);
        EXPECT_EQ(FlxColorTransformUtil::hasRGBMultipliers(c.t), c.rgbMult);
        EXPECT_EQ(FlxColorTransformUtil::hasRGBAOffsets(c.t), c.rgbaOff);
        EXPECT_EQ(FlxColorTransformUtil::hasRGBOffsets(c.t), c.rgbOff);
    }
}

TEST(FlxColorTransformUtilTest, SettersWriteAllFourChannelsAndReturnTheSameTransform) {
    ColorTransform t(9, 9, 9, 9, 9, 9, 9, 9);
    ColorTransform& m = FlxColorTransformUtil::setMultipliers(t, 0.25, 0.5, 0.75, 0.125);
    EXPECT_EQ(&m, &t);
    EXPECT_EQ(t.redMultiplier, 0.25);
    EXPECT_EQ(t.greenMultiplier, 0.5);
    EXPECT_EQ(t.blueMultiplier, 0.75);
    EXPECT_EQ(t.alphaMultiplier, 0.125);
    EXPECT_EQ(t.redOffset, 9);  // offsets untouched

    ColorTransform& o = FlxColorTransformUtil::setOffsets(t, -255, 0, 17, 255);
    EXPECT_EQ(&o, &t);
    EXPECT_EQ(t.redOffset, -255);
    EXPECT_EQ(t.greenOffset, 0);
    EXPECT_EQ(t.blueOffset, 17);
    EXPECT_EQ(t.alphaOffset, 255);
    EXPECT_EQ(t.alphaMultiplier, 0.125);  // multipliers untouched
}

}  // namespace
