/*
 * Holds the larger parts of the pooled rectangle: the overlap of two rectangles, a debug string,
 * and the table that offers its fields and edge accessors by name.
 */
#include "engine/math/FlxRect.h"

#include "engine/util/FlxStringUtil.h"

namespace flx {

FlxRect* FlxRect::intersection(FlxRect* rect, FlxRect* result) {
    if (!result) result = get();
    const double x0 = std::max(rect->x, x);
    const double x1 = std::min(rect->x + rect->width, x + width);
    // Also true when either width is zero or negative, so an empty rectangle overlaps nothing. A
    // result fetched above then stays 0, 0, 0, 0.
    if (x0 >= x1) {
        rect->putWeak();
        return result;
    }
    const double y0 = std::max(rect->y, y);
    const double y1 = std::min(rect->y + rect->height, y + height);
    if (y0 >= y1) {
        rect->putWeak();
        return result;
    }
    rect->putWeak();
    // The edges are already in locals, so result may be this rectangle. Spans 0..10 and 6..20 give
    // x 6, width 4.
    return result->set(x0, y0, x1 - x0, y1 - y0);
}

std::string FlxRect::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                          LabelValuePair::weak("w", width), LabelValuePair::weak("h", height)});
}

const PropertyTable& FlxRect::propertyTable() {
    // Built on the first call, then shared.
    static const PropertyTable table(
        "FlxRect", nullptr,
        {field<&FlxRect::x>("x"), field<&FlxRect::y>("y"), field<&FlxRect::width>("width"),
         field<&FlxRect::height>("height"), field<&FlxRect::_weak>("_weak", Access::ReadOnly),
         field<&FlxRect::_inPool>("_inPool", Access::ReadOnly),
         accessor<&FlxRect::get_left, &FlxRect::set_left>("left"),
         accessor<&FlxRect::get_right, &FlxRect::set_right>("right"),
         accessor<&FlxRect::get_top, &FlxRect::set_top>("top"),
         accessor<&FlxRect::get_bottom, &FlxRect::set_bottom>("bottom"),
         accessor<&FlxRect::get_isEmpty>("isEmpty")});
    return table;
}

}  // namespace flx
