#pragma once
// A text border as a record: style, colour, size and quality, applied to a
// text sprite in one call. Shared by reference; `clone` copies it.
#include <cstdint>

#include "engine/graphics/text/FlxTextBorderStyle.h"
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
};

}  // namespace flx
