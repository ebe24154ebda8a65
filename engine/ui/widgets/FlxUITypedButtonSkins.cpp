// [SECTION] skins: loaders and building blocks
#include <algorithm>
#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/debug/EngineWarning.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/ui/widgets/FlxUITypedButton.h"
#include "engine/util/FlxException.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

// Drops the fraction (19.9 becomes 19), turns NaN into 0 and holds huge values to the int range,
// so a bad computed size cannot overflow.
int whole(double v) { return std::isnan(v) ? 0 : saturatingToInt32(std::trunc(v)); }

// The text of an asset in a cache key. A bitmap has no name, so a key
// naming one must never be found again for another bitmap: its text is
// unique to the call (such skins are built each time).
std::string assetText(const FlxGraphicAsset& asset) {
    switch (asset.kind()) {
        case FlxGraphicAsset::Kind::KEY: return asset.key();
        case FlxGraphicAsset::Kind::GRAPHIC:
            if (FlxGraphic* g = asset.graphic(); g && g->key) return *g->key;
            return "null";
        case FlxGraphicAsset::Kind::BITMAP: return FlxG::bitmap->getUniqueKey(std::string("#bitmap"));
        default: return "null";
    }
}

// An empty key counts as no image because loadGraphicSlice9 fills short lists with such entries.
bool isEmptyAsset(const FlxGraphicAsset& asset) {
    return asset.kind() == FlxGraphicAsset::Kind::NONE ||
           (asset.kind() == FlxGraphicAsset::Kind::KEY && asset.key().empty());
}

void appendInts(std::string& out, const std::vector<int>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(v[i]);
    }
    out += ']';
}

// No list gives "null" while a list holding one absent slice gives "[null]", so the two get
// different cache keys. The default slice reads "[[6,6,11,11]]".
std::string sliceListText(const std::vector<IFlxUIButton::SliceRect>* slices) {
    if (!slices) return "null";
    std::string out = "[";
    for (std::size_t i = 0; i < slices->size(); ++i) {
        if (i > 0) out += ',';
        if ((*slices)[i])
            appendInts(out, *(*slices)[i]);
        else
            out += "null";
    }
    out += ']';
    return out;
}

// Pads a frame-index list to `count` entries with (its length - 1), then
// holds every entry to 0..5.
void completeIndices(std::vector<int>& indices, std::size_t count) {
    while (indices.size() < count) indices.push_back(static_cast<int>(indices.size()) - 1);
    // [2] completed to three entries becomes [2, 0, 1]. The first entry added to an empty list is
    // -1, which this raises to 0, giving [0, 0, 1].
    for (int& i : indices) i = std::clamp(i, 0, 5);
}

// Takes a counted reference, so the pixels can wait in a slot until the strip is put together. A
// missing sprite gives null.
Ref<platform::BitmapData> pixelsOf(FlxSprite* sprite) {
    platform::BitmapData* p = sprite ? sprite->get_pixels() : nullptr;
    return Ref<platform::BitmapData>(p);
}

}  // namespace

Ref<platform::BitmapData> FlxUITypedButton::getBmp(const FlxGraphicAsset& asset) { return U::getBmp(asset); }

