/*
 * Produces debug text for a stick record and for its emulation mode, the record's text including
 * the mode's name.
 */
#include "engine/input/gamepad/FlxGamepadAnalogStick.h"

#include "engine/util/FlxStringUtil.h"

namespace flx {

const char* toString(FlxAnalogToDigitalMode mode) {
    switch (mode) {
        case FlxAnalogToDigitalMode::BOTH: return "BOTH";
        case FlxAnalogToDigitalMode::ONLY_DIGITAL: return "ONLY_DIGITAL";
        case FlxAnalogToDigitalMode::ONLY_ANALOG: return "ONLY_ANALOG";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "null";
}

std::string FlxGamepadAnalogStick::toString() const {
    // The mode needs the flx:: prefix because the member toString hides the free function here.
    return FlxStringUtil::getDebugString({
        LabelValuePair::weak("x", x),
        LabelValuePair::weak("y", y),
        LabelValuePair::weak("rawUp", rawUp),
        LabelValuePair::weak("rawDown", rawDown),
        LabelValuePair::weak("rawLeft", rawLeft),
        LabelValuePair::weak("rawRight", rawRight),
        LabelValuePair::weak("digitalThreshold", digitalThreshold),
        LabelValuePair::weak("mode", flx::toString(mode)),
    });
}

}  // namespace flx
