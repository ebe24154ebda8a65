/*
 * Keeps a map as one row-by-row list of tile indices, loaded from CSV text, arrays or a picture.
 * Each loader first builds a separate grid and hands it to commitGrid(), so a failed parse leaves
 * the current map alone. loadMapHelper() then auto-tiles, remaps and randomizes the indices before
 * the graphics hooks run. Later edits go through setTileByIndex(), which re-tiles the surrounding
 * cells when auto-tiling is on. Collision answers come from the tile object that an index selects,
 * while geometry and drawing belong to hooks that throw until a subclass overrides them.
 */
#include "engine/tile/FlxBaseTilemap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/math/FlxRandom.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

namespace {

// An integer modulo by zero is undefined in C++, so a map without columns is reported as an
// exception the caller can catch.
[[noreturn]] void modByZero() { throw FlxException("Mod by 0 Error."); }

// The 47 neighbour masks that FULL auto-tiling can meet, in ascending order;
// a mask's rank (from 1) is its tile.
constexpr int kFullMasks[47] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
                                69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
                                125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

// Names the picture in an error message; only a key has a name to show, so the other kinds get a
// fixed phrase.
std::string describeImage(const FlxGraphicAsset& image) {
    switch (image.kind()) {
        case FlxGraphicAsset::Kind::KEY: return "\"" + image.key() + "\"";
        case FlxGraphicAsset::Kind::BITMAP: return "(a bitmap)";
        case FlxGraphicAsset::Kind::GRAPHIC: return "(a graphic)";
        default: return "(none)";
    }
}

}  // namespace

// The entry of a listed mask is the mask minus its place k, so mask - entry + 1 gives its rank.
// Mask 7 is at k = 4: the entry is 7 + 1 - 5 = 3 and the tile 7 - 3 + 1 = 5, while mask 255 gives
// tile 47. Unlisted masks keep 0, but autoTileFull() cannot produce them, since it sets a corner
// bit only between two filled sides.
const std::array<int, 256>& FlxBaseTilemap::offsetAutoTile() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int k = 0; k < 47; ++k) t[static_cast<std::size_t>(kFullMasks[k])] = kFullMasks[k] + 1 - (k + 1);
        return t;
    }();
    return table;
}

FlxBaseTilemap::FlxBaseTilemap() : FlxObject(0, 0, 0, 0) {
    // The FlxObject constructor ran only its own initVars.
    FlxBaseTilemap::initVars();
}

// The base runs first so that the values set here win. 3 is one of the two flxType values (1 is
// the other) that the overlap methods accept before casting to FlxObject.
void FlxBaseTilemap::initVars() {
    FlxObject::initVars();
    flxType = 3;
    immovable = true;
    moves = false;
}

// With the list empty, later index lookups read 0 and writes by index return false.
void FlxBaseTilemap::destroy() {
    _data.clear();
    FlxObject::destroy();
}

// [SECTION] loading

FlxBaseTilemap* FlxBaseTilemap::loadMapFromCSV(std::string_view mapData, const FlxGraphicAsset& tileGraphic,
                                               int tileWidth, int tileHeight,
                                               std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex,
                                               int drawIndex, int collideIndex) {
    // The argument is tried as the id of a text asset first and taken as the CSV itself only when
    // no such asset exists. Only the asset case has a file to name, so only it logs a warning
    // before throwing.
    const std::string id(mapData);
    if (FlxAssets::existsText(id)) {
        const std::string text = FlxAssets::getText(id);
        FlxTilemapGrid grid = FlxTilemapReader::readCSV(text);
        if (!grid.ok()) {
            fileWarning(id, "not loaded as a tile map: " + grid.error);
            throw FlxException(grid.error);
        }
        return commitGrid(std::move(grid), tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                          collideIndex);
    }
    FlxTilemapGrid grid = FlxTilemapReader::readCSV(mapData);
    if (!grid.ok()) throw FlxException(grid.error);
    return commitGrid(std::move(grid), tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                      collideIndex);
}

// The cells are copied, so the caller's vector stays as it was. A negative width or height becomes
// 0.
FlxBaseTilemap* FlxBaseTilemap::loadMapFromArray(const std::vector<int>& mapData, int width, int height,
                                                 const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                                                 std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex,
                                                 int drawIndex, int collideIndex) {
    FlxTilemapGrid grid;
    grid.data = mapData;
    grid.widthInTiles = std::max(width, 0);
    grid.heightInTiles = std::max(height, 0);
    return commitGrid(std::move(grid), tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                      collideIndex);
}

