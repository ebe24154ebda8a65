/*
 * Paints a checkerboard with one pixel per tile and lets the sprite's scale enlarge it to the tile
 * size. The constructor and resize both go through makeTiles, which asks constrain for a single
 * square tile size. Changes to the tile size or the rounding fields show at the next resize.
 */
#include "engine/ui/widgets/FlxUITileTest.h"

#include <algorithm>
#include <string>

#include "engine/graphics/FlxGraphic.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

FlxUITileTest::FlxUITileTest(double x_, double y_, int tileWidth_, int tileHeight_, int tilesWide, int tilesTall,
                             FlxColor color1, FlxColor color2, bool floorToEven_)
    : FlxUISprite(x_, y_),
      tileWidth(tileWidth_),
      tileHeight(tileHeight_),
      floorToEven(floorToEven_),
      _tilesWide(tilesWide),
      _tilesTall(tilesTall),
      _color1(color1),
      _color2(color2) {
    makeTiles(tileWidth_, tileHeight_, tilesWide, tilesTall, color1, color2);
}

FlxPoint* FlxUITileTest::constrain(double w, double h) const {
    // The smaller size wins so that the board fits both ways: 100 x 63 over 4 x 3 tiles gives 25
    // and 21, so 21. floorToEven makes that 20, and a baseTileSize of 16 then makes it 16. A size
    // below baseTileSize ends at 0.
    const int tw = saturatingToInt32(w / _tilesWide);
    const int th = saturatingToInt32(h / _tilesTall);
    int s = std::min(tw, th);
    if (floorToEven && s > 0 && s % 2 == 1) --s;
    if (baseTileSize > 0) s = s / baseTileSize * baseTileSize;
    return FlxPoint::get(s, s);
}

void FlxUITileTest::makeTiles(int tileWidth_, int tileHeight_, int tilesWide, int tilesTall, FlxColor color1,
                              FlxColor color2) {
    // Multiplying by the stored counts cancels constrain's division, so tiles of 20 x 30 come out
    // as 20 x 20.
    FlxPoint* size = constrain(static_cast<double>(tileWidth_) * _tilesWide,
                               static_cast<double>(tileHeight_) * _tilesTall);
    const int s = saturatingToInt32(size->x);
    size->put();

    // The board is drawn into the graphic itself, so it is keyed by both
    // colours: a plain rectangle of color1, or a board of another color2,
    // must not share it.
    const std::string key = "tiletest:" + std::to_string(tilesWide) + "x" + std::to_string(tilesTall) + ":" +
                            color1.toHexString(true, true) + ":" + color2.toHexString(true, true);
    makeGraphic(tilesWide, tilesTall, color1.value, false, key);
    if (graphic && graphic->bitmap) {
        Ref<platform::BitmapData> board = graphic->bitmap;
        // The colour only: every tile keeps the fill's (color1's) alpha.
        for (int y_ = 0; y_ < tilesTall; ++y_)
            for (int x_ = (y_ % 2 == 0) ? 0 : 1; x_ < tilesWide; x_ += 2) board->setPixel(x_, y_, color2.value);
        set_pixels(board);
    }
    // updateHitbox has to follow the scale change because it derives the size from it: 4 x 3 tiles
    // at 20 give 80 x 60.
    scale->set(s, s);
    updateHitbox();
}

void FlxUITileTest::resize(double, double) {
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

const PropertyTable& FlxUITileTest::propertyTable() {
    static const PropertyTable table("FlxUITileTest", &FlxUISprite::propertyTable(),
                                     {field<&FlxUITileTest::tileWidth>("tileWidth"),
                                      field<&FlxUITileTest::tileHeight>("tileHeight"),
                                      field<&FlxUITileTest::floorToEven>("floorToEven"),
                                      field<&FlxUITileTest::baseTileSize>("baseTileSize")});
    return table;
}

}  // namespace flx
