#pragma once
// Base of the engine's tile maps: an immovable object of kind 3 (flxType)
// that holds a grid of tile indices (`_data`, row by row). The base owns
// everything done with indices: loading from CSV text, flat or row lists
// and map images; auto-tiling; the remap table and random variation; tile
// reads and writes; tile collision properties; the path search. What needs
// tile graphics, tile objects or the map's pixel geometry is a hook of the
// concrete map; in the base each hook throws "<name> must be implemented".
// Separation and the overlap tests of FlxObject hand every object of kind 3
// to its overlapsWithCallback.
//
// Loads read into a scratch grid and commit it only when it was read whole:
// after a failed load the map keeps its data and dimensions. Reads outside
// the map yield 0, writes outside it change nothing and answer false.
//
// [SECTION] loading   [SECTION] tiles   [SECTION] overlaps
// [SECTION] path search (FlxBaseTilemapPathSearch.cpp)   [SECTION] hooks
//
// Main thread only.
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/tile/FlxTileObject.h"
#include "engine/tile/FlxTilemapAutoTiling.h"
#include "engine/tile/FlxTilemapReader.h"
#include "engine/util/FlxColor.h"

namespace flx {

class FlxCamera;

class FlxBaseTilemap : public FlxObject {
public:
    // Called with (tile object, object), or in the other order when the
    // caller asked for the arguments to be flipped back; its answer counts
    // as the overlap's.
    using OverlapCallback = std::function<bool(FlxObject*, FlxObject*)>;
    // A value in [0, 1); values outside are clamped to the choice list.
    using RandomSource = std::function<double()>;

    // FULL auto-tiling: for each of the 47 neighbour masks that can occur,
    // mask + 1 - its rank among them; 0 for every other mask.
    static const std::array<int, 256>& offsetAutoTile();

    FlxBaseTilemap();

    // Keeps the kind a tile map when a derived class runs initVars again.
    void initVars() override;
    void destroy() override;

    FlxTilemapAutoTiling auto_ = FlxTilemapAutoTiling::OFF;
    int widthInTiles = 0;
    int heightInTiles = 0;
    int totalTiles = 0;  // entries of _data after loading
    // Loaded index -> new index; indices past its end stay.
    std::vector<int> customTileRemap;

    // [SECTION] loading
    // `mapData` is CSV text or the id of a text asset holding it. A bad cell
    // throws `String in row R, column C is not a valid integer: "cell"`.
    FlxBaseTilemap* loadMapFromCSV(std::string_view mapData, const FlxGraphicAsset& tileGraphic = nullptr,
                                   int tileWidth = 0, int tileHeight = 0,
                                   std::optional<FlxTilemapAutoTiling> autoTile = std::nullopt, int startingIndex = 0,
                                   int drawIndex = 1, int collideIndex = 1);
    // The list's length is not compared with the size; negative sizes count as 0.
    FlxBaseTilemap* loadMapFromArray(const std::vector<int>& mapData, int widthInTiles, int heightInTiles,
                                     const FlxGraphicAsset& tileGraphic = nullptr, int tileWidth = 0,
                                     int tileHeight = 0, std::optional<FlxTilemapAutoTiling> autoTile = std::nullopt,
                                     int startingIndex = 0, int drawIndex = 1, int collideIndex = 1);
    // The first row's length is the width; no rows throw "map has no rows".
    FlxBaseTilemap* loadMapFrom2DArray(const std::vector<std::vector<int>>& mapData,
                                       const FlxGraphicAsset& tileGraphic = nullptr, int tileWidth = 0,
                                       int tileHeight = 0,
                                       std::optional<FlxTilemapAutoTiling> autoTile = std::nullopt,
                                       int startingIndex = 0, int drawIndex = 1, int collideIndex = 1);
    // One tile per pixel through FlxStringUtil::bitmapToCSV (black pixels 1
    // unless inverted, or positions in the colour map, which is rewritten
    // to 24-bit values). An image that resolves to no bitmap throws.
    FlxBaseTilemap* loadMapFromGraphic(const FlxGraphicAsset& mapGraphic, bool invert = false, int scale = 1,
                                       std::vector<FlxColor>* colorMap = nullptr,
                                       const FlxGraphicAsset& tileGraphic = nullptr, int tileWidth = 0,
                                       int tileHeight = 0,
                                       std::optional<FlxTilemapAutoTiling> autoTile = std::nullopt,
                                       int startingIndex = 0, int drawIndex = 1, int collideIndex = 1);
    // The steps every load runs on _data: negatives to 0, the indices, the
    // auto-tiling, remap and random variation, then the hooks.
    void loadMapHelper(const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                       std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex, int drawIndex,
                       int collideIndex);
    // Takes effect at the next load. Random indices without choices throw
    // (the values stay stored).
    void setCustomTileMappings(std::vector<int> mappings, std::vector<int> randomIndices = {},
                               std::vector<std::vector<int>> randomChoices = {}, RandomSource randomLambda = nullptr);

    void applyAutoTile();
    void autoTile(int index);
    void autoTileFull(int index);
    void applyCustomRemap();
    void randomizeIndices();