FlxBaseTilemap* FlxBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<int>>& mapData,
                                                   const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                                                   std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex,
                                                   int drawIndex, int collideIndex) {
    FlxTilemapGrid grid = FlxTilemapReader::read2DArray(mapData);
    if (!grid.ok()) throw FlxException(grid.error);
    return commitGrid(std::move(grid), tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                      collideIndex);
}

// The picture is turned into CSV text and read by the same parser as a text map. Decoding, a
// missing bitmap and parsing can each throw, all before commitGrid() touches the current map.
FlxBaseTilemap* FlxBaseTilemap::loadMapFromGraphic(const FlxGraphicAsset& mapGraphic, bool invert, int scale,
                                                   std::vector<FlxColor>* colorMap,
                                                   const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                                                   std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex,
                                                   int drawIndex, int collideIndex) {
    Ref<platform::BitmapData> bitmap;
    try {
        bitmap = FlxAssets::resolveBitmapData(mapGraphic);
    } catch (const FlxAssetLoadError& e) {
        // A picture file that does not decode; a missing one was already
        // named by the asset layer.
        fileWarning(e.assetId(), "not loaded as a tile map: " + e.reason());
        // A bare throw passes on the original exception, with its asset id and reason.
        throw;
    }
    if (!bitmap) throw FlxException("Tile map image " + describeImage(mapGraphic) + " has no bitmap");
    // The text is read as CSV directly: it is never the id of an asset.
    FlxTilemapGrid grid = FlxTilemapReader::readCSV(FlxStringUtil::bitmapToCSV(*bitmap, invert, scale, colorMap));
    if (!grid.ok()) throw FlxException(grid.error);
    return commitGrid(std::move(grid), tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                      collideIndex);
}

FlxBaseTilemap* FlxBaseTilemap::commitGrid(FlxTilemapGrid&& grid, const FlxGraphicAsset& tileGraphic, int tileWidth,
                                           int tileHeight, std::optional<FlxTilemapAutoTiling> autoTile,
                                           int startingIndex, int drawIndex, int collideIndex) {
    // Auto-tiling a map without columns fails; it is found here so that the
    // map is left as it was, like every other failed load.
    if (autoTile.value_or(FlxTilemapAutoTiling::OFF) != FlxTilemapAutoTiling::OFF && grid.widthInTiles == 0 &&
        std::any_of(grid.data.begin(), grid.data.end(), [](int v) { return v > 0; }))
        modByZero();
    // The old map is replaced from here on; nothing above has changed the object. If a graphics
    // hook throws later, the new indices and size are already in place.
    _data = std::move(grid.data);
    widthInTiles = grid.widthInTiles;
    heightInTiles = grid.heightInTiles;
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return this;
}

