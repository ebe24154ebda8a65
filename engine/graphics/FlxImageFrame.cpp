/*
 * Finds or makes the one-frame collections of a graphic. A source first goes through the bitmap
 * cache; then the graphic's IMAGE list is searched for the same region and border, and a new
 * collection is made when the search fails. A pooled region that is handed in ends either back in
 * the pool or in the new frame, so each exit must do one of the two. Bordered images take a longer
 * way: a padded bitmap is cached under a derived key, then its whole-image frame is cut inwards by
 * the border.
 */
#include "engine/graphics/FlxImageFrame.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/ProvisionalGraphic.h"
#include "engine/math/FlxMath.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/FlxBitmapDataUtil.h"

namespace flx {

namespace {
// A null on either side is no match, so a lookup without a region finds nothing.
bool sameRect(const FlxRect* a, const FlxRect* b) {
    return a && b && FlxMath::equal(a->x, b->x) && FlxMath::equal(a->y, b->y) && FlxMath::equal(a->width, b->width) &&
           FlxMath::equal(a->height, b->height);
}
bool samePoint(const FlxPoint* a, double x, double y) {
    return a && FlxMath::equal(a->x, x) && FlxMath::equal(a->y, y);
}
}  // namespace

FlxImageFrame::FlxImageFrame(const Ref<FlxGraphic>& parent, FlxPoint* border)
    : FlxFramesCollection(parent, FlxFrameCollectionType::IMAGE, border) {}

Ref<FlxImageFrame> FlxImageFrame::fromImage(const FlxGraphicAsset& source) {
    return fromGraphic(FlxG::bitmap->add(source, false), nullptr);
}

Ref<FlxImageFrame> FlxImageFrame::fromRectangle(const FlxGraphicAsset& source, FlxRect* region) {
    Ref<FlxGraphic> graphic = FlxG::bitmap->add(source, false);
    // The region was handed over, so it goes back to the pool on this failure too.
    if (!graphic) {
        if (region) region->put();
        return nullptr;
    }
    return fromGraphic(graphic, region);
}

Ref<FlxImageFrame> FlxImageFrame::fromGraphic(const Ref<FlxGraphic>& graphic, FlxRect* region) {
    if (!graphic) {
        if (region) region->put();
        return nullptr;
    }
    // A stack rectangle serves for the lookup; a pooled one is taken further down, when a new
    // frame really needs it.
    FlxRect whole(0, 0, graphic->width, graphic->height);
    if (FlxImageFrame* found = findFrame(graphic.get(), region ? region : &whole, nullptr)) {
        if (region) region->put();
        return Ref<FlxImageFrame>(found);
    }
    auto result = make<FlxImageFrame>(graphic);
    if (!region) {
        region = FlxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // Size 0 means "up to the edge": region (16, 8, 0, 0) on a 64x32 graphic becomes 48x24.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    result->addSpriteSheetFrame(region);
    return result;
}

Ref<FlxImageFrame> FlxImageFrame::fromFrame(FlxFrame* source) {
    if (!source || !source->parent || !source->frame) return nullptr;
    Ref<FlxGraphic> graphic = source->parent;
    if (FlxImageFrame* found = findFrame(graphic.get(), source->frame, nullptr)) return Ref<FlxImageFrame>(found);
    auto result = make<FlxImageFrame>(graphic);
    const FlxRect* r = source->frame;
    // addSpriteSheetFrame takes over its rectangle, so the source frame's own one is copied
    // instead of passed.
    result->addSpriteSheetFrame(FlxRect::get(r->x, r->y, r->width, r->height));
    return result;
}

Ref<FlxImageFrame> FlxImageFrame::fromEmptyFrame(const Ref<FlxGraphic>& graphic, const FlxRect* size) {
    if (!graphic || !size) return nullptr;
    // Width and height are the request here; the position in `size` is ignored.
    if (FlxImageFrame* found = findEmptyFrame(graphic.get(), size)) return Ref<FlxImageFrame>(found);
    auto result = make<FlxImageFrame>(graphic);
    result->addEmptyFrame(size);
    return result;
}

FlxImageFrame* FlxImageFrame::findFrame(FlxGraphic* graphic, const FlxRect* region, const FlxPoint* border) {
    if (!graphic) return nullptr;
    // A null border means (0, 0), so a plain request never returns a collection with a border.
    const double bx = border ? border->x : 0, by = border ? border->y : 0;
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::IMAGE)) {
        auto* image = static_cast<FlxImageFrame*>(c.get());
        const FlxFrame* first = image->get_frame();
        // Empty frames are matched by size in findEmptyFrame, not by region. The pointer returned
        // below is borrowed from the graphic's list; callers that keep it wrap it in a Ref.
        if (!first || first->type == FlxFrameType::EMPTY) continue;
        if (sameRect(first->frame, region) && samePoint(image->border, bx, by)) return image;
    }
    return nullptr;
}

