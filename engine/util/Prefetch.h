#pragma once
// Cache hints for passes over many objects that lie apart in the heap.
#include <algorithm>
#include <cstddef>

namespace flx {

// Asks the cache for the lines of an object of `Bytes` bytes (at most 2 KiB
// of it). Nothing observable happens.
template <std::size_t Bytes>
void prefetchObjectLines(const void* object) {
    const char* p = static_cast<const char*>(object);
    for (const char* end = p + std::min<std::size_t>(Bytes, 2048); p < end; p += 64) __builtin_prefetch(p);
}

}  // namespace flx