// Negative cells become 0 first, so the auto-tiler meets only empty (0) or filled (above 0) cells.
void FlxBaseTilemap::loadMapHelper(const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                                   std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex, int drawIndex,
                                   int collideIndex) {
    for (int& v : _data)
        if (v < 0) v = 0;
    // Cells are addressed by int, so the count is capped at the largest int.
    totalTiles = static_cast<int>(std::min<std::size_t>(_data.size(), std::numeric_limits<int>::max()));
    auto_ = autoTile.value_or(FlxTilemapAutoTiling::OFF);
    _startingIndex = startingIndex <= 0 ? 0 : startingIndex;
    if (auto_ != FlxTilemapAutoTiling::OFF) {
        // Auto-tiled maps hold 1 and up for filled tiles and 0 for empty ones.
        _startingIndex = 1;
        // The caller's draw and collide indices are ignored in this mode: every filled tile is 1
        // or higher, so both start at 1.
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;
    // The order matters: auto-tiling needs plain filled or empty cells, the remap translates the
    // shapes it wrote, and the random step matches the remapped indices. Graphics come last, when
    // the indices are final.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
}

// The tables are only stored here; loadMapHelper() applies them, so they must be set before the
// map is loaded. An empty mappings list turns the remap off and an empty randomIndices list turns
// the random step off. Without a randomLambda the draws come from FlxG::random.
void FlxBaseTilemap::setCustomTileMappings(std::vector<int> mappings, std::vector<int> randomIndices,
                                           std::vector<std::vector<int>> randomChoices, RandomSource randomLambda) {
    customTileRemap = std::move(mappings);
    _randomIndices = std::move(randomIndices);
    _randomChoices = std::move(randomChoices);
    _randomLambda = std::move(randomLambda);
    if (!_randomIndices.empty() && _randomChoices.empty())
        throw FlxException(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
}

// Takes a 64-bit index so that neighbour sums cannot overflow. An index outside the list counts as
// empty, which is why callers test for the map's border themselves.
bool FlxBaseTilemap::filled(long long i) const {
    return i >= 0 && i < static_cast<long long>(_data.size()) && _data[static_cast<std::size_t>(i)] > 0;
}

void FlxBaseTilemap::applyAutoTile() {
    if (auto_ == FlxTilemapAutoTiling::OFF) return;
    // Cells are rewritten in place while later ones still look at them. That works because a
    // filled cell always gets a tile of 1 or more, so it still counts as filled.
    for (int i = 0; i < totalTiles; ++i) autoTile(i);
}

// Gives a filled cell the tile that suits its neighbours. Empty cells and indices outside the list
// are left alone.
void FlxBaseTilemap::autoTile(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _data.size() || _data[static_cast<std::size_t>(index)] == 0)
        return;
    if (auto_ == FlxTilemapAutoTiling::FULL) {
        autoTileFull(index);
        return;
    }
    const long long w = widthInTiles;
    if (w == 0) modByZero();
    const long long i = index;
    const long long total = totalTiles;
    const long long column = i % w;
    // One bit per filled side: 1 above, 2 right, 4 below, 8 left, with the map's edge counted as
    // filled. An inner cell filled only above and to the left gets 1 + 8 = 9, stored as tile 10.
    // The column tests keep a cell at the end of a row from seeing the next row's first cell as
    // its neighbour.
    int v = 0;
    if (i - w < 0 || filled(i - w)) v += 1;
    if (column >= w - 1 || filled(i + 1)) v += 2;
    if (i + w >= total || filled(i + w)) v += 4;
    if (column <= 0 || filled(i - 1)) v += 8;
    // Only a cell closed on all four sides looks at its diagonals. If both the lower-left and the
    // lower-right are open, v becomes 1 and then 8, so tile 9 is stored; with no open diagonal it
    // stays tile 16.
    if (auto_ == FlxTilemapAutoTiling::ALT && v == 15) {
        // Each open diagonal overrides the one tested before it.
        if (column > 0 && i + w < total && !filled(i + w - 1)) v = 1;
        if (column > 0 && i - w >= 0 && !filled(i - w - 1)) v = 2;
        if (column < w - 1 && i - w >= 0 && !filled(i - w + 1)) v = 4;
        if (column < w - 1 && i + w < total && !filled(i + w + 1)) v = 8;
    }
    _data[static_cast<std::size_t>(index)] = v + 1;
}

// Uses eight neighbours and one bit for each, clockwise from above. The resulting mask is squeezed
// into tiles 1 to 47 through offsetAutoTile().
void FlxBaseTilemap::autoTileFull(int index) {
    const long long w = widthInTiles;
    if (w == 0) modByZero();
    const long long i = index;
    const long long total = totalTiles;
    _data[static_cast<std::size_t>(index)] = 0;
    // The map's border counts as filled.
    const bool top = i - w < 0;
    const bool right = i % w >= w - 1;
    const bool bottom = i + w >= total;
    const bool left = i % w <= 0;
    const bool up = top || filled(i - w);
    const bool upRight = top || right || filled(i - w + 1);
    const bool rightSide = right || filled(i + 1);
    const bool downRight = right || bottom || filled(i + w + 1);
    const bool down = bottom || filled(i + w);
    const bool downLeft = bottom || left || filled(i + w - 1);
    const bool leftSide = left || filled(i - 1);
    const bool upLeft = left || top || filled(i - w - 1);
    // A corner counts only when both sides next to it are filled. With just above, right and their
    // shared corner filled, m = 1 + 2 + 4 = 7, which is tile 5; if that corner is open, m = 5 and
    // the tile is 4.
    int m = 0;
    if (up) m += 1;
    if (upRight && up && rightSide) m += 2;
    if (rightSide) m += 4;
    if (downRight && rightSide && down) m += 8;
    if (down) m += 16;
    if (downLeft && down && leftSide) m += 32;
    if (leftSide) m += 64;
    if (upLeft && leftSide && up) m += 128;
    _data[static_cast<std::size_t>(index)] = m - offsetAutoTile()[static_cast<std::size_t>(m)] + 1;
}

// Each index is looked up once and results are not mapped again. With the table {0, 5, 9}, tile 1
// becomes 5 and tile 2 becomes 9, while tile 7 lies beyond the table and stays.
void FlxBaseTilemap::applyCustomRemap() {
    if (customTileRemap.empty()) return;
    const int count = std::min(totalTiles, static_cast<int>(_data.size()));
    for (int i = 0; i < count; ++i) {
        int& v = _data[static_cast<std::size_t>(i)];
        if (v >= 0 && static_cast<std::size_t>(v) < customTileRemap.size()) v = customTileRemap[static_cast<std::size_t>(v)];
    }
}

// Replaces matching indices with a random entry of their own choice list; row j of _randomChoices
// belongs to entry j of _randomIndices.
void FlxBaseTilemap::randomizeIndices() {
    if (_randomIndices.empty()) return;
    auto draw = [this]() { return _randomLambda ? _randomLambda() : FlxG::random->float_(); };
    for (int& entry : _data) {
        const int old = entry;
        int result = old;
        for (std::size_t j = 0; j < _randomIndices.size(); ++j) {
            // The test uses the old index, so a chosen tile is never matched again. If an index is
            // listed twice, there is a draw for each listing that has choices, and the last match
            // wins.
            if (old != _randomIndices[j]) continue;
            const double r = draw();
            // A matching index without a choice list empties the tile, as an
            // empty list does; a draw of 1.0 or more (or a NaN) stays inside.
            const std::vector<int>* choices = j < _randomChoices.size() ? &_randomChoices[j] : nullptr;
            if (!choices || choices->empty()) {
                result = 0;
                continue;
            }
            // With four choices, a draw of 0.5 scales to 2 and picks the third. Scaled values
            // below 1, negative ones included, pick the first.
            const double scaled = r * static_cast<double>(choices->size());
            std::size_t k = 0;
            if (scaled >= 1) k = std::min(static_cast<std::size_t>(std::min(scaled, 1e18)), choices->size() - 1);
            result = (*choices)[k];
        }
        entry = result;
    }
}

// [SECTION] tiles

int FlxBaseTilemap::getTile(int x, int y) const {
    // The sum is made in 64 bits and clamped before it is narrowed, so coordinates far outside the
    // map cannot wrap round into a valid index. A negative result becomes -1, which reads as 0.
    return getTileByIndex(static_cast<int>(std::clamp<long long>(static_cast<long long>(y) * widthInTiles + x,
                                                                 -1, std::numeric_limits<int>::max())));
}

int FlxBaseTilemap::getTileByIndex(int mapIndex) const {
    // A cell outside the map reads the same as an empty one, so the result alone does not tell
    // them apart.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= _data.size()) return 0;
    return _data[static_cast<std::size_t>(mapIndex)];
}

bool FlxBaseTilemap::setTile(int x, int y, int tile, bool updateGraphics) {
    // Without the test against 0 a negative x would write the cell at the
    // end of the row above.
    if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
    const long long i = static_cast<long long>(y) * widthInTiles + x;
    if (i > std::numeric_limits<int>::max()) return false;
    return setTileByIndex(static_cast<int>(i), tile, updateGraphics);
}

// Returns false only for an index outside the list. Without updateGraphics just the number is
// stored: neighbours are not re-tiled and nothing is marked dirty.
bool FlxBaseTilemap::setTileByIndex(int mapIndex, int tile, bool updateGraphics) {
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= _data.size()) return false;
    _data[static_cast<std::size_t>(mapIndex)] = tile;
    if (!updateGraphics) return true;
    setDirty(true);
    if (auto_ == FlxTilemapAutoTiling::OFF) {
        updateTile(tile);
        return true;
    }
    const int w = widthInTiles;
    if (w == 0) modByZero();
    const int row = mapIndex / w;
    const int column = mapIndex % w;
    // A changed cell can alter the shape of the eight around it, so the whole block is re-tiled.
    // With a width of 10, index 23 is row 2, column 3, and rows 1 to 3 and columns 2 to 4 are
    // visited. The bounds tests stop the block from wrapping into another row.
    for (int r = row - 1; r <= row + 1; ++r) {
        if (r < 0 || r >= heightInTiles) continue;
        for (int c = column - 1; c <= column + 1; ++c) {
            if (c < 0 || c >= w) continue;
            const long long cell = static_cast<long long>(r) * w + c;
            // The list may be shorter than width times height, so cells past its end are skipped.
            if (cell >= static_cast<long long>(_data.size())) continue;
            // autoTile() skips a cell that is now empty, but updateTile() is still called with its
            // 0.
            autoTile(static_cast<int>(cell));
            updateTile(_data[static_cast<std::size_t>(cell)]);
        }
    }
    return true;
}

