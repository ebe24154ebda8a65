#pragma once
namespace flx {

// Vertical placement inside a larger area.
enum class FlxVerticalAlign { TOP, CENTER, BOTTOM };

}  // namespace flx
