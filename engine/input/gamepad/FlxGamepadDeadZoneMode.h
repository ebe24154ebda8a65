#pragma once
// Whether a stick's dead zone applies to each axis by itself or to the
// stick's deflection as a whole.

namespace flx {

enum class FlxGamepadDeadZoneMode { INDEPENDENT_AXES = 0, CIRCULAR = 1 };

}  // namespace flx
