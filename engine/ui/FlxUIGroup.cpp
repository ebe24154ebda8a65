/*
 * Keeps the stored size of a sprite group in step with its members. Adding and removing go through
 * the base group first; calcBounds then walks the slots and writes the span through the size
 * setters. floorAll shifts members without measuring again, so the stored size can be stale after
 * it.
 */
#include "engine/ui/FlxUIGroup.h"

#include <cmath>
#include <limits>

#include "engine/math/FlxRect.h"

namespace flx {

FlxUIGroup::FlxUIGroup(double x, double y) : FlxSpriteGroup(x, y) {}

FlxSprite* FlxUIGroup::add(const Ref<FlxSprite>& sprite) {
    FlxSprite* added = FlxSpriteGroup::add(sprite);
    // Runs after the base call so that the new member is already part of the span.
    if (autoBounds) calcBounds();
    return added;
}

FlxSprite* FlxUIGroup::remove(FlxSprite* sprite, bool splice) {
    FlxSprite* removed = FlxSpriteGroup::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void FlxUIGroup::destroy() { FlxSpriteGroup::destroy(); }

void FlxUIGroup::calcBounds(FlxRect* rect) {
    if (!group || group->members.empty()) {
        set_width(0);
        set_height(0);
        return;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    double left = inf, right = -inf, top = inf, bottom = -inf;
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        FlxSprite* s = group->member(static_cast<int>(i));
        if (!s) continue;
        // Example: a widget at x 10, 30 wide, and a plain sprite at x 50, 20 wide, give left 10
        // and right 50, so width 40; the plain sprite's own width is not counted.
        if (auto* widget = dynamic_cast<IFlxUIWidget*>(s)) {
            left = std::min(left, s->x);
            if (s->x + widget->get_width() > right) right = s->x + widget->get_width();
            top = std::min(top, s->y);
            if (s->y + widget->get_height() > bottom) bottom = s->y + widget->get_height();
        } else {
            left = std::min(left, s->x);
            right = std::max(right, s->x);
            top = std::min(top, s->y);
            bottom = std::max(bottom, s->y);
        }
    }
    // A list of empty slots only spans nothing; infinities would reach
    // every later layout computation.
    if (left > right) left = right = 0;
    if (top > bottom) top = bottom = 0;
    set_width(right - left);
    set_height(bottom - top);
    if (rect) {
        rect->x = left;
        rect->y = top;
        // Read back through the virtual getters, so an override that adjusts the size also shows
        // in `rect`.
        rect->width = get_width();
        rect->height = get_height();
    }
}

bool FlxUIGroup::hasThis(const FlxSprite* sprite) const {
    if (!group) return false;
    for (std::size_t i = 0; i < group->members.size(); ++i)
        if (group->member(static_cast<int>(i)) == sprite) return true;
    return false;
}

void FlxUIGroup::setScrollFactor(double sx, double sy) {
    if (!group) return;
    for (std::size_t i = 0; i < group->members.size(); ++i)
        if (FlxSprite* s = group->member(static_cast<int>(i))) s->scrollFactor->set(sx, sy);
}

void FlxUIGroup::floorAll() {
    if (!group) return;
    for (std::size_t i = 0; i < group->members.size(); ++i) {
        FlxSprite* s = group->member(static_cast<int>(i));
        if (!s) continue;
        // Floor goes towards negative infinity: 2.7 becomes 2, but -0.5 becomes -1.
        s->set_x(std::floor(s->x));
        s->set_y(std::floor(s->y));
    }
}

const PropertyTable& FlxUIGroup::propertyTable() {
    // Built once, on the first call, and shared by every group after that.
    static const PropertyTable table(
        "FlxUIGroup", &FlxSprite::propertyTable(),
        {field<&FlxUIGroup::name>("name"), field<&FlxUIGroup::broadcastToFlxUI>("broadcastToFlxUI"),
         field<&FlxUIGroup::autoBounds>("autoBounds")});
    return table;
}

}  // namespace flx
