#pragma once
// One link of an effect sprite's chain: a bitmap effect over a sprite's
// current frame.
//
// apply() borrows the source (the caller keeps owning it and may reuse it)
// and returns a bitmap the effect owns and reuses from draw to draw; it
// stays valid until the effect's next apply() or destroy(). So a chain
// never draws from a bitmap that was given away, and a steady chain
// allocates no bitmap per draw.
#include "engine/math/FlxPoint.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class IFlxEffect : public RefCounted, public IFlxDestroyable {
public:
    bool active = true;
    // How far the effect moved the image's origin; null for not at all.
    FlxPoint* offset = nullptr;

    virtual void update(double elapsed) = 0;
    virtual const platform::BitmapData& apply(const platform::BitmapData& source) = 0;
};

}  // namespace flx
