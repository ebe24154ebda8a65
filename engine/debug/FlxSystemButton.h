#pragma once
// The debugger's small icon button (a window's close button, a tool's
// button, a window's button in the bar). It dims by 0.2 under the pointer,
// flips `toggled` and calls its handler on a click (a press on it, then a
// release on it), and in toggle mode shows the state as alpha 0.3 / 1.0.
#include <functional>

#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace flx {

class FlxSystemButton : public platform::Sprite, public IFlxDestroyable {
public:
    explicit FlxSystemButton(const Ref<platform::BitmapData>& icon = nullptr, std::function<void()> upHandler = nullptr,
                             bool toggleMode = false);
    ~FlxSystemButton() override = default;

    std::function<void()> upHandler;
    // Off: no dimming and no clicks (a press is still recorded).
    bool enabled = true;
    bool toggleMode = false;

    bool toggled() const { return _toggled; }
    bool set_toggled(bool value);

    void changeIcon(const Ref<platform::BitmapData>& icon);
    platform::Bitmap* icon() const { return _icon.get(); }
    bool mouseIsDown() const { return _mouseDown; }

    // Stops listening and drops the handler; the icon stays a child and the
    // button stays in its parent (its owner removes it).
    void destroy() override;

private:
    bool _toggled = false;
    bool _mouseDown = false;
    Ref<platform::Bitmap> _icon;
    int _listeners[4] = {};

    void onMouseUp();
    void onMouseOver();
    void onMouseOut();
    void nudgeAlpha(double by);
};

}  // namespace flx
