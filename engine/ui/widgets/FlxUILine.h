#pragma once
// A straight horizontal or vertical line widget: a 2 x 2 white image tinted
// with the line's colour and scaled to `length` along its axis and
// `thickness` across it. Resizing sets length and thickness from the box.
//
// Main thread only.
#include <optional>
#include <string_view>

#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/FlxColor.h"

namespace flx {

enum class LineAxis { HORIZONTAL = 0, VERTICAL = 1 };

// "HORIZONTAL" or "VERTICAL"; none for any other name.
std::optional<LineAxis> lineAxisFromName(std::string_view name);

class FlxUILine : public FlxUISprite {
public:
    FlxUILine(int x, int y, LineAxis axis, double length, double thickness, FlxColor color);

    LineAxis axis = LineAxis::HORIZONTAL;  // write through set_axis
    double length = 10;                    // write through set_length
    double thickness = 1;                  // write through set_thickness

    LineAxis set_axis(LineAxis a);
    double set_length(double v);
    double set_thickness(double v);
    // Scales the sprite to length x thickness (thickness x length when
    // vertical) and fits the hitbox to it.
    void refresh();
    // Horizontal: length := w, thickness := h; vertical: the other way round.
    void resize(double w, double h) override;

    static const PropertyTable& propertyTable();
    const PropertyTable& properties() const override { return propertyTable(); }
};

}  // namespace flx
