#pragma once
// Relative mouse motion as an analog input: the change of FlxG::mouse's
// world position (whole pixels) since the previous evaluation, divided by
// pixelsPerUnit, with values whose magnitude is below deadZone made 0.
// lastX and lastY start at 0, so the first evaluation reports the whole
// position.
#include <cstdint>

#include "engine/input/actions/FlxActionInputAnalog.h"

namespace flx {

class FlxActionInputAnalogMouseMotion : public FlxActionInputAnalog {
public:
    // Note the order: invertY comes before invertX. A pixelsPerUnit below 1
    // is stored as 1.
    FlxActionInputAnalogMouseMotion(std::int32_t trigger_, std::int32_t axis_ = FlxAnalogAxis::EITHER,
                                    std::int32_t pixelsPerUnit_ = 10, double deadZone_ = 0.1, bool invertY_ = false,
                                    bool invertX_ = false);

    double lastX = 0;
    double lastY = 0;
    std::int32_t pixelsPerUnit;
    double deadZone;
    bool invertX;
    bool invertY;

    // Without a mouse there is no motion: the input comes to rest.
    void update() override;
    // Turns an absolute position into motion, through the virtual
    // updateValues (so a subclass's filter applies).
    void updateXYPosition(double px, double py);
};

}  // namespace flx
