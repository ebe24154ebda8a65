#pragma once
// A group of plain engine objects.
#include "engine/core/FlxTypedGroup.h"

namespace flx {

using FlxGroup = FlxTypedGroup<FlxBasic>;

}  // namespace flx