// Takes a tile index, not a map position. An index without a tile object collides with nothing.
int FlxBaseTilemap::getTileCollisions(int tile) const {
    if (tile < 0 || static_cast<std::size_t>(tile) >= _tileObjects.size() || !_tileObjects[static_cast<std::size_t>(tile)])
        return 0;
    return _tileObjects[static_cast<std::size_t>(tile)]->allowCollisions;
}

// Returns map positions in ascending order, or nullopt rather than an empty list when the tile
// does not occur.
std::optional<std::vector<int>> FlxBaseTilemap::getTileInstances(int tile) const {
    std::vector<int> positions;
    const long long count = std::min(mapSize(), static_cast<long long>(_data.size()));
    for (long long p = 0; p < count; ++p)
        if (_data[static_cast<std::size_t>(p)] == tile) positions.push_back(static_cast<int>(p));
    if (positions.empty()) return std::nullopt;
    return positions;
}

// The simple form reduces each cell to 1 when its tile has any collision side set and 0 otherwise;
// the plain form is a copy of the indices.
std::vector<int> FlxBaseTilemap::getData(bool simple) const {
    if (!simple) return _data;
    std::vector<int> out(_data.size());
    for (std::size_t i = 0; i < _data.size(); ++i) out[i] = getTileCollisions(_data[i]) > 0 ? 1 : 0;
    return out;
}