// Works in four steps: record the inputs in members so that doResize can repeat the load, build a
// cache key and stop early if that strip exists, fill one slot per source image, then join the
// slots in the order of the index list. The asset and slice lists are only read, but a given index
// list is completed in place. The members are already changed if the ambiguous-size exception is
// thrown.
void FlxUITypedButton::loadGraphicSlice9(std::vector<FlxGraphicAsset>* assets, int width, int height,
                                         std::vector<SliceRect>* slices, int tile_, double resizeRatio,
                                         bool isToggle, int srcW, int srcH, std::vector<int>* frameIndices) {
    // Zero means "not given" and keeps the size recorded by an earlier load.
    if (srcW != 0) _src_w = srcW;
    if (srcH != 0) _src_h = srcH;
    resize_ratio = resizeRatio;
    tile = tile_;
    has_toggle = isToggle;
    if (assets)
        _slice9_assets = *assets;
    else
        _slice9_assets.reset();
    if (slices)
        _slice9_arrays = *slices;
    else
        _slice9_arrays.reset();

    const bool defaultIndices = !frameIndices;
    std::vector<int> ownIndices;
    // Refers to the caller's own vector when there is one, so padding and clamping are visible to
    // the caller afterwards.
    std::vector<int>& indices = frameIndices ? *frameIndices : ownIndices;
    if (defaultIndices)
        indices = has_toggle ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2};
    else
        completeIndices(indices, has_toggle ? 6 : 3);
    _frame_indeces = indices;

    if (width == 0) width = 80;
    if (height == 0) height = 20;
    {
        // The ratio may change the requested size, so this has to come before the cache keys and
        // the target rectangle, which use the result. The point is pooled and goes back once read.
        FlxPoint* size = U::applyResize(resize_ratio, resize_ratio_axis, width, height);
        width = std::min(whole(size->x), platform::BitmapData::kMaxSide);
        height = std::min(whole(size->y), platform::BitmapData::kMaxSide);
        size->put();
    }

    std::vector<FlxGraphicAsset> list;
    std::vector<SliceRect> sliceList;
    const std::vector<SliceRect>* sliceArg = slices;
    // The default skin's image, read once for its frame size and its frames.
    Ref<platform::BitmapData> defaultImage;
    if (assets) {
        list = *assets;
    } else {
        // _slice9_assets stays unset for the default skin, which is how doResize knows to ask for
        // the default again.
        list = {FlxGraphicAsset(isToggle ? DEFAULT_TOGGLE_SKIN : DEFAULT_SKIN)};
        sliceList = {DEFAULT_SLICE};
        sliceArg = &sliceList;
        defaultImage = getBmp(list[0]);
        if (defaultImage) {
            _src_w = defaultImage->width();
            // The frame size comes from the picture itself: an image 60 high holds three frames of
            // 20, a toggle image 120 high six of 20.
            _src_h = defaultImage->height() / (isToggle ? 6 : 3);
        }
    }
    if (slices) sliceList = *slices;

    const bool sixFrames = has_toggle || list.size() > 3;
    if (sixFrames && !has_toggle) {
        has_toggle = true;
        // A toggle button made from four to six images: its toggled frames
        // need indices of their own, or all three would show frame 0.
        if (defaultIndices)
            indices = {0, 1, 2, 3, 4, 5};
        else
            completeIndices(indices, 6);
        _frame_indeces = indices;
    }
    const std::size_t slotCount = sixFrames ? 6 : 3;
    std::vector<Ref<platform::BitmapData>> slots(slotCount);
    std::vector<Ref<FlxSprite>> sprites;
    const platform::Rectangle target(0, 0, width, height);

    std::string listText = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) listText += ',';
        listText += assetText(list[i]);
    }
    listText += ']';
    // Describes the source only, without the target size, so the frames cut under this key serve
    // every size made from the same image.
    std::string baseKey = listText + "_slice9=" + sliceListText(sliceArg) + "_src=" + std::to_string(_src_w) + "x" +
                          std::to_string(_src_h);
    // Adds what differs between strips of one source, for example "_final=80x20_fi=[0,1,2]". The
    // indices must be complete by now, or equal strips would get different keys.
    std::string finalKey = baseKey + "_final=" + std::to_string(width) + "x" + std::to_string(height) + "_fi=";
    appendInts(finalKey, indices);

    // Captures by reference on purpose: the single-image branch still appends to finalKey before
    // calling this. Width and height are those of one frame, not of the strip.
    auto loadFinal = [&]() {
        loadGraphic(finalKey, true, width, height);
    };

    if (list.size() == 1) {
        Ref<platform::BitmapData> image = defaultImage ? defaultImage : getBmp(list[0]);
        // One image may be a single frame or a stack, and only the source frame size tells which.
        // Tested before the cache is asked, so the call fails the same way whether or not a strip
        // exists.
        if (_src_w == 0 || _src_h == 0) throw FlxException(AMBIGUOUS_MESSAGE);
        // With a source frame 20 high, an image of 60 gets "_all_multiframe" and one of 20 gets
        // "_all".
        const std::string suffix = std::string("_all") + (image && image->height() > _src_h ? "_multiframe" : "");
        baseKey += suffix;
        finalKey += suffix;
        if (FlxG::bitmap->checkCache(finalKey)) {
            loadFinal();
            return;
        }
        if (!image) {
            fileWarning(assetText(list[0]), "no image for the button's skin; it stays blank");
            // Only the first slot is filled, so with the default indices the strip is a single
            // transparent frame.
            slots[0] = make<platform::BitmapData>(width, height, true, 0x00000000);
        } else if (image->height() <= _src_h) {
            // An image no taller than one frame serves as the up frame alone; the empty slots
            // after it end the strip there.
            slots[0] = image;
        } else {
            for (std::size_t i = 0; i < slotCount; ++i)
                slots[i] = grabButtonFrame(*image, static_cast<int>(i), has_toggle, _src_w, _src_h, baseKey);
            if (sliceArg && !sliceArg->empty() && (*sliceArg)[0]) {
                const std::string id = assetText(list[0]);
                for (std::size_t i = 0; i < slotCount; ++i) {
                    // Every frame is stretched by itself, so borders keep their thickness in each
                    // state. All come from one image, so the frame number is added to keep their
                    // ids apart.
                    auto nine = make<FlxUI9SliceSprite>(0, 0, slots[i], target, (*sliceArg)[0], tile, false,
                                                        id + ":" + std::to_string(i), resize_ratio);
                    if (resize_point) nine->set_resize_point(resize_point);
                    slots[i] = pixelsOf(nine.get());
                    sprites.push_back(nine);
                }
                if (slots[0]) {
                    // The sliced frame may come out at another size than was asked for; the strip
                    // must be cut by the size its frames really have.
                    width = slots[0]->width();
                    height = slots[0]->height();
                }
            }
        }
    } else {
        // Asked before the list is filled up and before any image is read, so a cached skin costs
        // no loading.
        if (FlxG::bitmap->checkCache(finalKey)) {
            loadFinal();
            return;
        }
        while (list.size() < slotCount) list.emplace_back(std::string());
        // Records the filled list: two images become three entries, the last one empty.
        if (assets) _slice9_assets = list;
        // The first image decides for the whole button: without it the later ones are not looked
        // at.
        if (isEmptyAsset(list[0])) {
            // One bitmap stands for the three normal frames: 80 x 20 gives 80 x 60. The other
            // slots stay null, so nothing is added below it.
            slots[0] = make<platform::BitmapData>(width, std::min(3 * height, platform::BitmapData::kMaxSide), true,
                                                  0x00000000);
            _no_graphic = true;
        } else {
            // The first slice decides whether slicing happens at all. Without it every image is
            // used at its own size, even if later slices are given.
            const bool sliced = !sliceList.empty() && sliceList[0] && !sliceList[0]->empty();
            if (sliced) {
                while (sliceList.size() < list.size()) sliceList.emplace_back(std::nullopt);
                if (slices) _slice9_arrays = sliceList;
            }
            for (std::size_t i = 0; i < slotCount; ++i) {
                if (!sliced) {
                    slots[i] = getBmp(list[i]);
                    continue;
                }
                // The slot stays null, and assembleButtonFrames ends that half of the strip at the
                // gap.
                if (i > 0 && isEmptyAsset(list[i])) continue;
                Ref<FlxSprite> sprite;
                // In a sliced button, an image lacking a slice of its own is used unstretched.
                if (sliceList[i])
                    sprite = make<FlxUI9SliceSprite>(0, 0, list[i], target, sliceList[i], tile, false, "",
                                                     resize_ratio);
                else
                    sprite = make<FlxUISprite>(0, 0, list[i]);
                slots[i] = pixelsOf(sprite.get());
                sprites.push_back(sprite);
            }
            if (slots[0]) {
                width = slots[0]->width();
                height = slots[0]->height();
            }
        }
    }

    auto slot = [&](std::size_t f) -> const platform::BitmapData* {
        // Frame f of the strip shows the image its index names, so [0, 0, 2] reuses the up image
        // for the highlight. An index past the slots gives null: [0, 1, 5] with three slots makes
        // a strip of two frames.
        const int index = f < indices.size() ? indices[f] : 0;
        return index >= 0 && static_cast<std::size_t>(index) < slots.size() ? slots[static_cast<std::size_t>(index)].get()
                                                                            : nullptr;
    };
    Ref<platform::BitmapData> strip;
    if (sixFrames) {
        Ref<platform::BitmapData> normal = assembleButtonFrames(slot(0), slot(1), slot(2));
        Ref<platform::BitmapData> toggledStrip = assembleButtonFrames(slot(3), slot(4), slot(5));
        strip = combineToggleBitmaps(normal.get(), toggledStrip.get());
        // Joining copied the pixels, so both halves can go at once. The slots are not disposed, as
        // they may be bitmaps the cache still holds.
        if (normal && normal != strip) normal->dispose();
        if (toggledStrip) toggledStrip->dispose();
    } else {
        strip = assembleButtonFrames(slot(0), slot(1), slot(2));
    }
    // With no up frame there is no strip; a blank frame of at least 1 x 1 still gives the button
    // something to load.
    if (!strip) strip = make<platform::BitmapData>(std::max(width, 1), std::max(height, 1), true, 0x00000000);
    // Filed under finalKey, so the next load with the same inputs returns at the cache check
    // above.
    Ref<FlxGraphic> g = FlxG::bitmap->add(strip, true, finalKey);
    loadGraphic(g, true, width, height);

    // Only now, because the slots held the pixels of these sprites until the strip was joined and
    // loaded.
    for (const Ref<FlxSprite>& s : sprites) s->destroy();
}

