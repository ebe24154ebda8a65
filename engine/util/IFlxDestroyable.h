#pragma once

namespace flx {

// Anything that releases what it holds in an explicit destroy(). Engine code
// clears its own references with FlxDestroyUtil in the same statement.
class IFlxDestroyable {
public:
    virtual ~IFlxDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace flx
