// A tile map's CSV text, read as a map's loader reads it: the reader first,
// whose grid must be whole (one cell per column of every row) or carry the
// cell message; then the full load into a map in every auto-tiling mode,
// which throws FlxException for a bad cell, leaving the map as it was, and
// must otherwise hold what the reader read.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tile/FlxBaseTilemap.h"
#include "engine/tile/FlxTilemapReader.h"
#include "engine/util/FlxException.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/TestTilemap.h"

namespace {

void checkGrid(const flx::FlxTilemapGrid& grid) {
    if (!grid.ok()) {
        if (grid.error.rfind("String in row ", 0) != 0) std::abort();
        return;
    }
    if (grid.widthInTiles < 0 || grid.heightInTiles < 0) std::abort();
    if (grid.data.size() != static_cast<std::size_t>(grid.widthInTiles) * grid.heightInTiles) std::abort();
}

}  // namespace

TORV_FUZZ_TARGET(tilemap_csv) {
    fuzz::bootQuietEngine();
    checkGrid(flx::FlxTilemapReader::readCSV(bytes));

    // A leading line break keeps the text from naming an asset; empty lines
    // are dropped, so the map is the same.
    const std::string text = "\n" + std::string(bytes);
    const flx::FlxTilemapGrid grid = flx::FlxTilemapReader::readCSV(text);
    checkGrid(grid);
    using Mode = flx::FlxTilemapAutoTiling;
    for (Mode mode : {Mode::OFF, Mode::AUTO, Mode::ALT, Mode::FULL}) {
        auto map = flx::make<testsupport::TestTilemap>();
        map->loadMapFromArray({7}, 1, 1);
        try {
            map->loadMapFromCSV(text, nullptr, 8, 8, mode);
        } catch (const flx::FlxException&) {
            if (grid.ok()) std::abort();
            if (map->widthInTiles != 1 || map->heightInTiles != 1 || map->getData() != std::vector<int>{7})
                std::abort();
            map->destroy();
            continue;
        }
        if (!grid.ok()) std::abort();
        if (map->widthInTiles != grid.widthInTiles || map->heightInTiles != grid.heightInTiles) std::abort();
        if (map->totalTiles != static_cast<int>(grid.data.size())) std::abort();
        const int highest = mode == Mode::FULL ? 47 : mode == Mode::OFF ? -1 : 16;
        for (int v : map->getData())
            if (v < 0 || (highest > 0 && v > highest)) std::abort();
        map->destroy();
    }
}
