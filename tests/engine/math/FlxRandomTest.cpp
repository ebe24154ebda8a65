/*
 * Pins FlxRandom to known sequences, so that a seed reproduces the same results everywhere. Every
 * draw advances one integer state, and the tests check not only the values returned but also how
 * many steps each call takes, because an extra or missing step shifts everything drawn afterwards.
 * Several tests run a second generator from the same seed and compute the expected result by hand.
 * Bounds, excluded values, weights and colours are covered on top of that basic step.
 */
#include "engine/math/FlxRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/util/FlxException.h"

namespace flx {
namespace {

// Steps a call took, measured by how far the state moved along the sequence.
int stepsTaken(int seedBefore, int seedAfter) {
    FlxRandom probe(seedBefore);
    // Comparing before stepping lets a call that draws nothing count as 0. The cap keeps a state
    // that left the sequence from looping for long, and the -1 then matches no expected count.
    for (int n = 0; n <= 64; ++n) {
        if (probe.get_currentSeed() == seedAfter) return n;
        probe.generate();
    }
    return -1;
}

TEST(FlxRandom, SequencesFromKnownSeeds) {
    struct Row {
        int seed;
        std::vector<double> steps;
    };
    // Each step multiplies the state by 48271 modulo 2147483647. From 48271 the square is
    // 2330089441, and subtracting the modulus leaves 182605794.
    const Row rows[] = {
        {1, {48271, 182605794, 1291394886, 1914720637, 2078669041, 407355683}},
        {42, {2027382, 1226992407, 551494037}},
    };
    for (const Row& row : rows) {
        FlxRandom r(row.seed);
        for (double expected : row.steps) EXPECT_EQ(r.generate(), expected) << "seed " << row.seed;
    }
}

TEST(FlxRandom, IntAndFloatFromSeedOne) {
    FlxRandom r(1);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.int_(0, 9));
    // The same six states, divided by the modulus, multiplied by 10 and cut to integers:
    // 1291394886 gives about 6.01, hence 6.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 6, 8, 9, 1}));

