#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/util/FlxException.h"
#include "tests/support/TestTilemap.h"

using namespace flx;
using testsupport::TestTilemap;

namespace {

using Grid = std::vector<int>;

class FlxBaseTilemapPathSearchTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }

    // Tiles of 16 px; 1 is a wall.
    static Ref<TestTilemap> map(const Grid& data, int w, int h) {
        auto m = make<TestTilemap>();
        m->loadMapFromArray(data, w, h, nullptr, 16, 16);
        return m;
    }
    static std::vector<std::pair<double, double>> coords(const std::vector<FlxPoint*>& points) {
        std::vector<std::pair<double, double>> out;
        for (FlxPoint* p : points) out.emplace_back(p->x, p->y);
        return out;
    }
    static void putAll(std::vector<FlxPoint*>& points) {
        for (FlxPoint* p : points)
            if (p) p->put();
        points.clear();
    }
};

TEST_F(FlxBaseTilemapPathSearchTest, FloodFillDistances) {
    auto open3 = map(Grid(9, 0), 3, 3);
    // Start on the end: found at once, nothing else reached.
    EXPECT_EQ(open3->computePathDistance(4, 4, 0), (std::optional<Grid>{{-1, -1, -1, -1, 0, -1, -1, -1, -1}}));
    // Without stop on end the whole reachable area is numbered; walls are -2.
    auto walled = map({0, 0, 0, 1, 1, 0, 0, 0, 0}, 3, 3);
    EXPECT_EQ(walled->computePathDistance(0, 0, 0, false), (std::optional<Grid>{{0, 1, 2, -2, -2, 3, 6, 5, 4}}));
    // Two areas apart, and a start outside the map.
    auto split = map({0, 0, 1, 0, 0}, 5, 1);
    EXPECT_EQ(split->computePathDistance(0, 4, 1), std::nullopt);
    EXPECT_EQ(split->computePathDistance(0, 4, 1, false), std::nullopt);
    EXPECT_EQ(split->computePathDistance(-1, 4, 1), std::nullopt);
    EXPECT_EQ(split->computePathDistance(5, 4, 1), std::nullopt);
    // A map without columns.
    auto empty = make<TestTilemap>();
    try {
        empty->computePathDistance(0, 0, 0);
        ADD_FAILURE() << "returned";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

TEST_F(FlxBaseTilemapPathSearchTest, StepCountsInAnOpenMap) {
    constexpr int w = 7, h = 5;
    auto open = map(Grid(w * h, 0), w, h);
    const int start = 2 * w + 3;
    for (int policy : {0, 1, 2, 5}) {
        SCOPED_TRACE(policy);
        auto d = open->computePathDistance(start, start, policy, false);
        ASSERT_TRUE(d);
        for (int p = 0; p < w * h; ++p) {
            const int dx = std::abs(p % w - 3);
            const int dy = std::abs(p / w - 2);
            EXPECT_EQ((*d)[static_cast<std::size_t>(p)], policy == 0 ? dx + dy : std::max(dx, dy)) << p;
        }
    }
    // Past a wall's corner only policy 1 steps diagonally.
    auto corner = map({0, 1, 0, 0}, 2, 2);
    EXPECT_EQ((*corner->computePathDistance(0, 3, 1))[3], 1);
    EXPECT_EQ((*corner->computePathDistance(0, 3, 2))[3], 2);
    EXPECT_EQ((*corner->computePathDistance(0, 3, 0))[3], 2);
}

TEST_F(FlxBaseTilemapPathSearchTest, SimplifyDropsPointsOnALine) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> in;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"horizontal", {{0, 0}, {10, 0}, {20, 0}}, {true, false, true}},
        {"vertical", {{0, 0}, {0, 10}, {0, 20}}, {true, false, true}},
        {"diagonal", {{0, 0}, {10, 10}, {20, 20}}, {true, false, true}},
        {"right angle", {{0, 0}, {10, 0}, {10, 10}}, {true, true, true}},
        {"line then turn", {{0, 0}, {10, 0}, {20, 0}, {20, 10}}, {true, false, true, true}},
        {"two points", {{0, 0}, {10, 10}}, {true, true}},
    };
    auto m = map({0}, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FlxPoint*> points;
        for (auto [x, y] : c.in) points.push_back(FlxPoint::get(x, y));
        std::vector<FlxPoint*> original = points;
        m->simplifyPath(points);
        ASSERT_EQ(points.size(), c.kept.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i] != nullptr, c.kept[i]) << i;
            // A dropped point went back to the pool.
            if (!c.kept[i]) {
                EXPECT_TRUE(original[i]->_inPool);
            }
        }
        putAll(points);
    }
}

