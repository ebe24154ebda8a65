#include "engine/tile/FlxBaseTilemap.h"

#include "engine/util/FlxException.h"

namespace flx {

FlxBaseTilemap::FlxBaseTilemap() : FlxObject(0, 0, 0, 0) {
    // The FlxObject constructor ran only its own initVars.
    FlxBaseTilemap::initVars();
}

void FlxBaseTilemap::initVars() {
    FlxObject::initVars();
    flxType = 3;
    immovable = true;
    moves = false;
}

bool FlxBaseTilemap::overlapsWithCallback(FlxObject*, const OverlapCallback&, bool, FlxPoint*) {
    throw FlxException("overlapsWithCallback must be implemented");
}

}  // namespace flx