// Changes the shared tile objects, so every cell that uses those indices is affected. A range of 0
// or less counts as 1.
void FlxBaseTilemap::setTileProperties(int tile, int allowCollisions_, FlxTileObject::Callback callback,
                                       const FlxBasicClass* callbackFilter, int range) {
    if (range <= 0) range = 1;
    // end is one past the last tile and is summed in 64 bits. With 8 tile objects, tile 6 and
    // range 2 give 8, which is allowed and covers 6 and 7; range 3 throws before anything has
    // changed.
    const long long end = static_cast<long long>(tile) + range;
    const long long count = static_cast<long long>(_tileObjects.size());
    if (end > count)
        throw FlxException("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                           std::to_string(count) + ". Please verify the Tile (" + std::to_string(tile) +
                           ") and Range (" + std::to_string(range) + ") parameters.");
    // There is no tile object below index 0.
    for (long long i = std::max(0, tile); i < end; ++i) {
        FlxTileObject* object = _tileObjects[static_cast<std::size_t>(i)].get();
        if (!object) continue;
        object->set_allowCollisions(allowCollisions_);
        object->callbackFunction = callback;
        object->filter = callbackFilter;
    }
}

// The caller's rectangle is filled and returned; without one, it is taken from FlxRect::get().
FlxRect* FlxBaseTilemap::getBounds(FlxRect* bounds) const {
    if (!bounds) bounds = FlxRect::get();
    return bounds->set(x, y, get_width(), get_height());
}

// Tile objects are made first, so the dimension and map hooks can rely on them.
void FlxBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

bool FlxBaseTilemap::tileAtPointAllowsCollisions(FlxPoint* point) {
    const int mapIndex = getTileIndexByCoords(point);
    // A point off the map can give an index outside the list, and that counts as no collision.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= _data.size()) return false;
    return getTileCollisions(_data[static_cast<std::size_t>(mapIndex)]) > 0;
}

// [SECTION] overlaps

bool FlxBaseTilemap::overlaps(FlxBasic* objectOrGroup, bool inScreenSpace, FlxCamera* camera) {
    // A group is tested member by member through the callback; a single object goes straight to
    // the subclass's tile test.
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        return FlxGroupBase::overlaps(
            [this](FlxBasic* m, double mx, double my, bool s, FlxCamera* c) {
                return tilemapOverlapsCallback(m, mx, my, s, c);
            },
            group, 0, 0, inScreenSpace, camera);
    }
    // Anything else would be handed back here again: it overlaps nothing.
    if (!objectOrGroup || (objectOrGroup->flxType != 1 && objectOrGroup->flxType != 3)) return false;
    return overlapsWithCallback(static_cast<FlxObject*>(objectOrGroup));
}

