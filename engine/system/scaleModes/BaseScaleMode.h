#pragma once
// How the game's fixed logical size maps onto the window: the size it is
// shown at, window pixels per game pixel, and where its top-left corner
// sits. This base stretches the game over the whole window.
//
// A window of zero width or height (minimised) is not measured at all: the
// last game size, scale and offset stay, so nothing divides by zero and the
// pointer keeps converting with a usable scale.
#include "engine/math/FlxPoint.h"
#include "engine/util/FlxHorizontalAlign.h"
#include "engine/util/FlxVerticalAlign.h"

namespace flx {

class BaseScaleMode {
public:
    BaseScaleMode();
    virtual ~BaseScaleMode();
    BaseScaleMode(const BaseScaleMode&) = delete;
    BaseScaleMode& operator=(const BaseScaleMode&) = delete;

    // Owned for the mode's lifetime; read-only for everyone else.
    FlxPoint* deviceSize;
    FlxPoint* gameSize;
    FlxPoint* scale;
    FlxPoint* offset;

    FlxHorizontalAlign horizontalAlign = FlxHorizontalAlign::CENTER;
    FlxVerticalAlign verticalAlign = FlxVerticalAlign::CENTER;

    void onMeasure(int width, int height);
    virtual void updateGameSize(int width, int height);
    void updateDeviceSize(int width, int height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    void updateGamePosition();

    // Move the game at once; the size and scale stay.
    FlxHorizontalAlign set_horizontalAlign(FlxHorizontalAlign value);
    FlxVerticalAlign set_verticalAlign(FlxVerticalAlign value);
};

}  // namespace flx
