#pragma once
// Interface of the input managers the game loop drives through FlxG.inputs.
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class IFlxInputManager : public RefCounted, public IFlxDestroyable {
public:
    void destroy() override = 0;
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

// A manager with nothing to do yet: the input issue fills in the devices.
class FlxInputManagerStandIn : public IFlxInputManager {
public:
    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

}  // namespace flx
