/*
 * Stretches one small image into a line. The constructor, the setters, resize and the property
 * writes all end in refresh, which works out the scale from axis, length and thickness; a direct
 * write to those fields does not show until it runs.
 */
#include "engine/ui/widgets/FlxUILine.h"

namespace flx {

// The match is exact, so "horizontal" in lower case gives none.
std::optional<LineAxis> lineAxisFromName(std::string_view name) {
    if (name == "HORIZONTAL") return LineAxis::HORIZONTAL;
    if (name == "VERTICAL") return LineAxis::VERTICAL;
    return std::nullopt;
}

FlxUILine::FlxUILine(int x_, int y_, LineAxis axis_, double length_, double thickness_, FlxColor color_)
    : FlxUISprite(x_, y_) {
    // White takes on the tint unchanged, so set_color alone decides the colour.
    makeGraphic(2, 2, 0xFFFFFFFF);
    set_color(color_);
    set_axis(axis_);
    set_length(length_);
    set_thickness(thickness_);
}

LineAxis FlxUILine::set_axis(LineAxis a) {
    axis = a;
    refresh();
    return a;
}

double FlxUILine::set_length(double v) {
    length = v;
    refresh();
    return v;
}

double FlxUILine::set_thickness(double v) {
    thickness = v;
    refresh();
    return v;
}

// The halves come from the image's 2 pixel sides: a horizontal line of length 100 and thickness 4
// gets scale 50 x 2. Scaling alone does not change a sprite's hitbox, hence the update.
void FlxUILine::refresh() {
    if (axis == LineAxis::HORIZONTAL)
        scale->set(length / 2, thickness / 2);
    else
        scale->set(thickness / 2, length / 2);
    updateHitbox();
}

void FlxUILine::resize(double w, double h) {
    if (axis == LineAxis::HORIZONTAL) {
        set_length(w);
        set_thickness(h);
    } else {
        set_length(h);
        set_thickness(w);
    }
}

const PropertyTable& FlxUILine::propertyTable() {
    // By name as through the setters, so a write (a tween of "length")
    // rescales at once.
    static const PropertyTable table(
        "FlxUILine", &FlxUISprite::propertyTable(),
        {Property{"length", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUILine*>(self)->length); },
                  [](void* self, const PropValue& v) { static_cast<FlxUILine*>(self)->set_length(propToNumber(v)); }},
         Property{"thickness", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUILine*>(self)->thickness); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUILine*>(self)->set_thickness(propToNumber(v));
                  }}});
    return table;
}

}  // namespace flx
