#pragma once
// Base of the engine's tile maps: an immovable object of kind 3 (flxType)
// that holds a grid of tile indices. Separation and the overlap tests of
// FlxObject hand every object of kind 3 to its overlapsWithCallback, which a
// concrete map implements against its tile objects; the base throws
// "overlapsWithCallback must be implemented".
//
// Main thread only.
#include <functional>

#include "engine/core/FlxObject.h"

namespace flx {

class FlxBaseTilemap : public FlxObject {
public:
    // Called with (tile object, object), or in the other order when the
    // caller asked for the arguments to be flipped back; its answer counts
    // as the overlap's.
    using OverlapCallback = std::function<bool(FlxObject*, FlxObject*)>;

    FlxBaseTilemap();

    // Keeps the kind a tile map when a derived class runs initVars again.
    void initVars() override;

    // Tests `object` against the map's solid tiles; with a callback each
    // overlapping tile object and `object` are handed to it (flipped: object
    // first). `position`, when given, stands in for the map's own position.
    virtual bool overlapsWithCallback(FlxObject* object, const OverlapCallback& callback = nullptr,
                                      bool flipCallbackParams = false, FlxPoint* position = nullptr);
};

}  // namespace flx
