/*
 * Cuts a graphic, or one frame of it, into a row-major grid of equal frames, and lays tiles out
 * anew where they need spacing or borders. The cutting functions first ask findFrame for a
 * matching set on the graphic and build one only when equals accepts none. The spacing-and-border
 * path bakes a spaced bitmap, cuts it into enlarged cells through fromGraphic, then shrinks each
 * frame with addBorder. The combine path paints existing frames into a new bitmap and records
 * where each landed. Pooled points and rectangles either become fields of the new set or go back
 * to their pool on the early exits.
 */
#include "engine/graphics/FlxTileFrames.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/ProvisionalGraphic.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxBitmapDataUtil.h"
#include "engine/util/FlxDestroyUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {
bool near(double a, double b) { return FlxMath::equal(a, b); }
// Turns a quotient into a tile count, dropping any partial tile. The negated test also sends NaN
// to 0, and the upper clamp keeps infinity or a huge quotient out of the int cast, which would be
// undefined for them.
int countOf(double value) {
    if (!(value > 0)) return 0;
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}
// For early exits of functions that own their arguments: an optional one may be null, and one that
// was given must still go back to the pool.
void putIfGiven(FlxRect* r) {
    if (r) r->put();
}
void putIfGiven(FlxPoint* p) {
    if (p) p->put();
}
int truncated(double v) { return saturatingToInt32(v); }
}  // namespace

FlxTileFrames::FlxTileFrames(const Ref<FlxGraphic>& parent, FlxPoint* border)
    : FlxFramesCollection(parent, FlxFrameCollectionType::TILES, border) {}

FlxTileFrames::~FlxTileFrames() {
    region = FlxDestroyUtil::put(region);
    tileSize = FlxDestroyUtil::put(tileSize);
    tileSpacing = FlxDestroyUtil::put(tileSpacing);
}

// Null arguments stand for defaults: no region means the whole graphic, no spacing or border means
// zero. A given frame takes precedence over the rectangle.
bool FlxTileFrames::equals(const FlxPoint* size, const FlxRect* r, const FlxFrame* frame, const FlxPoint* spacing,
                           const FlxPoint* b) const {
    // Sets built by fromFrames have neither field, so they stop here and cannot answer a grid
    // request.
    if (!region && !atlasFrame) return false;
    double rx = 0, ry = 0, rw = parent ? parent->width : 0, rh = parent ? parent->height : 0;
    if (frame && frame->frame) {
        rx = frame->frame->x, ry = frame->frame->y, rw = frame->frame->width, rh = frame->frame->height;
    } else if (r) {
        rx = r->x, ry = r->y, rw = r->width, rh = r->height;
    }
    const double sx = spacing ? spacing->x : 0, sy = spacing ? spacing->y : 0;
    const double bx = b ? b->x : 0, by = b ? b->y : 0;
    // Compared by identity: a set cut from a frame does not answer a request for a plain region,
    // even when both cover the same rectangle.
    if (atlasFrame.get() != frame) return false;
    if (!region || !near(region->x, rx) || !near(region->y, ry) || !near(region->width, rw) ||
        !near(region->height, rh))
        return false;
    if (!size || !tileSize || !near(tileSize->x, size->x) || !near(tileSize->y, size->y)) return false;
    if (!tileSpacing || !near(tileSpacing->x, sx) || !near(tileSpacing->y, sy)) return false;
    return border && near(border->x, bx) && near(border->y, by);
}

