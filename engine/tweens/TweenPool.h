#pragma once
// Per-kind free list of tween memory. Tweens are reference-counted, so the
// last release deletes them; the kind's operator new/delete route that
// memory through here instead of the heap, and a screen that starts and
// finishes tweens every frame reuses the same blocks. Blocks are never given
// back during a run. Only blocks of exactly sizeof(T) are pooled: a further
// subclass with its own size goes to the heap as usual.
#include <cstddef>
#include <new>

namespace flx {

template <class T>
class TweenPool {
public:
    static void* allocate(std::size_t size) {
        if (size != sizeof(T) || !_free) return ::operator new(size);
        Block* b = _free;
        _free = b->next;
        return b;
    }

    static void release(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = _free;
        _free = b;
    }

    // Blocks waiting for reuse (for tests and benchmarks).
    static std::size_t available() noexcept {
        std::size_t n = 0;
        for (Block* b = _free; b; b = b->next) ++n;
        return n;
    }

private:
    struct Block {
        Block* next;
    };
    static_assert(sizeof(T) >= sizeof(Block));
    static inline Block* _free = nullptr;
};

}  // namespace flx

// Inside a tween kind's class body: its memory comes from its free list.
#define FLX_TWEEN_POOLED(T)                                                                         \
    static void* operator new(std::size_t size) { return ::flx::TweenPool<T>::allocate(size); }    \
    static void operator delete(void* p, std::size_t size) noexcept { ::flx::TweenPool<T>::release(p, size); }
