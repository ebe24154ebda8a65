#pragma once
// Cache hints for passes over many objects that lie apart in the heap.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace flx {

// Asks the cache for the lines of an object of `Bytes` bytes (at most 2 KiB
// of it). Nothing observable happens.
template <std::size_t Bytes>
void prefetchObjectLines(const void* object) {
    const char* p = static_cast<const char*>(object);
    for (const char* end = p + std::min<std::size_t>(Bytes, 2048); p < end; p += 64) __builtin_prefetch(p);
}

// The cache lines that some fields of a kind of object lie on: a pass that
// reads a few fields of a large object asks for those lines alone, not for
// the whole object. The lines depend on where in a line the object starts;
// the allocator starts a block on 16 bytes (the default alignment of new),
// so the set is kept for each of the four 16-byte places in a line. An
// object that starts elsewhere gets the set of the place before it: a hint
// a little off, nothing worse.
class FieldLines {
public:
    // Made from one object of the kind and its fields, each given by
    // reference: `FieldLines::of(*this, x, y, velocity)`. Fields past the
    // object's 64th line are left out.
    template <class Object, class... Fields>
    static FieldLines of(const Object& object, const Fields&... fields) {
        FieldLines lines;
        const char* base = reinterpret_cast<const char*>(&object);
        (lines.add(static_cast<std::size_t>(reinterpret_cast<const char*>(&fields) - base), sizeof(Fields)), ...);
        return lines;
    }

    // Both sets: the fields of a kind together with those of its base.
    FieldLines operator|(const FieldLines& other) const {
        FieldLines both = *this;
        for (std::size_t i = 0; i < _masks.size(); ++i) both._masks[i] |= other._masks[i];
        return both;
    }

    // Asks the cache for the lines of `object` (of the kind the set was
    // made from). Nothing observable happens.
    void prefetch(const void* object) const {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        const char* line = reinterpret_cast<const char*>(at & ~std::uintptr_t{63});
        for (std::uint64_t mask = _masks[(at >> 4) & 3]; mask; mask &= mask - 1) {
            const char* p = line + 64 * std::countr_zero(mask);
            __builtin_prefetch(p);
            // A loop that only prefetches has no effect the compiler has to
            // keep: this says it does.
            asm volatile("" : : "r"(p));
        }
    }

    bool empty() const { return (_masks[0] | _masks[1] | _masks[2] | _masks[3]) == 0; }

    // The lines for an object that starts `start` bytes into a line
    // (0 to 63), as a bit set.
    std::uint64_t lines(std::size_t start) const { return _masks[(start >> 4) & 3]; }

private:
    void add(std::size_t offset, std::size_t size) {
        for (std::size_t place = 0; place < _masks.size(); ++place) {
            const std::size_t first = (16 * place + offset) / 64;
            const std::size_t last = (16 * place + offset + std::max<std::size_t>(size, 1) - 1) / 64;
            for (std::size_t l = first; l <= last && l < 64; ++l) _masks[place] |= std::uint64_t{1} << l;
        }
    }

    std::array<std::uint64_t, 4> _masks{};
};

}  // namespace flx
