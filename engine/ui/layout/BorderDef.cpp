/*
 * Turns a border style into its name and writes a border record onto a text sprite, property by
 * property.
 */
#include "engine/ui/layout/BorderDef.h"

#include "engine/graphics/text/FlxText.h"

namespace flx {

const char* BorderDef::styleName(FlxTextBorderStyle style) {
    switch (style) {
        case FlxTextBorderStyle::SHADOW: return "SHADOW";
        case FlxTextBorderStyle::OUTLINE: return "OUTLINE";
        case FlxTextBorderStyle::OUTLINE_FAST: return "OUTLINE_FAST";
        // NONE shares this branch with values outside the enumeration, so the result is never
        // null.
        default: return "NONE";
    }
}

FlxText* BorderDef::apply(FlxText* text) const {
    if (!text) return text;
    text->set_borderStyle(style);
    text->set_borderColor(color);
    text->set_borderSize(size);
    text->set_borderQuality(quality);
    return text;
}

}  // namespace flx