// Only reads its arguments and returns a plain pointer into the graphic's own list. Callers wrap
// the result in a Ref and remain responsible for giving their pooled objects back.
FlxTileFrames* FlxTileFrames::findFrame(FlxGraphic* graphic, const FlxPoint* size, const FlxRect* r,
                                        const FlxFrame* frame, const FlxPoint* spacing, const FlxPoint* b) {
    if (!graphic) return nullptr;
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::TILES)) {
        // The cast relies on the constructor below the same type tag: FlxTileFrames registers its
        // kind as TILES.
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
    // This lookup has to come before the defaults and rounding below, which change the caller's
    // objects in place. The null border asks for a set with zero border, so tiles inset by
    // addBorder are not returned by mistake.
    if (FlxTileFrames* found = findFrame(graphic.get(), size, r, nullptr, spacing, nullptr)) {
        putIfGiven(size);
        putIfGiven(r);
        putIfGiven(spacing);
        return Ref<FlxTileFrames>(found);
    }
    if (!r) {
        r = FlxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero extent means up to the graphic's far edge: x = 32 in a graphic 128 wide gives a
        // width of 96.
        if (r->width == 0) r->width = graphic->width - r->x;
        if (r->height == 0) r->height = graphic->height - r->y;
    }
    if (!spacing) spacing = FlxPoint::get(0, 0);

    auto tiles = make<FlxTileFrames>(graphic);
    // The set now owns these three objects. The local pointers still refer to them, so the floor
    // calls below also round the stored fields.
    tiles->region = r;
    tiles->tileSize = size;
    tiles->tileSpacing = spacing;
    tiles->atlasFrame = nullptr;

    r->floor();
    spacing->floor();
    size->floor();

    const double spacedWidth = size->x + spacing->x;
    const double spacedHeight = size->y + spacing->y;
    // The spacing is added once to the extent because the last tile has none after it. With width
    // 70, tile 16 and spacing 2, (70 + 2) / 18 gives 4 columns, starting at 0, 18, 36 and 54 and
    // ending exactly at 70. A zero tile dimension gives one row or column without dividing.
    const int numRows = size->y == 0 ? 1 : countOf((r->height + spacing->y) / spacedHeight);
    const int numCols = size->x == 0 ? 1 : countOf((r->width + spacing->x) / spacedWidth);
    // Both counts are widened before multiplying, so the product is not computed in int.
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
    // fromGraphic is not reached on this path, so the objects it would have taken over are given
    // back here.
    if (!graphic) {
        putIfGiven(size);
        putIfGiven(r);
        putIfGiven(spacing);
        return nullptr;
    }
    return fromGraphic(graphic, size, r, spacing);
}

Ref<FlxTileFrames> FlxTileFrames::fromFrame(FlxFrame* frame, FlxPoint* size, FlxPoint* spacing) {
    if (!frame || !frame->parent || !frame->frame || !size) {
        putIfGiven(size);
        putIfGiven(spacing);
        return nullptr;
    }
    Ref<FlxGraphic> graphic = frame->parent;
    if (FlxTileFrames* found = findFrame(graphic.get(), size, nullptr, frame, spacing, nullptr)) {
        putIfGiven(size);
        putIfGiven(spacing);
        return Ref<FlxTileFrames>(found);
    }
    if (!spacing) spacing = FlxPoint::get(0, 0);

    auto tiles = make<FlxTileFrames>(graphic);
    // Holding the frame keeps it alive with the set and is what equals compares to tell this set
    // from one cut by region.
    tiles->atlasFrame = Ref<FlxFrame>(frame);
    const FlxRect* r = frame->frame;
    // A copy, because the set puts its region back in the pool when it goes, and the original
    // rectangle still belongs to the frame.
    tiles->region = FlxRect::get(r->x, r->y, r->width, r->height);
    tiles->tileSize = size;
    tiles->tileSpacing = spacing;
    spacing->floor();
    size->floor();

    const double spacedWidth = size->x + spacing->x;
    const double spacedHeight = size->y + spacing->y;
    // Counted over the untrimmed size, not the packed rectangle. A frame trimmed to 60 pixels from
    // a 64-pixel source still gives 4 columns of 16, so tile indices do not depend on trimming.
    const int numRows = size->y == 0 ? 1 : countOf((frame->sourceSize->y + spacing->y) / spacedHeight);
    const int numCols = size->x == 0 ? 1 : countOf((frame->sourceSize->x + spacing->x) / spacedWidth);
    tiles->frames.reserve(static_cast<std::size_t>(numRows) * static_cast<std::size_t>(numCols));
    FlxRect cell;
    for (int row = 0; row < numRows; ++row) {
        for (int col = 0; col < numCols; ++col) {
            // Coordinates are relative to the frame's untrimmed origin, not to the graphic;
            // subFrameTo does the mapping.
            cell.set(col * spacedWidth, row * spacedHeight, size->x, size->y);
            tiles->pushFrame(frame->subFrameTo(&cell));
        }
    }
    tiles->numRows = numRows;
    tiles->numCols = numCols;
    return tiles;
}

