#include "engine/util/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace flx {

int numberToText(double value, char* out, int size) {
    if (std::isnan(value)) return std::snprintf(out, size, "NaN");
    if (std::isinf(value)) return std::snprintf(out, size, value > 0 ? "Infinity" : "-Infinity");
    if (value == 0) value = 0;  // print -0 as "0"
    return std::snprintf(out, size, "%.15g", value);
}

std::string numberToText(double value) {
    char buf[40];
    int n = numberToText(value, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace flx
