/*
 * Wraps bitmaps as graphics, shares them through the global cache and keeps the lists of frame
 * collections cut from them. The cached factories follow one path: build a key, return the graphic
 * held under it, or else obtain the bitmap, create the graphic and note where the pixels came
 * from. That note lets a dumped or reloaded graphic fetch its bitmap again. Use count, persist and
 * destroyOnNoUse together decide when a graphic leaves the cache. The graphic and its listed
 * collections refer to each other until destroy drops the lists.
 */
#include "engine/graphics/FlxGraphic.h"

#include <algorithm>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

using platform::BitmapData;

bool FlxGraphic::defaultPersist = false;

FlxGraphic::FlxGraphic(Key key_, const Ref<BitmapData>& bitmap_, std::optional<bool> persist_) {
    key = std::move(key_);
    persist = persist_ ? *persist_ : defaultPersist;
    frameCollections.emplace();
    set_bitmap(bitmap_);
    shader = make<FlxGraphicsShader>();
}

FlxGraphic::~FlxGraphic() = default;

// Without unique the graphic shares the caller's bitmap, so changes to its pixels show on both
// sides. A unique graphic gets its own clone.
Ref<BitmapData> FlxGraphic::getBitmap(const Ref<BitmapData>& bitmap, bool unique) {
    if (unique && bitmap) return bitmap->clone();
    return bitmap;
}

Ref<FlxGraphic> FlxGraphic::createGraphic(const Ref<BitmapData>& bitmap, const Key& key, bool unique, bool cache) {
    Ref<BitmapData> b = getBitmap(bitmap, unique);
    if (cache) {
        auto graphic = make<FlxGraphic>(key, b);
        graphic->unique = unique;
        FlxG::bitmap->addGraphic(graphic);
        return graphic;
    }
    // A graphic kept out of the cache gets no key, even when the caller passed one, and lives only
    // as long as its references.
    return make<FlxGraphic>(std::nullopt, b);
}

Ref<FlxGraphic> FlxGraphic::fromAssetKey(const std::string& id, bool unique, const Key& key, bool cache) {
    if (!cache) {
        Ref<BitmapData> bitmap = FlxAssets::getBitmapData(id);
        if (!bitmap) return nullptr;
        return createGraphic(bitmap, key, unique, false);
    }
    Key k = FlxG::bitmap->generateKey(id, key, unique);
    if (k) {
        // The cache is asked before the asset is loaded, so a hit costs no second load.
        if (FlxGraphic* cached = FlxG::bitmap->get(*k)) return Ref<FlxGraphic>(cached);
    }
    Ref<BitmapData> bitmap = FlxAssets::getBitmapData(id);
    if (!bitmap) return nullptr;
    Ref<FlxGraphic> graphic = createGraphic(bitmap, k, unique);
    // Records the source that getBitmapFromSystem uses when the pixels have to be fetched again.
    graphic->assetsKey = id;
    return graphic;
}

Ref<FlxGraphic> FlxGraphic::fromBitmapData(const Ref<BitmapData>& bitmap, bool unique, const Key& key, bool cache) {
    if (!bitmap) return nullptr;
    if (!cache) return createGraphic(bitmap, key, unique, false);
    // The bitmap may already back a cached graphic. Its key then feeds the new key, and its asset
    // source is copied so the new graphic can be reloaded as well.
    Key found = FlxG::bitmap->findKeyForBitmap(bitmap.get());
    Key assetsKey;
    const FlxBitmapClass* assetsClass = nullptr;
    if (found) {
        if (FlxGraphic* g = FlxG::bitmap->get(*found)) {
            assetsKey = g->assetsKey;
            assetsClass = g->assetsClass;
        }
    }
    Key k = FlxG::bitmap->generateKey(found, key, unique);
    if (k) {
        if (FlxGraphic* cached = FlxG::bitmap->get(*k)) return Ref<FlxGraphic>(cached);
    }
    Ref<FlxGraphic> graphic = createGraphic(bitmap, k, unique);
    graphic->assetsKey = assetsKey;
    graphic->assetsClass = assetsClass;
    return graphic;
}

