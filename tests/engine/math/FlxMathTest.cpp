/*
 * Pins FlxMath's numeric helpers to exact results, mostly through tables of inputs and expected
 * values. The cases sit on the edges where a plausible rewrite would differ: negative halves,
 * inclusive limits, 32-bit wraparound, NaN and absent bounds. The tests share no state, so each
 * can run alone. Most comparisons are exact, with tolerances kept for the sine approximation and a
 * few library-dependent doubles.
 */
#include "engine/math/FlxMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"

namespace flx {
namespace {

constexpr double pi = std::numbers::pi;

TEST(FlxMath, RoundDecimalGoesHalfUp) {
    struct Row {
        double value;
        int precision;
        double expected;
    };
    // Half up means towards positive infinity, so -2.5 gives -2 and -1.25 at one decimal gives
    // -1.2. A negative precision does not round to tens: 1234.5678 at -1 gives 1235, not 1230.
    const Row rows[] = {{1.005, 2, 1},  // 1.005 * 100 is just below 100.5
                        {2.5, 0, 3},        {-2.5, 0, -2},  {1234.5678, -1, 1235},
                        {1.23456, 3, 1.235}, {-1.25, 1, -1.2}};
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(FlxMath::roundDecimal(r.value, r.precision), r.expected) << r.value << "@" << r.precision;
}

TEST(FlxMath, WrapTable) {
    struct Row {
        int value, min, max, expected;
    };
    // Both ends belong to the range, so its size is max - min + 1. For 3 in 5..8 the size is 4 and
    // the offset -2 becomes 2, giving 7; a plain C++ remainder would stay negative and land below
    // min.
    const Row rows[] = {{12, 0, 9, 2},  {-1, 0, 9, 9},  {-25, 0, 9, 5}, {9, 0, 9, 9},
                        {0, 0, 9, 0},   {-10, 0, 9, 0}, {7, 5, 5, 5},   {-3, -5, -1, -3},
                        {3, 5, 8, 7},   {25, 1, 12, 1}};
    for (const Row& r : rows)
        EXPECT_EQ(FlxMath::wrap(r.value, r.min, r.max), r.expected) << r.value << " in " << r.min << ".." << r.max;
}

TEST(FlxMath, WrapOfAnEmptyRangeFails) {
    // The range 3..2 has size 2 - 3 + 1 = 0. The error must come whatever the value is, including
    // 0.
    for (int value : {5, 0, -7}) {
        try {
            FlxMath::wrap(value, 3, 2);
            ADD_FAILURE() << "no error for " << value;
        } catch (const FlxException& e) {
            EXPECT_STREQ(e.what(), "Mod by 0 Error.");
        }
    }
}

// Extreme arguments must wrap like 32-bit hardware, not trip undefined
// behaviour (the sanitizer build checks that).
TEST(FlxMath, IntegerHelpersAtTheLimits) {
    const int lo = -2147483647 - 1, hi = 2147483647;
    // The full 32-bit range has 2^32 values, which is 0 in 32 bits.
    EXPECT_THROW(FlxMath::wrap(0, lo, hi), FlxException);
    // 2^32 - 1 values wrap to a range of -1; the remainder by -1 (which
    // overflows for INT32_MIN in plain C++) is 0, so the result is min.
    EXPECT_EQ(FlxMath::wrap(lo, lo + 1, hi), lo + 1);
    // This size is -1 as well, so every remainder is 0 and min comes back.
    EXPECT_EQ(FlxMath::wrap(lo, 0, -2), 0);
    EXPECT_EQ(FlxMath::wrap(hi, 0, 9), 7);
    // Negating INT32_MIN wraps to itself, so the absolute value can be negative here.
    EXPECT_EQ(FlxMath::absInt(lo), lo);
    EXPECT_EQ(FlxMath::absInt(-5), 5);
    EXPECT_EQ(FlxMath::maxAdd(hi, 1, hi), 0);  // the sum wraps, so min wins
    // One above INT32_MIN, so that negating it still fits.
    EXPECT_EQ(FlxMath::MIN_VALUE_INT, -2147483647);
    // The smallest positive double, not the most negative one.
    EXPECT_EQ(FlxMath::MIN_VALUE_FLOAT, 5e-324);
}

TEST(FlxMath, MaxAddBoundAndInBounds) {
    EXPECT_EQ(FlxMath::maxAdd(5, 10, 12), 12);
    EXPECT_EQ(FlxMath::maxAdd(5, -10, 12), 0);
    EXPECT_EQ(FlxMath::maxAdd(5, -5, 12, 0), 0);
    EXPECT_EQ(FlxMath::maxAdd(5, 2, 12, 0), 7);
    // The sum 5 exceeds max 3, so 3 is returned even though min is 10.
    EXPECT_EQ(FlxMath::maxAdd(5, 0, 3, 10), 3);  // max tested first
    EXPECT_EQ(FlxMath::bound(5, 10, 0), 0);     // min > max: max wins
    // An absent bound is skipped, leaving the other one in force.
    EXPECT_EQ(FlxMath::bound(5, std::nullopt, 3), 3);
    EXPECT_EQ(FlxMath::bound(-1, 0), 0);
    EXPECT_EQ(FlxMath::bound(5), 5);
    EXPECT_TRUE(FlxMath::inBounds(5, std::nullopt, std::nullopt));
    EXPECT_TRUE(FlxMath::inBounds(5, 5, 5));
    EXPECT_FALSE(FlxMath::inBounds(5, std::nullopt, 4.9));
}

TEST(FlxMath, FastSinTableAndBound) {
    struct Row {
        double n, expected;
    };
    // The row at 3 * pi lies outside one turn and checks that the angle is reduced before the
    // approximation is applied.
    const Row rows[] = {{0, 0}, {pi / 2, 1}, {3 * pi, 0}, {-pi / 2, -1}, {pi, 0}};
    for (const Row& r : rows) EXPECT_NEAR(FlxMath::fastSin(r.n), r.expected, 1e-9) << r.n;
    // Exact equality ties the cosine to a sine shifted by this nine-decimal quarter turn; using a
    // full-precision pi / 2 would change later results.
    EXPECT_EQ(FlxMath::fastCos(0), FlxMath::fastSin(1.570796327));
    double worst = 0;
    // Samples one full turn at 20001 evenly spaced angles, both ends included, and keeps the
    // largest error.
    for (int i = 0; i <= 20000; ++i) {
        const double n = -pi + 2 * pi * i / 20000;
        worst = std::fmax(worst, std::fabs(FlxMath::fastSin(n) - std::sin(n)));
    }
    EXPECT_LT(worst, 0.0011);
    EXPECT_GT(worst, 1e-4);  // it is the polynomial, not the library sine
}

TEST(FlxMath, SmallPredicates) {
    EXPECT_EQ(FlxMath::numericComparison(1, 2), -1);
    EXPECT_EQ(FlxMath::numericComparison(2, 1), 1);
    EXPECT_EQ(FlxMath::numericComparison(1, 1), 0);
    // NaN is neither less nor greater, so it falls through to 0.
    EXPECT_EQ(FlxMath::numericComparison(NAN, 1), 0);
    // The fraction is cut off first: 3.9 counts as 3 and -2.5 as -2.
    EXPECT_TRUE(FlxMath::isOdd(3.9));
    EXPECT_TRUE(FlxMath::isOdd(-3));
    EXPECT_TRUE(FlxMath::isEven(-2.5));
    EXPECT_EQ(FlxMath::signOf(0), 1);
    EXPECT_EQ(FlxMath::signOf(NAN), 1);
    EXPECT_EQ(FlxMath::signOf(-0.5), -1);
    EXPECT_TRUE(FlxMath::sameSign(-0.0, 1));
    EXPECT_FALSE(FlxMath::sameSign(-1, 1));
    // The default tolerance is inclusive: a difference of exactly 1e-7 still counts as equal.
    EXPECT_TRUE(FlxMath::equal(0, 1e-7));
    EXPECT_FALSE(FlxMath::equal(0, 2e-7));
    EXPECT_TRUE(FlxMath::equal(1, 1.5, 0.5));
}

TEST(FlxMath, GetDecimals) {
    struct Row {
        double n;
        int decimals;
    };
    // The sum 0.1 + 0.2 counts one decimal, so its tiny binary excess must not show up as digits.
    // 1e-7 counts none.
    const Row rows[] = {{1.25, 2}, {3, 0}, {-0.125, 3}, {0.1 + 0.2, 1}, {1e-7, 0}};
    for (const Row& r : rows) EXPECT_EQ(FlxMath::getDecimals(r.n), r.decimals) << r.n;
}

TEST(FlxMath, PointInRectanglesIncludesEdges) {
    EXPECT_TRUE(FlxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    EXPECT_TRUE(FlxMath::pointInCoordinates(0, 0, 0, 0, 10, 10));
    EXPECT_FALSE(FlxMath::pointInCoordinates(10.1, 0, 0, 0, 10, 10));
    FlxRect* weak = FlxRect::weak(0, 0, 10, 10);
    EXPECT_TRUE(FlxMath::pointInFlxRect(10, 0, weak));
    EXPECT_FALSE(weak->_inPool);  // read only
    // The check above leaves the weak rectangle out of the pool, so the test has to hand it back
    // itself.
    weak->put();
    EXPECT_TRUE(FlxMath::pointInRectangle(10, 10, platform::Rectangle(0, 0, 10, 10)));
    EXPECT_FALSE(FlxMath::pointInRectangle(-1, 10, platform::Rectangle(0, 0, 10, 10)));
}

TEST(FlxMath, ArithmeticHelpers) {
    EXPECT_EQ(FlxMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_EQ(FlxMath::remapToRange(5, 0, 10, 100, 200), 150);
    // The source range has no width, so the division by zero yields infinity.
    EXPECT_TRUE(std::isinf(FlxMath::remapToRange(5, 1, 1, 0, 1)));  // no error
    EXPECT_EQ(FlxMath::vectorLength(3, 4), 5);
    EXPECT_EQ(FlxMath::dotProduct(1, 2, 3, 4), 11);
    EXPECT_DOUBLE_EQ(FlxMath::sinh(1), std::sinh(1.0));
    EXPECT_EQ(FlxMath::maxInt(-3, 2), 2);
    EXPECT_EQ(FlxMath::minInt(-3, 2), -3);
}

}  // namespace
}  // namespace flx
