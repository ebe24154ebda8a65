/*
 * Loads, rescales and repositions a sprite whose source image is remembered by key. Loading
 * through this class's `loadGraphic` sets that key, and `resize` reads it to fetch a scaled copy,
 * shown through the base loader so the key still names the unscaled image. The resize point is a
 * private copy that moves the sprite after its size has changed.
 */
#include "engine/ui/widgets/FlxUISprite.h"

#include <cmath>

#include "engine/ui/layout/U.h"
#include "engine/util/FlxDestroyUtil.h"

namespace flx {

FlxUISprite::FlxUISprite(double x, double y, const FlxGraphicAsset& simpleGraphic) : FlxSprite(x, y, simpleGraphic) {
    // The base constructor loaded through its own loadGraphic; what this
    // class's loadGraphic adds is done here.
    if (simpleGraphic.kind() != FlxGraphicAsset::Kind::NONE && graphic)
        _originalKey = graphic->assetsKey ? *graphic->assetsKey : graphic->key.value_or("");
}

FlxUISprite::~FlxUISprite() { resize_point = FlxDestroyUtil::put(resize_point); }

FlxSprite* FlxUISprite::loadGraphic(const FlxGraphicAsset& source, bool animated, int width_, int height_,
                                    bool unique, const Key& key) {
    FlxSprite::loadGraphic(source, animated, width_, height_, unique, key);
    if (graphic) _originalKey = graphic->assetsKey ? *graphic->assetsKey : graphic->key.value_or("");
    return this;
}

FlxSprite* FlxUISprite::loadFromScaledGraphic(const FlxGraphicAsset& source, bool animated, int width_, int height_,
                                              bool unique, const Key& key) {
    return FlxSprite::loadGraphic(source, animated, width_, height_, unique, key);
}

// The load comes first because `resize` scales whatever `_originalKey` names; the other way round
// it would scale the previous image.
void FlxUISprite::loadGraphicAtScale(const FlxGraphicAsset& source, double w, double h) {
    loadGraphic(source);
    resize(w, h);
}

void FlxUISprite::resize(double w, double h) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();

    // A difference of up to 0.0001 counts as the same ratio. With a ratio of 2 on the Y axis, a
    // request for 200 by 150 becomes 200 by 100.
    if (resize_ratio > 0 && std::fabs(w / h - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == RESIZE_RATIO_Y)
            h = w / resize_ratio;
        else
            w = h / resize_ratio;
    }

    if (!_originalKey.empty()) {
        if (const std::optional<std::string> scaled = U::loadScaledImage(_originalKey, w, h))
            FlxSprite::loadGraphic(*scaled);
    }

    // Uses the size really reached, not the one asked for. With a point x of 0.5, growing from 100
    // to 140 wide moves the sprite 20 to the left, so its middle stays put.
    if (resize_point) {
        set_x(x - (get_width() - oldWidth) * resize_point->x);
        set_y(y - (get_height() - oldHeight) * resize_point->y);
    }
}

FlxPoint* FlxUISprite::set_resize_point(FlxPoint* p) {
    if (!p) return resize_point;
    // Read before anything goes back to the pool: p may be weak, or may be the current point
    // itself, and a pooled point can be reused with other values.
    const double px = p->x;
    const double py = p->y;
    if (p != resize_point) p->putWeak();
    // The previous point is ours alone; it goes back rather than being lost.
    resize_point = FlxDestroyUtil::put(resize_point);
    resize_point = FlxPoint::get(px, py);
    return resize_point;
}

void FlxUISprite::recycle(const Dynamic&) { recycled = true; }

// Putting the point back also clears the field, so the destructor that runs later does not return
// it twice.
void FlxUISprite::destroy() {
    ptr_owner = nullptr;
    resize_point = FlxDestroyUtil::put(resize_point);
    FlxSprite::destroy();
}

const PropertyTable& FlxUISprite::propertyTable() {
    static const PropertyTable table(
        "FlxUISprite", &FlxSprite::propertyTable(),
        {field<&FlxUISprite::broadcastToFlxUI>("broadcastToFlxUI"), field<&FlxUISprite::name>("name"),
         field<&FlxUISprite::recycled>("recycled", Access::ReadOnly),
         Property{"resize_ratio", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUISprite*>(self)->resize_ratio); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUISprite*>(self)->set_resize_ratio(propToNumber(v));
                  }},
         field<&FlxUISprite::resize_ratio_axis>("resize_ratio_axis")});
    return table;
}

}  // namespace flx
