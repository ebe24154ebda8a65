/*
 * Paints a picture of a wanted size from nine sections of a source image and keeps count of the
 * shared section bitmaps behind it. The constructor settles the source and its key; resize() then
 * looks for the finished picture in FlxG::bitmap and on a miss goes down through paintScale9,
 * paintCompoundBitmap, paintBitmapSection and bitmapFillRect. paintScale9 sets up the painting's
 * record in cacheCounter before resize() counts the sprite in it, and destroy() gives that use
 * back. The static scratch values are reused by each painting, so what is read from them holds
 * only until the next one.
 */
#include "engine/ui/widgets/FlxUI9SliceSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/U.h"
#include "engine/util/NumberText.h"
#include "engine/util/SaturatingCast.h"
#include "platform/geom/Matrix.h"

namespace flx {

// The order matches the Section enum below, row by row from the top; the two must change together.
const std::array<const char*, FlxUI9SliceSprite::SECTION_COUNT> FlxUI9SliceSprite::SECTION_NAMES = {
    "top.left", "top", "top.right", "left", "middle", "right", "bottom.left", "bottom", "bottom.right"};

int FlxUI9SliceSprite::bitmapsCreated = 0;
bool FlxUI9SliceSprite::useSectionCache = true;
std::optional<std::unordered_map<std::string, Ref<platform::BitmapData>>> FlxUI9SliceSprite::sectionCache;
std::optional<std::map<std::string, FlxUI9SliceSprite::CacheRecord>> FlxUI9SliceSprite::cacheCounter;

namespace {

// Indices of the nine sections (named apart from the object's own side
// constants, which a member function would see first).
enum Section { S_TOP_LEFT, S_TOP, S_TOP_RIGHT, S_LEFT, S_MIDDLE, S_RIGHT, S_BOTTOM_LEFT, S_BOTTOM, S_BOTTOM_RIGHT };

// Whole part, toward zero; NaN reads as 0.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

// Scratch values shared by every paint; nothing is kept in them between calls.
struct Scratch {
    FlxUI9SliceSprite::SectionRects rects{};
    FlxRect* target = nullptr;
    FlxRect* piece = nullptr;
    // The work area of bitmapFillRect, grown to the largest piece so far.
    Ref<platform::BitmapData> work;
    std::string key;
};

// The rectangles are taken from the FlxRect pool once and not put back, so the pointers stay set
// from the first call on.
Scratch& scratch() {
    static Scratch s;
    if (!s.target) {
        for (FlxRect*& r : s.rects) r = FlxRect::get();
        s.target = FlxRect::get();
        s.piece = FlxRect::get();
    }
    return s;
}

// Sources made at run time without an id, by object: their key and the
// sprites that hold them (a held bitmap's address cannot be reused).
struct RuntimeKey {
    std::string key;
    int users = 0;
};
std::unordered_map<const platform::BitmapData*, RuntimeKey>& runtimeKeys() {
    static std::unordered_map<const platform::BitmapData*, RuntimeKey> keys;
    return keys;
}
// Only counts up, so a key is not given out again after its entry goes, and sections cached under
// an old key cannot be taken for those of a new bitmap.
std::uint64_t gRuntimeKeySerial = 0;

void appendSlice(std::string& out, const FlxUI9SliceSprite::Slice& slice9) {
    if (!slice9) {
        out += "null";
        return;
    }
    for (std::size_t i = 0; i < slice9->size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string((*slice9)[i]);
    }
}

// A missing slice array or one that is too short reads as 0 instead of being indexed past its end.
int sliceAt(const FlxUI9SliceSprite::Slice& slice9, std::size_t i) {
    return slice9 && i < slice9->size() ? (*slice9)[i] : 0;
}

}  // namespace

// The source and its key are settled first, then the ratio and the resize point, because resize()
// reads them all. KEY and NONE leave _raw_pixels empty; the image is then looked up by _asset_id
// when painting.
FlxUI9SliceSprite::FlxUI9SliceSprite(double X, double Y, const FlxGraphicAsset& graphic,
                                     const platform::Rectangle& rect, Slice slice9, int tile, bool smooth,
                                     const std::string& id, double ratio, FlxPoint* resizePoint,
                                     int resizeRatioAxis, bool sizeOnly, FlxColor color)
    : FlxUISprite(X, Y) {
    set_color(color);
    _slice9 = std::move(slice9);
    _tile = tile;
    _smooth = smooth;
    switch (graphic.kind()) {
        case FlxGraphicAsset::Kind::KEY: _asset_id = graphic.key(); break;
        case FlxGraphicAsset::Kind::BITMAP:
            _raw_pixels = graphic.bitmap();
            _asset_id = id;
            break;
        case FlxGraphicAsset::Kind::GRAPHIC:
            if (FlxGraphic* g = graphic.graphic()) {
                _asset_id = g->key.value_or("");
                _raw_pixels = g->bitmap;
            }
            break;
        case FlxGraphicAsset::Kind::NONE: _asset_id = DEFAULT_IMAGE; break;
    }
    // The first sprite on a bitmap names the entry, such as "#bitmap1"; a second sprite on the
    // same bitmap raises users to 2 and shares the key, and with it the cached work.
    if (_asset_id.empty() && _raw_pixels) {
        RuntimeKey& entry = runtimeKeys()[_raw_pixels.get()];
        if (entry.users++ == 0) entry.key = "#bitmap" + std::to_string(++gRuntimeKeySerial);
        _runtimeKey = entry.key;
    }

    set_resize_ratio(ratio);
    resize_ratio_axis = resizeRatioAxis;
    if (resizePoint) set_resize_point(resizePoint);

    if (sizeOnly) {
        // The point belongs to a pool, so both values are read before put() gives it back.
        FlxPoint* size = U::applyResize(resize_ratio, resize_ratio_axis, rect.width, rect.height);
        set_width(size->x);
        set_height(size->y);
        size->put();
    } else {
        resize(rect.width, rect.height);
    }
}

FlxUI9SliceSprite::~FlxUI9SliceSprite() { releaseRuntimeKey(); }

// Must run while _raw_pixels still holds the bitmap: the address is the map key, and once the
// bitmap is freed a new one could get the same address. Clearing _runtimeKey keeps a second call,
// from the destructor after destroy(), from counting down twice.
void FlxUI9SliceSprite::releaseRuntimeKey() {
    if (_runtimeKey.empty() || !_raw_pixels) return;
    auto& keys = runtimeKeys();
    auto it = keys.find(_raw_pixels.get());
    if (it != keys.end() && --it->second.users <= 0) keys.erase(it);
    _runtimeKey.clear();
}

void FlxUI9SliceSprite::resize(double w, double h) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    // Written as a negation so that NaN also becomes 1. 0.9 becomes 1 too, while 2.7 stays until
    // whole() cuts it to 2.
    if (!(std::trunc(w) >= 1)) w = 1;
    if (!(std::trunc(h) >= 1)) h = 1;

