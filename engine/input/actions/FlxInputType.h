#pragma once
// Whether an action or action input answers pressed / not pressed only, or
// also delivers an x / y value.

namespace flx {

enum class FlxInputType { DIGITAL = 0, ANALOG = 1 };

// The value name, "DIGITAL" or "ANALOG".
const char* toString(FlxInputType type);

}  // namespace flx
