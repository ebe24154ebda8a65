#pragma once
// The axis of an analog stick as the toolkit's cursor bindings name it.
#include <string_view>

#include "engine/util/FlxException.h"

namespace flx {

enum class XY { X = 0, Y = 1 };

// From the constructor name, exact case; any other name is refused.
inline XY xyFromName(std::string_view name) {
    if (name == "X") return XY::X;
    if (name == "Y") return XY::Y;
    throw FlxException("No such constructor " + std::string(name) + " in XY");
}

}  // namespace flx
