/*
 * Keeps graphics under string keys and decides when each one leaves the cache and is destroyed.
 * Making a graphic is left to FlxGraphic's factories; addGraphic stores a finished one under the
 * key it carries. Removal takes the key out of the map first and destroys the graphic afterwards,
 * with a reference held across both steps. The bulk walks copy the keys and look each one up
 * again, since an earlier step may have removed it.
 */
#include "engine/system/BitmapFrontEnd.h"

#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/NumberText.h"

namespace flx {

// The cache is still empty here, so this reset destroys nothing.
BitmapFrontEnd::BitmapFrontEnd() { reset(); }

BitmapFrontEnd::~BitmapFrontEnd() = default;

Ref<FlxGraphic> BitmapFrontEnd::add(const FlxGraphicAsset& graphic, bool unique, const Key& key) {
    switch (graphic.kind()) {
        case FlxGraphicAsset::Kind::GRAPHIC: return FlxGraphic::fromGraphic(Ref<FlxGraphic>(graphic.graphic()), unique, key);
        case FlxGraphicAsset::Kind::BITMAP: return FlxGraphic::fromBitmapData(graphic.bitmap(), unique, key);
        case FlxGraphicAsset::Kind::KEY: return FlxGraphic::fromAssetKey(graphic.key(), unique, key);
        default: return nullptr;
    }
}

Ref<FlxGraphic> BitmapFrontEnd::create(int width, int height, std::uint32_t color, bool unique, const Key& key) {
    return FlxGraphic::fromRectangle(width, height, color, unique, key);
}

// A graphic without a key is handed back uncached. The returned pointer owns nothing, so the
// caller must keep its own reference to such a graphic.
FlxGraphic* BitmapFrontEnd::addGraphic(const Ref<FlxGraphic>& graphic) {
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic.get();
}

FlxGraphic* BitmapFrontEnd::get(std::string_view key) const {
    auto it = _cache.find(key);
    return it == _cache.end() ? nullptr : it->second.get();
}

// The user's key wins over the system's. With neither, even a non-unique request gets a generated
// key built on "pixels".
BitmapFrontEnd::Key BitmapFrontEnd::generateKey(const Key& systemKey, const Key& userKey, bool unique) {
    Key key = userKey ? userKey : systemKey;
    if (!unique && key) return key;
    return getUniqueKey(key);
}

// Returns the base itself while it is free. Otherwise it tries numbered suffixes from a counter
// shared by all bases: with the counter at 0 and both "pixels" and "a" taken, two calls give
// "pixels1" and then "a2". Nothing is reserved, so a free base is returned again until a graphic
// is stored under it.
std::string BitmapFrontEnd::getUniqueKey(const Key& baseKey) {
    const std::string base = baseKey ? *baseKey : std::string("pixels");
    if (!checkCache(base)) return base;
    int i = _lastUniqueKeyIndex;
    std::string candidate;
    do {
        ++i;
        candidate = base + std::to_string(i);
    } while (checkCache(candidate));
    _lastUniqueKeyIndex = i;
    return candidate;
}

// Different cuts of one image need different keys. For example, "a" with frame size 16 by 16 and
// border 1 by 1 gives "a_FrameSize:16_16_Border:1_1".
std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& baseKey, const FlxPoint* frameSize,
                                                       const FlxPoint* frameSpacing, const FlxPoint* frameBorder,
                                                       const FlxRect* region) {
    std::string key = baseKey;
    if (region)
        key += "_Region:" + numberToText(region->x) + "_" + numberToText(region->y) + "_" +
               numberToText(region->width) + "_" + numberToText(region->height);
    if (frameSize) key += "_FrameSize:" + numberToText(frameSize->x) + "_" + numberToText(frameSize->y);
    if (frameSpacing) key += "_Spaces:" + numberToText(frameSpacing->x) + "_" + numberToText(frameSpacing->y);
    if (frameBorder) key += "_Border:" + numberToText(frameBorder->x) + "_" + numberToText(frameBorder->y);
    return key;
}

// A linear walk that compares addresses, not pixels; with several matches the lowest key in map
// order wins.
BitmapFrontEnd::Key BitmapFrontEnd::findKeyForBitmap(const platform::BitmapData* bitmap) const {
    for (const auto& [key, graphic] : _cache)
        if (graphic && graphic->bitmap.get() == bitmap) return key;
    return std::nullopt;
}

std::vector<std::string> BitmapFrontEnd::keySnapshot() const {
    std::vector<std::string> keys;
    keys.reserve(_cache.size());
    for (const auto& entry : _cache) keys.push_back(entry.first);
    return keys;
}

void BitmapFrontEnd::remove(FlxGraphic* graphic) {
    if (!graphic) return;
    // The cache may hold the last reference.
    Ref<FlxGraphic> keep(graphic);
    removeKey(graphic->key);
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const Key& key) {
    if (!key) return;
    Ref<FlxGraphic> graphic(get(*key));
    removeKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(FlxGraphic* graphic) {
    if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::removeKey(const Key& key) {
    // The asset layer keeps no bitmaps of its own (images are decoded per
    // load), so only this cache has the key to forget.
    if (!key) return;
    auto it = _cache.find(*key);
    if (it != _cache.end()) _cache.erase(it);
}

void BitmapFrontEnd::clearCache() {
    for (const std::string& key : keySnapshot()) {
        Ref<FlxGraphic> graphic(get(key));
        // Unlike clearUnused, this does not ask for destroyOnNoUse, so an unused graphic goes even
        // when that flag is off. The null test covers keys whose graphic went away during an
        // earlier destroy.
        if (!graphic || graphic->persist || graphic->get_useCount() > 0) continue;
        removeKey(key);
        graphic->destroy();
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const std::string& key : keySnapshot()) {
        // A plain pointer is enough here: removeByKey takes its own reference before erasing.
        FlxGraphic* graphic = get(key);
        if (graphic && graphic->get_useCount() <= 0 && !graphic->persist && graphic->get_destroyOnNoUse())
            removeByKey(key);
    }
}

void BitmapFrontEnd::reset() {
    for (const std::string& key : keySnapshot()) {
        Ref<FlxGraphic> graphic(get(key));
        removeKey(key);
        if (graphic) graphic->destroy();
    }
}

void BitmapFrontEnd::dumpCache() {
    for (const std::string& key : keySnapshot())
        if (FlxGraphic* g = get(key); g && g->get_canBeDumped()) g->dump();
}

void BitmapFrontEnd::undumpCache() {
    for (const std::string& key : keySnapshot())
        if (FlxGraphic* g = get(key); g && g->isDumped) g->undump();
}

void BitmapFrontEnd::onContext() {
    for (const std::string& key : keySnapshot())
        if (FlxGraphic* g = get(key); g && g->isDumped) g->onContext();
}

void BitmapFrontEnd::onAssetsReload() {
    for (const std::string& key : keySnapshot())
        if (FlxGraphic* g = get(key); g && g->get_canBeDumped()) g->onAssetsReload();
}

FlxFrame* BitmapFrontEnd::get_whitePixel() {
    if (!_whitePixel) {
        auto bitmap = make<platform::BitmapData>(10, 10, true, 0xFFFFFFFFu);
        Ref<FlxGraphic> graphic = add(bitmap, true, std::string("whitePixels"));
        // Persistence keeps clearCache, clearUnused and removeIfNoUse from destroying the graphic
        // behind the shared frame.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel.get();
}

}  // namespace flx
