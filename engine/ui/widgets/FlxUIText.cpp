#include "engine/ui/widgets/FlxUIText.h"

#include "engine/ui/layout/FontFixer.h"

namespace flx {

FlxUIText::FlxUIText(double x, double y, double fieldWidth, const OptString& text, int size, bool embeddedFont)
    : FlxText(x, y, fieldWidth, text, size, embeddedFont) {}

double FlxUIText::set_minimumHeight(double value) {
    // `!(value >= 1)` also stores 1 for NaN, which would otherwise make
    // every later resize target NaN.
    minimumHeight = !(value >= 1) ? 1 : value;
    return minimumHeight;
}

const Dynamic& FlxUIText::set_params(const Dynamic& value) {
    params = value;
    return params;
}

void FlxUIText::resize(double w, double h) {
    const double target = h > minimumHeight ? h : minimumHeight;
    const int direction = get_height() > target ? -1 : 1;

    set_width(w);
    set_height(target);
    if (!textField) return;
    textField->setWidth(w);

    const int startSize = get_size();
    const int lines = textField->numLines();
    double gap = target - (graphic ? graphic->height : 0);

    int steps = 0;
    while (gap * direction > 0 && steps < MAX_RESIZE_STEPS) {
        ++steps;
        set_size(get_size() + direction);
        if (direction > 0 && textField->numLines() > lines) {
            set_size(get_size() - direction);
            break;
        }
        // Measured, not rendered: a tall box is hundreds of sizes away, and
        // only the last one is drawn (below).
        gap = target - heightAfterRender();
    }
    if (steps >= MAX_RESIZE_STEPS) set_size(startSize);

    // Rendering a graphic of a new size resets the sprite's size to it, so
    // the box is set after the last render: it is always the request.
    _regen = true;
    calcFrame(true);
    set_width(w);
    set_height(target);
}

Ref<FlxSprite> FlxUIText::clone() {
    auto copy = make<FlxUIText>();
    copy->set_width(get_width());
    copy->set_height(get_height());
    copy->setFormat(FontFixer::fix(get_font()), get_size(), color);
    if (_defaultFormat.align) copy->set_alignment(get_alignment());
    copy->set_borderStyle(borderStyle);
    copy->set_borderColor(borderColor);
    copy->set_borderSize(borderSize);
    copy->set_borderQuality(borderQuality);
    copy->set_text(text);
    return copy;
}

const PropertyTable& FlxUIText::propertyTable() {
    static const PropertyTable table(
        "FlxUIText", &FlxSprite::propertyTable(),
        {field<&FlxUIText::broadcastToFlxUI>("broadcastToFlxUI"), field<&FlxUIText::name>("name"),
         Property{"minimumHeight", PropType::Float, Access::ReadWrite,
                  [](const void* self) { return PropValue(static_cast<const FlxUIText*>(self)->minimumHeight); },
                  [](void* self, const PropValue& v) {
                      static_cast<FlxUIText*>(self)->set_minimumHeight(propToNumber(v));
                  }}});
    return table;
}

}  // namespace flx
