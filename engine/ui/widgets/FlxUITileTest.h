#pragma once
// A checkerboard of two colours with square tiles, drawn as an image of one
// pixel per tile scaled up to the tile size; a background or a test pattern
// for layouts. The top-left tile has the second colour. Resizing redraws
// the board unchanged.
//
// The board image is shared by every tile test of the same size and
// colours, under a key of its own (never a plain rectangle's graphic).
// The whole board takes the first colour's alpha.
//
// Main thread only.
#include "engine/math/FlxPoint.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/FlxColor.h"

namespace flx {

class FlxUITileTest : public FlxUISprite {
public:
    static constexpr std::uint32_t DEFAULT_COLOR1 = 0xFF808080;
    static constexpr std::uint32_t DEFAULT_COLOR2 = 0xFFC4C4C4;

    // Needs at least one tile each way.
    FlxUITileTest(double x, double y, int tileWidth, int tileHeight, int tilesWide, int tilesTall,
                  FlxColor color1 = DEFAULT_COLOR1, FlxColor color2 = DEFAULT_COLOR2, bool floorToEven = false);

    int tileWidth = 0;
    int tileHeight = 0;
    bool floorToEven = false;
    // Above 0: tile sizes are rounded down to a multiple of it.
    int baseTileSize = -1;

    int get_widthInTiles() const { return _tilesWide; }
    int get_heightInTiles() const { return _tilesTall; }

    // Draws a tilesWide x tilesTall board; the tile size is constrain() of
    // the tiles times the stored counts. Stores none of its arguments.
    void makeTiles(int tileWidth, int tileHeight, int tilesWide, int tilesTall, FlxColor color1 = DEFAULT_COLOR1,
                   FlxColor color2 = DEFAULT_COLOR2);
    // The square tile size for a wanted board size: the smaller of the two
    // per-tile sizes (cut toward zero), made even and rounded to
    // baseTileSize when asked. A new pooled point, the caller's.
    FlxPoint* constrain(double w, double h) const;
    // The board keeps its size.
    void resize(double w, double h) override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }

private:
    int _tilesWide = 2;
    int _tilesTall = 2;
    FlxColor _color1 = DEFAULT_COLOR1;
    FlxColor _color2 = DEFAULT_COLOR2;
};

}  // namespace flx