    FlxPoint* size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
    w = size->x;
    h = size->y;
    size->put();
    const int W = std::min(whole(w), platform::BitmapData::kMaxSide);
    const int H = std::min(whole(h), platform::BitmapData::kMaxSide);

    // The default is stored in the sprite, so the keys below and later resizes all work with real
    // slice numbers.
    if (!_slice9) _slice9 = DEFAULT_SLICE;
    const std::string& source = sourceKey();
    const std::string key = makeGraphicKey(source, _slice9, W, H, _tile, _smooth);

    // On a hit nothing is painted, and the sprite keeps the painting id and the use it already
    // holds.
    if (FlxG::bitmap->checkCache(key)) {
        loadGraphic(key, false);
    } else {
        auto canvas = make<platform::BitmapData>(W, H, true, 0xFFFFFFFF);
        FlxRect* target = scratch().target;
        target->set(0, 0, w, h);
        // Built from the same source, slices and target as the id paintScale9 returns, so the two
        // can be compared before painting.
        const std::string id = makePaintScale9Id(source, _slice9, target);
        if (id != paintScale9_id) {
            const std::string previous = paintScale9_id;
            // Painting comes before the old use is given back: section keys do not depend on the
            // target size, so a resize can still find the old painting's sections in the cache. An
            // empty id has no record to count.
            paintScale9_id = paintScale9(*canvas, source, _slice9, target, _tile, _smooth, _raw_pixels.get());
            if (!paintScale9_id.empty()) ++(*cacheCounter)[paintScale9_id].useCount;
            noLongerUsingCachedID(previous);
        } else {
            // The picture of this painting left the bitmap cache while the
            // sprite still held the painting (a purge, or another tiling or
            // smoothing at the same size): paint it again, keeping the use.
            paintScale9(*canvas, source, _slice9, target, _tile, _smooth, _raw_pixels.get());
        }
        loadGraphic(canvas, false, W, H, false, key);
    }

