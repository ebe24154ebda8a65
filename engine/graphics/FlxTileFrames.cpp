#include "engine/graphics/FlxTileFrames.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

namespace {
bool near(double a, double b) { return FlxMath::equal(a, b); }
int countOf(double value) {
    if (!(value > 0)) return 0;
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}
void putIfGiven(FlxRect* r) {
    if (r) r->put();
}
void putIfGiven(FlxPoint* p) {
    if (p) p->put();
}
}  // namespace

FlxTileFrames::FlxTileFrames(const Ref<FlxGraphic>& parent, FlxPoint* border)
    : FlxFramesCollection(parent, FlxFrameCollectionType::TILES, border) {}

FlxTileFrames::~FlxTileFrames() {
    region = FlxDestroyUtil::put(region);
    tileSize = FlxDestroyUtil::put(tileSize);
    tileSpacing = FlxDestroyUtil::put(tileSpacing);
}

bool FlxTileFrames::equals(const FlxPoint* size, const FlxRect* r, const FlxFrame* frame, const FlxPoint* spacing,
                           const FlxPoint* b) const {
    if (!region && !atlasFrame) return false;
    double rx = 0, ry = 0, rw = parent ? parent->width : 0, rh = parent ? parent->height : 0;
    if (frame && frame->frame) {
        rx = frame->frame->x, ry = frame->frame->y, rw = frame->frame->width, rh = frame->frame->height;
    } else if (r) {
        rx = r->x, ry = r->y, rw = r->width, rh = r->height;
    }
    const double sx = spacing ? spacing->x : 0, sy = spacing ? spacing->y : 0;
    const double bx = b ? b->x : 0, by = b ? b->y : 0;
    if (atlasFrame.get() != frame) return false;
    if (!region || !near(region->x, rx) || !near(region->y, ry) || !near(region->width, rw) ||
        !near(region->height, rh))
        return false;
    if (!size || !tileSize || !near(tileSize->x, size->x) || !near(tileSize->y, size->y)) return false;
    if (!tileSpacing || !near(tileSpacing->x, sx) || !near(tileSpacing->y, sy)) return false;
    return border && near(border->x, bx) && near(border->y, by);
}

FlxTileFrames* FlxTileFrames::findFrame(FlxGraphic* graphic, const FlxPoint* size, const FlxRect* r,
                                        const FlxFrame* frame, const FlxPoint* spacing, const FlxPoint* b) {
    if (!graphic) return nullptr;
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::TILES)) {
        auto* tiles = static_cast<FlxTileFrames*>(c.get());
        if (tiles->equals(size, r, frame, spacing, b)) return tiles;
    }
    return nullptr;
}

Ref<FlxTileFrames> FlxTileFrames::fromGraphic(const Ref<FlxGraphic>& graphic, FlxPoint* size, FlxRect* r,
                                              FlxPoint* spacing) {
    if (!graphic || !size) {
        putIfGiven(size);
        putIfGiven(r);
        putIfGiven(spacing);
        return nullptr;
    }
    if (FlxTileFrames* found = findFrame(graphic.get(), size, r, nullptr, spacing, nullptr)) {
        putIfGiven(size);
        putIfGiven(r);
        putIfGiven(spacing);
        return Ref<FlxTileFrames>(found);
    }
    if (!r) {
        r = FlxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        if (r->width == 0) r->width = graphic->width - r->x;
        if (r->height == 0) r->height = graphic->height - r->y;
    }
    if (!spacing) spacing = FlxPoint::get(0, 0);

    auto tiles = make<FlxTileFrames>(graphic);
    tiles->region = r;
    tiles->tileSize = size;
    tiles->tileSpacing = spacing;
    tiles->atlasFrame = nullptr;

    r->floor();
    spacing->floor();
    size->floor();

    const double spacedWidth = size->x + spacing->x;
    const double spacedHeight = size->y + spacing->y;
    const int numRows = size->y == 0 ? 1 : countOf((r->height + spacing->y) / spacedHeight);
    const int numCols = size->x == 0 ? 1 : countOf((r->width + spacing->x) / spacedWidth);
    tiles->frames.reserve(static_cast<std::size_t>(numRows) * static_cast<std::size_t>(numCols));
    for (int row = 0; row < numRows; ++row)
        for (int col = 0; col < numCols; ++col)
            tiles->addSpriteSheetFrame(
                FlxRect::get(r->x + col * spacedWidth, r->y + row * spacedHeight, size->x, size->y));
    tiles->numRows = numRows;
    tiles->numCols = numCols;
    return tiles;
}

Ref<FlxTileFrames> FlxTileFrames::fromRectangle(const FlxGraphicAsset& source, FlxPoint* size, FlxRect* r,
                                                FlxPoint* spacing) {
    Ref<FlxGraphic> graphic = FlxG::bitmap->add(source, false);
    if (!graphic) {
        putIfGiven(size);
        putIfGiven(r);
        putIfGiven(spacing);
        return nullptr;
    }
    return fromGraphic(graphic, size, r, spacing);
}

FlxFrame* FlxTileFrames::getByTilePosition(int column, int row) const {
    const long long index = static_cast<long long>(row) * numCols + column;
    if (index < 0 || index >= static_cast<long long>(frames.size())) return nullptr;
    return frames[static_cast<std::size_t>(index)].get();
}

Ref<FlxFramesCollection> FlxTileFrames::addBorder(FlxPoint* add) {
    FlxPoint* summed = FlxPoint::get(border->x + add->x, border->y + add->y);
    FlxPoint* reduced = FlxPoint::get(tileSize->x - 2 * add->x, tileSize->y - 2 * add->y);
    if (FlxTileFrames* found = findFrame(parent.get(), reduced, region, atlasFrame.get(), tileSpacing, summed)) {
        summed->put();
        reduced->put();
        return Ref<FlxFramesCollection>(found);
    }
    auto result = make<FlxTileFrames>(parent, summed);
    result->region = region ? FlxRect::get(region->x, region->y, region->width, region->height) : nullptr;
    result->atlasFrame = atlasFrame;
    result->tileSize = reduced;
    result->tileSpacing = FlxPoint::get(tileSpacing->x, tileSpacing->y);
    result->numRows = numRows;
    result->numCols = numCols;
    for (const auto& frame : frames) result->pushFrame(frame->setBorderTo(add));
    return result;
}

void FlxTileFrames::destroy() {
    FlxFramesCollection::destroy();
    atlasFrame = nullptr;
    region = FlxDestroyUtil::put(region);
    tileSize = FlxDestroyUtil::put(tileSize);
    tileSpacing = FlxDestroyUtil::put(tileSpacing);
}

}  // namespace flx
