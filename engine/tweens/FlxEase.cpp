/*
 * Maps tween progress, normally 0 to 1, to eased progress with one stateless function per curve.
 * The In forms start slowly, the Out forms end slowly, and the InOut forms join two halves at 0.5.
 * Bounce, sine and elastic curves read shared static variables on each call, so changing one
 * affects tweens already running. Two tables at the end let callers find a curve or the address of
 * such a variable by name.
 */
#include "engine/tweens/FlxEase.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace flx {

namespace {
constexpr double PI = std::numbers::pi;

// The four parabolic arcs of the bounce family; the strict tests decide that
// a value exactly on a threshold takes the following arc.
double bounceCurve(double u) {
    // The first arc reaches 1 at B1, and each later one dips to its added constant. For u = 0.5
    // the second arc applies: v is about -0.045, giving 0.015625 + 0.75 = 0.765625.
    if (u < FlxEase::B1) return 7.5625 * u * u;
    if (u < FlxEase::B2) {
        const double v = u - FlxEase::B3;
        return 7.5625 * v * v + 0.75;
    }
    if (u < FlxEase::B4) {
        const double v = u - FlxEase::B5;
        return 7.5625 * v * v + 0.9375;
    }
    const double v = u - FlxEase::B6;
    return 7.5625 * v * v + 0.984375;
}

// Cubic step from 0 to 1 whose slope is zero at both ends; smoothS(0.5) is 0.5.
double smoothS(double h) { return h * h * (3 - 2 * h); }
// Fifth-degree step that also has zero curvature at both ends, so it starts and stops more gently
// than smoothS.
double smoothQ(double h) { return h * h * h * ((6 * h - 15) * h + 10); }
}  // namespace

// Half of pi, not twice pi: it stretches t from 0 to 1 over a quarter wave in sineIn and sineOut.
double FlxEase::PI2 = PI * 0.5;
double FlxEase::B1 = 1 / 2.75;
double FlxEase::B2 = 2 / 2.75;
double FlxEase::B3 = 1.5 / 2.75;
double FlxEase::B4 = 2.5 / 2.75;
double FlxEase::B5 = 2.25 / 2.75;
double FlxEase::B6 = 2.625 / 2.75;
// Must be at least 1 in magnitude, since elasticIn and elasticOut take asin(1 / a), which is NaN
// for smaller values.
double FlxEase::ELASTIC_AMPLITUDE = 1.0;
// Length of one oscillation in units of t. It is a divisor, so it must not be 0.
double FlxEase::ELASTIC_PERIOD = 0.4;

double FlxEase::linear(double t) { return t; }

double FlxEase::quadIn(double t) { return t * t; }
double FlxEase::quadOut(double t) { return -t * (t - 2); }
double FlxEase::quadInOut(double t) {
    // Both branches give 0.5 at t = 0.5, so the join has no jump.
    if (t <= 0.5) return 2 * t * t;
    const double u = t - 1;
    return 1 - 2 * u * u;
}

double FlxEase::cubeIn(double t) { return t * t * t; }
double FlxEase::cubeOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double FlxEase::cubeInOut(double t) {
    if (t <= 0.5) return 4 * t * t * t;
    const double u = t - 1;
    return 4 * u * u * u + 1;
}

double FlxEase::quartIn(double t) { return t * t * t * t; }
double FlxEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double FlxEase::quartInOut(double t) {
    if (t <= 0.5) return 8 * t * t * t * t;
    // Maps the second half to -1 to 0, so the power falls to 0 as t reaches 1: t = 0.75 gives u =
    // -0.5 and 0.5 * 0.9375 + 0.5 = 0.96875.
    const double u = 2 * t - 2;
    return 0.5 * (1 - u * u * u * u) + 0.5;
}

double FlxEase::quintIn(double t) { return t * t * t * t * t; }
double FlxEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double FlxEase::quintInOut(double t) {
    const double u = 2 * t;
    if (u < 1) return 0.5 * u * u * u * u * u;
    const double v = u - 2;
    // The odd power keeps v's sign, so it is added here where quartInOut subtracts: t = 0.75 gives
    // v = -0.5 and 0.5 * 1.96875 = 0.984375.
    return 0.5 * (v * v * v * v * v + 2);
}