    // Moves the sprite so that the chosen point stays put: growing from 100 to 140 wide with
    // resize_point->x at 0.5 shifts x by -20, which keeps the centre. The real new size is read
    // back, as ratio and rounding may have changed the wanted one.
    if (resize_point) {
        set_x(x - (get_width() - oldWidth) * resize_point->x);
        set_y(y - (get_height() - oldHeight) * resize_point->y);
    }
}

// The id is cleared once its use is given back, so a second call does not count the same use down
// twice.
void FlxUI9SliceSprite::destroy() {
    noLongerUsingCachedID(paintScale9_id);
    paintScale9_id.clear();
    releaseRuntimeKey();
    FlxUISprite::destroy();
}

// Ids without a record are ignored. With two sprites on a painting, the first to let go leaves the
// count at 1 and the sections stay; the second purges them.
void FlxUI9SliceSprite::noLongerUsingCachedID(const std::string& id) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(id);
    if (it == cacheCounter->end()) return;
    if (--it->second.useCount <= 0) purgeSections(id);
}

// Drops the record whatever its count, so a direct call also takes it from sprites still holding
// the painting. Their finished pictures are separate bitmaps and stay.
void FlxUI9SliceSprite::purgeSections(const std::string& id) {
    if (!cacheCounter) return;
    auto it = cacheCounter->find(id);
    if (it == cacheCounter->end()) return;
    if (sectionCache && it->second.subKeys)
        for (const std::string& key : *it->second.subKeys) sectionCache->erase(key);
    it->second.subKeys.reset();
    cacheCounter->erase(it);
}

