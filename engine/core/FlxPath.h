#pragma once
// The slice of a path that FlxObject drives: the object it steers, whether
// it runs, and the per-step hook. The paths issue fills in nodes, speed and
// the steering itself.
#include "engine/util/Ref.h"

namespace flx {

class FlxObject;

class FlxPath : public RefCounted {
public:
    ~FlxPath() override = default;

    // Back-pointer set by FlxObject::set_path. The object clears it when it
    // re-links or when its memory goes, so a path that outlives its object
    // never points at freed memory.
    FlxObject* object = nullptr;
    // The object calls update() each step while set.
    bool active = false;

    virtual void update(double /*elapsed*/) {}
};

}  // namespace flx
