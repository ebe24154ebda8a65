#pragma once

namespace flx {

// The two kinds of batch on a camera's draw stack.
enum class FlxDrawItemType { TILES = 0, TRIANGLES = 1 };

}  // namespace flx
