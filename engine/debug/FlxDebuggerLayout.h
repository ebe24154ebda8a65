#pragma once
namespace flx {

// Arrangements of the debugger's windows; the order gives the indices.
enum class FlxDebuggerLayout { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };

}  // namespace flx
