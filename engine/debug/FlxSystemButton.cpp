/*
 * Turns mouse events on a sprite into clicks, hover dimming and a toggled state. A press sets
 * `_mouseDown`; the release that follows flips the state and then calls the handler. destroy()
 * removes the listeners by the ids kept from the constructor.
 */
#include "engine/debug/FlxSystemButton.h"

#include <algorithm>

#include "engine/debug/DebuggerUtil.h"
#include "platform/display/Event.h"

namespace flx {

using platform::MouseEvent;

namespace {
constexpr const char* kTypes[4] = {MouseEvent::MOUSE_UP, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_OUT,
                                   MouseEvent::MOUSE_OVER};
}

FlxSystemButton::FlxSystemButton(const Ref<platform::BitmapData>& icon, std::function<void()> upHandler_,
                                 bool toggleMode_) {
    if (icon) changeIcon(icon);
    upHandler = std::move(upHandler_);
    toggleMode = toggleMode_;
    // The button's own dispatcher goes with it, so `this` cannot outlive it.
    _listeners[0] = addEventListener(kTypes[0], [this](platform::Event&) { onMouseUp(); });
    _listeners[1] = addEventListener(kTypes[1], [this](platform::Event&) { _mouseDown = true; });
    _listeners[2] = addEventListener(kTypes[2], [this](platform::Event&) { onMouseOut(); });
    _listeners[3] = addEventListener(kTypes[3], [this](platform::Event&) { onMouseOver(); });
}

void FlxSystemButton::changeIcon(const Ref<platform::BitmapData>& icon) {
    // The old icon is removed first, otherwise both bitmaps would be drawn.
    if (_icon && _icon->parent() == this) removeChild(_icon.get());
    _icon = make<platform::Bitmap>(DebuggerUtil::fixSize(icon));
    addChild(_icon);
}

bool FlxSystemButton::set_toggled(bool value) {
    if (toggleMode) alpha = value ? 0.3 : 1.0;
    _toggled = value;
    return value;
}

// Hovering moves alpha from 1.0 to 0.8 and leaving brings it back; the clamp keeps it a valid
// alpha.
void FlxSystemButton::nudgeAlpha(double by) { alpha = std::clamp(alpha + by, 0.0, 1.0); }

void FlxSystemButton::onMouseUp() {
    // A release without a recorded press, such as a drag that began elsewhere, is no click.
    if (!enabled || !_mouseDown) return;
    set_toggled(!_toggled);
    _mouseDown = false;
    // The handler may destroy the button: nothing of it is used afterwards.
    if (upHandler) {
        // destroy() clears upHandler, so a copy is run to keep the callable alive until it
        // returns.
        std::function<void()> handler = upHandler;
        handler();
    }
}

void FlxSystemButton::onMouseOver() {
    if (enabled) nudgeAlpha(-0.2);
}

void FlxSystemButton::onMouseOut() {
    if (enabled) nudgeAlpha(0.2);
}

void FlxSystemButton::destroy() {
    for (int i = 0; i < 4; ++i) {
        if (_listeners[i] > 0) removeEventListener(kTypes[i], _listeners[i]);
        _listeners[i] = 0;
    }
    _icon = nullptr;
    upHandler = nullptr;
}

}  // namespace flx
