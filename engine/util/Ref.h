#pragma once
// Intrusive, non-atomic reference counting for engine objects (main thread
// only). `destroy()` releases an object's resources; its memory goes with the
// last Ref. Back-pointers (parent, owner) stay raw or weak so cycles cannot
// keep objects alive. See docs/ARCHITECTURE.md.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/RefCounted.h"

namespace flx {

// The count lives in the platform layer so display objects and bitmaps share
// it with engine objects: one ownership model from platform/ to source/.
using RefCounted = platform::RefCounted;

// Strong reference to a RefCounted object. Copying retains, destruction
// releases. Converts implicitly from derived to base like a raw pointer.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : _p(p) {
        if (_p) _p->retain();
    }
    Ref(const Ref& o) noexcept : Ref(o._p) {}
    Ref(Ref&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : _p(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (_p) _p->release();
    }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(_p, o._p); }
    // Hands the reference over to the caller without releasing it.
    T* detach() noexcept { return std::exchange(_p, nullptr); }

    T* get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a._p == b._p; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a._p == nullptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a._p == b; }

private:
    T* _p = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace flx