void FlxUITypedButton::loadGraphicsUpOverDown(const FlxGraphicAsset& asset, bool forToggle,
                                              const std::optional<std::string>& key) {
    // Forgets the sliced skin, so a later redraw in doResize cannot bring it back in place of this
    // one.
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    // Only ever turns toggling on: a button that already toggles still has its image read as six
    // frames when forToggle is false.
    if (forToggle) has_toggle = true;

    Ref<platform::BitmapData> source;
    if (asset.kind() == FlxGraphicAsset::Kind::BITMAP)
        source = asset.bitmap();
    else if (asset.kind() == FlxGraphicAsset::Kind::KEY)
        source = getBmp(asset);
    if (!source) {
        fileWarning(assetText(asset), "no image for the button's frames");
        // The button keeps the graphic it had, though the slice records above are already cleared.
        return;
    }
    // Zero sizes let grabButtonFrame divide the image itself: a third of its height per frame, or
    // a sixth for a toggle button.
    Ref<platform::BitmapData> normal = grabButtonFrame(*source, 0, has_toggle, 0, 0, key);
    Ref<platform::BitmapData> highlight = grabButtonFrame(*source, 1, has_toggle, 0, 0, key);
    Ref<platform::BitmapData> pressed = grabButtonFrame(*source, 2, has_toggle, 0, 0, key);
    if (!has_toggle) {
        FlxGraphicAsset toLoad;
        // A strip already filed under the key is used again; otherwise the three frames cut above
        // are joined into a new one.
        if (key && !key->empty() && FlxG::bitmap->checkCache(*key))
            toLoad = *key;
        else
            toLoad = assembleButtonFrames(normal.get(), highlight.get(), pressed.get());
        loadGraphic(toLoad, true, normal->width(), normal->height(), false, key);
        return;
    }
    Ref<platform::BitmapData> n = assembleButtonFrames(normal.get(), highlight.get(), pressed.get());
    Ref<platform::BitmapData> tNormal = grabButtonFrame(*source, 3, true, 0, 0, key);
    Ref<platform::BitmapData> tHighlight = grabButtonFrame(*source, 4, true, 0, 0, key);
    Ref<platform::BitmapData> tPressed = grabButtonFrame(*source, 5, true, 0, 0, key);
    Ref<platform::BitmapData> t = assembleButtonFrames(tNormal.get(), tHighlight.get(), tPressed.get());
    Ref<platform::BitmapData> strip = combineToggleBitmaps(n.get(), t.get());
    if (n && n != strip) n->dispose();
    if (t) t->dispose();
    // The frame size is read from the toggled normal frame; the cut frames share one size, being
    // equal parts of the image.
    loadGraphic(strip, true, tNormal->width(), tNormal->height(), false, key);
}