Ref<FlxTileFrames> FlxTileFrames::fromFrames(const std::vector<Ref<FlxFrame>>& list) {
    if (list.empty() || !list.front()) return nullptr;
    const FlxFrame& first = *list.front();
    // A collection has one parent and one tile size, so a single null or differing frame rejects
    // the whole list.
    for (const auto& f : list) {
        if (!f || f->parent != first.parent || !f->sourceSize || !near(f->sourceSize->x, first.sourceSize->x) ||
            !near(f->sourceSize->y, first.sourceSize->y))
            return nullptr;
    }
    auto tiles = make<FlxTileFrames>(first.parent);
    tiles->tileSize = FlxPoint::get(first.sourceSize->x, first.sourceSize->y);
    tiles->tileSpacing = FlxPoint::get(0, 0);
    // With a single row, getByTilePosition(n, 0) returns the nth frame of the list.
    tiles->numCols = static_cast<int>(list.size());
    tiles->numRows = 1;
    tiles->frames = list;
    // A name given twice maps to the later frame.
    for (const auto& f : list)
        if (f->name) tiles->framesHash.insert_or_assign(*f->name, f);
    return tiles;
}

Ref<FlxTileFrames> FlxTileFrames::fromAtlasByPrefix(const FlxAtlasFrames* atlas, std::string_view prefix) {
    if (!atlas) return nullptr;
    std::vector<Ref<FlxFrame>> matching;
    for (const auto& f : atlas->frames)
        if (f && f->name && std::string_view(*f->name).starts_with(prefix)) matching.push_back(f);
    if (matching.empty()) return nullptr;

    // The number sits between the prefix and the extension of the first name.
    const std::string& name = *matching.front()->name;
    // The search starts after the prefix, so a dot inside the prefix is not taken for the
    // extension. For "walk_0012.png" and prefix "walk_", the dot is at 9 of 13 characters, which
    // makes the postfix 4 long. Without a dot the postfix is 0. The first name's length is applied
    // to all of them.
    const std::size_t dot = name.find('.', prefix.size());
    const int postfixLength = dot == std::string::npos ? 0 : static_cast<int>(name.size() - dot);
    FlxFrame::sort(matching, static_cast<int>(prefix.size()), postfixLength);
    return fromFrames(matching);
}

Ref<FlxTileFrames> FlxTileFrames::fromBitmapAddSpacesAndBorders(const FlxGraphicAsset& source, FlxPoint* size,
                                                                FlxPoint* spacing, const FlxPoint* border,
                                                                const FlxRect* r) {
    ProvisionalGraphic source_(source);
    const Ref<FlxGraphic>& graphic = source_.graphic();
    if (!graphic || !size) {
        putIfGiven(size);
        putIfGiven(spacing);
        return nullptr;
    }
    // The key and the bitmap are both made from the bare tile size, so this must stay ahead of the
    // size->set call that enlarges it.
    const std::string key =
        BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or(""), size, spacing, border, r);
    Ref<FlxGraphic> spaced(FlxG::bitmap->get(key));
    if (!spaced) {
        Ref<platform::BitmapData> bitmap;
        // If baking throws, fromGraphic never takes over the size and spacing, so they are given
        // back before the exception continues. The source graphic is still provisional at this
        // point and its destructor handles the cache.
        try {
            bitmap = FlxBitmapDataUtil::addSpacesAndBorders(*graphic->bitmap, size, spacing, border, r);
        } catch (...) {
            size->put();
            putIfGiven(spacing);
            throw;
        }
        spaced = FlxG::bitmap->add(bitmap, false, key);
    }
    // From here the spaced copy exists, so the source graphic may stay cached.
    source_.keep();

    const int bx = border ? truncated(border->x) : 0, by = border ? truncated(border->y) : 0;
    // The grid is cut by whole cells, border included: a 16-pixel tile with a border of 1 becomes
    // an 18-pixel cell, and addBorder brings the frame back to 16, one pixel in from each side.
    size->set(size->x + 2 * bx, size->y + 2 * by);
    // No region is passed, since the copy was already made from it. After this call size and
    // spacing must not be touched, as they belong to the set or are back in the pool.
    Ref<FlxTileFrames> tiles = fromGraphic(spaced, size, nullptr, spacing);
    if (!border || !tiles) return tiles;
    // addBorder takes a non-const point, while the caller's border is const, so it gets a local
    // copy.
    FlxPoint cut(border->x, border->y);
    return ref_cast<FlxTileFrames>(tiles->addBorder(&cut));
}

