/*
 * Reads numbers from the front of a text and ignores whatever follows them, so "12px" gives 12.
 * Both readers skip blanks, take one optional sign and then scan digits by hand, which keeps the
 * result independent of the locale's character classes. They differ in how they report a text
 * without digits: no value for integers, NaN for reals.
 */
#include "engine/graphics/FlxNumberReading.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace flx {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string_view stripBlank(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::optional<int> readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    // The prefix is consumed before any digit is seen, so a bare "0x" yields no value rather than
    // 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // One more than the largest int, so that "-2147483648" survives until the sign is applied; the
    // positive case is cut back to 2147483647 below.
    constexpr std::int64_t cap = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const int d = base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) break;
        any = true;
        value = value * base + d;
        // Clamping after each digit keeps the 64-bit product from overflowing, however long the
        // text is.
        if (value > cap) value = cap;
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

double readReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Catches "", "-" and "."; "5." and ".5" each have a digit and pass.
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        // The exponent counts when a digit follows: "2e" and "2e+" both read as 2.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    // from_chars accepts no leading plus sign, which is one reason the sign was consumed
    // separately.
    const auto res = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    // Too large or too small for a double: the usual overflow to infinity or
    // underflow to zero.
    if (res.ec == std::errc::result_out_of_range) value = std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
    return negative ? -value : value;
}

}  // namespace flx