// An empty part counts too: "4,4,7," reads as 4, 4, 7, 0, while "4,4,7" has three parts and gives
// none.
FlxUI9SliceSprite::Slice FlxUI9SliceSprite::getRectIntsFromString(const std::string& text) {
    std::vector<int> values;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(',', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A decimal integer after optional blanks; anything else reads 0.
        char* stop = nullptr;
        // strtol stops at the first character that is no digit, so "12px" reads 12 and "px" reads
        // 0. Huge numbers end at the 32-bit limits.
        const long v = std::strtol(part.c_str(), &stop, 10);
        values.push_back(stop == part.c_str() ? 0 : saturatingToInt32(static_cast<double>(v)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (values.size() != 4) return std::nullopt;
    return values;
}

// The numbers go in as x, y, width and height, unlike a slice, whose last two are coordinates in
// the image.
std::optional<platform::Rectangle> FlxUI9SliceSprite::getRectFromString(const std::string& text) {
    const Slice v = getRectIntsFromString(text);
    if (!v) return std::nullopt;
    return platform::Rectangle((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

// Leaves out tiling and smoothing, since the sections are cut alike for them. That is why resize()
// can meet its own id again under a different graphic key.
std::string FlxUI9SliceSprite::makePaintScale9Id(const std::string& assetId, const Slice& slice9,
                                                 const FlxRect* rect) {
    std::string id = assetId;
    id += '_';
    appendSlice(id, slice9);
    id += '_';
    id += rect ? rect->toString() : std::string("null");
    return id;
}

// Names everything the finished picture depends on, for example "a.png_4,4,7,7_100x40_16_true" for
// TILE_H with smoothing.
std::string FlxUI9SliceSprite::makeGraphicKey(const std::string& assetId, const Slice& slice9, int w, int h,
                                              int tile, bool smooth) {
    std::string key = assetId;
    key += '_';
    appendSlice(key, slice9);
    key += '_';
    key += std::to_string(w);
    key += 'x';
    key += std::to_string(h);
    key += '_';
    key += std::to_string(tile);
    key += smooth ? "_true" : "_false";
    return key;
}

// Holds only the source and the place cut from it, so paintings of different sizes, tiling or
// smoothing share one section.
std::string FlxUI9SliceSprite::makeSectionKey(const std::string& assetId, const FlxRect& source) {
    std::string key = assetId;
    for (const double v : {source.x, source.y, source.width, source.height}) {
        key += '_';
        key += numberToText(v);
    }
    key += '_';
    return key;
}

std::string FlxUI9SliceSprite::paintScale9(platform::BitmapData& canvas, const std::string& assetId,
                                           const Slice& slice9, FlxRect* rect, int tile, bool smooth,
                                           platform::BitmapData* rawPixels) {
    if (!slice9) return "";
    Ref<platform::BitmapData> source(rawPixels);
    if (!source) source = U::getBmp(assetId);
    if (!source) {
        // Nothing to cut from: the canvas shows nothing rather than a white box.
        canvas.fillRect(canvas.rect(), 0x00000000);
        fileWarning(assetId, "no image to cut the nine-slice picture from");
        return "";
    }
    const double w0 = source->width();
    const double h0 = source->height();
    const double x1 = sliceAt(slice9, 0), y1 = sliceAt(slice9, 1);
    const double x2 = sliceAt(slice9, 2), y2 = sliceAt(slice9, 3);
    // The slice numbers are cut lines, not sizes: 4,4,7,7 on an image 11 wide gives columns 4, 3
    // and 4 wide, starting at x = 0, 4 and 7.
    SectionRects& r = scratch().rects;
    r[S_TOP_LEFT]->set(0, 0, x1, y1);
    r[S_TOP]->set(x1, 0, x2 - x1, y1);
    r[S_TOP_RIGHT]->set(x2, 0, w0 - x2, y1);
    r[S_LEFT]->set(0, y1, x1, y2 - y1);
    r[S_MIDDLE]->set(x1, y1, x2 - x1, y2 - y1);
    r[S_RIGHT]->set(x2, y1, w0 - x2, y2 - y1);
    r[S_BOTTOM_LEFT]->set(0, y2, x1, h0 - y2);
    r[S_BOTTOM]->set(x1, y2, x2 - x1, h0 - y2);
    r[S_BOTTOM_RIGHT]->set(x2, y2, w0 - x2, h0 - y2);

    if (!cacheCounter) cacheCounter.emplace();
    std::string id = makePaintScale9Id(assetId, slice9, rect);
    // A new record starts with a use count of 0, and the caller raises it once it has the id.
    // Painting an id again keeps its record and count.
    if (cacheCounter->find(id) == cacheCounter->end()) {
        CacheRecord record;
        record.subKeys.emplace();
        // These keys must equal the ones paintBitmapSection builds, or purgeSections would leave
        // bitmaps behind. They do, because slice numbers and image sizes are whole and its
        // rounding changes nothing.
        for (FlxRect* section : r) record.subKeys->push_back(makeSectionKey(assetId, *section));
        cacheCounter->emplace(id, std::move(record));
    }
    paintCompoundBitmap(canvas, assetId, r, rect, tile, smooth, source.get());
    return id;
}

void FlxUI9SliceSprite::paintCompoundBitmap(platform::BitmapData& canvas, const std::string& assetId,
                                            const SectionRects& rects, FlxRect* rect, int tile, bool smooth,
                                            platform::BitmapData* rawPixels) {
    if (!rect) return;
    const double W = whole(rect->width);
    const double H = whole(rect->height);
    auto w = [&](int s) { return rects[s] ? rects[s]->width : 0.0; };
    auto h = [&](int s) { return rects[s] ? rects[s]->height : 0.0; };
    FlxRect* dest = scratch().piece;
    struct Piece {
        int section;
        double x, y, width, height;
        int tile;
    };
    // On a 100 x 40 target with 4 x 4 corners, the top edge is 92 wide at x = 4 and the middle is
    // 92 x 32 at 4, 4. On a target 6 wide the edge width comes to -2 and that piece is not drawn,
    // while the right corners go over the left ones. Masking the tile flags lets an edge repeat
    // only along its length.
    const Piece pieces[] = {
        {S_TOP_LEFT, 0, 0, w(S_TOP_LEFT), h(S_TOP_LEFT), TILE_NONE},
        {S_TOP_RIGHT, W - w(S_TOP_RIGHT), 0, w(S_TOP_RIGHT), h(S_TOP_RIGHT), TILE_NONE},
        {S_TOP, w(S_TOP_LEFT), 0, W - w(S_TOP_LEFT) - w(S_TOP_RIGHT), h(S_TOP), tile & TILE_H},
        {S_BOTTOM_LEFT, 0, H - h(S_BOTTOM_LEFT), w(S_BOTTOM_LEFT), h(S_BOTTOM_LEFT), TILE_NONE},
        {S_BOTTOM_RIGHT, W - w(S_BOTTOM_RIGHT), H - h(S_BOTTOM_RIGHT), w(S_BOTTOM_RIGHT), h(S_BOTTOM_RIGHT), TILE_NONE},
        {S_BOTTOM, w(S_BOTTOM_LEFT), H - h(S_BOTTOM), W - w(S_BOTTOM_LEFT) - w(S_BOTTOM_RIGHT), h(S_BOTTOM), tile & TILE_H},
        {S_LEFT, 0, h(S_TOP_LEFT), w(S_LEFT), H - h(S_TOP_LEFT) - h(S_BOTTOM_LEFT), tile & TILE_V},
        {S_RIGHT, W - w(S_RIGHT), h(S_TOP_RIGHT), w(S_RIGHT), H - h(S_TOP_LEFT) - h(S_BOTTOM_LEFT), tile & TILE_V},
        {S_MIDDLE, w(S_LEFT), h(S_TOP), W - w(S_LEFT) - w(S_RIGHT), H - h(S_TOP) - h(S_BOTTOM), tile},
    };
    for (const Piece& p : pieces) {
        if (!rects[p.section]) continue;
        dest->set(p.x, p.y, p.width, p.height);
        paintBitmapSection(canvas, assetId, rects[p.section], dest, nullptr, p.tile, smooth, rawPixels);
    }
}

void FlxUI9SliceSprite::paintBitmapSection(platform::BitmapData& canvas, const std::string& assetId,
                                           FlxRect* source, FlxRect* destination, platform::BitmapData* cutFrom,
                                           int tile, bool smooth, platform::BitmapData* rawPixels) {
    if (!source || !destination) return;
    Ref<platform::BitmapData> image(cutFrom ? cutFrom : rawPixels);
    if (!image) image = U::getBmp(assetId);
    // Cuts the caller's rectangles to whole numbers in place, so the section key and the pixels
    // copied agree.
    source->set(whole(source->x), whole(source->y), whole(source->width), whole(source->height));
    destination->set(whole(destination->x), whole(destination->y), whole(destination->width),
                     whole(destination->height));
    // A section of no area has nothing to show (a slice at the image's edge).
    if (source->width <= 0 || source->height <= 0) return;

    Ref<platform::BitmapData> section;
    std::string& key = scratch().key;
    if (useSectionCache) {
        if (!sectionCache) sectionCache.emplace();
        key = makeSectionKey(assetId, *source);
        if (auto it = sectionCache->find(key); it != sectionCache->end()) section = it->second;
    }
    if (!section) {
        if (!image) return;
        const int sw = std::min(whole(source->width), platform::BitmapData::kMaxSide);
        const int sh = std::min(whole(source->height), platform::BitmapData::kMaxSide);
        section = make<platform::BitmapData>(sw, sh, true, 0x00FFFFFF);
        section->copyPixels(*image, platform::Rectangle(source->x, source->y, sw, sh), platform::Point(0, 0));
        if (useSectionCache) (*sectionCache)[key] = section;
        ++bitmapsCreated;
    }
    // Tested only after the section is cut and cached, so a piece with no room at this size is
    // ready for a larger one.
    if (destination->width > 0 && destination->height > 0)
        bitmapFillRect(canvas, platform::Rectangle(destination->x, destination->y, destination->width,
                                                   destination->height),
                       *section, tile, smooth);
}

void FlxUI9SliceSprite::bitmapFillRect(platform::BitmapData& canvas, const platform::Rectangle& rect,
                                       const platform::BitmapData& section, int tile, bool smooth) {
    const int rw = std::min(whole(rect.width), platform::BitmapData::kMaxSide);
    const int rh = std::min(whole(rect.height), platform::BitmapData::kMaxSide);
    if (rw <= 0 || rh <= 0 || section.width() <= 0 || section.height() <= 0) return;
    const platform::Point at(rect.x, rect.y);
    // A piece at its own size (every corner) is one copy, no work area.
    if (section.width() == rw && section.height() == rh) {
        canvas.copyPixels(section, section.rect(), at);
        return;
    }

    Ref<platform::BitmapData>& work = scratch().work;
    // Each side grows on its own and does not shrink: a 100 x 20 work area asked for 40 x 50
    // becomes 100 x 50.
    if (!work || work->width() < rw || work->height() < rh)
        work = make<platform::BitmapData>(std::max(rw, work ? work->width() : 0),
                                          std::max(rh, work ? work->height() : 0), true, 0x00000000);
    const platform::Rectangle area(0, 0, rw, rh);
    // Clears just the part in use; otherwise pixels of an earlier piece would show through where
    // this section is transparent.
    work->fillRect(area, 0x00000000);

    platform::Matrix m;
    m.identity();
    double pieceW = section.width();
    double pieceH = section.height();
    // A direction that does not repeat is stretched to the full side, so a section 3 wide over 92
    // is scaled by 92 / 3. The piece then counts as the whole side for the copying below.
    if (!(tile & TILE_H)) {
        m.scale(rect.width / section.width(), 1);
        pieceW = rw;
    }
    if (!(tile & TILE_V)) {
        m.scale(1, rect.height / section.height());
        pieceH = rh;
    }
    work->draw(section, &m, nullptr, platform::BlendMode::NORMAL, &area, smooth);

    if (tile & TILE_H) {
        // The first piece is already drawn at 0, so copies start one piece along: with rw = 10 and
        // pieceW = 4 they go to 4, 8 and 12. What runs past rw does no harm, because the final
        // copy takes only the area.
        for (double px = 0; rw > px;) {
            px += pieceW;
            work->copyPixels(*work, platform::Rectangle(0, 0, pieceW, pieceH), platform::Point(px, 0));
        }
    }
    if (tile & TILE_V) {
        // Rows come after columns: the top row is now filled across its whole width, so each copy
        // downward carries a full row.
        pieceW = rw;
        for (double py = 0; rh > py;) {
            py += pieceH;
            work->copyPixels(*work, platform::Rectangle(0, 0, pieceW, pieceH), platform::Point(0, py));
        }
    }
    canvas.copyPixels(*work, area, at);
}

}  // namespace flx
