#pragma once
// A resizable picture built by nine-slice scaling: a slice rectangle
// [x1, y1, x2, y2] cuts the source image into a 3 x 3 grid; the corners keep
// their size, the edges stretch (or repeat, with the tile flags) along their
// side and the middle in both directions.
//
// Work is shared at two levels. A whole picture is cached in the bitmap
// cache under its graphic key (source, slices, size, tiling, smoothing), so
// a second sprite of the same look paints nothing. The cut-out sections are
// kept in a static section cache under keys of source and position; each
// painting (source, slices and target rectangle) counts the sprites that
// hold it, and its sections leave the cache when the last one lets go.
//
// Sources are keyed by their asset id (or the caller's id for a bitmap). A
// bitmap made at run time without an id gets a key of its own object, so
// two such bitmaps never share sections or pictures.
//
// Painting is not reentrant; main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/FlxColor.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

namespace flx {

class FlxRect;

class FlxUI9SliceSprite : public FlxUISprite {
public:
    static constexpr int TILE_NONE = 0;
    static constexpr int TILE_BOTH = 0x11;
    static constexpr int TILE_H = 0x10;
    static constexpr int TILE_V = 0x01;
    static inline const std::string DEFAULT_IMAGE = "flx/flx-ui/img/chrome.png";
    static inline const std::vector<int> DEFAULT_SLICE = {4, 4, 7, 7};

    using Slice = std::optional<std::vector<int>>;

    // The nine source rectangles, in the order of the section names.
    static constexpr int SECTION_COUNT = 9;
    static const std::array<const char*, SECTION_COUNT> SECTION_NAMES;
    using SectionRects = std::array<FlxRect*, SECTION_COUNT>;

    struct CacheRecord {
        int useCount = 0;
        std::optional<std::vector<std::string>> subKeys;
    };

    // Section bitmaps cut so far.
    static int bitmapsCreated;
    static bool useSectionCache;
    // Both created on first use.
    static std::optional<std::unordered_map<std::string, Ref<platform::BitmapData>>> sectionCache;
    static std::optional<std::map<std::string, CacheRecord>> cacheCounter;

    // A source of kind NONE is the default image. `rect` gives the initial
    // size; with sizeOnly the size is set through the ratio rule and nothing
    // is painted.
    FlxUI9SliceSprite(double X, double Y, const FlxGraphicAsset& graphic, const platform::Rectangle& rect,
                      Slice slice9 = std::nullopt, int tile = TILE_NONE, bool smooth = false,
                      const std::string& id = "", double ratio = -1, FlxPoint* resizePoint = nullptr,
                      int resizeRatioAxis = RESIZE_RATIO_Y, bool sizeOnly = false, FlxColor color = 0xFFFFFFFF);
    ~FlxUI9SliceSprite() override;

    std::string paintScale9_id;
    Slice _slice9;
    int _tile = TILE_NONE;
    bool _smooth = false;
    std::string _asset_id;
    Ref<platform::BitmapData> _raw_pixels;

    void resize(double w, double h) override;
    void destroy() override;

    void noLongerUsingCachedID(const std::string& id);
    void purgeSections(const std::string& id);

    // The key the sprite's caches use for its source.
    const std::string& sourceKey() const { return _runtimeKey.empty() ? _asset_id : _runtimeKey; }

    // "x1,y1,x2,y2" as four integers (a part that is no number reads 0);
    // anything but four parts gives none.
    static Slice getRectIntsFromString(const std::string& text);
    static std::optional<platform::Rectangle> getRectFromString(const std::string& text);

    // Paints the picture into `canvas`; returns the painting id, or empty
    // when there is no slice array or no source to cut from.
    static std::string paintScale9(platform::BitmapData& canvas, const std::string& assetId, const Slice& slice9,
                                   FlxRect* rect, int tile = TILE_NONE, bool smooth = false,
                                   platform::BitmapData* rawPixels = nullptr);
    static std::string makePaintScale9Id(const std::string& assetId, const Slice& slice9, const FlxRect* rect);
    static std::string makeGraphicKey(const std::string& assetId, const Slice& slice9, int w, int h, int tile,
                                      bool smooth);
    static std::string makeSectionKey(const std::string& assetId, const FlxRect& source);
    // The nine pieces in order; a null rectangle is skipped.
    static void paintCompoundBitmap(platform::BitmapData& canvas, const std::string& assetId,
                                    const SectionRects& rects, FlxRect* rect, int tile, bool smooth,
                                    platform::BitmapData* rawPixels);
    static void paintBitmapSection(platform::BitmapData& canvas, const std::string& assetId, FlxRect* source,
                                   FlxRect* destination, platform::BitmapData* cutFrom = nullptr,
                                   int tile = TILE_NONE, bool smooth = false,
                                   platform::BitmapData* rawPixels = nullptr);
    // Stretches (or repeats) a section over a rectangle of the canvas,
    // replacing the pixels there.
    static void bitmapFillRect(platform::BitmapData& canvas, const platform::Rectangle& rect,
                               const platform::BitmapData& section, int tile = TILE_NONE, bool smooth = false);

private:
    void releaseRuntimeKey();
    std::string _runtimeKey;
};

}  // namespace flx
