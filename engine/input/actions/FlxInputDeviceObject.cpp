/*
 * Writes a device value as one line of text.
 */
#include "engine/input/actions/FlxInputDeviceObject.h"

namespace flx {

std::string FlxInputDeviceObject::toString() const {
    // Qualified because this member hides the free toString.
    return "{device:" + std::string(flx::toString(device)) + ",id:" + std::to_string(id) + ",model:" + model + "}";
}

}  // namespace flx
