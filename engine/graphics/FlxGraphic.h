#pragma once
// One bitmap in the graphics cache (FlxG::bitmap) under a string key, with
// the use count fed by the sprites that show it, the flags deciding when it
// leaves the cache, and the frame collections cut from it.
//
// Graphics are made only by the static factories, which look the computed
// key up first. Ownership: the cache holds graphics by key; a graphic holds
// its bitmap and lists its collections. Collections and frames hold their
// parent graphic, so a graphic, its collections and their frames form a
// cycle that `destroy` breaks by dropping the collection lists; a graphic
// made with caching off must be destroyed by its maker for the same reason.
//
// `destroy` does not dispose the bitmap: a bitmap handed in without the
// unique flag is the caller's, and frames still held keep painting from it.
// The `bitmap` field stays set after destroy; the pixels go with the last
// reference.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/FlxFrameCollectionType.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxAtlasFrames;
class FlxFrame;
class FlxFramesCollection;
class FlxImageFrame;
class FlxPoint;

class FlxGraphic : public RefCounted {
public:
    using Key = std::optional<std::string>;
    using CollectionList = std::vector<Ref<FlxFramesCollection>>;

    // The persist value of graphics made without an explicit one.
    static bool defaultPersist;

    Key key;
    Ref<platform::BitmapData> bitmap;
    int width = 0;
    int height = 0;
    Key assetsKey;
    const FlxBitmapClass* assetsClass = nullptr;
    bool persist = false;
    bool isDumped = false;
    // Absent once destroyed.
    std::optional<std::map<FlxFrameCollectionType, CollectionList>> frameCollections;
    bool unique = false;
    // The default batch shader for this graphic's texture, made with it;
    // null once destroyed.
    Ref<FlxGraphicsShader> shader;

    // Factories. Each computes a key, returns the graphic cached under it when
    // there is one, else makes, caches and returns a new graphic.
    static Ref<FlxGraphic> fromAssetKey(const std::string& id, bool unique = false, const Key& key = std::nullopt,
                                        bool cache = true);
    static Ref<FlxGraphic> fromBitmapData(const Ref<platform::BitmapData>& bitmap, bool unique = false,
                                          const Key& key = std::nullopt, bool cache = true);
    static Ref<FlxGraphic> fromClass(const FlxBitmapClass* source, bool unique = false, const Key& key = std::nullopt,
                                     bool cache = true);
    static Ref<FlxGraphic> fromFrame(FlxFrame* frame, bool unique = false, const Key& key = std::nullopt,
                                     bool cache = true);
    static Ref<FlxGraphic> fromFrames(FlxFramesCollection* frames, bool unique = false, const Key& key = std::nullopt);
    static Ref<FlxGraphic> fromGraphic(const Ref<FlxGraphic>& source, bool unique = false,
                                       const Key& key = std::nullopt);
    static Ref<FlxGraphic> fromRectangle(int width, int height, std::uint32_t color, bool unique = false,
                                         const Key& key = std::nullopt);
    static Ref<FlxGraphic> createGraphic(const Ref<platform::BitmapData>& bitmap, const Key& key, bool unique = false,
                                         bool cache = true);
    static Ref<platform::BitmapData> getBitmap(const Ref<platform::BitmapData>& bitmap, bool unique = false);

    // Factories only.
    FlxGraphic(Key key, const Ref<platform::BitmapData>& bitmap, std::optional<bool> persist = std::nullopt);
    ~FlxGraphic() override;
    FlxGraphic(const FlxGraphic&) = delete;
    FlxGraphic& operator=(const FlxGraphic&) = delete;

    // Null is ignored.
    const Ref<platform::BitmapData>& set_bitmap(const Ref<platform::BitmapData>& value);

    int get_useCount() const { return _useCount; }
    // 0 or below on a graphic that is neither persistent nor exempt removes
    // it from the cache and destroys it at once.
    int set_useCount(int value);
    bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);

    bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }

    // The whole-bitmap image frame, made on first use.
    FlxImageFrame* get_imageFrame();
    // The atlas collection without border, or null.
    FlxAtlasFrames* get_atlasFrames();

    // The list of that type, created empty when missing.
    CollectionList& getFramesCollections(const FlxFrameCollectionType& type);
    void addFrameCollection(FlxFramesCollection* collection);
    // Unlists a collection (a destroyed collection leaves its graphic's lists).
    void removeFrameCollection(FlxFramesCollection* collection);

    // A new empty frame of that source size. Consumes a weak size.
    Ref<FlxFrame> getEmptyFrame(FlxPoint* size);

    // A fresh bitmap from the graphic's origin, or null.
    Ref<platform::BitmapData> getBitmapFromSystem();
    // Bitmaps always stay in memory.
    void dump() {}
    void undump();
    void onContext();
    void onAssetsReload();

    void destroy();
    bool destroyed() const { return _destroyed; }

private:
    Ref<FlxImageFrame> _imageFrame;
    int _useCount = 0;
    bool _destroyOnNoUse = true;
    bool _destroyed = false;
};

}  // namespace flx
