#pragma once
// What a button applies to its label after a status change: a font, a
// border, a colour and an alignment, each optional. Shared by reference
// (buttons copying a style share the record).
#include <optional>
#include <string>

#include "engine/ui/layout/BorderDef.h"
#include "engine/ui/layout/FontDef.h"
#include "engine/util/FlxColor.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxText;

class ButtonLabelStyle : public RefCounted {
public:
    explicit ButtonLabelStyle(Ref<FontDef> font = nullptr, std::optional<std::string> align = std::nullopt,
                              std::optional<FlxColor> color = std::nullopt, Ref<BorderDef> border = nullptr)
        : font(std::move(font)), border(std::move(border)), color(color), align(std::move(align)) {}

    Ref<FontDef> font;
    Ref<BorderDef> border;
    std::optional<FlxColor> color;
    // "left", "center", "right" or "justify".
    std::optional<std::string> align;

    // In this order, each only when set: the font (no text field), the
    // border, the colour, the alignment. A null text is left alone.
    void apply(FlxText* text) const;
};

}  // namespace flx
