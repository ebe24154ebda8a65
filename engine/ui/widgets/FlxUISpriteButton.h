#pragma once
// A toolkit button whose label is a picture: a sprite, or a sprite group
// (say a picture and a text) whose members are centred on each other
// before the label as a whole is centred on the button. All six label
// colours are white, so the picture shows in its own colours.
//
// Main thread only.
#include "engine/ui/widgets/FlxUITypedButton.h"

namespace flx {

class FlxUISpriteButton : public FlxUITypedButton {
public:
    // Without an asset the button has no label.
    explicit FlxUISpriteButton(double X = 0, double Y = 0, const Ref<FlxSprite>& Asset = nullptr,
                               Callback Click = nullptr);

    void resize(double W, double H) override;
    void autoCenterLabel() override;
};

}  // namespace flx
