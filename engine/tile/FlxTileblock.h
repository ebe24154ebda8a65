#pragma once
// A solid block that stands still: a sprite of a given pixel size whose own
// (unique) bitmap is stamped once from a tile sheet, each cell with a
// random tile or, at the rate of `empties`, left transparent. It is
// immovable, does not move and is not updated; it collides and draws like
// any sprite. A block without tiles is transparent (the camera walls).
//
// Ownership: the block holds its brush (`tileSprite`, made by the first
// load and kept for later loads and setTile) and releases it in destroy.
// Main thread only.
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/FlxTileFrames.h"

namespace flx {

class FlxTileblock : public FlxSprite {
public:
    FlxTileblock(int x, int y, int width, int height);

    Ref<FlxSprite> tileSprite;

    // Cuts tiles of tileWidth × tileHeight (0: the sheet's shorter side,
    // then no taller than wide) and stamps the block with them. A source
    // that names no image leaves the block as it was.
    FlxTileblock* loadTiles(const FlxGraphicAsset& tileGraphic, int tileWidth = 0, int tileHeight = 0,
                            int empties = 0);
    // Stamps the block anew from the frames; a size that is no whole number
    // of tiles grows to the next one (with a new bitmap), else the bitmap is
    // cleared. Each cell is filled with chance numFrames / (numFrames +
    // empties), from FlxG::random, in rows from the top.
    FlxTileblock* loadFrames(const Ref<FlxTileFrames>& tileFrames, int empties = 0);
    // Draws tile `index` over cell (x, y); before any load it does nothing.
    void setTile(int x, int y, int index);

    void destroy() override;
};

}  // namespace flx