TEST_F(FlxBaseTilemapPathSearchTest, FindPathRunsFromTheStartPointToTheEndPoint) {
    // A wall across the middle with an opening at the right.
    auto m = map({0, 0, 0, 0, 0,  //
                  1, 1, 1, 1, 0,  //
                  0, 0, 0, 0, 0},
                 5, 3);
    auto path = m->findPath(FlxPoint::weak(8, 8), FlxPoint::weak(8, 40));
    ASSERT_TRUE(path);
    using C = std::vector<std::pair<double, double>>;
    EXPECT_EQ(coords(*path), (C{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));
    putAll(*path);

    // The ends are the points themselves, not their tiles' centres; without
    // simplification every tile centre in between is there.
    path = m->findPath(FlxPoint::weak(3, 5), FlxPoint::weak(14, 44), false);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), 11u);
    EXPECT_EQ(coords(*path).front(), (std::pair<double, double>{3, 5}));
    EXPECT_EQ(coords(*path).back(), (std::pair<double, double>{14, 44}));
    for (std::size_t i = 1; i + 1 < path->size(); ++i) {
        FlxPoint* p = (*path)[i];
        EXPECT_EQ(std::fmod(p->x, 16), 8);
        EXPECT_EQ(std::fmod(p->y, 16), 8);
        EXPECT_FALSE(m->overlapsPoint(p));
    }
    putAll(*path);

    // In the open a clear line of sight leaves only the ends.
    auto open = map(Grid(9, 0), 3, 3);
    path = open->findPath(FlxPoint::weak(8, 8), FlxPoint::weak(40, 40), true, true, 0);
    ASSERT_TRUE(path);
    EXPECT_EQ(coords(*path), (C{{8, 8}, {40, 40}}));
    putAll(*path);
    // With the wall the corners stay.
    path = m->findPath(FlxPoint::weak(8, 8), FlxPoint::weak(8, 40), true, true);
    ASSERT_TRUE(path);
    EXPECT_EQ(coords(*path), (C{{8, 8}, {72, 8}, {72, 40}, {8, 40}}));
    putAll(*path);
}

TEST_F(FlxBaseTilemapPathSearchTest, NoPathGivesNothingAndPoolsWeakPoints) {
    auto m = map({0, 0, 1, 0, 0,  //
                  0, 0, 1, 0, 1},
                 5, 2);
    struct Case {
        const char* name;
        double sx, sy, ex, ey;
    };
    const Case cases[] = {
        {"start outside", -5, 8, 8, 8},
        {"end outside", 8, 8, 8, 100},
        {"end on a wall", 8, 8, 40, 8},
        {"start on a wall", 72, 24, 8, 8},
        {"unreachable", 8, 8, 56, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxPoint* start = FlxPoint::weak(c.sx, c.sy);
        FlxPoint* end = FlxPoint::weak(c.ex, c.ey);
        EXPECT_EQ(m->findPath(start, end), std::nullopt);
        EXPECT_TRUE(start->_inPool);
        EXPECT_TRUE(end->_inPool);
    }
    // Points that are not weak stay the caller's.
    FlxPoint* start = FlxPoint::get(8, 8);
    FlxPoint* end = FlxPoint::get(24, 24);
    auto path = m->findPath(start, end);
    ASSERT_TRUE(path);
    EXPECT_FALSE(start->_inPool);
    putAll(*path);
    start->put();
    end->put();
}

// A 200 × 200 serpentine: every other row a wall with one gap, at
// alternating ends, so the only path is about 20000 tiles long.
TEST_F(FlxBaseTilemapPathSearchTest, ALongestPathNeedsNoDeepStack) {
    constexpr int n = 200;
    Grid data(n * n, 0);
    for (int row = 1; row < n; row += 2)
        for (int column = 0; column < n; ++column)
            if (column != ((row / 2) % 2 == 0 ? n - 1 : 0)) data[static_cast<std::size_t>(row * n + column)] = 1;
    auto m = map(data, n, n);
    const int endIndex = (n - 2) * n + n - 1;  // the far end of the last open row
    auto distances = m->computePathDistance(0, endIndex, 2);
    ASSERT_TRUE(distances);
    const int steps = (*distances)[static_cast<std::size_t>(endIndex)];
    EXPECT_GT(steps, 19000);

    auto path = m->findPath(FlxPoint::weak(8, 8), FlxPoint::weak(n * 16 - 8, (n - 2) * 16 + 8), false);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), static_cast<std::size_t>(steps) + 1);
    for (std::size_t i = 1; i < path->size(); ++i) {
        const double dx = std::abs((*path)[i]->x - (*path)[i - 1]->x);
        const double dy = std::abs((*path)[i]->y - (*path)[i - 1]->y);
        ASSERT_EQ(dx + dy, 16) << i;  // one orthogonal step at a time
    }
    putAll(*path);
    // Simplified, the ends of the 198 straight runs are left: 99 along the
    // open rows and 99 down through the gaps.
    path = m->findPath(FlxPoint::weak(8, 8), FlxPoint::weak(n * 16 - 8, (n - 2) * 16 + 8));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), 199u);
    putAll(*path);
}

}  // namespace
