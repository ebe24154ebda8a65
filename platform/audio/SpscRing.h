#pragma once
// Lock-free single-producer, single-consumer ring of fixed slots. The
// producer fills a slot in place and publishes it; the consumer reads it in
// place and frees it. Storage is allocated once, so neither side allocates.
#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

template <class T>
class SpscRing {
public:
    // capacity is rounded up to a power of two.
    explicit SpscRing(std::size_t capacity) {
        std::size_t c = 1;
        while (c < capacity) c <<= 1;
        _mask = c - 1;
        _slots = std::make_unique<T[]>(c);
    }

    std::size_t capacity() const noexcept { return _mask + 1; }

    // Producer side.
    T* writeSlot() noexcept {
        const std::size_t w = _write.load(std::memory_order_relaxed);
        if (w - _read.load(std::memory_order_acquire) > _mask) return nullptr;
        return &_slots[w & _mask];
    }
    void commitWrite() noexcept {
        _write.store(_write.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    bool push(const T& v) noexcept {
        T* s = writeSlot();
        if (!s) return false;
        *s = v;
        commitWrite();
        return true;
    }

    // Consumer side.
    T* readSlot() noexcept {
        const std::size_t r = _read.load(std::memory_order_relaxed);
        if (r == _write.load(std::memory_order_acquire)) return nullptr;
        return &_slots[r & _mask];
    }
    void commitRead() noexcept {
        _read.store(_read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Either side: an estimate that is exact when the other side is idle.
    std::size_t size() const noexcept {
        return _write.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire);
    }

private:
    std::unique_ptr<T[]> _slots;
    std::size_t _mask = 0;
    alignas(64) std::atomic<std::size_t> _write{0};
    alignas(64) std::atomic<std::size_t> _read{0};
};

}  // namespace platform
