#pragma once
// The toolkit's text button: a toolkit button whose label is a text widget
// (80 wide, size 8, dark grey, centred by default), with label styles per
// status applied after each handler (colour and border, untoggled and
// toggled), an icon stamped onto every frame of the skin, cloning, and
// style copying that includes the label's text format.
//
// Style records may be shared between buttons (copyStyle shares them); they
// are never destroyed here.
//
// Main thread only.
#include <optional>
#include <string>

#include "engine/ui/layout/ButtonLabelStyle.h"
#include "engine/ui/interfaces/ILabeled.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/ui/widgets/FlxUITypedButton.h"

namespace flx {

class FlxUIButton : public FlxUITypedButton, public ILabeled {
public:
    // A label of none makes a button without label. LoadDefaultGraphics
    // builds the default skin at the current size (a transparent one with
    // LoadBlank); without it the engine's default graphic stays (or, with
    // LoadBlank, a transparent skin is made).
    explicit FlxUIButton(double X = 0, double Y = 0, const std::optional<std::string>& Label = std::nullopt,
                         Callback OnClick = nullptr, bool LoadDefaultGraphics = true, bool LoadBlank = false,
                         FlxColor Color = 0xFFFFFFFF);

    Ref<platform::BitmapData> _noIconGraphicsBkup;
    Ref<ButtonLabelStyle> up_style;
    Ref<ButtonLabelStyle> over_style;
    Ref<ButtonLabelStyle> down_style;
    Ref<ButtonLabelStyle> up_toggle_style;
    Ref<ButtonLabelStyle> over_toggle_style;
    Ref<ButtonLabelStyle> down_toggle_style;

    FlxUIText* getLabel() override;
    FlxUIText* setLabel(FlxUIText* t) override;
    // Null without a label.
    FlxUIText* setLabelFormat(const std::optional<std::string>& font = std::nullopt, int size = 8,
                              FlxColor color = 0xFFFFFFFF, const std::optional<std::string>& align = std::nullopt,
                              std::optional<FlxTextBorderStyle> borderStyle = std::nullopt, FlxColor borderColor = 0,
                              bool embedded = true);

    // Stamps the icon onto every frame (centred unless told where), moving
    // it with the label offset of the frame's status.
    void addIcon(FlxSprite* icon, int X = 0, int Y = 0, bool center = true);
    // Back to the skin before the icon; the backup stays.
    void removeIcon();
    void changeIcon(FlxSprite* icon);

    // A new text button with this one's text, click callback, skin and styles.
    Ref<FlxSprite> clone() override;
    void copyStyle(FlxUITypedButton* source) override;

    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void resetHelpers() override;
    void destroy() override;

private:
    void applyStyle(const ButtonLabelStyle* untoggled, const ButtonLabelStyle* toggledStyle);
};

}  // namespace flx
