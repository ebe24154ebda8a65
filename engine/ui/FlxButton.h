#pragma once
// The engine's ready-made buttons. FlxButton makes a text label from a
// string (the chart editor's plain buttons are these); FlxSpriteButton
// takes any sprite as its label and can render a text into one. Both keep
// the whole behaviour of the generic button and differ only in how the
// label is made and where it sits: the text label 1 pixel left and 3 down
// of the button (4 while pressed), the sprite label 1 left and 4 down (5).
//
// Main thread only.
#include <optional>
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/ui/FlxTypedButton.h"

namespace flx {

class FlxButton : public FlxTypedButton<FlxText> {
public:
    FlxButton(double X = 0, double Y = 0, const std::optional<std::string>& text = std::nullopt,
              Callback onClick = nullptr);

    // Makes the text label (80 wide, size 8, colour 0x333333, centred) at the
    // normal offset; nothing for a null text.
    void initLabel(const std::optional<std::string>& text);
    // The label's text; nullopt without a label.
    std::optional<std::string> get_text() const;
    // Makes the label when there is none; else changes only its text.
    std::optional<std::string> set_text(const std::optional<std::string>& text);

    // After every change of frames the label spans the button's width.
    void resetHelpers() override;
};

class FlxSpriteButton : public FlxTypedButton<FlxSprite> {
public:
    FlxSpriteButton(double X = 0, double Y = 0, const Ref<FlxSprite>& label = nullptr, Callback onClick = nullptr);

    // Renders the text once into a bitmap (cached under the rendered text's
    // key) and shows it as the label, made when there is none. A null text
    // changes nothing. Returns the button.
    FlxSpriteButton* createTextLabel(const std::optional<std::string>& text,
                                     const std::optional<std::string>& font = std::nullopt, int size = 8,
                                     FlxColor color = 0x333333, const std::optional<std::string>& align = "center");
};

}  // namespace flx