Ref<FlxTileFrames> FlxTileFrames::fromFrameAddSpacesAndBorders(FlxFrame* frame, FlxPoint* size, FlxPoint* spacing,
                                                               const FlxPoint* border) {
    if (!frame) {
        putIfGiven(size);
        putIfGiven(spacing);
        return nullptr;
    }
    return fromBitmapAddSpacesAndBorders(frame->paint(), size, spacing, border, nullptr);
}

Ref<FlxTileFrames> FlxTileFrames::combineTileSets(const std::vector<FlxGraphicAsset>& sources, const FlxPoint& size,
                                                  const FlxPoint* spacing, const FlxPoint* border) {
    std::vector<Ref<FlxTileFrames>> sets;
    sets.reserve(sources.size());
    for (const FlxGraphicAsset& source : sources) {
        Ref<FlxGraphic> graphic = FlxG::bitmap->add(source, false);
        if (!graphic) continue;  // the cache has named the missing asset
        // Each source needs its own size object, because fromGraphic takes it over and rounds it
        // in place.
        if (auto tiles = fromGraphic(graphic, FlxPoint::get(size.x, size.y))) sets.push_back(tiles);
    }
    return combineTileFrames(sets, spacing, border);
}

Ref<FlxTileFrames> FlxTileFrames::combineTileFrames(const std::vector<Ref<FlxTileFrames>>& tileSets,
                                                    const FlxPoint* spacing, const FlxPoint* border) {
    if (tileSets.empty() || !tileSets.front() || tileSets.front()->frames.empty()) return nullptr;
    const FlxFrame& first = *tileSets.front()->frames.front();
    const int tw = truncated(first.sourceSize->x), th = truncated(first.sourceSize->y);
    const int sx = spacing ? truncated(spacing->x) : 0, sy = spacing ? truncated(spacing->y) : 0;
    const int bx = border ? truncated(border->x) : 0, by = border ? truncated(border->y) : 0;
    // Computed in 64 bits so that large tiles or borders cannot overflow before the size check.
    const std::int64_t cellWidth = static_cast<std::int64_t>(tw) + 2 * static_cast<std::int64_t>(bx);
    const std::int64_t cellHeight = static_cast<std::int64_t>(th) + 2 * static_cast<std::int64_t>(by);
    if (cellWidth <= 0 || cellHeight <= 0) return nullptr;

    const double cellArea = static_cast<double>(cellWidth) * static_cast<double>(cellHeight);
    double area = 0;
    // Spacing is left out of the area, so it affects the bitmap's size but not the number of
    // columns. Ten 16-pixel tiles without borders have an area of 2560, whose root of about 50.6
    // holds 3 columns; rounding 10 / 3 up gives 4 rows, a 48 by 64 bitmap.
    for (const auto& set : tileSets)
        if (set) area += cellArea * set->numCols * set->numRows;
    // One tile wider than the square root of the whole area would make 0
    // columns; one column holds it.
    const std::int64_t columns =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::sqrt(area) / static_cast<double>(cellWidth)));
    const std::int64_t rows = static_cast<std::int64_t>(std::ceil(area / (cellArea * static_cast<double>(columns))));
    const std::int64_t width = cellWidth * columns + (columns - 1) * sx;
    const std::int64_t height = std::max<std::int64_t>(0, cellHeight * rows + (rows - 1) * sy);
    // Checked while the sizes are still 64-bit, before they are narrowed to int and the bitmap is
    // allocated.
    FlxBitmapDataUtil::checkBitmapSize("combineTileFrames", width, height);

    auto bitmap = make<platform::BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0u);
    Ref<FlxGraphic> graphic = FlxG::bitmap->add(bitmap, false);
    auto tiles = make<FlxTileFrames>(graphic);
    tiles->region = FlxRect::get(0, 0, static_cast<double>(width), static_cast<double>(height));
    tiles->tileSize = FlxPoint::get(tw, th);
    tiles->tileSpacing = FlxPoint::get(sx, sy);
    tiles->numCols = static_cast<int>(columns);
    tiles->numRows = static_cast<int>(rows);

    // Starts inside the first cell's border, so the cursor marks the tile's own corner and the
    // recorded frames exclude the border.
    platform::Point cursor(bx, by);
    for (const auto& set : tileSets) {
        if (!set) continue;
        for (const auto& frame : set->frames) {
            frame->paint(bitmap, &cursor, true);
            tiles->addAtlasFrame(FlxRect::get(cursor.x, cursor.y, tw, th), FlxPoint::get(tw, th), FlxPoint::get(0, 0));
            cursor.x += tw + sx + 2 * bx;
            // With 3 columns of 16, spacing 2 and border 1, the width is 58. The cursor visits 1,
            // 21 and 41, and the next step, 61, passes the width and starts a new row.
            if (cursor.x >= static_cast<double>(width)) cursor.setTo(bx, cursor.y + th + sy + 2 * by);
        }
    }
    // Runs after all tiles are painted, because the borders are filled from the tiles' finished
    // edges.
    FlxBitmapDataUtil::copyBorderPixels(*bitmap, tw, th, sx, sy, bx, by, static_cast<int>(columns),
                                        static_cast<int>(rows));
    return tiles;
}

