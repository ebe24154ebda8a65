#pragma once
// The mouse manager; its cursor lives in the game object's input container.
#include "engine/input/IFlxInputManager.h"

namespace platform {
class Sprite;
}

namespace flx {

class FlxMouse : public FlxInputManagerStandIn {
public:
    explicit FlxMouse(platform::Sprite* cursorContainer_) : cursorContainer(cursorContainer_) {}

    platform::Sprite* cursorContainer = nullptr;
    int screenX = 0;
    int screenY = 0;
    double x = 0;
    double y = 0;

    void destroy() override { cursorContainer = nullptr; }
};

}  // namespace flx
