#pragma once
// A LIFO pool of heap objects per type. Storage positions below `_count`
// are available; positions at or beyond it may still point at objects that
// were handed out (stale entries) and are simply overwritten later. The
// storage never shrinks, so a steady get/put loop allocates nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/util/IFlxPool.h"

namespace flx {

// T needs a default constructor and destroy(); the pool calls destroy() on
// every object given back.
template <class T>
class FlxPool : public IFlxPool<T> {
public:
    FlxPool() = default;
    FlxPool(const FlxPool&) = delete;
    FlxPool& operator=(const FlxPool&) = delete;

    // The engine's own pools live for the whole run and are never destroyed.
    // A pool that does go away (a local one) frees what it still holds; an
    // object given back twice with putUnsafe() is freed once.
    ~FlxPool() override {
        auto end = _pool.begin() + _count;
        std::sort(_pool.begin(), end, std::less<T*>());
        end = std::unique(_pool.begin(), end);
        for (auto it = _pool.begin(); it != end; ++it) delete *it;
    }

    // Never empty: constructs a default object when nothing is available.
    T* get() {
        if (_count == 0) return new T();
        return _pool[--_count];
    }

    // With the already-pooled test: an object that is available already is
    // neither destroyed again nor stored twice. Linear in the storage size.
    void put(T* object) {
        if (!object) return;
        auto it = std::find(_pool.begin(), _pool.end(), object);
        if (it != _pool.end() && it - _pool.begin() < _count) return;
        store(object);
    }

    // No duplicate test: types with their own `_inPool` flag guard themselves.
    void putUnsafe(T* object) {
        if (!object) return;
        store(object);
    }

    void preAllocate(std::int32_t count) override {
        for (std::int32_t i = 0; i < count; ++i) place(new T());
    }

    std::vector<T*> clear() override {
        _count = 0;
        std::vector<T*> old;
        old.swap(_pool);
        return old;
    }

    std::int32_t get_length() const { return _count; }

private:
    void store(T* object) {
        object->destroy();
        place(object);
    }
    void place(T* object) {
        if (static_cast<std::size_t>(_count) == _pool.size())
            _pool.push_back(object);
        else
            _pool[static_cast<std::size_t>(_count)] = object;
        ++_count;
    }

    std::vector<T*> _pool;
    std::int32_t _count = 0;
};

}  // namespace flx