FlxFrame* FlxTileFrames::getByTilePosition(int column, int row) const {
    // Computed in 64 bits to avoid overflow. Only the combined index is checked, so a column equal
    // to numCols in row 0 gives the first tile of row 1.
    const long long index = static_cast<long long>(row) * numCols + column;
    if (index < 0 || index >= static_cast<long long>(frames.size())) return nullptr;
    return frames[static_cast<std::size_t>(index)].get();
}

// Returns a set whose tiles are inset by the given amount on each side, leaving this one
// unchanged. Borders add up: insetting by 1 and then by 2 records a border of 3 and a tile size
// smaller by 6.
Ref<FlxFramesCollection> FlxTileFrames::addBorder(FlxPoint* add) {
    FlxPoint* summed = FlxPoint::get(border->x + add->x, border->y + add->y);
    FlxPoint* reduced = FlxPoint::get(tileSize->x - 2 * add->x, tileSize->y - 2 * add->y);
    if (FlxTileFrames* found = findFrame(parent.get(), reduced, region, atlasFrame.get(), tileSpacing, summed)) {
        summed->put();
        reduced->put();
        return Ref<FlxFramesCollection>(found);
    }
    auto result = make<FlxTileFrames>(parent, summed);
    // Region and spacing are copied because each set returns its own to the pool; sharing them
    // would put the same object back twice.
    result->region = region ? FlxRect::get(region->x, region->y, region->width, region->height) : nullptr;
    result->atlasFrame = atlasFrame;
    result->tileSize = reduced;
    result->tileSpacing = FlxPoint::get(tileSpacing->x, tileSpacing->y);
    result->numRows = numRows;
    result->numCols = numCols;
    // Passes only the added amount, not the sum, since these frames already carry the earlier
    // border.
    for (const auto& frame : frames) result->pushFrame(frame->setBorderTo(add));
    return result;
}

// Each field takes back the result of put, so the destructor, which runs over the same fields
// later, does not see the old pointers.
void FlxTileFrames::destroy() {
    FlxFramesCollection::destroy();
    atlasFrame = nullptr;
    region = FlxDestroyUtil::put(region);
    tileSize = FlxDestroyUtil::put(tileSize);
    tileSpacing = FlxDestroyUtil::put(tileSpacing);
}

}  // namespace flx
