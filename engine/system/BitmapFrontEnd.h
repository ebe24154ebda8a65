#pragma once
// The graphics cache (FlxG::bitmap): string key → FlxGraphic, and the rules
// by which every cache key of the system is formed.
//
// Walks over the cache iterate a snapshot of the keys, so a walk may remove
// entries as it goes (a graphic's destroy can remove others).
//
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxFrame;
class FlxGraphic;
class FlxPoint;
class FlxRect;

class BitmapFrontEnd {
public:
    using Key = std::optional<std::string>;

    std::map<std::string, Ref<FlxGraphic>, std::less<>> _cache;
    int _lastUniqueKeyIndex = 0;

    BitmapFrontEnd();
    ~BitmapFrontEnd();
    BitmapFrontEnd(const BitmapFrontEnd&) = delete;
    BitmapFrontEnd& operator=(const BitmapFrontEnd&) = delete;

    // A graphic goes to FlxGraphic::fromGraphic, a bitmap to fromBitmapData,
    // an asset id to fromAssetKey; null when nothing results.
    Ref<FlxGraphic> add(const FlxGraphicAsset& graphic, bool unique = false, const Key& key = std::nullopt);
    Ref<FlxGraphic> create(int width, int height, std::uint32_t color, bool unique = false,
                           const Key& key = std::nullopt);
    // Stores the graphic under its own key, replacing what was there.
    FlxGraphic* addGraphic(const Ref<FlxGraphic>& graphic);
    FlxGraphic* get(std::string_view key) const;
    bool checkCache(std::string_view key) const { return get(key) != nullptr; }

    Key generateKey(const Key& systemKey, const Key& userKey, bool unique = false);
    std::string getUniqueKey(const Key& baseKey = std::nullopt);
    // The key, then "_Region:", "_FrameSize:", "_Spaces:" and "_Border:" parts
    // for those given, in that order, numbers as "%.15g".
    static std::string getKeyWithSpacesAndBorders(const std::string& baseKey, const FlxPoint* frameSize = nullptr,
                                                  const FlxPoint* frameSpacing = nullptr,
                                                  const FlxPoint* frameBorder = nullptr,
                                                  const FlxRect* region = nullptr);
    static std::string getKeyForClass(const FlxBitmapClass& source) { return source.name; }
    // The first key whose graphic holds that very bitmap object.
    Key findKeyForBitmap(const platform::BitmapData* bitmap) const;

    void remove(FlxGraphic* graphic);
    void removeByKey(const Key& key);
    void removeIfNoUse(FlxGraphic* graphic);
    // Drops the key from the cache only; destroys nothing.
    void removeKey(const Key& key);

    // At every state switch: destroys each graphic neither persistent nor used.
    void clearCache();
    // removeByKey of each unused, non-persistent graphic with destroyOnNoUse.
    void clearUnused();
    // Destroys every graphic, persistent and used ones too.
    void reset();
    void dumpCache();
    void undumpCache();
    // After the rendering context was rebuilt.
    void onContext();
    // After the asset libraries changed.
    void onAssetsReload();

    // A persistent 10 × 10 opaque white graphic's frame, made on first read.
    FlxFrame* get_whitePixel();

private:
    std::vector<std::string> keySnapshot() const;

    Ref<FlxFrame> _whitePixel;
};

}  // namespace flx
