#include "engine/math/FlxPoint.h"

#include "engine/math/FlxRect.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

bool FlxPoint::inRect(const FlxRect* rect) const { return FlxMath::pointInFlxRect(x, y, rect); }

double FlxPoint::angleBetween(FlxPoint* point) {
    const double dx = point->x - x;
    const double dy = point->y - y;
    double angle = 0;
    if (dx != 0 || dy != 0) {
        const double c1 = std::numbers::pi * 0.25;
        const double c2 = c1 * 3.0;
        const double ay = std::fabs(dy);
        double a;
        if (dx >= 0)
            a = c1 - ((dx - ay) / (dx + ay)) * c1;
        else
            a = c2 - ((ay + dx) / (ay - dx)) * c1;
        if (dy < 0) a = -a;
        a = (180 / std::numbers::pi) * a;
        angle = a > 90 ? a - 270 : a + 90;
    }
    point->putWeak();
    return angle;
}

std::string FlxPoint::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

const PropertyTable& FlxPoint::propertyTable() {
    // x and y are written through the virtual setters, so a callback point
    // reports a write by name like any other change.
    static const PropertyTable table(
        "FlxPoint", nullptr,
        {Property{"x", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxPoint*>(self)->x); },
                  [](void* self, const PropValue& v) { static_cast<FlxPoint*>(self)->set_x(propToNumber(v)); }},
         Property{"y", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxPoint*>(self)->y); },
                  [](void* self, const PropValue& v) { static_cast<FlxPoint*>(self)->set_y(propToNumber(v)); }},
         field<&FlxPoint::_weak>("_weak", Access::ReadOnly), field<&FlxPoint::_inPool>("_inPool", Access::ReadOnly)});
    return table;
}

}  // namespace flx
