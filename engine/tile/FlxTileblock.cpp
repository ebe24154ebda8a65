/*
 * Paints a block by stamping a small brush sprite, cell by cell, into the block's own bitmap.
 * loadTiles turns an image into tile frames and hands them to loadFrames, which puts them on the
 * brush, fits the block's size to whole tiles, clears the bitmap and fills the cells. The brush
 * outlives the load, so setTile can repaint single cells later but needs a load before it.
 */
#include "engine/tile/FlxTileblock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/FlxSpriteUtil.h"

namespace flx {

FlxTileblock::FlxTileblock(int x_, int y_, int width_, int height_) : FlxSprite(x_, y_) {
    makeGraphic(width_, height_, 0x00000000u, true);
    active = false;
    immovable = true;
    moves = false;
}

FlxTileblock* FlxTileblock::loadTiles(const FlxGraphicAsset& tileGraphic, int tileWidth, int tileHeight,
                                      int empties) {
    if (tileGraphic.kind() == FlxGraphicAsset::Kind::NONE) return this;
    Ref<FlxGraphic> g = FlxG::bitmap->add(tileGraphic, false);
    if (!g) return this;
    // The width is settled first because the default height is capped by it: a 64 by 16 sheet with
    // both sizes 0 gives 16 by 16 tiles, and with a given width of 8 it gives 8 by 8.
    if (tileWidth == 0) tileWidth = std::min(g->width, g->height);
    if (tileHeight == 0) tileHeight = std::min(g->height, tileWidth);
    Ref<FlxTileFrames> tiles = FlxTileFrames::fromGraphic(g, FlxPoint::get(tileWidth, tileHeight));
    return loadFrames(tiles, empties);
}

FlxTileblock* FlxTileblock::loadFrames(const Ref<FlxTileFrames>& tileFrames, int empties) {
    if (!tileFrames) return this;
    if (!tileSprite) tileSprite = make<FlxSprite>(0, 0);
    tileSprite->set_frames(tileFrames);

    const double brushWidth = tileSprite->get_width();
    const double brushHeight = tileSprite->get_height();
    const int w = toInt32(brushWidth);
    const int h = toInt32(brushHeight);
    // A sheet that cut no tile leaves nothing to stamp with.
    if (w <= 0 || h <= 0) return this;
    const int total = tileSprite->numFrames + empties;

    bool regen = false;
    if (std::fmod(get_width(), brushWidth) != 0) {
        // Adding one and truncating rounds up, since the width is known here not to be a multiple:
        // 50 pixels with a 16 pixel brush give 4.125, so 4 tiles and 64 pixels.
        set_width(toInt32(get_width() / w + 1) * w);
        regen = true;
    }
    if (std::fmod(get_height(), brushHeight) != 0) {
        set_height(toInt32(get_height() / h + 1) * h);
        regen = true;
    }
    if (regen)
        makeGraphic(toInt32(get_width()), toInt32(get_height()), 0x00000000u, true);
    else
        FlxSpriteUtil::fill(this, 0x00000000u);

    const int columns = toInt32(get_width() / w);
    const int rows = toInt32(get_height() / h);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With 3 frames and empties = 1 the total is 4, so a draw of 0.2 gives 0.8 and skips
            // the cell, while 0.5 gives 2 and stamps it.
            if (empties < FlxG::random->float_() * total) {
                tileSprite->animation->randomFrame();
                tileSprite->drawFrame(true);
                stamp(tileSprite.get(), column * w, row * h);
            }
        }
    }
    dirty = true;
    return this;
}

void FlxTileblock::setTile(int x_, int y_, int index) {
    if (!tileSprite) return;
    tileSprite->animation->set_frameIndex(index);
    stamp(tileSprite.get(), x_ * toInt32(tileSprite->get_width()), y_ * toInt32(tileSprite->get_height()));
    dirty = true;
}

void FlxTileblock::destroy() {
    tileSprite = FlxDestroyUtil::destroy(tileSprite);
    FlxSprite::destroy();
}

}  // namespace flx
