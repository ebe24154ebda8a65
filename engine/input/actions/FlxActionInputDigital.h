#pragma once
// Base of the digital action inputs: answers pressed / not pressed only.
#include "engine/input/actions/FlxActionInput.h"

namespace flx {

class FlxActionInputDigital : public FlxActionInput {
public:
    FlxActionInputDigital(FlxInputDevice device_, std::int32_t inputID_, std::int32_t trigger_,
                          std::int32_t deviceID_ = FlxInputDeviceID::FIRST_ACTIVE)
        : FlxActionInput(FlxInputType::DIGITAL, device_, inputID_, trigger_, deviceID_) {}
};

}  // namespace flx
