#pragma once
// A text border as a record: style, colour, size and quality, applied to a
// text sprite in one call. Shared by reference; `clone` copies it.
#include <cstdint>

#include "engine/graphics/text/FlxTextBorderStyle.h"
#include "engine/ui/layout/XmlElement.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxText;

class BorderDef : public RefCounted {
public:
    BorderDef(FlxTextBorderStyle style, std::uint32_t color, double size = 1, double quality = 1)
        : style(style), color(color), size(size), quality(quality) {}

    FlxTextBorderStyle style;
    std::uint32_t color;
    double size;
    double quality;

    Ref<BorderDef> clone() const { return make<BorderDef>(style, color, size, quality); }
    // The style's constructor name ("NONE", "SHADOW", "OUTLINE",
    // "OUTLINE_FAST"), as cache keys and record texts write it.
    static const char* styleName(FlxTextBorderStyle style);
    // Style, colour, size and quality, in that order, through the text's
    // setters. Returns the text; a null text is left alone.
    FlxText* apply(FlxText* text) const;
    // "border" ("none", "outline", "outline_fast", "shadow"; any other word
    // none), else the first of the "shadow", "outline" and "outline_fast"
    // shorthands that is set, whose value is the colour (0 when it is no
    // colour); "border_color", "border_size" (1) and "border_quality" (0).
    static Ref<BorderDef> fromXML(const XmlElement& data);
};

}  // namespace flx
