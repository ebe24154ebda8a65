#pragma once
// A grid of equal, unnamed tiles cut from a graphic or a rectangle of it,
// row by row (index = row × numCols + column). Cutting first looks for a
// registered collection made from the same values, compared as they were
// passed in (before defaults and rounding).
//
// Ownership: the cutting functions (fromGraphic, fromRectangle, fromFrame,
// and the AddSpacesAndBorders pair) take over the tile-size, region and
// spacing objects they are given (pooled; rounded down in place, given back
// on destroy, or at once when an existing collection answers). Borders, and
// the arguments of the combine functions, are only read.
#include <string_view>
#include <vector>

#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphicAsset.h"

namespace flx {

class FlxAtlasFrames;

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
    // Tiles of one frame, in the frame's untrimmed (source) coordinates.
    static Ref<FlxTileFrames> fromFrame(FlxFrame* frame, FlxPoint* tileSize, FlxPoint* tileSpacing = nullptr);
    // A one-row set of the frames themselves (shared, not copied). Null for
    // no frames, or for frames of different graphics or source sizes. Such a
    // set has no region and is never found again by findFrame.
    static Ref<FlxTileFrames> fromFrames(const std::vector<Ref<FlxFrame>>& frames);
    // The atlas frames whose names begin with the prefix, ordered by the
    // number between the prefix and the name's extension; null for none.
    static Ref<FlxTileFrames> fromAtlasByPrefix(const FlxAtlasFrames* atlas, std::string_view prefix);
    // Tiles of a copy of the source (or its region) in which the tiles are
    // set apart by the spacing, each inside a border of its repeated edge
    // pixels. The copy is cached under the getKeyWithSpacesAndBorders key,
    // so it is made once; the frames lie inside the borders.
    static Ref<FlxTileFrames> fromBitmapAddSpacesAndBorders(const FlxGraphicAsset& source, FlxPoint* tileSize,
                                                            FlxPoint* tileSpacing = nullptr,
                                                            const FlxPoint* tileBorder = nullptr,
                                                            const FlxRect* region = nullptr);
    static Ref<FlxTileFrames> fromFrameAddSpacesAndBorders(FlxFrame* frame, FlxPoint* tileSize,
                                                           FlxPoint* tileSpacing = nullptr,
                                                           const FlxPoint* tileBorder = nullptr);
    // The tiles of every source, cut by tileSize, laid out anew in one
    // bitmap (see combineTileFrames). A source that gives no graphic is left
    // out.
    static Ref<FlxTileFrames> combineTileSets(const std::vector<FlxGraphicAsset>& sources, const FlxPoint& tileSize,
                                              const FlxPoint* spacing = nullptr, const FlxPoint* border = nullptr);
    // Every tile of the sets, in order, painted row by row into a new, roughly
    // square bitmap (at least one column), with spacing and bordered edges.
    // The tile size is the first set's first frame's. Null when there is no
    // tile to take the size from, or the size is empty.
    static Ref<FlxTileFrames> combineTileFrames(const std::vector<Ref<FlxTileFrames>>& tileSets,
                                                const FlxPoint* spacing = nullptr, const FlxPoint* border = nullptr);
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