FlxImageFrame* FlxImageFrame::findEmptyFrame(FlxGraphic* graphic, const FlxRect* size) {
    if (!graphic || !size) return nullptr;
    for (const auto& c : graphic->getFramesCollections(FlxFrameCollectionType::IMAGE)) {
        auto* image = static_cast<FlxImageFrame*>(c.get());
        const FlxFrame* first = image->get_frame();
        if (first && first->type == FlxFrameType::EMPTY && first->sourceSize->x == size->width &&
            first->sourceSize->y == size->height)
            return image;
    }
    return nullptr;
}

Ref<FlxImageFrame> FlxImageFrame::fromFrameAddSpacesAndBorders(FlxFrame* frame, const FlxPoint* border) {
    if (!frame) return nullptr;
    return fromBitmapAddSpacesAndBorders(frame->paint(), border, nullptr);
}

Ref<FlxImageFrame> FlxImageFrame::fromBitmapAddSpacesAndBorders(const FlxGraphicAsset& source, const FlxPoint* border,
                                                                const FlxRect* region) {
    ProvisionalGraphic source_(source);
    const Ref<FlxGraphic>& graphic = source_.graphic();
    if (!graphic) return nullptr;
    // The key is built from the source key, border and region, so a second identical request finds
    // the padded bitmap and skips the copying.
    const std::string key =
        BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or(""), nullptr, nullptr, border, region);
    Ref<FlxGraphic> bordered(FlxG::bitmap->get(key));
    if (!bordered) {
        Ref<platform::BitmapData> bitmap =
            FlxBitmapDataUtil::addSpacesAndBorders(*graphic->bitmap, nullptr, nullptr, border, region);
        bordered = FlxG::bitmap->add(bitmap, false, key);
    }
    source_.keep();
    Ref<FlxImageFrame> inner = fromGraphic(bordered, nullptr);
    // Without a border nothing was padded on the sides, and the whole bitmap is the answer.
    if (!border || !inner) return inner;
    // With border (2, 2) a 32x32 image was padded to 36x36, and cutting 2 from each side gives the
    // 32x32 picture again. A stack point will do because addBorder just reads it.
    FlxPoint cut(border->x, border->y);
    return ref_cast<FlxImageFrame>(inner->addBorder(&cut));
}

Ref<FlxFramesCollection> FlxImageFrame::addBorder(FlxPoint* add) {
    FlxFrame* first = get_frame();
    if (!first) return Ref<FlxFramesCollection>(this);
    // The sum is what the new collection records: border (1, 1) plus (2, 2) gives (3, 3). It is
    // pooled, so it is put back when a match is found and handed to the new collection otherwise.
    FlxPoint* total = FlxPoint::get(border->x + add->x, border->y + add->y);
    if (FlxImageFrame* found = findFrame(parent.get(), first->frame, total)) {
        total->put();
        return Ref<FlxFramesCollection>(found);
    }
    auto result = make<FlxImageFrame>(parent, total);
    // The frame gets the added part alone, not the total.
    result->pushFrame(first->setBorderTo(add));
    return result;
}

bool FlxImageFrame::equals(const FlxRect* region, const FlxPoint* border_) const {
    const FlxFrame* first = get_frame();
    if (!first || !region) return false;
    return sameRect(first->frame, region) && samePoint(border, border_ ? border_->x : 0, border_ ? border_->y : 0);
}

}  // namespace flx
