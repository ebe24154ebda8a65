#pragma once
// How a tile map rewrites its loaded indices by their neighbours.
namespace flx {

enum class FlxTilemapAutoTiling {
    OFF,   // indices are used as loaded
    AUTO,  // each filled tile becomes 1 to 16 by its four neighbours
    ALT,   // as AUTO; a surrounded tile with an open diagonal becomes 2, 3, 5 or 9
    FULL,  // each filled tile becomes 1 to 47 by its eight neighbours
};

}  // namespace flx
