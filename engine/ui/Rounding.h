#pragma once
// How a layout rounds sizes and positions.
#include <string_view>

namespace flx {

enum class Rounding { Floor = 0, Ceil = 1, Round = 2, None = 3 };

// From the constructor name, exact case ("Floor", "Ceil", "Round", "None");
// any other name throws FlxException.
Rounding roundingFromName(std::string_view name);
const char* roundingName(Rounding value);

}  // namespace flx
