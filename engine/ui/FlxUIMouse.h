#pragma once
// The mouse the focus cursor steers: an FlxMouse whose screen position can
// be held where its last writer put it. While `updateGlobalScreenPosition`
// is false, each update still rolls the buttons and the wheel but keeps the
// global screen position (the cursor holds it on a widget's centre while a
// click input is held).
//
// Installed as the global mouse through FlxG::set_mouse; code reaches it
// only through FlxG::mouse.
#include "engine/input/mouse/FlxMouse.h"

namespace flx {

class FlxUIMouse : public FlxMouse {
public:
    explicit FlxUIMouse(platform::Sprite* cursorContainer) : FlxMouse(cursorContainer) {}
    FlxUIMouse(platform::Sprite* cursorContainer, platform::Stage* stage) : FlxMouse(cursorContainer, stage) {}

    bool updateGlobalScreenPosition = true;

    void update() override {
        const std::int32_t heldX = _globalScreenX;
        const std::int32_t heldY = _globalScreenY;
        FlxMouse::update();
        if (updateGlobalScreenPosition) return;
        _globalScreenX = heldX;
        _globalScreenY = heldY;
        // The positions follow the held point, not the real mouse.
        updatePositions();
    }
};

}  // namespace flx
