#pragma once
// Float-to-integer conversion for values that come from window sizes and
// pointer positions. A plain cast of NaN or of an out-of-range value is
// undefined behaviour, and a 0 x 0 window or a zero scale produces exactly
// those; here they saturate to the 32-bit range and NaN becomes 0.
#include <cstdint>
#include <limits>

namespace flx {

// Truncates toward zero.
inline std::int32_t saturatingToInt32(double v) {
    if (v != v) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace flx
