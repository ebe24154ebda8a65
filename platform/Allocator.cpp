#include "platform/Allocator.h"

#include <malloc.h>

namespace platform {

void tuneAllocator() {
    static const bool done = [] {
        constexpr int kLargeBlock = 4 << 20;
        constexpr int kKeptTop = 128 << 20;
        mallopt(M_MMAP_THRESHOLD, kLargeBlock);
        mallopt(M_TRIM_THRESHOLD, kKeptTop);
        return true;
    }();
    (void)done;
}

}  // namespace platform
