// Sizes and positions of layout elements. Only plain numbers are read so
// far: percentages, point sizes, references to other widgets and anchors
// are not, and any text that is not a number gives the caller's default.
#include <cmath>

#include "engine/graphics/FlxNumberReading.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"

namespace flx {

namespace {

double plainNumber(const XmlElement& data, std::string_view att, double default_) {
    const std::string text = U::xml_str(data, att, true);
    if (!U::isStrNum(text)) return default_;
    const double v = readReal(text);
    return std::isnan(v) ? default_ : v;
}

}  // namespace

double FlxUI::_loadWidth(const XmlElement& data, double default_, std::string_view att) const {
    return plainNumber(data, att, default_);
}

double FlxUI::_loadHeight(const XmlElement& data, double default_, std::string_view att) const {
    return plainNumber(data, att, default_);
}

void FlxUI::_loadPosition(const XmlElement& data, FlxSprite* widget) const {
    if (!widget) return;
    const double x = _loadWidth(data, 0, "x");
    const double y = _loadHeight(data, 0, "y");
    if (x != 0) widget->set_x(widget->x + x);
    if (y != 0) widget->set_y(widget->y + y);
}

}  // namespace flx
