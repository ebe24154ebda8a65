/*
 * Pins the values of the easing curves in tables, and checks the lookup by name and the constants
 * that shape some curves. Values that come out exact in double are compared for equality; those
 * that pass through sines, roots or decimal factors get a tolerance. A wider table holds a row per
 * curve for the ends, the midpoint of the in-out forms and the name. The constants are static and
 * shared by the whole process, so the test that changes them puts them back.
 */
#include "engine/tweens/FlxEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using flx::EaseFunction;
using flx::FlxEase;

// One point of a curve: f(t) must give expected, and name just labels a failure.
struct EaseCase {
    const char* name;
    EaseFunction f;
    double t;
    double expected;
};

// Values the formulas give exactly in double arithmetic.
const EaseCase kExact[] = {
    {"expoIn", &FlxEase::expoIn, 0, 0.0009765625},
    {"expoOut", &FlxEase::expoOut, 1, 0.9990234375},
    {"expoInOut", &FlxEase::expoInOut, 0, 0.00048828125},
    {"expoInOut", &FlxEase::expoInOut, 1, 0.99951171875},
    {"bounceOut", &FlxEase::bounceOut, 0.5, 0.765625},
    {"bounceIn", &FlxEase::bounceIn, 0.5, 0.234375},
    {"smoothStepIn", &FlxEase::smoothStepIn, 0.5, 0.3125},
    {"smoothStepOut", &FlxEase::smoothStepOut, 0.5, 0.6875},
    {"smootherStepIn", &FlxEase::smootherStepIn, 0.5, 0.20703125},
    {"smootherStepOut", &FlxEase::smootherStepOut, 0.5, 0.79296875},
    {"quadOut", &FlxEase::quadOut, 0.5, 0.75},
    {"quadInOut", &FlxEase::quadInOut, 0.25, 0.125},
    {"quadInOut", &FlxEase::quadInOut, 0.75, 0.875},
    {"cubeInOut", &FlxEase::cubeInOut, 0.25, 0.0625},
    {"quartInOut", &FlxEase::quartInOut, 0.75, 0.96875},
    {"quintInOut", &FlxEase::quintInOut, 0.25, 0.015625},
    {"quintOut", &FlxEase::quintOut, 0.5, 0.96875},
    // Arguments are not clamped.
    {"quadIn", &FlxEase::quadIn, 2, 4},
    {"cubeIn", &FlxEase::cubeIn, -1, -1},
    {"linear", &FlxEase::linear, 1.5, 1.5},
};

TEST(FlxEase, ExactValues) {
    for (const EaseCase& c : kExact) EXPECT_EQ(c.f(c.t), c.expected) << c.name << "(" << c.t << ")";
}

// Results that may differ in the last bits between math libraries. circOut(0.5) is the root of 1 -
// 0.5² = 0.75, and backIn(0.5) equals 0.25 × (2.70158 × 0.5 - 1.70158) = -0.0876975.
const EaseCase kApprox[] = {
    {"elasticIn", &FlxEase::elasticIn, 0, -0.0009765625},
    {"elasticOut", &FlxEase::elasticOut, 1, 1.0009765625},
    {"backIn", &FlxEase::backIn, 0.5, -0.0876975},
    {"backOut", &FlxEase::backOut, 0.5, 1.0876975},
    {"sineIn", &FlxEase::sineIn, 1, 1},
    {"sineOut", &FlxEase::sineOut, 1, 1},
    {"circOut", &FlxEase::circOut, 0.5, std::sqrt(0.75)},
};

// A tolerance of 1e-12 absorbs rounding, yet still tells elasticIn(0) = -0.0009765625 from 0.
TEST(FlxEase, StatedValuesUpToTheLastBits) {
    for (const EaseCase& c : kApprox) EXPECT_NEAR(c.f(c.t), c.expected, 1e-12) << c.name << "(" << c.t << ")";
}

struct Named {
    const char* name;
    EaseFunction f;
    // False for the expo and elastic rows: expoIn(0), for one, is off by 2^-10, far beyond the
    // 1e-15 allowed.
    bool exactEnds;
};

// A new curve needs a row here and a higher count in the test below. Spell the name as the lookup
// expects it; the ending "InOut" also turns on the midpoint check.
const Named kAll[] = {
    {"linear", &FlxEase::linear, true},
    {"quadIn", &FlxEase::quadIn, true},
    {"quadOut", &FlxEase::quadOut, true},
    {"quadInOut", &FlxEase::quadInOut, true},
    {"cubeIn", &FlxEase::cubeIn, true},
    {"cubeOut", &FlxEase::cubeOut, true},
    {"cubeInOut", &FlxEase::cubeInOut, true},
    {"quartIn", &FlxEase::quartIn, true},
    {"quartOut", &FlxEase::quartOut, true},
    {"quartInOut", &FlxEase::quartInOut, true},
    {"quintIn", &FlxEase::quintIn, true},
    {"quintOut", &FlxEase::quintOut, true},
    {"quintInOut", &FlxEase::quintInOut, true},
    {"smoothStepIn", &FlxEase::smoothStepIn, true},
    {"smoothStepInOut", &FlxEase::smoothStepInOut, true},
    {"smoothStepOut", &FlxEase::smoothStepOut, true},
    {"smootherStepIn", &FlxEase::smootherStepIn, true},
    {"smootherStepInOut", &FlxEase::smootherStepInOut, true},
    {"smootherStepOut", &FlxEase::smootherStepOut, true},
    {"sineIn", &FlxEase::sineIn, true},
    {"sineOut", &FlxEase::sineOut, true},
    {"sineInOut", &FlxEase::sineInOut, true},
    {"bounceIn", &FlxEase::bounceIn, true},
    {"bounceOut", &FlxEase::bounceOut, true},
    {"bounceInOut", &FlxEase::bounceInOut, true},
    {"circIn", &FlxEase::circIn, true},
    {"circOut", &FlxEase::circOut, true},
    {"circInOut", &FlxEase::circInOut, true},
    {"expoIn", &FlxEase::expoIn, false},
    {"expoOut", &FlxEase::expoOut, false},
    {"expoInOut", &FlxEase::expoInOut, false},
    {"backIn", &FlxEase::backIn, true},
    {"backOut", &FlxEase::backOut, true},
    {"backInOut", &FlxEase::backInOut, true},
    {"elasticIn", &FlxEase::elasticIn, false},
    {"elasticOut", &FlxEase::elasticOut, false},
    {"elasticInOut", &FlxEase::elasticInOut, false},
};

