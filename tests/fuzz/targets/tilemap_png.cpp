// A tile map's picture file (one tile per pixel: black walls, or positions
// in a colour map), read as loadMapFromGraphic reads a resolved image. The
// reader returns the grid or the reason it read none; a grid is whole, and
// the scaled and colour-mapped readings of the same picture agree with it.
#include <cstdlib>
#include <vector>

#include "engine/tile/FlxTilemapReader.h"
#include "engine/util/FlxColor.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

bool whole(const flx::FlxTilemapGrid& grid) {
    return grid.data.size() == static_cast<std::size_t>(grid.widthInTiles) * grid.heightInTiles;
}

}  // namespace

TORV_FUZZ_TARGET(tilemap_png) {
    const flx::FlxTilemapGrid plain = flx::FlxTilemapReader::readPng(bytes);
    if (!plain.ok()) {
        if (!plain.data.empty()) std::abort();
        return;
    }
    if (!whole(plain)) std::abort();
    for (int v : plain.data)
        if (v != 0 && v != 1) std::abort();

    // Colour maps name positions (-1 for a colour not in the map; loads turn
    // that into 0); black is found at 0 like the plain reading's walls.
    std::vector<flx::FlxColor> colours{0xFF000000u, 0x80FFFFFFu};
    const flx::FlxTilemapGrid mapped = flx::FlxTilemapReader::readPng(bytes, false, 1, &colours);
    if (!mapped.ok() || !whole(mapped) || mapped.widthInTiles != plain.widthInTiles) std::abort();
    if (colours[0].value != 0 || colours[1].value != 0xFFFFFFu) std::abort();
    for (std::size_t i = 0; i < plain.data.size(); ++i)
        if ((mapped.data[i] == 0) != (plain.data[i] == 1)) std::abort();

    // Scaled by 2 (small pictures only: the text grows fourfold).
    if (plain.data.size() > 4096) return;
    const flx::FlxTilemapGrid scaled = flx::FlxTilemapReader::readPng(bytes, true, 2);
    if (plain.data.empty()) return;  // no row: nothing to scale
    if (!scaled.ok() || !whole(scaled) || scaled.widthInTiles != 2 * plain.widthInTiles ||
        scaled.heightInTiles != 2 * plain.heightInTiles)
        std::abort();
    for (int y = 0; y < scaled.heightInTiles; ++y)
        for (int x = 0; x < scaled.widthInTiles; ++x) {
            const int source = plain.data[static_cast<std::size_t>(y / 2 * plain.widthInTiles + x / 2)];
            if (scaled.data[static_cast<std::size_t>(y * scaled.widthInTiles + x)] != 1 - source) std::abort();
        }
}
