/*
 * Gates mouse motion by a button: values go on to the mouse motion base while the button is down
 * and are replaced by zeros otherwise.
 */
#include "engine/input/actions/FlxActionInputAnalogClickAndDragMouseMotion.h"

#include "engine/input/FlxInputState.h"
#include "engine/input/mouse/FlxMouseButton.h"

namespace flx {

FlxActionInputAnalogClickAndDragMouseMotion::FlxActionInputAnalogClickAndDragMouseMotion(
    int buttonID, std::int32_t trigger_, std::int32_t axis_, std::int32_t pixelsPerUnit_, double deadZone_,
    bool invertY_, bool invertX_)
    : FlxActionInputAnalogMouseMotion(trigger_, axis_, pixelsPerUnit_, deadZone_, invertY_, invertX_),
      button(buttonID) {}

void FlxActionInputAnalogClickAndDragMouseMotion::updateValues(double newX, double newY) {
    const FlxMouseButton* b = FlxMouseButton::getByID(button);
    const bool held =
        b && (b->current == FlxInputState::PRESSED || b->current == FlxInputState::JUST_PRESSED);
    // Zeros are passed on instead of skipping the call, because xMoved and yMoved advance only
    // through updateValues: after letting go in mid-drag, a skipped call would leave the axes
    // counted as moved.
    if (held)
        FlxActionInputAnalogMouseMotion::updateValues(newX, newY);
    else
        FlxActionInputAnalogMouseMotion::updateValues(0, 0);
}

}  // namespace flx