    FlxRandom f(1);
    EXPECT_EQ(f.float_(), 48271.0 / 2147483647.0);
}

TEST(FlxRandom, SeedsAreBounded) {
    struct Row {
        int seed;
        int bounded;
    };
    // The state must stay within 1..2147483646. A multiplicative generator never leaves 0, and
    // 2147483647 is 0 under the modulus.
    const Row rows[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {1234, 1234}};
    for (const Row& row : rows) {
        FlxRandom r(row.seed);
        EXPECT_EQ(r.get_initialSeed(), row.bounded);
        EXPECT_EQ(r.get_currentSeed(), row.bounded);
        // The setter returns the bounded seed, not the argument, and restarts the sequence from
        // it.
        EXPECT_EQ(r.set_initialSeed(row.seed), row.bounded);
        EXPECT_EQ(r.get_currentSeed(), row.bounded);
    }
    FlxRandom r(7);
    r.generate();
    EXPECT_EQ(r.set_currentSeed(99), 99);
    EXPECT_EQ(r.get_initialSeed(), 7);  // only set_initialSeed moves it
    // Without a seed the starting value is unpredictable, so only its limits can be checked.
    FlxRandom unseeded;
    EXPECT_GE(unseeded.get_initialSeed(), 1);
    EXPECT_LE(unseeded.get_initialSeed(), 2147483646);
}

TEST(FlxRandom, StepCounts) {
    const std::vector<int> fewExcludes{3};
    const std::vector<double> floatExcludes{0.5};
    struct Row {
        const char* call;
        std::function<void(FlxRandom&)> run;
        int steps;
    };
    // Equal bounds take no step, since there is nothing to choose, but bool at 0 or 100 still
    // takes one. Two normal values share one pair of draws. A colour costs one step for each
    // channel with room to vary: four by default, one for grey with fixed alpha, none from white
    // upwards.
    const Row rows[] = {
        {"int()", [](FlxRandom& r) { r.int_(); }, 1},
        {"int(0,9)", [](FlxRandom& r) { r.int_(0, 9); }, 1},
        {"int(5,5)", [](FlxRandom& r) { r.int_(5, 5); }, 0},
        {"int(0,9,[3])", [&](FlxRandom& r) { r.int_(0, 9, &fewExcludes); }, 1},
        {"float()", [](FlxRandom& r) { r.float_(); }, 1},
        {"float(3,3)", [](FlxRandom& r) { r.float_(3, 3); }, 0},
        {"float(0,2,[0.5])", [&](FlxRandom& r) { r.float_(0, 2, &floatExcludes); }, 1},
        {"bool(100)", [](FlxRandom& r) { EXPECT_TRUE(r.bool_(100)); }, 1},
        {"bool(0)", [](FlxRandom& r) { EXPECT_FALSE(r.bool_(0)); }, 1},
        {"sign()", [](FlxRandom& r) { r.sign(); }, 1},
        {"floatNormal x2", [](FlxRandom& r) { r.floatNormal(); r.floatNormal(); }, 2},
        {"weightedPick([0,0])", [](FlxRandom& r) { EXPECT_EQ(r.weightedPick({0, 0}), 0); }, 0},
        {"weightedPick([])", [](FlxRandom& r) { EXPECT_EQ(r.weightedPick({}), 0); }, 0},
        {"weightedPick([1,3])", [](FlxRandom& r) { r.weightedPick({1, 3}); }, 1},
        {"getObject([])", [](FlxRandom& r) { std::vector<int> none; EXPECT_EQ(r.getObject(none), nullptr); }, 0},
        {"color()", [](FlxRandom& r) { r.color(); }, 4},
        {"color(grey, alpha)", [](FlxRandom& r) { r.color(std::nullopt, std::nullopt, 128, true); }, 1},
        {"color(min WHITE)", [](FlxRandom& r) { r.color(FlxColor::WHITE); }, 0},
    };
    for (const Row& row : rows) {
        // The same seed for every row, so each count is measured from a known state.
        FlxRandom r(12345);
        row.run(r);
        EXPECT_EQ(stepsTaken(12345, r.get_currentSeed()), row.steps) << row.call;
    }
}

TEST(FlxRandom, IntRanges) {
    FlxRandom a(77), b(77);
    // Reversed bounds are swapped and use the same draws, so both generators stay in step.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.int_(9, 0), b.int_(0, 9));

    FlxRandom r(5);
    for (int i = 0; i < 1000; ++i) {
        int raw = r.int_();
        // Without bounds the raw state is returned, so 0 and 2147483647 never appear.
        EXPECT_GE(raw, 1);
        EXPECT_LE(raw, 2147483646);
        // This range holds 2147483658 values, more than a signed 32-bit integer can count.
        int wide = r.int_(-10, 2147483647);
        EXPECT_GE(wide, -10);
        int full = r.int_(-2147483647 - 1, 2147483647);
        (void)full;  // must not trap or overflow (UBSan build)
        double f = r.float_(5, -5);
        EXPECT_GE(f, -5);
        // The upper end is exclusive for floats, whereas integer ranges include it.
        EXPECT_LT(f, 5);
    }
}

TEST(FlxRandom, ExcludesAreSkipped) {
    FlxRandom r(3);
    // Nine of the ten values are barred, so the answer is certain whatever is drawn.
    const std::vector<int> excludes{0, 1, 2, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.int_(0, 9, &excludes), 5);

    // A long list that leaves one value still draws (no false alarm).
    std::vector<int> allButOne;
    for (int v = -500; v <= 500; ++v)
        if (v != 17) allButOne.push_back(v);
    allButOne.insert(allButOne.end(), allButOne.begin(), allButOne.end());
    EXPECT_EQ(r.int_(-500, 500, &allButOne), 17);

    const std::vector<double> fexcl{1.5};
    for (int i = 0; i < 20; ++i) EXPECT_NE(r.float_(1, 2, &fexcl), 1.5);
}

TEST(FlxRandom, EveryValueExcludedThrowsWithoutDrawing) {
    // Six entries cover four values, so comparing the length of the list with the size of the
    // range would not be enough to detect this.
    const std::vector<int> all{0, 1, 2, 3, 1, 2};
    const std::vector<int> five{5};
    struct Row {
        int min, max;
        const std::vector<int>* excludes;
    };
    std::vector<int> wide;
    for (int v = 1000; v >= -1000; --v) wide.push_back(v);
    // The check has to work with reversed bounds, with a single value that otherwise needs no
    // draw, and with a long list in descending order.
    const Row rows[] = {{0, 3, &all}, {3, 0, &all}, {5, 5, &five}, {-1000, 1000, &wide}};
    for (const Row& row : rows) {
        FlxRandom r(1);
        try {
            r.int_(row.min, row.max, row.excludes);
            ADD_FAILURE() << "no exception for " << row.min << ".." << row.max;
        } catch (const FlxException& e) {
            EXPECT_STREQ(e.what(), "FlxRandom: every value of the range is excluded");
        }
        // Detection happens before drawing, so a caught error leaves the sequence where it was.
        EXPECT_EQ(r.get_currentSeed(), 1) << "a draw was taken";
    }
}

TEST(FlxRandom, FloatGivesUpAfterTenThousandRejections) {
    // Every draw in [2, 2 + tiny) rounds to one of these two doubles.
    const double lo = 2.0, hi = std::nextafter(2.0, 3.0);
    const std::vector<double> excludes{lo, hi};
    FlxRandom r(1);
    try {
        r.float_(lo, hi, &excludes);
        FAIL() << "no exception";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "FlxRandom: every value of the range is excluded");
    }
    FlxRandom expected(1);
    // The state must match exactly this many steps, which pins the limit as well as the fact that
    // each rejected draw costs one.
    for (int i = 0; i < FlxRandom::MAX_REJECTED_FLOAT_DRAWS; ++i) expected.generate();
    EXPECT_EQ(r.get_currentSeed(), expected.get_currentSeed());