    // [SECTION] tiles
    int getTile(int x, int y) const;
    int getTileByIndex(int mapIndex) const;
    // False for a cell outside the map, negative coordinates included.
    bool setTile(int x, int y, int tile, bool updateGraphics = true);
    bool setTileByIndex(int mapIndex, int tile, bool updateGraphics = true);
    // The allowCollisions of that tile object; 0 when there is none.
    int getTileCollisions(int tile) const;
    // The map positions holding `tile`; none when there is no such tile.
    std::optional<std::vector<int>> getTileInstances(int tile) const;
    // The map itself, read-only.
    const std::vector<int>& getData() const { return _data; }
    // simple: 1 where the tile is solid, else 0; otherwise a copy of the map.
    std::vector<int> getData(bool simple) const;
    // Sets tile objects tile .. tile + range - 1 (a range below 1 counts as 1).
    void setTileProperties(int tile, int allowCollisions = 0x1111, FlxTileObject::Callback callback = nullptr,
                           const FlxBasicClass* callbackFilter = nullptr, int range = 1);
    // The given rectangle, or a new pooled one, set to the map's box.
    FlxRect* getBounds(FlxRect* bounds = nullptr) const;
    void postGraphicLoad();
    bool tileAtPointAllowsCollisions(FlxPoint* point);

    // [SECTION] overlaps: groups member by member; objects and maps through
    // overlapsWithCallback; anything else overlaps nothing.
    bool overlaps(FlxBasic* objectOrGroup, bool inScreenSpace = false, FlxCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, FlxBasic* objectOrGroup, bool inScreenSpace = false,
                    FlxCamera* camera = nullptr) override;
    // In screen space the camera's scroll is taken off a copy of the point,
    // which goes back to the pool when weak; the caller's point is not changed.
    bool overlapsPoint(FlxPoint* point, bool inScreenSpace = false, FlxCamera* camera = nullptr) override;
    bool tilemapOverlapsCallback(FlxBasic* objectOrGroup, double x, double y, bool inScreenSpace, FlxCamera* camera);
    bool tilemapOverlapsAtCallback(FlxBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                   FlxCamera* camera);

    // [SECTION] path search. A tile is a wall when its tile object's
    // allowCollisions is not 0. Diagonal policy: 0 none, 2 only past corners
    // that are no walls, any other value every open diagonal.
    //
    // Steps from the start to every open tile reached (-2 walls, -1 not
    // reached), or none when the end was not reached or the start lies
    // outside the map. A width of 0 throws "Mod by 0 Error.".
    std::optional<std::vector<int>> computePathDistance(int startIndex, int endIndex, int diagonalPolicy,
                                                        bool stopOnEnd = true);
    // Tile centres from `start` to `end` (the ends at the points themselves),
    // new pooled points that are the caller's; none when either point lies
    // outside the map or on a wall, or the end cannot be reached. Consumes
    // both points.
    std::optional<std::vector<FlxPoint*>> findPath(FlxPoint* start, FlxPoint* end, bool simplify = true,
                                                   bool raySimplify = false, int diagonalPolicy = 2);
    // Appends the tile centres from `mapIndex` down the distances to the
    // start (a loop, so a path of any length needs no stack).
    void walkPath(const std::vector<int>& distances, int mapIndex, std::vector<FlxPoint*>& points);
    // Empties the entries (and pools the points) of nodes on a straight line.
    void simplifyPath(std::vector<FlxPoint*>& points);
    // Empties a point (and pools it) when the ray from the last point kept to
    // the point after it meets no wall.
    void raySimplifyPath(std::vector<FlxPoint*>& points);

    // [SECTION] hooks: the concrete map's. Each throws here.
    virtual void cacheGraphics(int tileWidth, int tileHeight, const FlxGraphicAsset& tileGraphic);
    virtual void computeDimensions();
    // A new pooled point (the caller's): the tile's corner, or its centre.
    virtual FlxPoint* getTileCoordsByIndex(int mapIndex, bool midpoint = true);
    // The map position under the point (read, not consumed), or -1.
    virtual int getTileIndexByCoords(FlxPoint* coord);
    // Fills _tileObjects with one tile object per tile index _data uses.
    virtual void initTileObjects();
    // Tests `object` against the map's solid tiles; with a callback each
    // overlapping tile object and `object` are handed to it (flipped: object
    // first). `position`, when given, stands in for the map's own position.
    virtual bool overlapsWithCallback(FlxObject* object, const OverlapCallback& callback = nullptr,
                                      bool flipCallbackParams = false, FlxPoint* position = nullptr);
    // True when nothing solid lies between the points (read, not consumed);
    // else false, with the place met in `result` when given.
    virtual bool ray(FlxPoint* start, FlxPoint* end, FlxPoint* result = nullptr, double resolution = 1);
    virtual void setDirty(bool dirty = true);
    virtual void updateMap();
    // Called with the new entry of each cell a tile write changed.
    virtual void updateTile(int tile);

protected:
    std::vector<int> _randomIndices;
    std::vector<std::vector<int>> _randomChoices;
    RandomSource _randomLambda;
    std::vector<Ref<FlxTileObject>> _tileObjects;
    int _startingIndex = 0;
    std::vector<int> _data;
    int _drawIndex = 0;
    int _collideIndex = 0;

private:
    // Commits a grid that was read whole, then runs loadMapHelper.
    FlxBaseTilemap* commitGrid(FlxTilemapGrid&& grid, const FlxGraphicAsset& tileGraphic, int tileWidth,
                               int tileHeight, std::optional<FlxTilemapAutoTiling> autoTile, int startingIndex,
                               int drawIndex, int collideIndex);
    bool filled(long long mapIndex) const;
    bool isWall(long long mapIndex) const;
    long long mapSize() const { return static_cast<long long>(widthInTiles) * heightInTiles; }

    // The flood fill's two frontiers, kept between searches.
    std::vector<int> _frontier;
    std::vector<int> _nextFrontier;
};

}  // namespace flx