// Fills gaps in the list, joins the images into one strip and hands that to
// loadGraphicsUpOverDown. The caller's list is resized to three or six entries and keeps the
// filled values. More than six entries load nothing.
void FlxUITypedButton::loadGraphicsMultiple(std::vector<std::optional<std::string>>& assets,
                                            const std::string& key) {
    _slice9_assets.reset();
    _slice9_arrays.reset();
    resize_ratio = -1;
    if (assets.size() > 6) return;

    auto bmp = [](const std::optional<std::string>& id) {
        return id ? getBmp(FlxGraphicAsset(*id)) : Ref<platform::BitmapData>();
    };
    // Must be called after the gaps are filled, so that lists meaning the same share a strip: one
    // image "a" and three times "a" both give "a,a,a".
    auto cacheKey = [&]() {
        if (!key.empty()) return key;
        std::string joined;
        for (std::size_t i = 0; i < assets.size(); ++i) {
            if (i > 0) joined += ',';
            joined += assets[i] ? *assets[i] : std::string("null");
        }
        return joined;
    };
    if (assets.size() >= 4) {
        assets.resize(6);
        // The order matters, since the pressed frame copies the highlight one: with four images
        // the fourth serves all three toggled states.
        if (!assets[4]) assets[4] = assets[3];
        if (!assets[5]) assets[5] = assets[4];
        const std::string k = cacheKey();
        if (FlxG::bitmap->checkCache(k)) {
            // The key takes the place of the image, so none of the six files is read.
            loadGraphicsUpOverDown(k, true, k);
            return;
        }
        Ref<platform::BitmapData> b[6];
        for (int i = 0; i < 6; ++i) b[i] = bmp(assets[static_cast<std::size_t>(i)]);
        Ref<platform::BitmapData> n = assembleButtonFrames(b[0].get(), b[1].get(), b[2].get());
        Ref<platform::BitmapData> t = assembleButtonFrames(b[3].get(), b[4].get(), b[5].get());
        Ref<platform::BitmapData> strip = combineToggleBitmaps(n.get(), t.get());
        loadGraphicsUpOverDown(strip, true, k);
        // Both halves were copied into the strip and are of no further use; the strip itself is
        // left alone, as the loaded graphic may refer to it.
        if (n && n != strip) n->dispose();
        if (t && t != strip) t->dispose();
        return;
    }
    assets.resize(3);
    // Each gap takes the frame before it: one image gives a, a, a and two give a, b, b.
    if (!assets[1]) assets[1] = assets[0];
    if (!assets[2]) assets[2] = assets[1];
    const std::string k = cacheKey();
    if (FlxG::bitmap->checkCache(k)) {
        loadGraphicsUpOverDown(k, false, k);
        return;
    }
    Ref<platform::BitmapData> b0 = bmp(assets[0]), b1 = bmp(assets[1]), b2 = bmp(assets[2]);
    loadGraphicsUpOverDown(assembleButtonFrames(b0.get(), b1.get(), b2.get()), false, k);
}

