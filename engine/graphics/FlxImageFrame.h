#pragma once
// The collection of exactly one frame: a whole graphic or one region of it.
// What a sprite shows when it loads a plain image, and the graphic's
// imageFrame. The factories search the graphic's IMAGE list first.
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxGraphicAsset.h"

namespace flx {

class FlxImageFrame : public FlxFramesCollection {
public:
    explicit FlxImageFrame(const Ref<FlxGraphic>& parent, FlxPoint* border = nullptr);

    // The first frame, or null.
    FlxFrame* get_frame() const { return frames.empty() ? nullptr : frames.front().get(); }

    static Ref<FlxImageFrame> fromImage(const FlxGraphicAsset& source);
    // The region is handed over (a pooled rectangle).
    static Ref<FlxImageFrame> fromRectangle(const FlxGraphicAsset& source, FlxRect* region);
    // The region is handed over; without one the whole bitmap is taken. A
    // region of width or height 0 is widened to the graphic's edge after
    // the search, so it is not found again by a later identical request.
    static Ref<FlxImageFrame> fromGraphic(const Ref<FlxGraphic>& graphic, FlxRect* region = nullptr);
    // An image frame of the frame's stored region (angle, flips, name and
    // trim are not taken over).
    static Ref<FlxImageFrame> fromFrame(FlxFrame* source);
    static Ref<FlxImageFrame> fromEmptyFrame(const Ref<FlxGraphic>& graphic, const FlxRect* size);
    static FlxImageFrame* findFrame(FlxGraphic* graphic, const FlxRect* region, const FlxPoint* border = nullptr);
    static FlxImageFrame* findEmptyFrame(FlxGraphic* graphic, const FlxRect* size);

    // The frame painted upright into a bitmap of its own, then
    // fromBitmapAddSpacesAndBorders of that bitmap.
    static Ref<FlxImageFrame> fromFrameAddSpacesAndBorders(FlxFrame* frame, const FlxPoint* border);
    // The image (or its region) copied into a bitmap with `border` pixels of
    // repeated edge around it, cached under the source key's
    // getKeyWithSpacesAndBorders key (so made once), and the frame inside the
    // border. Null when the source gives no graphic. Border and region are
    // only read.
    static Ref<FlxImageFrame> fromBitmapAddSpacesAndBorders(const FlxGraphicAsset& source, const FlxPoint* border,
                                                            const FlxRect* region = nullptr);

    // A new image frame with the border added to this one's, cut from the
    // same region; the border point is only read.
    Ref<FlxFramesCollection> addBorder(FlxPoint* border) override;
    bool equals(const FlxRect* region, const FlxPoint* border) const;
};

}  // namespace flx
