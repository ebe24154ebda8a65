/*
 * Rebuilds a progress bar's graphics from a shared style record whenever its size or style
 * changes. Setting a style leads into the resize, which stores the new size, draws each kind of
 * fill the style asks for, then applies range and value again. Cloning builds a second bar and
 * sends it through the same path.
 */
#include "engine/ui/widgets/FlxUIBar.h"

#include "engine/core/FlxG.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

// An empty key counts as no image, so resize then leaves the colour or gradient bar in place.
bool UIBarStyle::hasFilledImage() const {
    switch (filledImgSrc.kind()) {
        case FlxGraphicAsset::Kind::NONE:
            return false;
        case FlxGraphicAsset::Kind::KEY:
            return !filledImgSrc.key().empty();
        default:
            return true;
    }
}

FlxUIBar::FlxUIBar(double x_, double y_, FlxBarFillDirection direction, int width_, int height_, ObjectRef parentRef,
                   const std::string& variable, double min_, double max_, bool showBorder)
    : FlxBar(x_, y_, direction, width_, height_, parentRef, variable, min_, max_, showBorder) {}

const Ref<UIBarStyle>& FlxUIBar::set_style(const Ref<UIBarStyle>& s) {
    style = s;
    resize(barWidth, barHeight);
    return style;
}

void FlxUIBar::resize(double w, double h) {
    set_width(w);
    set_height(h);
    // Read back after the setters and cut to whole pixels, so a width of 99.7 is stored as 99.
    // set_style redraws from these two fields.
    barWidth = saturatingToInt32(get_width());
    barHeight = saturatingToInt32(get_height());

    if (FlxG::renderBlit) makeGraphic(barWidth, barHeight, 0x00000000, true);

    if (style) {
        const UIBarStyle& s = *style;
        const bool hasBorder = s.borderColor.has_value();
        const FlxColor emptyColor = s.emptyColor.value_or(UIBarStyle::DEFAULT_EMPTY);
        const FlxColor filledColor = s.filledColor.value_or(UIBarStyle::DEFAULT_FILLED);
        const FlxColor borderColor = s.borderColor.value_or(UIBarStyle::DEFAULT_BORDER);

        // Separate tests, not alternatives: with both filledColor and filledColors set, the plain
        // bar is made first and the gradient replaces it, so the order decides which one shows.
        if (s.filledColor) createFilledBar(emptyColor, filledColor, hasBorder, borderColor);
        if (s.filledColors) {
            static const std::vector<FlxColor> kOpaqueBlack{FlxColor(UIBarStyle::DEFAULT_EMPTY)};
            createGradientBar(s.emptyColors ? *s.emptyColors : kOpaqueBlack, *s.filledColors,
                              s.chunkSize.value_or(UIBarStyle::DEFAULT_CHUNK_SIZE),
                              s.gradRotation.value_or(UIBarStyle::DEFAULT_ROTATION), hasBorder, borderColor);
        }
        if (s.hasFilledImage()) createImageBar(s.emptyImgSrc, s.filledImgSrc, emptyColor, filledColor);
    }

    setRange(min, max);
    set_value(value);
}

Ref<FlxSprite> FlxUIBar::clone() {
    int w = saturatingToInt32(get_width());
    int h = saturatingToInt32(get_height());
    const bool bordered = style && style->borderColor.has_value();
    // A bordered bar 102 by 12 asks the constructor for 100 by 10.
    if (bordered) {
        w -= 2;
        h -= 2;
    }
    auto copy = make<FlxUIBar>(x, y, fillDirection, w, h, parent, parentVariable, min, max, bordered);
    copy->set_style(style);
    copy->set_value(value);
    return copy;
}

const PropertyTable& FlxUIBar::propertyTable() {
    static const PropertyTable table(
        "FlxUIBar", &FlxBar::propertyTable(),
        {field<&FlxUIBar::broadcastToFlxUI>("broadcastToFlxUI"), field<&FlxUIBar::name>("name")});
    return table;
}

}  // namespace flx