TEST(FlxEase, EndsMidpointsAndNames) {
    EXPECT_EQ(std::size(kAll), 37u);
    for (const Named& e : kAll) {
        // Compares function pointers, so two names swapped in the lookup are caught even where the
        // curves look alike at the ends.
        EXPECT_EQ(FlxEase::ease(e.name), e.f) << e.name;
        if (e.exactEnds) {
            EXPECT_NEAR(e.f(0), 0, 1e-15) << e.name;
            EXPECT_NEAR(e.f(1), 1, 1e-15) << e.name;
        }
        // An in-out curve is two mirrored halves that meet at (0.5, 0.5), so this holds even for
        // rows whose ends are not exact.
        if (std::string(e.name).ends_with("InOut")) {
            EXPECT_NEAR(e.f(0.5), 0.5, 1e-15) << e.name;
        }
    }
    // The lookup minds case and does not know the constants; both failures give null, not a
    // fallback curve.
    EXPECT_EQ(FlxEase::ease("quadinout"), nullptr);
    EXPECT_EQ(FlxEase::ease("PI2"), nullptr);
}

TEST(FlxEase, BounceThresholdsTakeTheFollowingArc) {
    // On a threshold the next arc applies: its value differs from the
    // previous arc's at the same point only by the arc's offset.
    const struct {
        double u;
        // Repeats the formula of the arc that must apply, so both sides round alike and can be
        // compared for equality. The fourth case lies one double below B1, where the first arc,
        // without offset, still applies.
        double expected;
    } cases[] = {
        {FlxEase::B1, 7.5625 * (FlxEase::B1 - FlxEase::B3) * (FlxEase::B1 - FlxEase::B3) + 0.75},
        {FlxEase::B2, 7.5625 * (FlxEase::B2 - FlxEase::B5) * (FlxEase::B2 - FlxEase::B5) + 0.9375},
        {FlxEase::B4, 7.5625 * (FlxEase::B4 - FlxEase::B6) * (FlxEase::B4 - FlxEase::B6) + 0.984375},
        {std::nextafter(FlxEase::B1, 0.0),
         7.5625 * std::nextafter(FlxEase::B1, 0.0) * std::nextafter(FlxEase::B1, 0.0)},
    };
    for (const auto& c : cases) EXPECT_EQ(FlxEase::bounceOut(c.u), c.expected) << c.u;
}

// Outside the domain the root gets a negative argument: circIn(1.5) needs sqrt(1 - 2.25). circOut
// measures from 1, so 1.5 gives sqrt(1 - 0.25), a real number, while -0.5 gives sqrt(1 - 2.25).
TEST(FlxEase, OutsideTheDomain) {
    EXPECT_TRUE(std::isnan(FlxEase::circIn(1.5)));
    EXPECT_TRUE(std::isnan(FlxEase::circInOut(-1.5)));
    EXPECT_TRUE(std::isnan(FlxEase::circOut(-0.5)));
    EXPECT_FALSE(std::isnan(FlxEase::circOut(1.5)));
}

TEST(FlxEase, ConstantsAreReadAtEachCall) {
    const double period = FlxEase::ELASTIC_PERIOD;
    const double before = FlxEase::elasticOut(0.3);
    // constant() gives the address of the static itself, so a write through it changes later
    // elastic calls.
    double* p = FlxEase::constant("ELASTIC_PERIOD");
    ASSERT_EQ(p, &FlxEase::ELASTIC_PERIOD);
    *p = 0.3;
    EXPECT_NE(FlxEase::elasticOut(0.3), before);
    FlxEase::ELASTIC_PERIOD = period;
    // Equality down to the last bit shows that the curve keeps nothing computed from the changed
    // period.
    EXPECT_EQ(FlxEase::elasticOut(0.3), before);

    const double amplitude = FlxEase::ELASTIC_AMPLITUDE;
    FlxEase::ELASTIC_AMPLITUDE = 0.5;  // asin(2) has no value
    EXPECT_TRUE(std::isnan(FlxEase::elasticIn(0.5)));
    EXPECT_TRUE(std::isnan(FlxEase::elasticOut(0.5)));
    EXPECT_FALSE(std::isnan(FlxEase::elasticInOut(0.25)));  // takes no amplitude
    // Left at 0.5, it would turn elastic eases into NaN for later tests in the same process.
    FlxEase::ELASTIC_AMPLITUDE = amplitude;

    EXPECT_EQ(*FlxEase::constant("PI2"), 3.141592653589793 * 0.5);
    // The two lookups keep their names apart: a curve is unknown here, just as PI2 is to ease().
    EXPECT_EQ(FlxEase::constant("linear"), nullptr);
}

}  // namespace
