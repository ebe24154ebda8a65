#include "engine/util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace flx {

int numberToText(double value, char* out, int size) {
    if (std::isnan(value)) return std::snprintf(out, size, "NaN");
    if (std::isinf(value)) return std::snprintf(out, size, value > 0 ? "Infinity" : "-Infinity");
    if (value == 0) value = 0;  // print -0 as "0"
    // The same text as printf's "%.15g" (the standard defines it so), at a
    // fraction of the cost: replay files write tens of thousands.
    if (size > 0) {
        const std::to_chars_result r = std::to_chars(out, out + size - 1, value, std::chars_format::general, 15);
        if (r.ec == std::errc()) {
            *r.ptr = '\0';
            return static_cast<int>(r.ptr - out);
        }
    }
    return std::snprintf(out, size, "%.15g", value);
}

std::string numberToText(double value) {
    char buf[40];
    int n = numberToText(value, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace flx
