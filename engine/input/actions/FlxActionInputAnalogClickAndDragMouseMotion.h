#pragma once
// Mouse motion that counts only while a mouse button is held (-1 left, -2
// middle, -3 right): (0, 0) otherwise. The position is followed while the
// button is up too, so a drag starts from where the button went down.
#include <cstdint>

#include "engine/input/actions/FlxActionInputAnalogMouseMotion.h"

namespace flx {

class FlxActionInputAnalogClickAndDragMouseMotion : public FlxActionInputAnalogMouseMotion {
public:
    FlxActionInputAnalogClickAndDragMouseMotion(int buttonID, std::int32_t trigger_,
                                                std::int32_t axis_ = FlxAnalogAxis::EITHER,
                                                std::int32_t pixelsPerUnit_ = 10, double deadZone_ = 0.1,
                                                bool invertY_ = false, bool invertX_ = false);

    // Any other value always reports (0, 0).
    std::int32_t button;

    void updateValues(double newX, double newY) override;
};

}  // namespace flx