// Cuts frame number buttonState out of a vertical stack, or returns the one cached earlier. In a
// stack of 20-high frames, state 2 starts at y 40.
Ref<platform::BitmapData> FlxUITypedButton::grabButtonFrame(const platform::BitmapData& allFrames, int buttonState,
                                                            bool forToggle, int width, int height,
                                                            const std::optional<std::string>& key) {
    if (height == 0) height = allFrames.height() / (forToggle ? 6 : 3);
    if (width == 0) width = allFrames.width();
    width = std::clamp(width, 0, platform::BitmapData::kMaxSide);
    height = std::clamp(height, 0, platform::BitmapData::kMaxSide);
    int y = height * buttonState;
    // A four-frame toggle image: its highlight toggled frame repeats the
    // normal toggled one, its pressed toggled frame the pressed one.
    if (height > 0 && y >= allFrames.height() && allFrames.height() / height == 4) {
        // With an image 80 high and frames of 20, state 4 would start at 80, below the picture,
        // and moves up to 60; state 5 moves from 100 to 40.
        if (buttonState == 4) y = 3 * height;
        if (buttonState == 5) y = 2 * height;
    }
    // Holds the cut rectangle after the caller's key, so two sizes cut from one image do not meet
    // in the cache.
    const std::string frameKey = key.value_or("null") + "{x:0y:" + std::to_string(y) + "w:" + std::to_string(width) +
                                 "h:" + std::to_string(height) + "}";
    // This is the cached bitmap itself, not a copy, so callers may read it but must not draw on it
    // or dispose it.
    if (FlxGraphic* cached = FlxG::bitmap->get(frameKey); cached && cached->bitmap) return cached->bitmap;
    auto frame = make<platform::BitmapData>(width, height);
    frame->copyPixels(allFrames, platform::Rectangle(0, y, width, height), platform::Point(0, 0));
    // Without a key the frame is not filed, and the returned reference is the only one.
    if (key) {
        FlxG::bitmap->add(frame, true, frameKey);
        addToCleanup(frameKey);
    }
    return frame;
}

