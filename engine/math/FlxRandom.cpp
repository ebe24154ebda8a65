/*
 * Turns a seeded number source into integers, floats, chances, normal values, weighted picks and
 * colours. Values are drawn through unit(), or generate() for the full non-negative int range, so
 * the number and order of draws in a method shape what later calls return. Seeds pass through
 * rangeBound before they are stored. List picks go from pickIndex to weightedPick, and colours are
 * built from one int_ call per drawn channel.
 */
#include "engine/math/FlxRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/util/FlxException.h"

namespace flx {

// One buffer for the whole class, refilled by each pickIndex call that reaches the weights, so
// such calls must not overlap between threads.
std::vector<double> FlxRandom::_arrayFloatHelper;

namespace {

constexpr const char* kAllExcluded = "FlxRandom: every value of the range is excluded";

bool containsInt(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

bool containsDouble(const std::vector<double>& list, double v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

FlxRandom::FlxRandom() : _twoPI(std::numbers::pi * 2) { resetInitialSeed(); }

FlxRandom::FlxRandom(int seed) : _twoPI(std::numbers::pi * 2) { set_initialSeed(seed); }

// Keeps a seed within 1 to MODULUS - 1: 0 and -5 both become 1.
int FlxRandom::rangeBound(int value) {
    if (value < 1) return 1;
    if (value > MODULUS - 1) return MODULUS - 1;
    return value;
}

int FlxRandom::set_initialSeed(int seed) {
    int b = rangeBound(seed);
    _internalSeed = static_cast<uint32_t>(b);
    _initialSeed = b;
    return b;
}

// Leaves _initialSeed alone, so the seed the sequence began with can still be read after a jump.
int FlxRandom::set_currentSeed(int seed) {
    _internalSeed = static_cast<uint32_t>(rangeBound(seed));
    return static_cast<int>(_internalSeed);
}

int FlxRandom::resetInitialSeed() {
    // Only the choice of a fresh seed comes from outside this generator.
    static std::mt19937_64 source{std::random_device{}()};
    // The source is shared by all generators and seeded once, so each reset takes its next value.
    // The product cannot exceed the largest int, and a result of 0 is raised to 1.
    double fraction = std::generate_canonical<double, 53>(source);
    return set_initialSeed(rangeBound(static_cast<int>(fraction * 2147483647.0)));
}

int FlxRandom::int_(int min, int max, const std::vector<int>* excludes) {
    if (min == 0 && max == 2147483647 && !excludes) return static_cast<int>(generate());

    int lo = std::min(min, max), hi = std::max(min, max);
    if (excludes) {
        // Count before drawing: a list covering the whole range would loop
        // for ever. Only a list at least as long as the range can do that.
        const double span = static_cast<double>(hi) - lo + 1;
        // Length alone proves nothing, as the list may hold repeats or values outside the range.
        // For 1 to 3 and {1, 1, 2, 7}, only 1 and 2 remain, so 3 can still be drawn.
        if (static_cast<double>(excludes->size()) >= span) {
            std::vector<int> inRange;
            for (int v : *excludes)
                if (v >= lo && v <= hi) inRange.push_back(v);
            // unique drops only neighbouring repeats, so the sort has to come first.
            std::sort(inRange.begin(), inRange.end());
            inRange.erase(std::unique(inRange.begin(), inRange.end()), inRange.end());
            if (static_cast<double>(inRange.size()) >= span) throw FlxException(kAllExcluded);
        }
    }
    // Comes after the exclusion check, so a single value that is excluded throws instead of being
    // returned. No number is drawn.
    if (min == max) return min;

    // Computed in double because the full int range holds 4294967296 values, more than an int can
    // count.
    const double span = static_cast<double>(hi) - lo + 1;
    while (true) {
        // floor, not truncation, keeps negative ranges even: for -3 to -1 a draw of 0.1 gives -2.7
        // and so -3, where truncation would give -2. The min below holds the result at hi if the
        // sum reaches hi + 1.
        double drawn = std::floor(unit() * span + lo);
        int result = static_cast<int>(std::min(drawn, static_cast<double>(hi)));
        if (!excludes || !containsInt(*excludes, result)) return result;
    }
}

double FlxRandom::float_(double min, double max, const std::vector<double>* excludes) {
    if (min == 0 && max == 1 && !excludes) return unit();
    if (min == max) {
        if (excludes && containsDouble(*excludes, min)) throw FlxException(kAllExcluded);
        return min;
    }
    if (min > max) std::swap(min, max);
    if (!excludes) return unit() * (max - min) + min;
    // The values left in a float range are not counted as in int_, so a cap on the attempts ends
    // the loop instead.
    for (int rejected = 0; rejected < MAX_REJECTED_FLOAT_DRAWS; ++rejected) {
        double result = unit() * (max - min) + min;
        if (!containsDouble(*excludes, result)) return result;
    }
    throw FlxException(kAllExcluded);
}

// chance is a percentage: with 25, a draw of 0.2 gives 20 and true.
bool FlxRandom::bool_(double chance) { return unit() * 100 < chance; }

int FlxRandom::sign(double chance) { return bool_(chance) ? 1 : -1; }

// The Box-Muller method makes two independent normal values from two draws. The cosine one is
// returned and the sine one kept, so the next call draws nothing and applies its own mean and
// stdDev to the spare.
double FlxRandom::floatNormal(double mean, double stdDev) {
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return mean + (stdDev * _floatNormalRho) * _floatNormalRand2;
    }
    _hasFloatNormalSpare = true;
    double theta = _twoPI * unit();
    // Taking the draw from 1 keeps a draw of 0 away from log(0).
    _floatNormalRho = std::sqrt(-2 * std::log(1 - unit()));
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return mean + (stdDev * _floatNormalRho) * _floatNormalRand1;
}

// Walks the list, taking each weight off r until one exceeds what is left. For {1, 3} and r = 2.5,
// the first leaves 1.5 and index 1 is picked. An empty or all-zero list draws nothing and gives 0,
// as does a remainder left by rounding.
int FlxRandom::weightedPick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double r;
    if (total == 1)
        r = unit();
    else if (total == 0)
        r = 0;
    else
        r = float_(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > r) return static_cast<int>(i);
        r -= weights[i];
    }
    return 0;
}

std::optional<std::size_t> FlxRandom::pickIndex(std::size_t count, const std::vector<double>* weights,
                                                int startIndex, std::optional<int> endIndex) {
    if (count == 0) return std::nullopt;
    std::vector<double> ones;
    if (!weights) {
        ones.assign(count, 1.0);
        weights = &ones;
    }
    const int64_t last = static_cast<int64_t>(count) - 1;
    int64_t start = std::clamp<int64_t>(startIndex, 0, last);
    int64_t end = std::clamp<int64_t>(endIndex ? *endIndex : last, 0, last);
    // Reversed bounds are accepted: 3 to 1 means 1 to 3.
    if (end < start) std::swap(start, end);
    const int64_t lastWeight = static_cast<int64_t>(weights->size()) - 1;
    // Entries without a weight cannot be picked, unless start itself lies past the last weight:
    // the slice is then empty and start is the result.
    if (end > lastWeight) end = lastWeight;

    if (end < start)
        _arrayFloatHelper.clear();
    else
        _arrayFloatHelper.assign(weights->begin() + start, weights->begin() + end + 1);

    // The pick counts from the slice, so start is added back. For weights {1, 2, 3, 4} and bounds
    // 1 to 2, the slice is {2, 3}, and a pick of 1 means index 2.
    std::size_t at = static_cast<std::size_t>(start + weightedPick(_arrayFloatHelper));
    if (at >= count) return std::nullopt;
    return at;
}

FlxColor FlxRandom::color(std::optional<FlxColor> min, std::optional<FlxColor> max, std::optional<int> alpha,
                          bool greyScale) {
    // A missing bound opens the channel to 0 or 255. Bounds given the wrong way round still work,
    // since int_ orders them.
    auto lower = [&](int (FlxColor::*channel)() const) { return min ? ((*min).*channel)() : 0; };
    auto upper = [&](int (FlxColor::*channel)() const) { return max ? ((*max).*channel)() : 255; };

    int red = int_(lower(&FlxColor::get_red), upper(&FlxColor::get_red));
    // Grey reuses the red draw, so the green and blue bounds are ignored and two fewer calls to
    // int_ are made.
    int green = greyScale ? red : int_(lower(&FlxColor::get_green), upper(&FlxColor::get_green));
    int blue = greyScale ? red : int_(lower(&FlxColor::get_blue), upper(&FlxColor::get_blue));
    int a = alpha ? *alpha : int_(lower(&FlxColor::get_alpha), upper(&FlxColor::get_alpha));
    return FlxColor::fromRGB(red, green, blue, a);
}

}  // namespace flx