// The In form uses the first half of the step stretched to full size: t = 0.5 gives 2 *
// smoothS(0.25) = 0.3125.
double FlxEase::smoothStepIn(double t) { return 2 * smoothS(0.5 * t); }
double FlxEase::smoothStepInOut(double t) { return smoothS(t); }
// The Out form uses the second half, shifted down to start at 0: t = 0.5 gives 2 * 0.84375 - 1 =
// 0.6875.
double FlxEase::smoothStepOut(double t) { return 2 * smoothS(0.5 * t + 0.5) - 1; }
double FlxEase::smootherStepIn(double t) { return 2 * smoothQ(0.5 * t); }
double FlxEase::smootherStepInOut(double t) { return smoothQ(t); }
double FlxEase::smootherStepOut(double t) { return 2 * smoothQ(0.5 * t + 0.5) - 1; }

double FlxEase::sineIn(double t) { return 1 - std::cos(t * PI2); }
double FlxEase::sineOut(double t) { return std::sin(t * PI2); }
double FlxEase::sineInOut(double t) { return 0.5 - 0.5 * std::cos(PI * t); }

// bounceOut turned round in both time and value, so the small bounces come first.
double FlxEase::bounceIn(double t) { return 1 - bounceCurve(1 - t); }
double FlxEase::bounceOut(double t) { return bounceCurve(t); }
double FlxEase::bounceInOut(double t) {
    // Runs the mirrored curve at double speed and half height; the other branch does the same with
    // the plain curve, and both meet at 0.5.
    if (t < 0.5) return 0.5 * (1 - bounceCurve(1 - 2 * t));
    return 0.5 * bounceCurve(2 * t - 1) + 0.5;
}

// Real only for t from -1 to 1; beyond that the root's argument is negative and the result is NaN.
double FlxEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double FlxEase::circOut(double t) {
    const double u = t - 1;
    return std::sqrt(1 - u * u);
}
double FlxEase::circInOut(double t) {
    if (t <= 0.5) return -0.5 * (std::sqrt(1 - 4 * t * t) - 1);
    const double u = 2 * t - 2;
    return 0.5 * (std::sqrt(1 - u * u) + 1);
}

// Does not quite reach 0: t = 0 gives 2 to the power -10, about 0.001. expoOut likewise ends at
// about 0.999.
double FlxEase::expoIn(double t) { return std::pow(2.0, 10 * (t - 1)); }
double FlxEase::expoOut(double t) { return 1 - std::pow(2.0, -10 * t); }
double FlxEase::expoInOut(double t) {
    if (t < 0.5) return 0.5 * std::pow(2.0, 10 * (2 * t - 1));
    return 0.5 * (2 - std::pow(2.0, -10 * (2 * t - 1)));
}

double FlxEase::backIn(double t) { return t * t * (2.70158 * t - 1.70158); }
double FlxEase::backOut(double t) {
    const double u = t - 1;
    // Mirror of backIn, so it overshoots 1 and returns: t = 0.5 gives about 1.088.
    return 1 - u * u * (-2.70158 * u - 1.70158);
}
double FlxEase::backInOut(double t) {
    const double u = 2 * t;
    if (u < 1) return 0.5 * u * u * (2.70158 * u - 1.70158);
    const double v = u - 2;
    return 0.5 * (1 - v * v * (-2.70158 * v - 1.70158)) + 0.5;
}

double FlxEase::elasticIn(double t) {
    const double a = ELASTIC_AMPLITUDE;
    const double p = ELASTIC_PERIOD;
    // Phase shift that makes the sine term equal -1 / a at u = 0, so the curve ends exactly at 1
    // for any valid amplitude. With the defaults it is 0.1.
    const double s = std::asin(1 / a) * p / (PI * 2);
    const double u = t - 1;
    return -(a * std::pow(2.0, 10 * u) * std::sin((u - s) * (PI * 2) / p));
}
double FlxEase::elasticOut(double t) {
    const double a = ELASTIC_AMPLITUDE;
    const double p = ELASTIC_PERIOD;
    const double s = std::asin(1 / a) * p / (PI * 2);
    return a * std::pow(2.0, -10 * t) * std::sin((t - s) * (PI * 2) / p) + 1;
}
double FlxEase::elasticInOut(double t) {
    const double p = ELASTIC_PERIOD;
    const double u = t - 0.5;
    // The quarter-period shift is the phase for amplitude 1; ELASTIC_AMPLITUDE has no effect here.
    // At t = 0.5 the sine is -1, and both formulas give 0.5.
    const double w = (u - p / 4) * (PI * 2) / p;
    if (t < 0.5) return -0.5 * std::pow(2.0, 10 * u) * std::sin(w);
    return 0.5 * std::pow(2.0, -10 * u) * std::sin(w) + 1;
}

