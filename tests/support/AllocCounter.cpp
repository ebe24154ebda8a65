/*
 * Replaces the global operator new and delete with versions built on malloc, posix_memalign and
 * free that bump two counters kept per thread. The counters only ever rise. An AllocCounter notes
 * their values when it is built or reset and reports the difference, so guards on one thread can
 * overlap without disturbing each other. Memory freed on another thread than the one that
 * allocated it is counted there.
 */
#include "support/AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so reading them inside operator new needs no
// dynamic TLS set-up (and so no allocation).
thread_local std::uint64_t tNews = 0;
thread_local std::uint64_t tDeletes = 0;

// Counts the request once, before trying, so a failed request and one that needs several rounds of
// the loop both add exactly 1.
void* allocate(std::size_t size) {
    ++tNews;
    // malloc(0) may return null, which the loop below would take for running out of memory.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler has to free memory, throw, or change the installed handler; one that merely
        // returns makes this loop try again without end.
        handler();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++tNews;
    if (size == 0) size = 1;
    std::size_t alignment = static_cast<std::size_t>(align);
    // posix_memalign rejects alignments below the size of a pointer, so a request for 4 becomes 8
    // on a 64-bit system.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, alignment, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// free() takes blocks from malloc and posix_memalign alike, so every delete form can end here and
// ignore its size and alignment. Deleting null is not counted.
void release(void* p) noexcept {
    if (!p) return;
    ++tDeletes;
    std::free(p);
}

}  // namespace

namespace testsupport {

AllocCounter::AllocCounter() : _newStart(tNews), _deleteStart(tDeletes) {}
// Reads the calling thread's counter, so a guard must be read on the thread that built or last
// reset it.
std::uint64_t AllocCounter::allocations() const { return tNews - _newStart; }
std::uint64_t AllocCounter::deallocations() const { return tDeletes - _deleteStart; }
void AllocCounter::reset() {
    _newStart = tNews;
    _deleteStart = tDeletes;
}

}  // namespace testsupport

// Replacements of every global allocation function (the sized and aligned
// deletes included, so none falls back to a library version that would
// free memory it did not allocate).
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The function is noexcept, so bad_alloc, or whatever a new handler throws, must stop here or
    // the program would terminate. The failed attempt stays counted.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