Ref<platform::BitmapData> FlxUITypedButton::assembleButtonFrames(const platform::BitmapData* up,
                                                                 const platform::BitmapData* over,
                                                                 const platform::BitmapData* down) {
    if (!up) return nullptr;
    // A down frame without an over frame is left out, because a strip with a gap would show the
    // wrong picture for the highlight.
    const int frames = over && down ? 3 : over ? 2 : 1;
    auto strip = make<platform::BitmapData>(up->width(), std::min(up->height() * frames, platform::BitmapData::kMaxSide));
    strip->copyPixels(*up, up->rect(), platform::Point(0, 0));
    if (over) strip->copyPixels(*over, over->rect(), platform::Point(0, up->height()));
    // Positions count in heights of the up frame: with 20, over starts at 20 and down at 40. The
    // frames should therefore match the up frame's size; a taller over would be painted over here.
    if (over && down) strip->copyPixels(*down, down->rect(), platform::Point(0, 2 * up->height()));
    return strip;
}

// Always makes a new bitmap, even without a toggled half, so callers can dispose both inputs.
Ref<platform::BitmapData> FlxUITypedButton::combineToggleBitmaps(const platform::BitmapData* normal,
                                                                 const platform::BitmapData* toggle) {
    if (!normal) return nullptr;
    const int h = normal->height() + (toggle ? toggle->height() : 0);
    auto strip = make<platform::BitmapData>(normal->width(), std::min(h, platform::BitmapData::kMaxSide));
    strip->copyPixels(*normal, normal->rect(), platform::Point(0, 0));
    // The toggled half starts right below the normal one, which must hold three frames for the
    // toggled ones to land on frames 3 to 5, where graphicLoaded names them: 60 above 60 gives a
    // strip of 120.
    if (toggle) strip->copyPixels(*toggle, toggle->rect(), platform::Point(0, normal->height()));
    return strip;
}

}  // namespace flx