// Objects and tile maps are tested at once. Anything else returns to overlaps(), which opens a
// nested group or answers false, so the mutual calls end.
bool FlxBaseTilemap::tilemapOverlapsCallback(FlxBasic* objectOrGroup, double, double, bool inScreenSpace,
                                             FlxCamera* camera) {
    if (objectOrGroup && (objectOrGroup->flxType == 1 || objectOrGroup->flxType == 3))
        return overlapsWithCallback(static_cast<FlxObject*>(objectOrGroup));
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

// Works like overlaps(), but with the map treated as standing at atX, atY; its real position is
// not changed.
bool FlxBaseTilemap::overlapsAt(double atX, double atY, FlxBasic* objectOrGroup, bool inScreenSpace,
                                FlxCamera* camera) {
    if (FlxGroupBase* group = FlxGroupBase::resolveGroup(objectOrGroup)) {
        return FlxGroupBase::overlaps(
            [this](FlxBasic* m, double mx, double my, bool s, FlxCamera* c) {
                return tilemapOverlapsAtCallback(m, mx, my, s, c);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    if (!objectOrGroup || (objectOrGroup->flxType != 1 && objectOrGroup->flxType != 3)) return false;
    _point->set(atX, atY);
    return overlapsWithCallback(static_cast<FlxObject*>(objectOrGroup), nullptr, false, _point);
}

bool FlxBaseTilemap::tilemapOverlapsAtCallback(FlxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                               FlxCamera* camera) {
    if (objectOrGroup && (objectOrGroup->flxType == 1 || objectOrGroup->flxType == 3)) {
        // The scratch point is shared with the other overlap methods, so it is filled again right
        // before each member's test.
        _point->set(atX, atY);
        return overlapsWithCallback(static_cast<FlxObject*>(objectOrGroup), nullptr, false, _point);
    }
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

bool FlxBaseTilemap::overlapsPoint(FlxPoint* point, bool inScreenSpace, FlxCamera* camera) {
    if (!inScreenSpace) return tileAtPointAllowsCollisions(point);
    if (!camera) camera = FlxG::camera;
    // Read into the map's scratch point: a weak argument goes back to the
    // pool before the tile is looked up.
    _point->set(point->x - camera->scroll.x, point->y - camera->scroll.y);
    point->putWeak();
    return tileAtPointAllowsCollisions(_point);
}

// [SECTION] hooks

void FlxBaseTilemap::cacheGraphics(int, int, const FlxGraphicAsset&) {
    // Loading reaches four of these hooks, in this order: cacheGraphics, initTileObjects,
    // computeDimensions, updateMap. A subclass that can be loaded must override them all; the
    // others throw when their feature is first used.
    throw FlxException("cacheGraphics must be implemented");
}
void FlxBaseTilemap::computeDimensions() { throw FlxException("computeDimensions must be implemented"); }
FlxPoint* FlxBaseTilemap::getTileCoordsByIndex(int, bool) {
    throw FlxException("getTileCoordsByIndex must be implemented");
}
int FlxBaseTilemap::getTileIndexByCoords(FlxPoint*) { throw FlxException("getTileIndexByCoords must be implemented"); }
void FlxBaseTilemap::initTileObjects() { throw FlxException("initTileObjects must be implemented"); }
bool FlxBaseTilemap::overlapsWithCallback(FlxObject*, const OverlapCallback&, bool, FlxPoint*) {
    throw FlxException("overlapsWithCallback must be implemented");
}
bool FlxBaseTilemap::ray(FlxPoint*, FlxPoint*, FlxPoint*, double) { throw FlxException("ray must be implemented"); }
void FlxBaseTilemap::setDirty(bool) { throw FlxException("setDirty must be implemented"); }
void FlxBaseTilemap::updateMap() { throw FlxException("updateMap must be implemented"); }
void FlxBaseTilemap::updateTile(int) { throw FlxException("updateTile must be implemented"); }

}  // namespace flx