Ref<FlxGraphic> FlxGraphic::fromClass(const FlxBitmapClass* source, bool unique, const Key& key, bool cache) {
    if (!source || !source->create) return nullptr;
    if (!cache) return createGraphic(source->create(0, 0), key, unique, false);
    Key k = FlxG::bitmap->generateKey(source->name, key, unique);
    if (k) {
        if (FlxGraphic* cached = FlxG::bitmap->get(*k)) return Ref<FlxGraphic>(cached);
    }
    Ref<FlxGraphic> graphic = createGraphic(source->create(0, 0), k, unique);
    // Only the pointer is kept, so the class description must outlive the graphic or its destroy
    // call.
    graphic->assetsClass = source;
    return graphic;
}

Ref<FlxGraphic> FlxGraphic::fromFrame(FlxFrame* frame, bool unique, const Key& key, bool cache) {
    if (!frame || !frame->parent) return nullptr;
    std::string namePart;
    if (frame->name) {
        namePart = *frame->name;
    } else {
        // Without a name the region itself identifies the frame, so different regions of one
        // parent get different keys.
        const FlxRect* r = frame->frame;
        namePart = FlxStringUtil::getDebugString({LabelValuePair("x", r ? r->x : 0), LabelValuePair("y", r ? r->y : 0),
                                                  LabelValuePair("w", r ? r->width : 0),
                                                  LabelValuePair("h", r ? r->height : 0)});
    }
    // The parent's key comes first because frame names repeat between graphics: frame "run1" of
    // graphic "hero" gives "hero:run1".
    Key k = frame->parent->key.value_or("null") + ":" + namePart;
    k = FlxG::bitmap->generateKey(k, key, unique);
    if (k) {
        if (FlxGraphic* cached = FlxG::bitmap->get(*k)) return Ref<FlxGraphic>(cached);
    }
    // Painting produces the full untrimmed image, upright, so the new graphic no longer depends on
    // the parent's pixels.
    Ref<BitmapData> bitmap = frame->paint();
    Ref<FlxGraphic> graphic = createGraphic(bitmap, k, unique, cache);
    Ref<FlxImageFrame> image = FlxImageFrame::fromGraphic(graphic);
    if (FlxFrame* first = image->get_frame()) first->name = frame->name;
    return graphic;
}

// Returns the graphic the frames were cut from, whole; no frame is painted.
Ref<FlxGraphic> FlxGraphic::fromFrames(FlxFramesCollection* frames, bool unique, const Key& key) {
    if (!frames) return nullptr;
    return fromGraphic(frames->parent, unique, key);
}

Ref<FlxGraphic> FlxGraphic::fromGraphic(const Ref<FlxGraphic>& source, bool unique, const Key& key) {
    // Without unique the very same graphic comes back and key is ignored.
    if (!unique || !source) return source;
    Key k = FlxG::bitmap->generateKey(source->key, key, true);
    Ref<FlxGraphic> graphic = createGraphic(source->bitmap, k, true);
    graphic->unique = true;
    // The copy keeps the original's asset source, so a reload can find its pixels too.
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    FlxG::bitmap->addGraphic(graphic);
    return graphic;
}

Ref<FlxGraphic> FlxGraphic::fromRectangle(int width, int height, std::uint32_t color, bool unique, const Key& key) {
    // The colour enters the key as a signed number: a 32x16 rectangle in 0xFFFFFFFF gives
    // "32x16:-1". Equal size and colour therefore build the same system key.
    const std::string systemKey = std::to_string(width) + "x" + std::to_string(height) + ":" +
                                  std::to_string(static_cast<std::int32_t>(color));
    Key k = FlxG::bitmap->generateKey(systemKey, key, unique);
    if (k) {
        if (FlxGraphic* cached = FlxG::bitmap->get(*k)) return Ref<FlxGraphic>(cached);
    }
    auto bitmap = make<BitmapData>(width, height, true, color);
    return createGraphic(bitmap, k);
}

// A null value changes nothing, so a failed load leaves the old bitmap and size in place. Frames
// divide by this width and height when their region is set, so uv values computed earlier do not
// follow a change of size.
const Ref<BitmapData>& FlxGraphic::set_bitmap(const Ref<BitmapData>& value) {
    if (value) {
        bitmap = value;
        width = value->width();
        height = value->height();
    }
    return value;
}

