#pragma once
#include <cstdint>
#include <vector>

namespace flx {

template <class T>
class IFlxPool {
public:
    virtual ~IFlxPool() = default;
    virtual void preAllocate(std::int32_t count) = 0;
    // Empties the pool; the caller receives the former storage, stale
    // entries included, and owns the objects that were available in it.
    virtual std::vector<T*> clear() = 0;
};

}  // namespace flx
