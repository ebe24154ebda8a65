/*
 * Checks the in-place array helpers, the sort comparators and the numeric range, largely through
 * tables of inputs and expected results. Where a helper returns its argument, the tests compare
 * addresses as well as contents, so returning a copy would fail even with equal elements. Much of
 * the coverage is of edge input: negative or too large indices, empty and null arrays, and NaN.
 * Each test builds its own data, so they share no fixture.
 */
#include "engine/util/FlxArrayUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/util/FlxRange.h"
#include "engine/util/FlxSort.h"

namespace flx {
namespace {

using Ints = std::vector<int>;

TEST(FlxArrayUtil, SetLength) {
    struct Row {
        int length;
        Ints expected;
    };
    // The length can only shrink the array: 5 does not pad the three elements and -1 is ignored,
    // while 0 empties it.
    const Row rows[] = {{5, {1, 2, 3}}, {-1, {1, 2, 3}}, {3, {1, 2, 3}}, {1, {1}}, {0, {}}};
    for (const Row& row : rows) {
        Ints a{1, 2, 3};
        EXPECT_EQ(&FlxArrayUtil::setLength(a, row.length), &a);
        EXPECT_EQ(a, row.expected) << row.length;
    }
}

TEST(FlxArrayUtil, SwapAndPopAndFastSplice) {
    struct Row {
        const char* what;
        Ints start;
        int index;
        Ints expected;
    };
    // Removal moves the last element into the hole, so order is not kept: taking index 0 from {1,
    // 2, 3} gives {3, 2}. An index outside the array, or an empty array, leaves everything as it
    // was.
    const Row rows[] = {
        {"first", {1, 2, 3}, 0, {3, 2}},    {"middle", {1, 2, 3}, 1, {1, 3}}, {"last", {1, 2, 3}, 2, {1, 2}},
        {"only", {7}, 0, {}},               {"negative", {1, 2, 3}, -1, {1, 2, 3}},
        {"past end", {1, 2, 3}, 3, {1, 2, 3}}, {"empty", {}, 0, {}},
    };
    for (const Row& row : rows) {
        Ints a = row.start;
        EXPECT_EQ(&FlxArrayUtil::swapAndPop(a, row.index), &a);
        EXPECT_EQ(a, row.expected) << row.what;
    }

    std::vector<std::string> abc{"a", "b", "c"};
    EXPECT_EQ(FlxArrayUtil::fastSplice(abc, std::string("a")), (std::vector<std::string>{"c", "b"}));
    std::vector<std::string> abc2{"a", "b", "c"};
    EXPECT_EQ(FlxArrayUtil::fastSplice(abc2, std::string("c")), (std::vector<std::string>{"a", "b"}));
    // A value that is not found removes nothing, so the result is still the array left by the call
    // before.
    EXPECT_EQ(FlxArrayUtil::fastSplice(abc2, std::string("zz")), (std::vector<std::string>{"a", "b"}));
    // Numbers compare by value, whatever their type.
    std::vector<double> d{1.0, 2.0, 1.0};
    // The int 1 matches 1.0, and one call removes a single match: the other 1.0 stays.
    EXPECT_EQ(FlxArrayUtil::fastSplice(d, 1), (std::vector<double>{1.0, 2.0}));
    // Objects by identity.
    int x = 0, y = 0;
    std::vector<int*> ptrs{&x, &y};
    EXPECT_EQ(FlxArrayUtil::fastSplice(ptrs, &y), (std::vector<int*>{&x}));
}

TEST(FlxArrayUtil, ClearArray) {
    EXPECT_EQ(FlxArrayUtil::clearArray(static_cast<Ints*>(nullptr)), nullptr);

    // With the recursive flag the inner array is emptied through its pointer, and the null entry
    // beside it must be tolerated.
    Ints inner{1, 2};
    std::vector<Ints*> outer{&inner, nullptr};
    FlxArrayUtil::clearArray(&outer, true);
    EXPECT_TRUE(outer.empty());
    EXPECT_TRUE(inner.empty());

    Ints inner2{1, 2};
    std::vector<Ints*> outer2{&inner2};
    // Without the flag only the outer array is emptied; the inner one keeps its elements.
    FlxArrayUtil::clearArray(outer2);
    EXPECT_TRUE(outer2.empty());
    EXPECT_EQ(inner2, (Ints{1, 2}));

    std::vector<Ints> nested{{1, 2}, {3}};
    EXPECT_TRUE(FlxArrayUtil::clearArray(nested, true).empty());
}

TEST(FlxArrayUtil, EqualsContainsFlattenLastSafePush) {
    struct Row {
        const Ints* a;
        const Ints* b;
        bool equal;
    };
    const Ints empty, one2{1, 2}, two1{2, 1}, one2b{1, 2}, one{1};
    // Two nulls are equal, but null and an empty array are not. Order and length both count.
    const Row rows[] = {{nullptr, nullptr, true}, {&empty, nullptr, false}, {nullptr, &empty, false},
                        {&one2, &two1, false},    {&one2, &one2b, true},    {&one2, &one, false},
                        {&empty, &empty, true}};
    for (const Row& row : rows) EXPECT_EQ(FlxArrayUtil::equals(row.a, row.b), row.equal);
    EXPECT_TRUE(FlxArrayUtil::equals(Ints{1, 2}, std::vector<double>{1.0, 2.0}));

    EXPECT_TRUE(FlxArrayUtil::contains(Ints{1, 2, 3}, 2.0));
    EXPECT_FALSE(FlxArrayUtil::contains(Ints{}, 0));

    EXPECT_EQ(FlxArrayUtil::flatten2DArray(std::vector<Ints>{{1, 2}, {}, {3}}), (Ints{1, 2, 3}));

    // An empty array and a null one both give nullopt rather than a default value that could pass
    // for an element.
    EXPECT_EQ(FlxArrayUtil::last(Ints{}), std::nullopt);
    EXPECT_EQ(FlxArrayUtil::last(static_cast<const Ints*>(nullptr)), std::nullopt);
    EXPECT_EQ(FlxArrayUtil::last(Ints{4, 5}), 5);

    // Pushing to an absent array creates it inside the caller's optional, so the caller sees the
    // new element afterwards.
    std::optional<Ints> absent;
    EXPECT_EQ(FlxArrayUtil::safePush(absent, 4), (Ints{4}));
    EXPECT_EQ(absent, (Ints{4}));
    Ints present{1};
    EXPECT_EQ(&FlxArrayUtil::safePush(present, 2), &present);
    EXPECT_EQ(present, (Ints{1, 2}));
}

TEST(FlxSort, ByValues) {
    struct Row {
        int order;
        double a, b;
        int expected;
    };
    // DESCENDING flips the sign of the ASCENDING result. NaN is neither less nor greater than any
    // number, so it compares as 0 in either order.
    const Row rows[] = {
        {FlxSort::ASCENDING, 1, 2, -1}, {FlxSort::ASCENDING, 2, 1, 1},   {FlxSort::DESCENDING, 1, 2, 1},
        {FlxSort::DESCENDING, 2, 1, -1}, {FlxSort::ASCENDING, 3, 3, 0},  {FlxSort::ASCENDING, NAN, 1, 0},
        {FlxSort::DESCENDING, 1, NAN, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(FlxSort::byValues(row.order, row.a, row.b), row.expected);

    struct Obj {
        double y;
    };
    Obj lo{1}, hi{5};
    // The comparator takes objects by reference or by pointer; 1 against 5 gives -1, and swapping
    // them gives 1.
    EXPECT_EQ(FlxSort::byY(FlxSort::ASCENDING, lo, hi), -1);
    EXPECT_EQ(FlxSort::byY(FlxSort::ASCENDING, &hi, &lo), 1);
}

TEST(FlxRange, ConstructSetEquals) {
    FlxRange<int> single(4);
    EXPECT_EQ(single.start, 4);
    EXPECT_EQ(single.end, 4);
    EXPECT_TRUE(single.active);

    FlxRange<int> a(2, 7), b(2, 7);
    // The two ranges now differ in their active flag alone, which shows that equality looks only
    // at start and end.
    b.active = false;
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(nullptr));
    EXPECT_FALSE(a.equals(FlxRange<int>(2, 8)));

    // One argument sets both ends, as in the constructor, and the same range is returned.
    EXPECT_EQ(&b.set(9), &b);
    EXPECT_EQ(b.start, 9);
    EXPECT_EQ(b.end, 9);
    EXPECT_FALSE(b.active);  // set leaves it alone

    FlxG::boot();
    EXPECT_EQ(a.toString(), "(start: 2 | end: 7)");
}

}  // namespace
}  // namespace flx