int FlxGraphic::set_useCount(int value) {
    if (value <= 0 && _destroyOnNoUse && !persist) {
        // The cache may hold the last reference. Without this one the graphic could be deleted
        // inside remove, and the write to _useCount would touch freed memory.
        Ref<FlxGraphic> keep(this);
        FlxG::bitmap->remove(this);
    }
    _useCount = value;
    return value;
}

bool FlxGraphic::set_destroyOnNoUse(bool value) {
    // Switching the flag on for a graphic already out of use removes it at once. One without a key
    // is left alone.
    if (value && _useCount <= 0 && key && !persist) {
        Ref<FlxGraphic> keep(this);
        FlxG::bitmap->remove(this);
    }
    _destroyOnNoUse = value;
    return value;
}

FlxImageFrame* FlxGraphic::get_imageFrame() {
    // Built on first use and then kept. The image frame refers back to this graphic, a cycle that
    // destroy or removeFrameCollection breaks.
    if (!_imageFrame) _imageFrame = FlxImageFrame::fromGraphic(Ref<FlxGraphic>(this), nullptr);
    return _imageFrame.get();
}

FlxAtlasFrames* FlxGraphic::get_atlasFrames() { return FlxAtlasFrames::findFrame(this, nullptr); }

FlxGraphic::CollectionList& FlxGraphic::getFramesCollections(const FlxFrameCollectionType& type) {
    // A destroyed graphic has dropped its lists; a late lookup gets a fresh,
    // empty one rather than nothing to read.
    if (!frameCollections) frameCollections.emplace();
    // Asking for a type with no list yet creates an empty one, so callers can append to the result
    // directly.
    return (*frameCollections)[type];
}

void FlxGraphic::addFrameCollection(FlxFramesCollection* collection) {
    // The list holds a strong reference, so a typed collection stays alive until it is removed or
    // the graphic is destroyed. Untyped collections are not listed.
    if (collection && collection->type) getFramesCollections(*collection->type).emplace_back(collection);
}

void FlxGraphic::removeFrameCollection(FlxFramesCollection* collection) {
    if (!collection || !collection->type || !frameCollections) return;
    // Uses find instead of getFramesCollections so that a removal does not create an empty list.
    auto it = frameCollections->find(*collection->type);
    if (it == frameCollections->end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<FlxFramesCollection>& c) { return c.get() == collection; }),
               list.end());
    // Forgetting the cached image frame makes get_imageFrame build a new one instead of returning
    // a destroyed collection.
    if (_imageFrame.get() == static_cast<FlxFramesCollection*>(collection)) _imageFrame = nullptr;
}

Ref<FlxFrame> FlxGraphic::getEmptyFrame(FlxPoint* size) {
    auto frame = make<FlxFrame>(Ref<FlxGraphic>(this));
    frame->type = FlxFrameType::EMPTY;
    frame->set_frame(FlxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->x, size->y);
    // The size is released after its values are copied, and through the weak form, so a point the
    // caller holds firmly is not taken away.
    size->putWeak();
    return frame;
}

// The class is preferred over the asset key. A graphic made from a plain bitmap may have neither
// and gets null. Unique graphics receive a fresh clone, as they did at creation.
Ref<BitmapData> FlxGraphic::getBitmapFromSystem() {
    Ref<BitmapData> result;
    if (assetsClass && assetsClass->create)
        result = assetsClass->create(0, 0);
    else if (assetsKey)
        result = FlxAssets::getBitmapData(*assetsKey);
    if (result) result = getBitmap(result, unique);
    return result;
}

void FlxGraphic::undump() {
    set_bitmap(getBitmapFromSystem());
    isDumped = false;
}

void FlxGraphic::onContext() {
    if (isDumped) undump();
}

// Fetches the bitmap again even when it was not dumped, unlike onContext.
void FlxGraphic::onAssetsReload() {
    if (get_canBeDumped()) undump();
}

// With both asset sources cleared, a later undump finds nothing and set_bitmap keeps the present
// bitmap.
void FlxGraphic::destroy() {
    _destroyed = true;
    // The bitmap stays: frames still held paint from it, and a bitmap given
    // without the unique flag belongs to the caller.
    shader = nullptr;
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame = nullptr;
    // Dropping the lists breaks the graphic ↔ collection reference cycle;
    // the collections themselves are left to whoever holds them.
    frameCollections.reset();
}

}  // namespace flx
