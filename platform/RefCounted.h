#pragma once
// Intrusive, non-atomic reference count (main thread only). Display objects,
// bitmaps and every engine object derive from it; flx::Ref<T> (engine/util/
// Ref.h) holds it. The object is deleted when the last reference goes.
#include <cstddef>
#include <cstdint>
#include <utility>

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

// Strong reference to a RefCounted object. Copying retains, destruction
// releases. Converts implicitly from derived to base like a raw pointer.
// The count is named through its class, so a retain or release of T's own
// (an input's release() is a key going up) is never called instead.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : _p(p) {
        if (_p) _p->RefCounted::retain();
    }
    Ref(const Ref& o) noexcept : Ref(o._p) {}
    Ref(Ref&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : _p(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (_p) _p->RefCounted::release();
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

}  // namespace platform
