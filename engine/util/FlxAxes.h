#pragma once
namespace flx {

// Which axes an operation acts on (centring on the screen, camera work).
enum class FlxAxes { X, Y, XY };

}  // namespace flx
