/*
 * Tracks pointer entry and exit for an invisible button by comparing its status across two
 * updates.
 */
#include "engine/ui/FlxUIHoverButton.h"

namespace flx {

FlxUIHoverButton::FlxUIHoverButton(double X, double Y)
    : FlxTypedButton<FlxSprite>(X, Y, nullptr, DefaultGraphic::Skip) {
    makeGraphic(1, 1, 0x00000000);
}

void FlxUIHoverButton::resize(double w, double h) {
    set_width(w);
    set_height(h);
}

void FlxUIHoverButton::updateButton() {
    FlxTypedButtonBase::updateButton();
    // Save the old value before reading the new status: going from NORMAL to over leaves _wasOver
    // false and _over true for one update.
    _wasOver = _over;
    _over = get_status() != NORMAL;
}

void FlxUIHoverButton::forceStateHandler(std::string_view event) {
    if (event == "click_button")
        onUpHandler();
    else if (event == "down_button")
        onDownHandler();
    else if (event == "over_button")
        onOverHandler();
    else if (event == "out_button")
        onOutHandler();
}

}  // namespace flx
