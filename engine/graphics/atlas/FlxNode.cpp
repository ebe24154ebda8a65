/*
 * Holds one rectangle of the atlas tree and turns the image stored in it into frames that sprites
 * can show. The frame getters go through frameOf, which looks the node's key up among the frames
 * of its atlas and gives null when the node is free or detached. The size getters and canPlace
 * read the pooled rectangle; destroy() gives it back, after which they answer 0 and false.
 */
#include "engine/graphics/atlas/FlxNode.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

FlxNode::FlxNode(FlxRect* rect_, FlxAtlas* atlas_, bool filled_, std::string key_, bool rotated_)
    : rect(rect_), key(std::move(key_)), filled(filled_), atlas(atlas_), rotated(rotated_) {}

FlxNode::~FlxNode() { rect = FlxDestroyUtil::put(rect); }

int FlxNode::get_x() const { return rect ? saturatingToInt32(rect->x) : 0; }
int FlxNode::get_y() const { return rect ? saturatingToInt32(rect->y) : 0; }
int FlxNode::get_width() const { return rect ? saturatingToInt32(rect->width) : 0; }
int FlxNode::get_height() const { return rect ? saturatingToInt32(rect->height) : 0; }

double FlxNode::set_width(double value) {
    if (rect) rect->width = value;
    return value;
}

double FlxNode::set_height(double value) {
    if (rect) rect->height = value;
    return value;
}

bool FlxNode::canPlace(int width, int height) const {
    // Compares with the rectangle before truncation: a free width of 64.5 takes 64 but not 65.
    return rect && rect->width >= width && rect->height >= height;
}

namespace {
FlxFrame* frameOf(FlxAtlas* atlas, const std::string& key) {
    if (!atlas || key.empty()) return nullptr;
    // Only makes sure the atlas bitmap is cached under the atlas name.
    if (atlas->bitmapData) FlxG::bitmap->add(atlas->bitmapData, false, atlas->name);
    Ref<FlxAtlasFrames> frames = atlas->getAtlasFrames();
    return frames ? frames->getByName(key) : nullptr;
}
}  // namespace

Ref<FlxImageFrame> FlxNode::getImageFrame() {
    FlxFrame* frame = frameOf(atlas, key);
    return frame ? FlxImageFrame::fromFrame(frame) : nullptr;
}

Ref<FlxTileFrames> FlxNode::getTileFrames(const FlxPoint* tileSize, const FlxPoint* tileSpacing,
                                          const FlxPoint* border) {
    if (!tileSize) return nullptr;
    FlxFrame* frame = frameOf(atlas, key);
    if (!frame) return nullptr;
    // The sizes are handed on as fresh pooled points and the border as a local copy, so the caller
    // keeps its own points.
    Ref<FlxTileFrames> tiles =
        FlxTileFrames::fromFrame(frame, FlxPoint::get(tileSize->x, tileSize->y),
                                 tileSpacing ? FlxPoint::get(tileSpacing->x, tileSpacing->y) : nullptr);
    if (!border || !tiles) return tiles;
    FlxPoint cut(border->x, border->y);
    return ref_cast<FlxTileFrames>(tiles->addBorder(&cut));
}

// Children are released, not destroyed in turn: one still referenced elsewhere keeps its key,
// rectangle and atlas pointer, so taking down a whole tree means calling this on each node.
void FlxNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    // Back to the pool: an atlas packed and cleared many times keeps no
    // rectangle out.
    rect = FlxDestroyUtil::put(rect);
    atlas = nullptr;
}

}  // namespace flx
