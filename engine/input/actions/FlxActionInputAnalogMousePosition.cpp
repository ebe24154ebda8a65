/*
 * Reports where the mouse is and marks an axis as moved when its new value differs from the stored
 * one.
 */
#include "engine/input/actions/FlxActionInputAnalogMousePosition.h"

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"

namespace flx {

FlxActionInputAnalogMousePosition::FlxActionInputAnalogMousePosition(std::int32_t trigger_, std::int32_t axis_)
    : FlxActionInputAnalog(FlxInputDevice::MOUSE, -1, trigger_, axis_) {}

void FlxActionInputAnalogMousePosition::update() {
    // Without a mouse the stored x and y are passed back in, so both comparisons find no change.
    if (const FlxMouse* mouse = FlxG::mouse)
        updateValues(mouse->x, mouse->y);
    else
        updateValues(x, y);
}

void FlxActionInputAnalogMousePosition::updateValues(double newX, double newY) {
    if (newX != x)
        xMoved.press();
    else
        xMoved.release();
    if (newY != y)
        yMoved.press();
    else
        yMoved.release();
    // Stored only after both comparisons, which need the old values.
    x = newX;
    y = newY;
}

}  // namespace flx
