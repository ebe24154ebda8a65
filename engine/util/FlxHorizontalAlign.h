#pragma once
namespace flx {

// Horizontal placement inside a larger area.
enum class FlxHorizontalAlign { LEFT, CENTER, RIGHT };

}  // namespace flx
