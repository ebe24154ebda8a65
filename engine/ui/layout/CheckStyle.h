#pragma once
// A check box's look: a label style plus the colour the whole box is
// tinted with (box, mark and hit area). Shared by reference, like the label
// styles it extends (a radio group applies one record to every radio).
#include <optional>
#include <string>

#include "engine/ui/layout/ButtonLabelStyle.h"

namespace flx {

class FlxUICheckBox;

class CheckStyle : public ButtonLabelStyle {
public:
    explicit CheckStyle(std::optional<FlxColor> checkColor = std::nullopt, Ref<FontDef> font = nullptr,
                        std::optional<std::string> align = std::nullopt, std::optional<FlxColor> color = std::nullopt,
                        Ref<BorderDef> border = nullptr)
        : ButtonLabelStyle(std::move(font), std::move(align), color, std::move(border)), checkColor(checkColor) {}

    std::optional<FlxColor> checkColor;

    // Tints the check box with checkColor when set (its colour is left as it
    // is otherwise), then styles the label of its button. A null check box
    // is left alone.
    void applyToCheck(FlxUICheckBox* check) const;
};

}  // namespace flx
