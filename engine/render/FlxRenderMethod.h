#pragma once
namespace flx {

enum class FlxRenderMethod { NONE, DRAW_TILES, BLITTING };

}  // namespace flx
