#pragma once
// Image and timing of a tile transition. Any field may be left out; the
// tile effect fills in its defaults.
#include <optional>

#include "engine/graphics/FlxGraphicAsset.h"

namespace flx {

struct TileData {
    // Empty: the built-in tile image.
    FlxGraphicAsset asset;
    double width = 32;
    double height = 32;
    std::optional<int> frameRate;
};

}  // namespace flx
