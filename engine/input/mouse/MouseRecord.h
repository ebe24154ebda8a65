#pragma once
// One recorded mouse state for input recording and playback.
#include <cstdint>

namespace flx {

struct MouseRecord {
    // Global screen position.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Left-button state, -1 to 2.
    std::int32_t button = 0;
    std::int32_t wheel = 0;
};

}  // namespace flx
