/*
 * Checks how a base tile map is loaded, auto-tiled, remapped, edited, queried and collided with,
 * mainly through a test map that stands in for a concrete one. The first tests feed text, lists
 * and images into the loaders and read back the grid, its size and its update count; later ones
 * change single cells or tile properties and watch the effect on queries and overlaps. A load is
 * expected to be all or nothing, so several tests compare the map before and after a refused one.
 * Tests share the engine's global state, which the fixture boots first, and the falling-box test
 * puts the world bounds back at its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/tile/FlxBaseTilemap.h"
#include "engine/tile/FlxTilemapReader.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/TestTilemap.h"

using namespace flx;
using testsupport::TestTilemap;

namespace {

using Grid = std::vector<int>;

// Turns an expected exception into its message, so that a test can compare the exact text. When
// `f` returns normally the placeholder text comes back and the comparison fails readably. Only
// FlxException is caught; another exception type passes through to the test framework.
std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const FlxException& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

class FlxBaseTilemapTest : public ::testing::Test {
protected:
    void SetUp() override { FlxG::boot(); }

    // Tiles are 16 px square here, so the cell in column 1, row 1 covers x and y from 16 to 32.
    // The overlap and bounds tests rely on that size. Without a mode the indices are stored as
    // given.
    static Ref<TestTilemap> loaded(const Grid& data, int w, int h,
                                   std::optional<FlxTilemapAutoTiling> mode = std::nullopt) {
        auto map = make<TestTilemap>();
        map->loadMapFromArray(data, w, h, nullptr, 16, 16, mode);
        return map;
    }
    // The map as it stands, to compare before and after a failed load.
    struct Snapshot {
        // `updates` is compared along with the cells, so a refused load that rebuilt identical
        // content would still be noticed.
        Grid data;
        int w, h, total, updates;
        bool operator==(const Snapshot&) const = default;
    };
    // Passing false asks for the stored tile indices; true would give 0 or 1 by whether a tile
    // collides, which hides differences between solid tiles.
    static Snapshot snapshot(const TestTilemap& map) {
        return {map.getData(false), map.widthInTiles, map.heightInTiles, map.totalTiles, map.mapUpdates};
    }
};

TEST_F(FlxBaseTilemapTest, IsAnImmovableObjectOfKindThreeWhoseHooksAreAbstract) {
    // The base class is created directly, not the test map, because the hooks must still be the
    // throwing ones.
    auto map = make<FlxBaseTilemap>();
    EXPECT_EQ(map->flxType, 3);
    EXPECT_TRUE(map->immovable);
    EXPECT_FALSE(map->moves);
    EXPECT_EQ(map->x, 0);
    EXPECT_EQ(map->get_width(), 0);
    EXPECT_EQ(map->auto_, FlxTilemapAutoTiling::OFF);
    // A derived map that runs initVars again stays a map.
    map->initVars();
    EXPECT_EQ(map->flxType, 3);

    auto object = make<FlxObject>(0, 0, 10, 10);
    FlxPoint* p = FlxPoint::get();
    // The lambdas hold `map`, `object` and `p` by reference and run only in the loop below, so all
    // three must stay valid until then. That is why the point goes back to the pool after the
    // loop.
    const std::pair<const char*, std::function<void()>> hooks[] = {
        {"cacheGraphics", [&] { map->cacheGraphics(1, 1, nullptr); }},
        {"computeDimensions", [&] { map->computeDimensions(); }},
        {"getTileCoordsByIndex", [&] { map->getTileCoordsByIndex(0); }},
        {"getTileIndexByCoords", [&] { map->getTileIndexByCoords(p); }},
        {"initTileObjects", [&] { map->initTileObjects(); }},
        {"overlapsWithCallback", [&] { map->overlapsWithCallback(object.get()); }},
        {"ray", [&] { map->ray(p, p); }},
        {"setDirty", [&] { map->setDirty(); }},
        {"updateMap", [&] { map->updateMap(); }},
        {"updateTile", [&] { map->updateTile(0); }},
        // The first hook a load reaches ends it.
        {"cacheGraphics", [&] { map->loadMapFromCSV("1,2"); }},
        {"getTileIndexByCoords", [&] { map->overlapsPoint(p); }},
        {"getTileIndexByCoords", [&] { map->findPath(p, p); }},
    };
    for (const auto& [name, call] : hooks) EXPECT_EQ(thrown(call), std::string(name) + " must be implemented");
    p->put();
}

TEST_F(FlxBaseTilemapTest, CsvTextLoads) {
    struct Case {
        const char* name;
        const char* text;
        int w, h;
        Grid data;
    };
    const Grid six{1, 2, 3, 4, 5, 6};
    // The first counted line sets the width. Blank lines and a trailing comma or line break add no
    // cells, which is how the differently formatted texts all give the same 3 by 2 grid. Numbers
    // are read as far as they make sense, so "12ab" is 12 and "0x1F" is 31.
    const Case cases[] = {
        {"final line break adds no row", "1,2,3\n4,5,6\n", 3, 2, six},
        {"final commas and CR LF", "1,2,3,\r\n4,5,6,\r\n", 3, 2, six},
        {"lone CR", "1,2,3\r4,5,6", 3, 2, six},
        {"blank lines and blanks beside breaks", "\n \n 1,2,3 \t\n\n\t 4,5,6\n\n", 3, 2, six},
        {"blanks beside a lone CR and a CR LF", "1,2,3\t\r 4,5,6 \r\n\t", 3, 2, six},
        {"blanks inside cells", "1, 2,\t3\n4 ,5 , 6", 3, 2, six},
        {"extra cells ignored", "1,2,3\n4,5,6,7,8", 3, 2, six},
        {"trailing text, hex and negatives", "12ab,0x1F,-3,0X1f,+4", 5, 1, {12, 31, 0, 31, 4}},
        {"32-bit saturation", "99999999999,0xFFFFFFFFFF", 2, 1, {INT_MAX, INT_MAX}},
        {"empty text", "", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = make<TestTilemap>();
        // Tile width and height differ on purpose: a 3 by 2 grid must come out 24 wide and 8 high,
        // so swapped sizes would show.
        map->loadMapFromCSV(c.text, nullptr, 8, 4);
        EXPECT_EQ(map->widthInTiles, c.w);
        EXPECT_EQ(map->heightInTiles, c.h);
        EXPECT_EQ(map->getData(), c.data);
        EXPECT_EQ(map->totalTiles, static_cast<int>(c.data.size()));
        // Even empty text counts as a completed load and updates the map once.
        EXPECT_EQ(map->mapUpdates, 1);
        EXPECT_EQ(map->get_width(), c.w * 8);
        EXPECT_EQ(map->get_height(), c.h * 4);
    }
}

TEST_F(FlxBaseTilemapTest, AFailedLoadNamesTheCellAndLeavesTheMapAsItWas) {
    struct Case {
        const char* name;
        std::function<void(TestTilemap&)> load;
        const char* message;
    };
    // Rows and columns in the messages count from 0 and skip blank lines, so the "x" after an
    // empty line is in row 1. A missing cell is reported as "null", while a cell that is present
    // but empty is reported as an empty string.
    const Case cases[] = {
        {"short line", [](TestTilemap& m) { m.loadMapFromCSV("1,2,3\n4,5"); },
         "String in row 1, column 2 is not a valid integer: \"null\""},
        {"two commas", [](TestTilemap& m) { m.loadMapFromCSV("1,,3"); },
         "String in row 0, column 1 is not a valid integer: \"\""},
        {"letters", [](TestTilemap& m) { m.loadMapFromCSV("1,2\n\n x,2"); },
         "String in row 1, column 0 is not a valid integer: \"x\""},
        {"hex without digits", [](TestTilemap& m) { m.loadMapFromCSV("0x,1"); },
         "String in row 0, column 0 is not a valid integer: \"0x\""},
        {"a lone comma", [](TestTilemap& m) { m.loadMapFromCSV(",,"); },
         "String in row 0, column 0 is not a valid integer: \"\""},
        {"no rows", [](TestTilemap& m) { m.loadMapFrom2DArray({}); }, "map has no rows"},
        {"auto-tiling without columns",
         [](TestTilemap& m) { m.loadMapFromArray({1, 1}, 0, 2, nullptr, 0, 0, FlxTilemapAutoTiling::AUTO); },
         "Mod by 0 Error."},
        {"image without a bitmap",
         [](TestTilemap& m) { m.loadMapFromGraphic(Ref<platform::BitmapData>()); },
         "Tile map image (none) has no bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh 2 by 2 map for each case keeps one refused load from affecting the comparison
        // for the next.
        auto map = loaded({1, 2, 3, 4}, 2, 2);
        const Snapshot before = snapshot(*map);
        EXPECT_EQ(thrown([&] { c.load(*map); }), c.message);
        EXPECT_EQ(snapshot(*map), before);
    }
    // The reader behind the text load reports instead of throwing.
    FlxTilemapGrid grid = FlxTilemapReader::readCSV("1,2,3\n4,5");
    // The reader returns a grid whose `ok()` is false and whose `error` holds the same text that
    // the map's load throws. Callers of the reader must therefore check the result themselves.
    EXPECT_FALSE(grid.ok());
    EXPECT_EQ(grid.error, "String in row 1, column 2 is not a valid integer: \"null\"");
    EXPECT_FALSE(FlxTilemapReader::readPng("not a png").ok());
    EXPECT_EQ(FlxTilemapReader::read2DArray({}).error, "map has no rows");
}

TEST_F(FlxBaseTilemapTest, ListLoads) {
    auto map = make<TestTilemap>();
    map->loadMapFrom2DArray({{1, -2, 3}, {4, 5, 6}});
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->heightInTiles, 2);
    EXPECT_EQ(map->getData(), (Grid{1, 0, 3, 4, 5, 6}));  // negatives become 0
    // A flat list keeps its own length, and the sizes come from the call.
    map->loadMapFromArray({7, 8, 9}, 2, 2);
    EXPECT_EQ(map->totalTiles, 3);
    EXPECT_EQ(map->heightInTiles, 2);
    // With a width of 2, column 1 of row 1 is index 1 * 2 + 1 = 3, one past the three stored
    // values, so it reads as 0. Column 0 of that row is index 2 and holds 9.
    EXPECT_EQ(map->getTile(1, 1), 0);  // past the list's end
    EXPECT_EQ(map->getTile(0, 1), 9);
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    // A start index at or below 0 is 0.
    map->loadMapFromArray({1}, 1, 1, nullptr, 0, 0, std::nullopt, -4, 2, 3);
    EXPECT_EQ(map->startingIndex(), 0);
    EXPECT_EQ(map->drawIndex(), 2);
    EXPECT_EQ(map->collideIndex(), 3);
}

TEST_F(FlxBaseTilemapTest, AutoTiling) {
    using Mode = FlxTilemapAutoTiling;
    struct Case {
        const char* name;
        Mode mode;
        int w, h;
        Grid in, out;
    };
    // AUTO gives 1 plus a sum over filled neighbours: 1 above, 2 right, 4 below, 8 left. In the
    // row case left and right are filled, so 1 + 2 + 8 = 11; with all four it is 16. ALT replaces
    // that 16 when a diagonal neighbour is empty, for example with 9 for the lower right, which
    // also wins when the upper left is empty too. FULL takes diagonals into account and reaches
    // 47. Empty cells stay 0.
    const Case cases[] = {
        {"AUTO isolated", Mode::AUTO, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"AUTO surrounded", Mode::AUTO, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {16, 16, 16, 16, 16, 16, 16, 16, 16}},
        {"AUTO borders count as filled", Mode::AUTO, 1, 1, {5}, {16}},
        {"AUTO row", Mode::AUTO, 3, 3, {0, 0, 0, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 11, 11, 11, 0, 0, 0}},
        {"ALT lower right open", Mode::ALT, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 0}, {16, 16, 16, 16, 9, 12, 16, 14, 0}},
        {"ALT upper left and lower right open", Mode::ALT, 3, 3, {0, 1, 1, 1, 1, 1, 1, 1, 0},
         {0, 8, 16, 15, 9, 12, 16, 14, 0}},
        {"ALT lower left open", Mode::ALT, 3, 3, {1, 1, 1, 1, 1, 1, 0, 1, 1}, {16, 16, 16, 12, 2, 16, 0, 8, 16}},
        {"FULL single tile", Mode::FULL, 1, 1, {1}, {47}},
        {"FULL among eight empty", Mode::FULL, 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"FULL surrounded", Mode::FULL, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {47, 47, 47, 47, 47, 47, 47, 47, 47}},
        {"FULL open corner", Mode::FULL, 3, 3, {1, 1, 0, 1, 1, 1, 1, 1, 1}, {47, 43, 0, 47, 46, 32, 47, 47, 47}},
        {"FULL column", Mode::FULL, 3, 3, {0, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 7, 0, 0, 7, 0, 0, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = make<TestTilemap>();
        // The last three arguments are deliberately not 1, so the checks below show that
        // auto-tiling overrides them.
        map->loadMapFromArray(c.in, c.w, c.h, nullptr, 0, 0, c.mode, 5, 6, 7);
        EXPECT_EQ(map->getData(), c.out);
        EXPECT_EQ(map->auto_, c.mode);
        // Auto-tiled maps draw and collide from index 1, whatever was passed.
        EXPECT_EQ(map->startingIndex(), 1);
        EXPECT_EQ(map->drawIndex(), 1);
        EXPECT_EQ(map->collideIndex(), 1);
    }
    // Mask + 1 - rank for the masks that occur; 0 for the others (2: an
    // up-right corner without its two sides).
    const auto& offsets = FlxBaseTilemap::offsetAutoTile();
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 0);
    EXPECT_EQ(offsets[2], 0);
    // A tile follows as mask - offset + 1. Mask 17 gives 17 - 11 + 1 = 7, the value in the column
    // case, and mask 255 gives 255 - 209 + 1 = 47, the value of a surrounded tile.
    EXPECT_EQ(offsets[17], 11);
    EXPECT_EQ(offsets[193], 159);
    EXPECT_EQ(offsets[255], 209);
}

TEST_F(FlxBaseTilemapTest, RemapAndRandomVariation) {
    auto map = make<TestTilemap>();
    // Past the table's end an index stays.
    map->setCustomTileMappings({5, 6});
    map->loadMapFromArray({0, 1, 2}, 3, 1);
    EXPECT_EQ(map->getData(), (Grid{5, 6, 2}));
    // The table maps the auto-tiled values.
    Grid table(17, 0);
    // A single auto-tiled cell has borders on all sides and becomes 16, so the table needs 17
    // entries for index 16 to be remapped. The input 3 plays no part beyond being filled.
    table[16] = 99;
    map->setCustomTileMappings(table);
    map->loadMapFromArray({3}, 1, 1, nullptr, 0, 0, FlxTilemapAutoTiling::AUTO);
    EXPECT_EQ(map->getData(), (Grid{99}));

    struct Case {
        const char* name;
        Grid indices;
        std::vector<Grid> choices;
        double draw;
        Grid out;
    };
    // Each entry of `indices` is paired with the choice list at the same position. Both cells
    // holding 2 get the same result because the draw is fixed. With three choices a draw of 0.5
    // takes the middle one, and draws outside the range are held to the first or last instead of
    // reading past the list.
    const Case cases[] = {
        {"first choice", {2}, {{7, 8, 9}}, 0.0, {1, 7, 3, 7}},
        {"middle choice", {2}, {{7, 8, 9}}, 0.5, {1, 8, 3, 8}},
        {"a draw of 1.0 takes the last", {2}, {{7, 8, 9}}, 1.0, {1, 9, 3, 9}},
        {"a draw below 0 takes the first", {2}, {{7, 8, 9}}, -3, {1, 7, 3, 7}},
        {"empty choices give 0", {2}, {{}}, 0.5, {1, 0, 3, 0}},
        {"no choice list gives 0", {2, 3}, {{7}}, 0.5, {1, 7, 0, 7}},
        {"a later match wins", {2, 2}, {{7}, {8}}, 0.5, {1, 8, 3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int draws = 0;
        // The source refers to `draws` and `c` of this pass, so the load has to happen before the
        // pass ends. The next call to setCustomTileMappings replaces it.
        map->setCustomTileMappings({}, c.indices, c.choices, [&] {
            ++draws;
            return c.draw;
        });
        map->loadMapFromArray({1, 2, 3, 2}, 4, 1);
        EXPECT_EQ(map->getData(), c.out);
        // Only the fact that the supplied source was used is checked; the number of draws per load
        // is left open.
        EXPECT_GT(draws, 0);
    }
    // The shared generator serves when no source is given.
    map->setCustomTileMappings({}, {1}, {{4, 5}});
    map->loadMapFromArray({1, 1, 1, 1}, 4, 1);
    // Random picks cannot be predicted, so the check is membership in the choice list.
    for (int v : map->getData()) EXPECT_TRUE(v == 4 || v == 5) << v;

    EXPECT_EQ(thrown([&] { map->setCustomTileMappings({}, {1}); }),
              "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
              "documentation of 'setCustomTileMappings' function.");
    map->loadMapFromArray({1, 2}, 2, 1);  // stored all the same
    EXPECT_EQ(map->getData(), (Grid{0, 2}));
}

TEST_F(FlxBaseTilemapTest, TileWritesStayInsideTheMap) {
    auto map = loaded({1, 2, 3, 4, 5, 6}, 3, 2);
    const Grid before = map->getData();
    struct Case {
        int x, y;
    };
    // Columns must be checked by themselves, not just the computed index. In a map 3 wide, (3, 0)
    // would give index 3 and hit (0, 1), and (-1, 1) would give index 2 and hit (2, 0). The
    // INT_MAX pair must be refused before the multiplication can overflow.
    for (const Case c : {Case{3, 0}, Case{-1, 0}, Case{-1, 1}, Case{0, -1}, Case{0, 2}, Case{INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_FALSE(map->setTile(c.x, c.y, 9));
    }
    EXPECT_FALSE(map->setTileByIndex(6, 9));
    EXPECT_FALSE(map->setTileByIndex(-1, 9));
    EXPECT_EQ(map->getData(), before);
    EXPECT_TRUE(map->updatedTiles.empty());
    EXPECT_FALSE(map->dirty);

    // With false as the last argument the cell changes, but the map is neither marked dirty nor
    // told of an updated tile. That is why only the 8 of the next write appears in `updatedTiles`
    // below.
    EXPECT_TRUE(map->setTile(2, 1, 9, false));
    EXPECT_FALSE(map->dirty);
    EXPECT_TRUE(map->setTile(0, 1, 8));
    EXPECT_TRUE(map->dirty);
    EXPECT_EQ(map->getData(), (Grid{1, 2, 3, 8, 5, 9}));
    // The test map records the new tile values here, not positions: the changed cell has index 3
    // but the entry is 8.
    EXPECT_EQ(map->updatedTiles, (Grid{8}));
    EXPECT_EQ(map->getTile(0, 1), 8);
    EXPECT_EQ(map->getTile(5, 5), 0);
}

TEST_F(FlxBaseTilemapTest, AnAutoTiledWriteRetilesTheCellsAround) {
    auto map = loaded(Grid(9, 0), 3, 3, FlxTilemapAutoTiling::AUTO);
    EXPECT_TRUE(map->setTileByIndex(4, 1));
    // The write covers the 3 by 3 block around the cell, row by row, and reports the empty cells
    // as well. The centre has no filled neighbours and becomes 1.
    EXPECT_EQ(map->updatedTiles, (Grid{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // Emptied so that the next check sees the second write alone.
    map->updatedTiles.clear();
    // Rows 0 and 1 only: the row above the top is outside.
    EXPECT_TRUE(map->setTile(1, 0, 1));
    // The new top cell gets 1 for itself, 1 for the border above and 4 for the filled cell below,
    // which makes 6. The centre now has a filled cell above and rises from 1 to 2.
    EXPECT_EQ(map->updatedTiles, (Grid{0, 6, 0, 0, 2, 0}));
    EXPECT_EQ(map->getData(), (Grid{0, 6, 0, 0, 2, 0, 0, 0, 0}));
}

TEST_F(FlxBaseTilemapTest, TilePropertiesAndQueries) {
    auto map = loaded({0, 1, 2, 1, 0, 3}, 3, 2);  // tile objects 0 .. 3, solid from 1
    ASSERT_EQ(map->tileObjectCount(), 4u);
    EXPECT_EQ(map->getTileCollisions(1), FlxObject::ANY);
    EXPECT_EQ(map->getTileCollisions(0), FlxObject::NONE);
    EXPECT_EQ(map->getTileCollisions(-1), 0);
    EXPECT_EQ(map->getTileCollisions(4), 0);
    // A cell counts as 1 when its tile object allows collisions from some side, whatever its
    // index.
    EXPECT_EQ(map->getData(true), (Grid{0, 1, 1, 1, 0, 1}));
    // The result lists cell positions. An index that occurs nowhere gives no list at all, not an
    // empty one, so callers must test for that before reading it.
    EXPECT_EQ(map->getTileInstances(1), (std::optional<Grid>{{1, 3}}));
    EXPECT_EQ(map->getTileInstances(7), std::nullopt);

    // Range 0 counts as 1; the end may equal the number of tile objects.
    int calls = 0;
    map->setTileProperties(2, FlxObject::UP, [&](FlxObject*, FlxObject*) { ++calls; }, &FlxBasicClass::of<FlxObject>(), 0);
    EXPECT_EQ(map->getTileCollisions(2), FlxObject::UP);
    EXPECT_EQ(map->getTileCollisions(3), FlxObject::ANY);
    EXPECT_EQ(map->tileObject(2)->filter, &FlxBasicClass::of<FlxObject>());
    map->tileObject(2)->callbackFunction(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    // Starting at 1 with a range of 3 changes tile objects 1, 2 and 3. The end, 1 + 3 = 4, equals
    // the count and is still accepted.
    map->setTileProperties(1, FlxObject::NONE, nullptr, nullptr, 3);
    EXPECT_EQ(map->getData(true), (Grid{0, 0, 0, 0, 0, 0}));
    // Here 2 + 3 = 5 goes past the count of 4. The limit is checked before anything is written, so
    // tile object 2, which lies inside the range, keeps its old value.
    EXPECT_EQ(thrown([&] { map->setTileProperties(2, FlxObject::ANY, nullptr, nullptr, 3); }),
              "Index 5 exceeds the maximum tile index of 4. Please verify the Tile (2) and Range (3) parameters.");
    EXPECT_EQ(thrown([&] { map->setTileProperties(4); }),
              "Index 5 exceeds the maximum tile index of 4. Please verify the Tile (4) and Range (1) parameters.");
    EXPECT_EQ(map->getTileCollisions(2), FlxObject::NONE);  // unchanged by the refused call
    // There is no tile object below 0.
    map->setTileProperties(-1, FlxObject::ANY, nullptr, nullptr, 2);
    // A range of 2 from -1 names -1 and 0; the first is skipped and the second is still set.
    EXPECT_EQ(map->getTileCollisions(0), FlxObject::ANY);

    map->setPosition(10, 20);
    FlxRect* bounds = map->getBounds();
    EXPECT_EQ(bounds->x, 10);
    EXPECT_EQ(bounds->y, 20);
    // Three columns and two rows of 16 px tiles give 48 by 32, and the position does not change
    // the size.
    EXPECT_EQ(bounds->width, 48);
    EXPECT_EQ(bounds->height, 32);
    bounds->put();
}

TEST_F(FlxBaseTilemapTest, OverlapsReachTheSolidTiles) {
    auto map = loaded({0, 0, 0, 0, 1, 0}, 3, 2);  // one solid tile at (16, 16)
    auto inside = make<FlxObject>(20, 20, 4, 4);
    auto beside = make<FlxObject>(2, 2, 4, 4);
    // The first object lies within the solid tile, which spans 16 to 32 both ways. The second
    // spans 2 to 6, inside the map's bounds but over an empty tile, so a plain bounds check would
    // wrongly report a hit.
    EXPECT_TRUE(map->overlaps(inside.get()));
    EXPECT_FALSE(map->overlaps(beside.get()));
    EXPECT_TRUE(inside->overlaps(map.get()));  // handed over to the map
    EXPECT_FALSE(beside->overlaps(map.get()));
    // Imagined elsewhere: the map at (-14, -14) puts the tile over `beside`.
    EXPECT_TRUE(map->overlapsAt(-14, -14, beside.get()));
    EXPECT_FALSE(map->overlapsAt(100, 100, inside.get()));

    auto group = make<FlxTypedGroup<FlxObject>>();
    group->add(beside);
    EXPECT_FALSE(map->overlaps(group.get()));
    // One overlapping member is enough for the whole group, even though the first member misses.
    group->add(inside);
    EXPECT_TRUE(map->overlaps(group.get()));
    EXPECT_TRUE(map->overlapsAt(0, 0, group.get()));

    // Nothing else is handed back and forth.
    auto plain = make<FlxBasic>();
    EXPECT_FALSE(map->overlaps(plain.get()));
    EXPECT_FALSE(map->overlapsAt(0, 0, plain.get()));
    EXPECT_FALSE(map->overlaps(nullptr));

    struct Case {
        double x, y;
        bool solid;
    };
    // The last two points lie left and right of the map at the height of the solid tile. They must
    // not wrap round into a neighbouring row.
    for (const Case c : {Case{20, 20, true}, Case{2, 2, false}, Case{-5, 20, false}, Case{200, 20, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        FlxPoint* p = FlxPoint::get(c.x, c.y);
        EXPECT_EQ(map->overlapsPoint(p), c.solid);
        EXPECT_EQ(map->tileAtPointAllowsCollisions(p), c.solid);
        p->put();
    }
}

// A box falling onto a row of tiles, through FlxG::collide as a game runs it.
TEST_F(FlxBaseTilemapTest, ABoxFallingOntoSolidTilesStopsOnThem) {
    // The world bounds are shared by all tests, so their values are copied into a pooled rectangle
    // and restored at the end. The checks in between use EXPECT, which does not leave the test
    // early on failure.
    FlxRect* savedBounds = FlxRect::get()->copyFrom(FlxG::worldBounds);
    // In 120 steps a box that falls through ends at a y of roughly 670, so the bounds must reach
    // far enough down for it to stay inside them.
    FlxG::worldBounds->set(-100, -100, 1000, 1000);
    for (int allow : {FlxObject::ANY, FlxObject::NONE}) {
        SCOPED_TRACE(allow);
        auto map = make<TestTilemap>();
        map->loadMapFromCSV("0,0,0,0\n0,0,0,0\n1,1,1,1", nullptr, 16, 16);  // floor top at y 32
        // Set after the load, because the load creates the tile objects that hold this property.
        map->setTileProperties(1, allow);
        auto box = make<FlxObject>(20, 0, 10, 10);
        box->acceleration->set(0, 600);
        // At 400 px per second a step of 1/60 s moves the box less than 7 px. That is well under
        // the 16 px tile height, so it cannot jump over the floor between two collision checks.
        box->maxVelocity->set(1000, 400);
        for (int i = 0; i < 120; ++i) {
            box->update(1.0 / 60);
            // Must follow the update: movement may push the box into the floor and this call
            // pushes it out again. Ending each pass with it means the position checked below is
            // already resolved.
            FlxG::collide(box.get(), map.get());
        }
        if (allow == FlxObject::ANY) {
            EXPECT_NEAR(box->y + box->height, 32, 1e-9);
            EXPECT_TRUE(box->isTouching(FlxObject::DOWN));
            EXPECT_EQ(box->velocity->y, 0);
            EXPECT_EQ(box->x, 20);
        } else {
            EXPECT_GT(box->y, 100);  // fell through
            EXPECT_EQ(box->touching, FlxObject::NONE);
        }
        // The floor is immovable, so the whole correction falls on the box.
        EXPECT_EQ(map->x, 0);
        EXPECT_EQ(map->y, 0);
    }
    FlxG::worldBounds->copyFrom(savedBounds);
    savedBounds->put();
}

class FlxBaseTilemapFileTest : public gfxtest::GraphicsTest {};

// "1" where the pixel is black: walls around an open middle, one pillar.
constexpr const char* kMapCsv = "1,1,1,1\n1,0,0,1\n1,0,1,1\n1,1,1,1\n";

TEST_F(FlxBaseTilemapFileTest, MapsReadFromFilesThroughTheAssetLayer) {
    // The loader takes either CSV text or an asset id in the same argument. Both forms are used
    // below, and the map loaded straight from the text serves as the reference.
    const std::string csvId = addFile("maps/level.csv", kMapCsv, platform::AssetType::TEXT);
    constexpr std::uint32_t B = 0xFF000000, W = 0xFFFFFFFF;
    // Pixels run row by row from the top left, and a black one becomes tile 1, matching the CSV
    // text.
    const std::string pngId = addImage("maps/level.png", 4, 4, {B, B, B, B, B, W, W, B, B, W, B, B, B, B, B, B});

    auto fromText = make<TestTilemap>();
    fromText->loadMapFromCSV(kMapCsv);
    auto fromFile = make<TestTilemap>();
    fromFile->loadMapFromCSV(csvId);
    auto fromImage = make<TestTilemap>();
    fromImage->loadMapFromGraphic(pngId);
    for (TestTilemap* map : {fromFile.get(), fromImage.get()}) {
        EXPECT_EQ(map->getData(), fromText->getData());
        EXPECT_EQ(map->widthInTiles, 4);
        EXPECT_EQ(map->heightInTiles, 4);
    }
    // Inverted, and scaled: each pixel a 2 × 2 block of tiles.
    auto inverted = make<TestTilemap>();
    inverted->loadMapFromGraphic(pngId, true, 2);
    EXPECT_EQ(inverted->widthInTiles, 8);
    // White pixels become 1 when inverted. Pixel (1, 1) is white and fills tiles 2 and 3 both
    // ways; tile (4, 4) comes from pixel (2, 2), the black pillar, and becomes 0.
    EXPECT_EQ(inverted->getTile(2, 2), 1);
    EXPECT_EQ(inverted->getTile(3, 3), 1);
    EXPECT_EQ(inverted->getTile(4, 4), 0);
    EXPECT_EQ(inverted->getTile(0, 0), 0);
}

TEST_F(FlxBaseTilemapFileTest, ABadFileLeavesTheMapIntact) {
    const std::string badId = addFile("maps/bad.csv", "1,2\n3,oops\n", platform::AssetType::TEXT);
    // The same map goes through all three failing loads, so the checks at the end cover them
    // together.
    auto map = make<TestTilemap>();
    map->loadMapFromCSV(kMapCsv);
    const Grid before = map->getData();
    // The failure is both written to stderr and thrown, so the output is captured around the call.
    // Each capture has to be fetched before the next one starts, even where its text is not used.
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrown([&] { map->loadMapFromCSV(badId); }),
              "String in row 1, column 1 is not a valid integer: \"oops\"");
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("[WARNING] " + badId + ": not loaded as a tile map: String in row 1"), std::string::npos)
        << warned;
    // An image id that names nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(thrown([&] { map->loadMapFromGraphic(std::string(gfxtest::kLibrary) + ":maps/none.png"); }),
              "Tile map image \"" + std::string(gfxtest::kLibrary) + ":maps/none.png\" has no bitmap");
    testing::internal::GetCapturedStderr();
    // A picture file that does not decode: the asset error, and its line.
    const std::string brokenId = addFile("maps/broken.png", "\x89PNG not really", platform::AssetType::IMAGE);
    testing::internal::CaptureStderr();
    const std::string message = thrown([&] { map->loadMapFromGraphic(brokenId); });
    const std::string brokenWarning = testing::internal::GetCapturedStderr();
    // `rfind` with a start position of 0 tests for a prefix. The decoder's own explanation after
    // the colon is left open.
    EXPECT_EQ(message.rfind("Cannot load asset \"" + brokenId + "\": ", 0), 0u) << message;
    EXPECT_NE(brokenWarning.find("[WARNING] " + brokenId + ": not loaded as a tile map: "), std::string::npos)
        << brokenWarning;
    EXPECT_EQ(map->getData(), before);
    EXPECT_EQ(map->widthInTiles, 4);
    EXPECT_EQ(map->heightInTiles, 4);
}

}  // namespace
