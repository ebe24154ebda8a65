#pragma once
// FlxG::mouse's world position (whole pixels) as an analog input. An axis
// counts as moved at every evaluation at which the position changed since
// the previous one.
#include <cstdint>

#include "engine/input/actions/FlxActionInputAnalog.h"

namespace flx {

class FlxActionInputAnalogMousePosition : public FlxActionInputAnalog {
public:
    explicit FlxActionInputAnalogMousePosition(std::int32_t trigger_, std::int32_t axis_ = FlxAnalogAxis::EITHER);

    // Without a mouse the last position stays and both axes come to rest.
    void update() override;
    // Moved: the value differs from the stored one.
    void updateValues(double newX, double newY) override;
};

}  // namespace flx
