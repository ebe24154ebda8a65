/*
 * Builds and holds the ordered frames cut from one graphic, with a second index by name. The
 * adding methods clamp the region to the graphic, fill in a frame and pass it to pushFrame, which
 * rejects duplicate names and caches the matrices; empty frames skip that step. The vector sets
 * the numbering, while the hash covers named frames only. A typed collection and its graphic hold
 * references to each other, so destroy must run on one of them to break the cycle.
 */
#include "engine/graphics/FlxFramesCollection.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/FlxFrameType.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

FlxFramesCollection::FlxFramesCollection(const Ref<FlxGraphic>& parent_, std::optional<FlxFrameCollectionType> type_,
                                         FlxPoint* border_)
    : parent(parent_), type(std::move(type_)), border(border_ ? border_ : FlxPoint::get(0, 0)) {
    if (parent) parent->addFrameCollection(this);
}

// The frames are released by their references; only the pooled border needs returning, and destroy
// may have done that already.
FlxFramesCollection::~FlxFramesCollection() {
    if (border) border->put();
}

FlxFrame* FlxFramesCollection::getByName(std::string_view name) const {
    auto it = framesHash.find(name);
    return it == framesHash.end() ? nullptr : it->second.get();
}

FlxFrame* FlxFramesCollection::getByIndex(int index) const {
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<std::size_t>(index)].get();
}

// Searches the vector because the hash knows neither positions nor unnamed frames. The first match
// wins, and -1 means none.
int FlxFramesCollection::getIndexByName(const std::optional<std::string_view>& name) const {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& n = frames[i]->name;
        if (!n && !name) return static_cast<int>(i);
        if (n && name && *n == *name) return static_cast<int>(i);
    }
    return -1;
}

int FlxFramesCollection::getFrameIndex(const FlxFrame* frame) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].get() == frame) return static_cast<int>(i);
    return -1;
}

// Unnamed frames are never treated as duplicates. The region and offset must be final before this
// call, because the matrices are cached here. The returned pointer is owned by the collection, and
// callers must use it, since it may not be the frame they passed.
FlxFrame* FlxFramesCollection::pushFrame(const Ref<FlxFrame>& frame) {
    if (frame->name) {
        if (FlxFrame* held = getByName(*frame->name)) return held;
    }
    frames.push_back(frame);
    frame->cacheFrameMatrix();
    if (frame->name) framesHash.emplace(*frame->name, frame);
    return frame.get();
}

// Takes a number in the sequence without pixels. It has no name to index, and painting stops at
// the EMPTY type before a matrix is needed. The size is only read and stays with the caller.
FlxFrame* FlxFramesCollection::addEmptyFrame(const FlxRect* size) {
    auto frame = make<FlxFrame>(parent);
    frame->type = FlxFrameType::EMPTY;
    frame->set_frame(FlxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    frames.push_back(frame);
    return frame.get();
}

FlxFrame* FlxFramesCollection::addSpriteSheetFrame(FlxRect* region) {
    auto frame = make<FlxFrame>(parent);
    // Clamping changes region in place, so the source size read next is the clamped one: a 32 wide
    // region at x 240 of a 256 wide graphic becomes a 16 wide frame.
    frame->set_frame(checkFrame(region));
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

FlxFrame* FlxFramesCollection::addAtlasFrame(FlxRect* region, FlxPoint* sourceSize, FlxPoint* offset,
                                             std::optional<std::string> name, int angle, bool flipX, bool flipY) {
    if (name) {
        if (FlxFrame* held = getByName(*name)) {
            // The arguments were handed over; nothing adopts them now.
            region->put();
            sourceSize->put();
            offset->put();
            return held;
        }
    }
    auto frame = make<FlxFrame>(parent, angle, flipX, flipY);
    frame->name = std::move(name);
    frame->sourceSize->set(checkMeasure(sourceSize->x), checkMeasure(sourceSize->y));
    frame->offset->set(checkMeasure(offset->x), checkMeasure(offset->y));
    // Only the stored region is clamped to the graphic; the source size keeps the value given by
    // the caller.
    frame->set_frame(checkFrame(region, frame->name));
    sourceSize->put();
    offset->put();
    return pushFrame(frame);
}

double FlxFramesCollection::checkMeasure(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, -kMaxFrameMeasure, kMaxFrameMeasure);
}

// Clamps the edges, not the size, so a region hanging over a side loses just the outside part: x
// -10 with width 30 becomes x 0 with width 20. One lying wholly outside ends with no area, as does
// every region when there is no parent.
FlxRect* FlxFramesCollection::checkFrame(FlxRect* region, const std::optional<std::string>&) const {
    const double w = parent ? parent->width : 0;
    const double h = parent ? parent->height : 0;
    // NaN coordinates (an unreadable number) clamp to 0 as well.
    auto bound = [](double v, double m) { return v > m ? m : (v >= 0 ? v : 0.0); };
    const double left = bound(region->x, w);
    const double top = bound(region->y, h);
    const double right = bound(region->x + region->width, w);
    const double bottom = bound(region->y + region->height, h);
    region->set(left, top, right - left, bottom - top);
    return region;
}

Ref<FlxFramesCollection> FlxFramesCollection::addBorder(FlxPoint*) {
    throw FlxException("To be overriden in subclasses");
}

// The flag is set before anything is released, so a repeated or nested call returns at once.
// Frames still held elsewhere are destroyed as well and lose their region and points.
void FlxFramesCollection::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    // Keep this collection alive while the graphic lets go of it.
    Ref<FlxFramesCollection> self(this);
    // The graphic finds its list through the type, so this must come before type is reset.
    if (parent && type) parent->removeFrameCollection(this);
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i]) frames[i]->destroy();
    frames.clear();
    if (border) border = (border->put(), nullptr);
    framesHash.clear();
    parent = nullptr;
    type.reset();
}

std::string FlxFramesCollection::toString() const {
    std::string list;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i) list += ", ";
        list += frames[i]->toString();
    }
    std::string typeText = type ? std::to_string(type->index()) : std::string("null");
    return FlxStringUtil::getDebugString({LabelValuePair("frames", "[" + list + "]"), LabelValuePair("type", typeText)});
}

}  // namespace flx