    const std::vector<double> three{3};
    // Equal bounds do not bypass the exclusion check.
    EXPECT_THROW(FlxRandom(1).float_(3, 3, &three), FlxException);
}

TEST(FlxRandom, FloatNormalKeepsTheSpareAngle) {
    FlxRandom r(9);
    FlxRandom manual(9);
    // The first draw gives the angle and the second the radius; swapping them would change every
    // normal value.
    double u1 = manual.generate() / 2147483647.0;
    double u2 = manual.generate() / 2147483647.0;
    double theta = 6.283185307179586 * u1;
    // Both draws lie strictly between 0 and 1, so the logarithm never receives 0.
    double rho = std::sqrt(-2 * std::log(1 - u2));
    EXPECT_DOUBLE_EQ(r.floatNormal(10, 2), 10 + (2 * rho) * std::cos(theta));
    // The spare takes the second call's own mean and deviation.
    EXPECT_DOUBLE_EQ(r.floatNormal(-1, 3), -1 + (3 * rho) * std::sin(theta));
}

TEST(FlxRandom, WeightedPickFollowsTheDraw) {
    // weights [1, 3]: r = u * 4; index 0 when r < 1.
    for (int seed : {1, 2, 3, 42, 1000, 99999}) {
        // Looks ahead at the draw that the generator under test will make from the same seed.
        FlxRandom peek(seed);
        double r = peek.generate() / 2147483647.0 * 4;
        FlxRandom rnd(seed);
        EXPECT_EQ(rnd.weightedPick({1, 3}), r < 1 ? 0 : 1) << seed;
    }
    // Negative totals draw between the total and 0.
    FlxRandom neg(4);
    // From seed 4 the first draw is about 0.00009, which puts r near -2, below the first weight of
    // -1, so index 0 is picked.
    EXPECT_EQ(neg.weightedPick({-1, -1}), 0);
}

TEST(FlxRandom, GetObjectSlices) {
    std::vector<std::string> three{"a", "b", "c"};
    FlxRandom r(11);
    for (int i = 0; i < 200; ++i) {
        // The end index 10 is cut to the last element, and starting at 1 leaves "b" and "c".
        const std::string* p = r.getObject(three, nullptr, 1, 10);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(*p, "a");
    }
    // The helper is shared by all generators and holds the weights of the latest slice: two equal
    // ones here.
    EXPECT_EQ(FlxRandom::_arrayFloatHelper, (std::vector<double>{1, 1}));

    const std::vector<double> shortWeights{1};
    // With one weight for three objects, the slice stops after the first.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(*r.getObject(three, &shortWeights), "a");

    // Start past the last weight: empty slice, weightedPick gives 0, no step.
    int before = r.get_currentSeed();
    // The picked index 0 is relative to the start, so element 2 is returned.
    EXPECT_EQ(*r.getObject(three, &shortWeights, 2), "c");
    EXPECT_TRUE(FlxRandom::_arrayFloatHelper.empty());
    EXPECT_EQ(r.get_currentSeed(), before);

    // endIndex before startIndex is swapped.
    for (int i = 0; i < 50; ++i) EXPECT_NE(*r.getObject(three, nullptr, 2, 1), "a");
}

TEST(FlxRandom, Colors) {
    FlxRandom r(21);
    FlxColor grey = r.color(std::nullopt, std::nullopt, 128, true);
    EXPECT_EQ(grey.get_alpha(), 128);
    // One draw serves all three channels.
    EXPECT_EQ(grey.get_red(), grey.get_green());
    EXPECT_EQ(grey.get_red(), grey.get_blue());

    for (int i = 0; i < 100; ++i) {
        // Each channel is drawn between its own limits, alpha being the top byte: 0x10..0x20 for
        // alpha and 0x40..0x50 for blue.
        FlxColor c = r.color(FlxColor(0x10203040), FlxColor(0x20304050));
        EXPECT_GE(c.get_alpha(), 0x10);
        EXPECT_LE(c.get_alpha(), 0x20);
        EXPECT_GE(c.get_blue(), 0x40);
        EXPECT_LE(c.get_blue(), 0x50);
    }
    // White has every channel at 255, so no higher value is left to draw.
    EXPECT_EQ(r.color(FlxColor::WHITE), FlxColor::WHITE);
    // Channels drawn in the order red, green, blue, alpha.
    FlxRandom a(8), b(8);
    FlxColor c = a.color();
    // Separate declarators are evaluated from left to right. Passing the four draws straight to
    // fromRGB would leave their order to the compiler.
    int red = b.int_(0, 255), green = b.int_(0, 255), blue = b.int_(0, 255), alpha = b.int_(0, 255);
    EXPECT_EQ(c, FlxColor::fromRGB(red, green, blue, alpha));
}

}  // namespace
}  // namespace flx