namespace {
// Names reachable through ease(). A new curve must be added here too, or lookup by name will not
// find it.
const std::pair<std::string_view, EaseFunction> kEases[] = {
    {"linear", &FlxEase::linear},
    {"quadIn", &FlxEase::quadIn},
    {"quadOut", &FlxEase::quadOut},
    {"quadInOut", &FlxEase::quadInOut},
    {"cubeIn", &FlxEase::cubeIn},
    {"cubeOut", &FlxEase::cubeOut},
    {"cubeInOut", &FlxEase::cubeInOut},
    {"quartIn", &FlxEase::quartIn},
    {"quartOut", &FlxEase::quartOut},
    {"quartInOut", &FlxEase::quartInOut},
    {"quintIn", &FlxEase::quintIn},
    {"quintOut", &FlxEase::quintOut},
    {"quintInOut", &FlxEase::quintInOut},
    {"smoothStepIn", &FlxEase::smoothStepIn},
    {"smoothStepInOut", &FlxEase::smoothStepInOut},
    {"smoothStepOut", &FlxEase::smoothStepOut},
    {"smootherStepIn", &FlxEase::smootherStepIn},
    {"smootherStepInOut", &FlxEase::smootherStepInOut},
    {"smootherStepOut", &FlxEase::smootherStepOut},
    {"sineIn", &FlxEase::sineIn},
    {"sineOut", &FlxEase::sineOut},
    {"sineInOut", &FlxEase::sineInOut},
    {"bounceIn", &FlxEase::bounceIn},
    {"bounceOut", &FlxEase::bounceOut},
    {"bounceInOut", &FlxEase::bounceInOut},
    {"circIn", &FlxEase::circIn},
    {"circOut", &FlxEase::circOut},
    {"circInOut", &FlxEase::circInOut},
    {"expoIn", &FlxEase::expoIn},
    {"expoOut", &FlxEase::expoOut},
    {"expoInOut", &FlxEase::expoInOut},
    {"backIn", &FlxEase::backIn},
    {"backOut", &FlxEase::backOut},
    {"backInOut", &FlxEase::backInOut},
    {"elasticIn", &FlxEase::elasticIn},
    {"elasticOut", &FlxEase::elasticOut},
    {"elasticInOut", &FlxEase::elasticInOut},
};

// Holds addresses rather than values, so a lookup reaches the live variable that the curves read.
const std::pair<std::string_view, double*> kConstants[] = {
    {"PI2", &FlxEase::PI2},
    {"B1", &FlxEase::B1},
    {"B2", &FlxEase::B2},
    {"B3", &FlxEase::B3},
    {"B4", &FlxEase::B4},
    {"B5", &FlxEase::B5},
    {"B6", &FlxEase::B6},
    {"ELASTIC_AMPLITUDE", &FlxEase::ELASTIC_AMPLITUDE},
    {"ELASTIC_PERIOD", &FlxEase::ELASTIC_PERIOD},
};
}  // namespace

// Scans for an exact, case-sensitive match. An unknown name gives null, so callers must test the
// result before calling it.
EaseFunction FlxEase::ease(std::string_view name) {
    for (const auto& [n, f] : kEases)
        if (n == name) return f;
    return nullptr;
}

// Writing through the returned pointer changes the curves for every user. The B values are
// independent once set: changing B1 does not move B2 to B6.
double* FlxEase::constant(std::string_view name) {
    for (const auto& [n, c] : kConstants)
        if (n == name) return c;
    return nullptr;
}

}  // namespace flx
