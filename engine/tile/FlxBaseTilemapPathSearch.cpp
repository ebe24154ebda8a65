// The tile map's path search: a flood fill from the start gives every
// reachable open tile its distance in steps, a walk down that gradient from
// the end gives the tiles of a shortest path, which is then thinned out.
// A load-time or occasional call: the fill touches each open tile once and
// keeps its two frontiers between searches.
#include <cmath>
#include <limits>

#include "engine/tile/FlxBaseTilemap.h"
#include "engine/util/FlxException.h"

namespace flx {

namespace {
// Both markers are negative, so a test for 0 or more picks out the tiles the fill has reached,
// whose values count steps.
constexpr int kWall = -2;
constexpr int kOpen = -1;
}  // namespace

bool FlxBaseTilemap::isWall(long long mapIndex) const {
    // Any collision flag makes a wall, even one that blocks a single side. An index without a tile
    // object has collisions 0 and so counts as open.
    return getTileCollisions(getTileByIndex(static_cast<int>(mapIndex))) != 0;
}

// Breadth-first fill, one distance per round. On an open 3 by 3 map from tile 0 the rows become 0
// 1 2, 1 2 3, 2 3 4 with policy 0, and 0 1 2, 1 1 2, 2 2 2 with policy 2.
std::optional<std::vector<int>> FlxBaseTilemap::computePathDistance(int startIndex, int endIndex, int diagonalPolicy,
                                                                    bool stopOnEnd) {
    const int w = widthInTiles;
    if (w == 0) throw FlxException("Mod by 0 Error.");
    const long long n = mapSize();
    // Positions are stored as int in the frontiers, so a map with more cells than int can count is
    // refused.
    if (n <= 0 || n > std::numeric_limits<int>::max() || startIndex < 0 || startIndex >= n) return std::nullopt;
    const int h = heightInTiles;
    const bool diagonals = diagonalPolicy != 0;
    const bool cornersMustBeOpen = diagonalPolicy == 2;

    std::vector<int> distances(static_cast<std::size_t>(n));
    for (long long p = 0; p < n; ++p) distances[static_cast<std::size_t>(p)] = isWall(p) ? kWall : kOpen;
    // Set after the wall pass, so a start on a wall still spreads to its neighbours.
    distances[static_cast<std::size_t>(startIndex)] = 0;

    _frontier.clear();
    _frontier.push_back(startIndex);
    bool found = false;
    // The distance given to tiles found from the current frontier, whose own tiles hold d - 1.
    int d = 1;
    while (!_frontier.empty()) {
        _nextFrontier.clear();
        for (int p : _frontier) {
            // The end is recognised when it is taken from the frontier, one round after it got its
            // distance. An index outside the map or on a wall other than the start never gets
            // there, and the result is none.
            if (p == endIndex) {
                found = true;
                if (stopOnEnd) {
                    // Emptying the next frontier makes the outer loop stop after the swap. Tiles
                    // nearer than the end already have their distances, which is all the walk back
                    // needs.
                    _nextFrontier.clear();
                    break;
                }
            }
            // Edge tests keep steps from leaving the map or wrapping into another row. With w = 4
            // and h = 3, tile 7 has 7 % 4 = 3, so it is at the right edge and tile 8 is not its
            // neighbour.
            const bool top = p < w;
            const bool bottom = p / w >= h - 1;
            const bool left = p % w == 0;
            const bool right = p % w == w - 1;
            auto take = [&](int q) {
                int& dq = distances[static_cast<std::size_t>(q)];
                // Walls and tiles already reached are both left alone, so a tile enters a frontier
                // at most once and keeps its smallest distance.
                if (dq != kOpen) return;
                dq = d;
                _nextFrontier.push_back(q);
            };
            auto open = [&](int q) { return distances[static_cast<std::size_t>(q)] != kWall; };
            if (!top) take(p - w);
            if (!right) take(p + 1);
            if (!bottom) take(p + w);
            if (!left) take(p - 1);
            if (!diagonals) continue;
            // A diagonal step may be refused when it would cut a wall's corner.
            if (!top && !right && (!cornersMustBeOpen || (open(p - w) && open(p + 1)))) take(p - w + 1);
            if (!bottom && !right && (!cornersMustBeOpen || (open(p + w) && open(p + 1)))) take(p + w + 1);
            if (!bottom && !left && (!cornersMustBeOpen || (open(p + w) && open(p - 1)))) take(p + w - 1);
            if (!top && !left && (!cornersMustBeOpen || (open(p - w) && open(p - 1)))) take(p - w - 1);
        }
        std::swap(_frontier, _nextFrontier);
        ++d;
    }
    if (!found) return std::nullopt;
    return distances;
}

std::optional<std::vector<FlxPoint*>> FlxBaseTilemap::findPath(FlxPoint* start, FlxPoint* end, bool simplify,
                                                               bool raySimplify, int diagonalPolicy) {
    const int startIndex = getTileIndexByCoords(start);
    const int endIndex = getTileIndexByCoords(end);
    auto none = [&]() -> std::optional<std::vector<FlxPoint*>> {
        start->putWeak();
        end->putWeak();
        return std::nullopt;
    };
    // The list a map was loaded from may be shorter than width times height, and _data is indexed
    // directly below, so both limits apply.
    const long long n = std::min(mapSize(), static_cast<long long>(_data.size()));
    if (startIndex < 0 || startIndex >= n || endIndex < 0 || endIndex >= n) return none();
    if (getTileCollisions(_data[static_cast<std::size_t>(startIndex)]) > 0 ||
        getTileCollisions(_data[static_cast<std::size_t>(endIndex)]) > 0)
        return none();
    std::optional<std::vector<int>> distances = computePathDistance(startIndex, endIndex, diagonalPolicy, true);
    if (!distances) return none();

    std::vector<FlxPoint*> points;
    walkPath(*distances, endIndex, points);
    // The walk ran from the end back to the start.
    points.back()->copyFrom(start);
    // With both points in one tile the walk gives a single entry, which is front and back at once
    // and ends up with the end's coordinates.
    points.front()->copyFrom(end);
    if (simplify) simplifyPath(points);
    if (raySimplify) raySimplifyPath(points);

    std::vector<FlxPoint*> path;
    path.reserve(points.size());
    // Reversing gives start to end; entries emptied by the simplifiers are dropped here.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it) path.push_back(*it);
    return path;
}

void FlxBaseTilemap::walkPath(const std::vector<int>& distances, int mapIndex, std::vector<FlxPoint*>& points) {
    const long long w = widthInTiles;
    if (w == 0) throw FlxException("Mod by 0 Error.");
    const long long size = static_cast<long long>(distances.size());
    const long long h = heightInTiles;
    long long p = mapIndex;
    // Each step goes to a smaller distance, so the loop ends at the start.
    for (;;) {
        points.push_back(getTileCoordsByIndex(static_cast<int>(p), true));
        // The point is added before this test, so the start's tile is included.
        if (p < 0 || p >= size || distances[static_cast<std::size_t>(p)] == 0) return;
        const int current = distances[static_cast<std::size_t>(p)];
        // Also true inside the first row, where p - w is negative and the range test in the loop
        // drops it.
        const bool up = p > 0;  // p / w as a fraction above 0
        const bool right = p % w < w - 1;
        const bool down = static_cast<double>(p) / static_cast<double>(w) < static_cast<double>(h - 1);
        const bool left = p % w > 0;
        const struct {
            bool allowed;
            long long to;
        } tries[] = {{up, p - w},
                     {right, p + 1},
                     {down, p + w},
                     {left, p - 1},
                     {up && right, p - w + 1},
                     {down && right, p + w + 1},
                     {down && left, p + w - 1},
                     {up && left, p - w - 1}};
        long long next = -1;
        // The first smaller distance wins, straight steps before diagonal ones. With policy 0 a
        // reached tile has a straight neighbour one step nearer, so no diagonal is taken.
        for (const auto& t : tries) {
            if (!t.allowed || t.to < 0 || t.to >= size) continue;
            const int dt = distances[static_cast<std::size_t>(t.to)];
            if (dt >= 0 && dt < current) {
                next = t.to;
                break;
            }
        }
        // Happens for a tile marked -1 or -2, since no neighbour can be both at least 0 and
        // smaller. The list then holds just that tile's point.
        if (next < 0) return;
        p = next;
    }
}

void FlxBaseTilemap::simplifyPath(std::vector<FlxPoint*>& points) {
    if (points.size() < 3) return;
    FlxPoint* last = points[0];
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        FlxPoint* node = points[i];
        FlxPoint* next = points[i + 1];
        if (!last || !node || !next) continue;
        // A quotient that is not a number equals nothing.
        const bool inLine = last->x == next->x || last->y == next->y ||
                            (node->x - last->x) / (node->y - last->y) == (node->x - next->x) / (node->y - next->y);
        if (inLine) {
            node->put();
            points[i] = nullptr;
        } else {
            // The last kept point moves on only when a node stays, so a long straight run is
            // measured from its beginning.
            last = node;
        }
    }
}

void FlxBaseTilemap::raySimplifyPath(std::vector<FlxPoint*>& points) {
    FlxPoint* source = points.empty() ? nullptr : points[0];
    if (!source) return;
    for (std::size_t i = 1; i < points.size(); ++i) {
        FlxPoint* node = points[i];
        if (!node) continue;
        // Looks past entries that simplifyPath emptied, to find the next point still in the list.
        std::size_t j = i + 1;
        while (j < points.size() && !points[j]) ++j;
        if (j == points.size()) return;  // the end stays
        // After a removal the source stays, so the next node is tested from the same point and one
        // ray can replace several bends.
        if (ray(source, points[j])) {
            node->put();
            points[i] = nullptr;
        } else {
            source = node;
        }
    }
}

}  // namespace flx
