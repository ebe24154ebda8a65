#pragma once
// Whether moving a stick also presses its digital direction inputs.

namespace flx {

enum class FlxAnalogToDigitalMode { BOTH = 0, ONLY_DIGITAL = 1, ONLY_ANALOG = 2 };

}  // namespace flx
