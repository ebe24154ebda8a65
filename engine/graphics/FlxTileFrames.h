#pragma once
// A grid of equal, unnamed tiles cut from a graphic or a rectangle of it,
// row by row (index = row × numCols + column). Cutting first looks for a
// registered collection made from the same values, compared as they were
// passed in (before defaults and rounding).
//
// Ownership: fromGraphic takes over the tile-size, region and spacing
// objects it is given (pooled; rounded down in place, given back on
// destroy, or at once when an existing collection answers).
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphicAsset.h"

namespace flx {

class FlxTileFrames : public FlxFramesCollection {
public:
    Ref<FlxFrame> atlasFrame;
    FlxRect* region = nullptr;
    FlxPoint* tileSize = nullptr;
    FlxPoint* tileSpacing = nullptr;
    int numRows = 0;
    int numCols = 0;

    explicit FlxTileFrames(const Ref<FlxGraphic>& parent, FlxPoint* border = nullptr);
    ~FlxTileFrames() override;

    static Ref<FlxTileFrames> fromGraphic(const Ref<FlxGraphic>& graphic, FlxPoint* tileSize, FlxRect* region = nullptr,
                                          FlxPoint* tileSpacing = nullptr);
    static Ref<FlxTileFrames> fromRectangle(const FlxGraphicAsset& source, FlxPoint* tileSize,
                                            FlxRect* region = nullptr, FlxPoint* tileSpacing = nullptr);
    static FlxTileFrames* findFrame(FlxGraphic* graphic, const FlxPoint* tileSize, const FlxRect* region = nullptr,
                                    const FlxFrame* atlasFrame = nullptr, const FlxPoint* tileSpacing = nullptr,
                                    const FlxPoint* border = nullptr);

    FlxFrame* getByTilePosition(int column, int row) const;
    bool equals(const FlxPoint* tileSize, const FlxRect* region = nullptr, const FlxFrame* atlasFrame = nullptr,
                const FlxPoint* tileSpacing = nullptr, const FlxPoint* border = nullptr) const;

    // The border point is only read.
    Ref<FlxFramesCollection> addBorder(FlxPoint* border) override;
    void destroy() override;
};

}  // namespace flx
