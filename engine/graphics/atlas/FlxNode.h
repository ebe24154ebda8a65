#pragma once
// One rectangle of a run-time atlas's packing tree. An inner node has two
// children that tile it (left child first, at its top-left corner); a leaf
// is free or holds one image, stored in its top-left corner. A filled
// node's rectangle includes the atlas border: an image of w × h takes
// (w + border) × (h + border), turned a quarter: (h + border) × (w + border).
//
// Ownership: a node owns its children and its pooled rectangle, which goes
// back to the pool on destroy (or with the last Ref). `atlas` is a raw
// back-pointer the atlas clears (by destroying its tree) when it goes.
//
// Main thread only.
#include <string>

#include "engine/util/Ref.h"

namespace flx {

class FlxAtlas;
class FlxImageFrame;
class FlxPoint;
class FlxRect;
class FlxTileFrames;

class FlxNode : public RefCounted {
public:
    Ref<FlxNode> left;
    Ref<FlxNode> right;
    FlxRect* rect = nullptr;
    std::string key;  // empty for a free node
    bool filled = false;
    FlxAtlas* atlas = nullptr;
    bool rotated = false;

    // Takes over the rectangle (a pooled one).
    FlxNode(FlxRect* rect, FlxAtlas* atlas, bool filled = false, std::string key = {}, bool rotated = false);
    ~FlxNode() override;
    FlxNode(const FlxNode&) = delete;
    FlxNode& operator=(const FlxNode&) = delete;

    // The rectangle's fields truncated.
    int get_x() const;
    int get_y() const;
    int get_width() const;
    int get_height() const;
    double set_width(double value);
    double set_height(double value);
    // Neither filled nor divided.
    bool get_isEmpty() const { return !filled && !left && !right; }
    bool canPlace(int width, int height) const;

    // The image's frame (from the atlas graphic's frames) as an image frame;
    // null for a free or detached node.
    Ref<FlxImageFrame> getImageFrame();
    // The image's frame cut into tiles; with a border, tiles inside it.
    // The points are only read.
    Ref<FlxTileFrames> getTileFrames(const FlxPoint* tileSize, const FlxPoint* tileSpacing = nullptr,
                                     const FlxPoint* border = nullptr);

    void destroy();
};

}  // namespace flx
