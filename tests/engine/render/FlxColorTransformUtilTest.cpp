/*
 * Checks the four predicates that tell which parts of a ColorTransform are not neutral, one table
 * row per transform. Neutral is exactly 1 for a multiplier and 0 for an offset, so 0.9999999
 * already counts as a change. The RGBA forms include alpha and the RGB forms ignore it, so an
 * alpha-only change sets just the first flag of its pair.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/FlxColorTransformUtil.h"

namespace {

using flx::FlxColorTransformUtil;
using platform::ColorTransform;

// NaN differs from every number, so a NaN component must count as not neutral; a check built from
// < and > would miss it.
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

}  // namespace
