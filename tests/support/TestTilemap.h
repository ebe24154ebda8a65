#pragma once
// A concrete tile map for tests and benchmarks: the engine has the map base
// only, so this supplies every hook as plainly as the data needs. It draws
// nothing. Tiles are tileWidth × tileHeight pixels from the map's position;
// there is a tile object for each index from 0 to the highest one used, and
// tile index i is solid on every side (ANY) from the collide index on, else
// not at all, as a drawing map would treat them. Header-only and free of
// GoogleTest, so benchmarks can use it too.
//
//   auto map = flx::make<testsupport::TestTilemap>();
//   map->loadMapFromCSV("0,1\n1,0", nullptr, 16, 16);
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tile/FlxBaseTilemap.h"
#include "engine/util/FlxDestroyUtil.h"

namespace testsupport {

class TestTilemap : public flx::FlxBaseTilemap {
public:
    static constexpr int kDefaultTileSize = 16;  // pixels, for a load given 0
    // Indices above this have no tile object (and so never collide): a map
    // may hold any 32-bit value, a tile sheet has only so many tiles.
    static constexpr int kMaxTileIndex = 1023;

    int tileWidth = kDefaultTileSize;
    int tileHeight = kDefaultTileSize;
    bool dirty = false;
    int mapUpdates = 0;
    std::vector<int> updatedTiles;  // what updateTile received, in order

    int drawIndex() const { return _drawIndex; }
    int collideIndex() const { return _collideIndex; }
    int startingIndex() const { return _startingIndex; }
    std::size_t tileObjectCount() const { return _tileObjects.size(); }
    flx::FlxTileObject* tileObject(int tile) const {
        return tile >= 0 && static_cast<std::size_t>(tile) < _tileObjects.size()
                   ? _tileObjects[static_cast<std::size_t>(tile)].get()
                   : nullptr;
    }

    void cacheGraphics(int tw, int th, const flx::FlxGraphicAsset&) override {
        tileWidth = tw > 0 ? tw : kDefaultTileSize;
        tileHeight = th > 0 ? th : kDefaultTileSize;
    }

    void initTileObjects() override {
        flx::FlxDestroyUtil::destroyArray(_tileObjects);
        int highest = 0;
        for (int v : _data) highest = std::max(highest, v);
        highest = std::min(highest, kMaxTileIndex);
        for (int i = 0; i <= highest; ++i) {
            auto tile = flx::make<flx::FlxTileObject>(0, 0, tileWidth, tileHeight);
            tile->allowCollisions = i >= _collideIndex ? flx::FlxObject::ANY : flx::FlxObject::NONE;
            tile->immovable = true;
            _tileObjects.push_back(tile);
        }
    }

    void computeDimensions() override {
        set_width(static_cast<double>(widthInTiles) * tileWidth);
        set_height(static_cast<double>(heightInTiles) * tileHeight);
    }

    flx::FlxPoint* getTileCoordsByIndex(int mapIndex, bool midpoint = true) override {
        const int w = std::max(widthInTiles, 1);
        double px = x + static_cast<double>(mapIndex % w) * tileWidth;
        double py = y + static_cast<double>(mapIndex / w) * tileHeight;
        if (midpoint) {
            px += tileWidth * 0.5;
            py += tileHeight * 0.5;
        }
        return flx::FlxPoint::get(px, py);
    }

    int getTileIndexByCoords(flx::FlxPoint* coord) override {
        const double column = std::floor((coord->x - x) / tileWidth);
        const double row = std::floor((coord->y - y) / tileHeight);
        if (!(column >= 0 && column < widthInTiles && row >= 0 && row < heightInTiles)) return -1;
        return static_cast<int>(row) * widthInTiles + static_cast<int>(column);
    }

    // Samples the segment every quarter of the smaller tile side (finer
    // with a higher resolution), so no cell it crosses is skipped.
    bool ray(flx::FlxPoint* start, flx::FlxPoint* end, flx::FlxPoint* result = nullptr,
             double resolution = 1) override {
        const double step = std::min(tileWidth, tileHeight) / (4.0 * std::max(resolution, 1.0));
        const double dx = end->x - start->x;
        const double dy = end->y - start->y;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / step)));
        flx::FlxPoint* probe = flx::FlxPoint::get();
        bool clear = true;
        for (int i = 0; i <= steps && clear; ++i) {
            const double t = static_cast<double>(i) / steps;
            probe->set(start->x + dx * t, start->y + dy * t);
            const int cell = getTileIndexByCoords(probe);
            if (cell >= 0 && getTileCollisions(getTileByIndex(cell)) != 0) {
                clear = false;
                if (result) result->set(probe->x, probe->y);
            }
        }
        probe->put();
        return clear;
    }

    bool overlapsWithCallback(flx::FlxObject* object, const OverlapCallback& callback = nullptr,
                              bool flipCallbackParams = false, flx::FlxPoint* position = nullptr) override {
        if (!object || widthInTiles <= 0 || heightInTiles <= 0) return false;
        const double mapX = position ? position->x : x;
        const double mapY = position ? position->y : y;
        const int column0 = std::max(0, cellOf((object->x - mapX) / tileWidth, widthInTiles));
        const int row0 = std::max(0, cellOf((object->y - mapY) / tileHeight, heightInTiles));
        const int column1 = std::min(widthInTiles - 1, cellOf((object->x + object->get_width() - mapX) / tileWidth,
                                                              widthInTiles));
        const int row1 = std::min(heightInTiles - 1, cellOf((object->y + object->get_height() - mapY) / tileHeight,
                                                             heightInTiles));
        bool result = false;
        for (int row = row0; row <= row1; ++row) {
            for (int column = column0; column <= column1; ++column) {
                const int collisions = getTileCollisions(getTile(column, row));
                if (collisions == 0) continue;
                const double tx = mapX + static_cast<double>(column) * tileWidth;
                const double ty = mapY + static_cast<double>(row) * tileHeight;
                // The object may have been moved by a callback before.
                if (!(object->x + object->get_width() > tx && object->x < tx + tileWidth &&
                      object->y + object->get_height() > ty && object->y < ty + tileHeight))
                    continue;
                if (!_tile) _tile = flx::make<flx::FlxObject>();
                _tile->setPosition(tx, ty);
                _tile->setSize(tileWidth, tileHeight);
                _tile->last->set(tx, ty);  // tiles never move
                _tile->allowCollisions = collisions;
                _tile->immovable = true;
                _tile->touching = flx::FlxObject::NONE;
                bool hit = true;
                if (callback) hit = flipCallbackParams ? callback(object, _tile.get()) : callback(_tile.get(), object);
                result = result || hit;
            }
        }
        return result;
    }

    void setDirty(bool value = true) override { dirty = value; }
    void updateMap() override { ++mapUpdates; }
    void updateTile(int tile) override { updatedTiles.push_back(tile); }

    void destroy() override {
        flx::FlxDestroyUtil::destroyArray(_tileObjects);
        _tile = flx::FlxDestroyUtil::destroy(_tile);
        flx::FlxBaseTilemap::destroy();
    }

private:
    // The cell of a coordinate in tiles, kept within -1 .. count (a NaN
    // gives -1, which every caller skips).
    static int cellOf(double tiles, int count) {
        const double f = std::floor(tiles);
        if (!(f >= -1)) return -1;
        return f > count ? count : static_cast<int>(f);
    }

    // The one positioned object every overlapping tile is handed as.
    flx::Ref<flx::FlxObject> _tile;
};

}  // namespace testsupport
