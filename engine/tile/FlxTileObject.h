#pragma once
// One tile kind of a tile map: a positioned object whose allowCollisions
// says which sides of every tile with this index are solid, with the
// function a concrete map calls when an object touches such a tile and the
// class of object it calls it for (null: any). The map base reads
// allowCollisions and sets all three through setTileProperties.
#include <functional>

#include "engine/core/FlxBasicClass.h"
#include "engine/core/FlxObject.h"

namespace flx {

class FlxTileObject : public FlxObject {
public:
    // (tile, object)
    using Callback = std::function<void(FlxObject*, FlxObject*)>;

    explicit FlxTileObject(double x = 0, double y = 0, double width = 0, double height = 0)
        : FlxObject(x, y, width, height) {}

    Callback callbackFunction;
    const FlxBasicClass* filter = nullptr;
};

}  // namespace flx
