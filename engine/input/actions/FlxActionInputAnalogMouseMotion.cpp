/*
 * Turns successive mouse positions into motion. update passes the current position to
 * updateXYPosition, which subtracts the last one, then inverts, scales and filters the difference
 * before updateValues gets it.
 */
#include "engine/input/actions/FlxActionInputAnalogMouseMotion.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/input/mouse/FlxMouse.h"

namespace flx {

FlxActionInputAnalogMouseMotion::FlxActionInputAnalogMouseMotion(std::int32_t trigger_, std::int32_t axis_,
                                                                 std::int32_t pixelsPerUnit_, double deadZone_,
                                                                 bool invertY_, bool invertX_)
    : FlxActionInputAnalog(FlxInputDevice::MOUSE, -1, trigger_, axis_),
      pixelsPerUnit(pixelsPerUnit_ < 1 ? 1 : pixelsPerUnit_),
      deadZone(deadZone_),
      invertX(invertX_),
      invertY(invertY_) {}

void FlxActionInputAnalogMouseMotion::update() {
    const FlxMouse* mouse = FlxG::mouse;
    if (!mouse) {
        // lastX and lastY stay as they were, so the next position seen is measured from before the
        // gap.
        updateValues(0, 0);
        return;
    }
    updateXYPosition(mouse->x, mouse->y);
}

void FlxActionInputAnalogMouseMotion::updateXYPosition(double px, double py) {
    double dx = px - lastX;
    double dy = py - lastY;
    lastX = px;
    lastY = py;
    if (invertX) dx = -dx;
    if (invertY) dy = -dy;
    // pixelsPerUnit is at least 1 once constructed; a later write of 0 must
    // not divide by it.
    const double unit = pixelsPerUnit < 1 ? 1.0 : static_cast<double>(pixelsPerUnit);
    dx /= unit;
    dy /= unit;
    // Tested after the division, so deadZone is in units, not pixels: with the defaults one pixel
    // gives 0.1, which is kept.
    if (std::fabs(dx) < deadZone) dx = 0;
    if (std::fabs(dy) < deadZone) dy = 0;
    updateValues(dx, dy);
}

}  // namespace flx
