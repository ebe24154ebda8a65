#pragma once
// Intrusive, non-atomic reference count (main thread only). Display objects,
// bitmaps and every engine object derive from it; flx::Ref<T> (engine/util/
// Ref.h) holds it. The object is deleted when the last reference goes.
#include <cstdint>

namespace platform {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : _refCount(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void retain() noexcept { ++_refCount; }
    void release() noexcept {
        if (--_refCount == 0) delete this;
    }
    std::uint32_t refCount() const noexcept { return _refCount; }

private:
    std::uint32_t _refCount = 0;
};

}  // namespace platform
