#pragma once
#include "engine/util/IFlxDestroyable.h"

namespace flx {

// A destroyable object that goes back to its type's pool with put(). Each
// implementer keeps its own `_inPool` flag so put() can refuse a second
// hand-back in constant time and use the pool's putUnsafe().
class IFlxPooled : public IFlxDestroyable {
public:
    virtual void put() = 0;
};

}  // namespace flx
