/*
 * Turns numbers, times, type names, URLs and pixel grids into text and parses comma-separated
 * number lists back, using static functions that keep no state between calls beyond regular
 * expressions compiled on first use. The small helpers at the top do the low-level number, hex and
 * comma work. Several functions are layers over others: the domain lookup starts from the host
 * lookup, the image functions obtain a bitmap and pass it to the bitmap-to-CSV function, and both
 * debug-text overloads end in one pointer-and-count routine. No call order is required. Two
 * functions change what the caller passes in: the sort works in place, and a colour map loses its
 * top eight bits.
 */
#include "engine/util/FlxStringUtil.h"

#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/math/FlxMath.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/system/FlxAssets.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxRegex.h"
#include "platform/display/BitmapData.h"

namespace flx {

namespace {

// Truncation toward zero that stays defined for NaN and huge values.
int64_t truncToInt(double v) {
    if (std::isnan(v)) return 0;
    // The bounds sit just inside the 64-bit range, which ends near 9.223e18, so the cast below
    // only sees values it can represent.
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Formats into a stack buffer, which spares a temporary string for each number; a length of zero
// or less appends nothing.
void appendNumber(std::string& out, double v) {
    char buf[40];
    int n = numberToText(v, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

// Changes only A to Z and ignores the locale, so bytes of multi-byte UTF-8 characters pass through
// untouched.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit; callers test for -1 before doing
// arithmetic.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Resolves %XX escapes; a '%' not followed by two hex digits stays as it is.
std::string urlDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            // Skips the two digits just used, so decoded output is never scanned again: "%2541"
            // becomes "%41", not "A".
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Returns views into text, so the caller must keep that text alive while using them. There is one
// field more than there are commas: "1,,2" gives "1", "" and "2", and empty text gives a single
// empty field.
std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Reads as many leading digits as it can and ignores the rest, so "12px" gives 12 and an empty
// field gives 0.
int parseIntField(std::string_view field) {
    std::string s(field);  // strtoll needs a terminated string
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hexadecimal is a bit pattern: keep its low 32 bits.
        uint32_t v = 0;
        // Unsigned arithmetic wraps, so only the last eight hex digits count; "0xFFFFFFFF" becomes
        // -1 after the cast.
        for (std::size_t i = 2; i < s.size() && hexValue(s[i]) >= 0; ++i) v = v * 16 + static_cast<uint32_t>(hexValue(s[i]));
        return static_cast<int>(v);
    }
    // strtoll itself saturates at the 64-bit limits, so the clamps below also catch text with far
    // too many digits.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::string FlxStringUtil::formatTicks(int64_t startTicks, int64_t endTicks) {
    // Converting before subtracting avoids integer overflow, and the absolute value makes the
    // order of the two times irrelevant. 1500 ticks apart yields 1.5 seconds.
    double diff = std::fabs(static_cast<double>(endTicks) - static_cast<double>(startTicks));
    return numberToText(diff / 1000) + "s";
}

// Minutes are not carried into hours, so 3600 gives "60:00". With showMS, 125.5 gives "2:05.50":
// 125.5 / 60 truncates to 2, 125 % 60 is 5 and gets a leading zero, and the remaining 0.5 becomes
// 50.
std::string FlxStringUtil::formatTime(double seconds, bool showMS) {
    std::string out = std::to_string(truncToInt(seconds / 60));
    out += ":";
    int64_t whole = truncToInt(seconds) % 60;
    if (whole < 10) out += "0";
    out += std::to_string(whole);
    if (showMS) {
        out += ".";
        // Truncated rather than rounded, so 1.999 shows 99 and the part can never reach 100
        // without a carry into the seconds.
        int64_t hundredths = truncToInt((seconds - static_cast<double>(truncToInt(seconds))) * 100);
        if (hundredths < 10) out += "0";
        out += std::to_string(hundredths);
    }
    return out;
}

std::string FlxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    // Infinity would never run out of digit groups below.
    if (!std::isfinite(amount)) return numberToText(amount);
    bool negative = amount < 0;
    double a = std::fabs(amount);
    double whole = std::floor(a);

    std::string s;
    std::string separator;
    double rest = whole;
    while (rest > 0) {
        // The separator is still empty for the lowest group, which keeps a stray one off the end;
        // later groups put it between themselves and the text built so far.
        if (!s.empty() && separator.empty()) separator = englishStyle ? "," : ".";
        double higher = std::floor(rest / 1000);
        double group = rest - higher * 1000;
        std::string part;
        // Zeros are needed only when a higher group will stand in front. For 1005 the first pass
        // makes "005" and the second puts "1," before it, giving "1,005".
        if (higher > 0) {
            if (group < 100) part += "0";
            if (group < 10) part += "0";
        }
        appendNumber(part, group);
        s = part + separator + s;
        rest = higher;
    }
    // A whole part of zero never enters the loop, so its digit is supplied here.
    if (s.empty()) s = "0";

    if (showDecimal) {
        // Cents are cut off, not rounded: 1.999 gives floor(199.9) - 100 = 99.
        double decimals = std::floor(a * 100) - whole * 100;
        s += englishStyle ? "." : ",";
        if (decimals < 10) s += "0";
        appendNumber(s, decimals);
    }
    if (negative) s = "-" + s;
    return s;
}

std::string FlxStringUtil::formatBytes(double bytes, int precision) {
    static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    constexpr int last = 5;
    int unit = 0;
    // 1536 is divided once and becomes 1.5 with "kB". Amounts beyond the last unit stay in it as
    // larger numbers, and last must remain the index of the final entry in units.
    while (bytes >= 1024 && unit < last) {
        bytes *= 1.0 / 1024;
        ++unit;
    }
    return numberToText(FlxMath::roundDecimal(bytes, precision)) + units[unit];
}

// Only an absent name gives an absent result; getClassName relies on this when it dereferences the
// result unchecked.
std::optional<std::string> FlxStringUtil::formatPackage(const std::optional<std::string>& name, bool simple) {
    if (!name) return std::nullopt;
    std::string out;
    out.reserve(name->size());
    for (std::size_t i = 0; i < name->size(); ++i) {
        if ((*name)[i] == ':' && i + 1 < name->size() && (*name)[i + 1] == ':') {
            out += '.';
            // Steps over the second colon of the pair. A single colon is copied as it is.
            ++i;
        } else {
            out += (*name)[i];
        }
    }
    if (simple) {
        std::size_t dot = out.rfind('.');
        if (dot != std::string::npos) out.erase(0, dot + 1);
    }
    return out;
}

std::string FlxStringUtil::typeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must be released with free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) return demangled.get();
    // When demangling fails, the raw mangled name is still a usable identifier.
    return type.name();
}

std::string FlxStringUtil::getHost(std::string_view url) {
    static const FlxRegex pattern(
        "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?"
        "([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?",
        FlxRegex::IgnoreCase);
    auto m = pattern.match(url);
    if (!m || !m->hasGroup(1)) return {};
    // Decoding comes first so that letters written as escapes are lowered too: "%41" becomes "A",
    // then "a".
    return lowerAscii(urlDecode(m->group(1)));
}

// Keeps the last two labels of the host, so "a.b.c" gives "b.c". Localhost, numeric addresses,
// bracketed addresses and single-label hosts give empty text.
std::string FlxStringUtil::getDomain(std::string_view url) {
    static const FlxRegex local("^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$", FlxRegex::IgnoreCase);
    static const FlxRegex lastTwo("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", FlxRegex::IgnoreCase);
    std::string host = getHost(url);
    if (local.test(host)) return {};
    auto m = lastTwo.match(host);
    if (!m || !m->hasGroup(1)) return {};
    return lowerAscii(m->group(1));
}

std::string FlxStringUtil::htmlFormat(std::string_view text, int size, std::string_view color, bool bold,
                                      bool italic, bool underlined) {
    std::string open = "<font size='" + std::to_string(size) + "' color='#" + std::string(color) + "'>";
    std::string close = "</font>";
    // Each style wraps what is already there, adding its opening tag in front and its closing tag
    // behind. The tags therefore nest properly, with u outermost, then i, then b, then font.
    if (bold) {
        open = "<b>" + open;
        close += "</b>";
    }
    if (italic) {
        open = "<i>" + open;
        close += "</i>";
    }
    if (underlined) {
        open = "<u>" + open;
        close += "</u>";
    }
    return open + std::string(text) + close;
}

// Signs and decimal points are dropped as well: "-1.5" becomes "15".
std::string FlxStringUtil::filterDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// An empty part is found in any text, even an empty one.
bool FlxStringUtil::contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string FlxStringUtil::remove(std::string_view text, std::string_view part) {
    // An empty part would be found at start every time without moving it forward, and the loop
    // would never end.
    if (part.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(part, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        // The search goes on in the original text, so a match formed by joining the remains is
        // kept: removing "ab" from "aabb" leaves "ab".
        start = at + part.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string FlxStringUtil::insert(std::string_view text, int position, std::string_view insertion) {
    // Positions outside the text clamp to its ends instead of reading past them.
    std::size_t at = position < 0 ? 0 : std::min(static_cast<std::size_t>(position), text.size());
    std::string out(text.substr(0, at));
    out.append(insertion);
    out.append(text.substr(at));
    return out;
}

bool FlxStringUtil::isNullOrEmpty(const std::string* text) { return !text || text->empty(); }

bool FlxStringUtil::isNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::vector<std::string>& FlxStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    // Stable, so names equal but for case keep their order.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Comparing as unsigned char puts bytes above 127 after ASCII, whether or not plain
            // char is signed.
            auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
            auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
            if (ca != cb) return ca < cb;
        }
        // When one name is the beginning of the other, the shorter comes first.
        return a.size() < b.size();
    });
    return list;
}

// Empty text gives an absent list, not an empty one. Fields keep their positions: "1,,0x10" gives
// 1, 0, 16.
std::optional<std::vector<int>> FlxStringUtil::toIntArray(const std::optional<std::string>& text) {
    if (isNullOrEmpty(text)) return std::nullopt;
    std::vector<int> out;
    for (std::string_view field : splitCommas(*text)) out.push_back(parseIntField(field));
    return out;
}

std::optional<std::vector<double>> FlxStringUtil::toFloatArray(const std::optional<std::string>& text) {
    if (isNullOrEmpty(text)) return std::nullopt;
    std::vector<double> out;
    for (std::string_view field : splitCommas(*text)) {
        std::string s(field);
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // strtod leaves end at the start when it reads no number. NaN then marks the bad field
        // without shifting later ones, whereas toIntArray would store 0.
        out.push_back(end == s.c_str() ? std::numeric_limits<double>::quiet_NaN() : v);
    }
    return out;
}

std::string FlxStringUtil::arrayToCSV(const std::vector<int>& data, int width, bool invert) {
    std::string out;
    // Also protects the division below from a width of zero.
    if (width <= 0) return out;
    std::size_t w = static_cast<std::size_t>(width);
    // Integer division drops an incomplete last row: 7 values at width 3 give two rows, and the
    // seventh is not written.
    std::size_t rows = data.size() / w;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < w; ++column) {
            int value = data[row * w + column];
            // Only 0 and 1 swap; other values are written unchanged.
            if (invert) {
                if (value == 0)
                    value = 1;
                else if (value == 1)
                    value = 0;
            }
            if (column == 0) {
                if (row > 0) out += '\n';
            } else {
                out += ", ";
            }
            out += std::to_string(value);
        }
    }
    return out;
}

std::string FlxStringUtil::bitmapToCSV(const platform::BitmapData& bitmap, bool invert, int scale,
                                       std::vector<FlxColor>* colorMap) {
    // The scaled picture is never made: each source pixel is read once per
    // row and written scale times, which is what a copy scaled by whole
    // pixels would hold. Its size is still checked against what a bitmap may
    // be, in 64 bits, so a large scale fails the same way before any work.
    const std::int64_t s = scale >= 2 ? scale : 1;
    const std::int64_t width = static_cast<std::int64_t>(bitmap.width()) * s;
    const std::int64_t height = static_cast<std::int64_t>(bitmap.height()) * s;
    constexpr std::int64_t kMax = platform::BitmapData::kMaxSide;
    if (width > kMax || height > kMax)
        throw FlxException("bitmapToCSV: scale " + std::to_string(scale) + " makes " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels, above the " + std::to_string(kMax) + " pixel limit");
    // The caller's map is changed so its entries can equal the alpha-free pixel values. This comes
    // after the size check, so a rejected scale leaves the map untouched.
    if (colorMap)
        for (FlxColor& c : *colorMap) c = FlxColor(c.value & 0x00FFFFFF);

    std::string out;
    std::vector<int> row(static_cast<std::size_t>(bitmap.width()));
    char digits[16];
    for (int sourceY = 0; sourceY < bitmap.height(); ++sourceY) {
        for (int sourceX = 0; sourceX < bitmap.width(); ++sourceX) {
            const std::uint32_t colour = bitmap.getPixel(sourceX, sourceY);
            int value;
            // A colour map takes precedence, and invert then has no effect. If the map holds a
            // colour twice, the first position is used.
            if (colorMap) {
                auto it = std::find_if(colorMap->begin(), colorMap->end(),
                                       [colour](const FlxColor& c) { return c.value == colour; });
                value = it == colorMap->end() ? -1 : static_cast<int>(it - colorMap->begin());
            } else if (invert) {
                value = colour > 0 ? 1 : 0;
            } else {
                value = colour == 0 ? 1 : 0;
            }
            row[static_cast<std::size_t>(sourceX)] = value;
        }
        // At scale 2 a source row of 0, 1 is written as "0, 0, 1, 1" on two lines.
        for (std::int64_t repeat = 0; repeat < s; ++repeat) {
            // The break precedes every line but the very first, so the text has no trailing
            // newline.
            if (sourceY > 0 || repeat > 0) out += '\n';
            bool first = true;
            for (int value : row) {
                // Sixteen bytes hold any 32-bit int with its sign and terminator, so n is always
                // the full length.
                const int n = std::snprintf(digits, sizeof digits, "%d", value);
                for (std::int64_t k = 0; k < s; ++k) {
                    if (!first) out += ", ";
                    first = false;
                    out.append(digits, static_cast<std::size_t>(n));
                }
            }
        }
    }
    return out;
}

std::string FlxStringUtil::imageToCSV(const FlxGraphicAsset& image, bool invert, int scale,
                                      std::vector<FlxColor>* colorMap) {
    // The reference held here keeps the bitmap alive while its pixels are read.
    Ref<platform::BitmapData> bitmap = FlxAssets::resolveBitmapData(image);
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

std::string FlxStringUtil::imageToCSV(const FlxBitmapClass& imageClass, bool invert, int scale,
                                      std::vector<FlxColor>* colorMap) {
    // A class without a create function is treated like one that yields no bitmap, and the result
    // is empty text.
    Ref<platform::BitmapData> bitmap = imageClass.create ? imageClass.create(0, 0) : nullptr;
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

std::string FlxStringUtil::valueToText(const LabelValuePair::Value& value) {
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(double v) const { return numberToText(v); }
        std::string operator()(const std::string& v) const { return v; }
        // Without its own overload a bool would convert to double and be written as a number.
        std::string operator()(bool v) const { return v ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

std::string FlxStringUtil::getDebugString(std::initializer_list<LabelValuePair> pairs) {
    return debugString(pairs.begin(), pairs.size());
}

// An empty vector may hand over a null pointer; the count of zero keeps it from being read.
std::string FlxStringUtil::getDebugString(const std::vector<LabelValuePair>& pairs) {
    return debugString(pairs.data(), pairs.size());
}

std::string FlxStringUtil::debugString(const LabelValuePair* first, std::size_t count) {
    // Falls back to three decimals while no debugger exists.
    int precision = FlxG::debugger ? FlxG::debugger->precision : 3;
    std::string out = "(";
    for (std::size_t i = 0; i < count; ++i) {
        const LabelValuePair& pair = first[i];
        out += pair.label;
        out += ": ";
        // Numbers are handled here because valueToText does not round; the other kinds go through
        // it unchanged.
        if (const double* number = std::get_if<double>(&pair.value))
            appendNumber(out, FlxMath::roundDecimal(*number, precision));
        else
            out += valueToText(pair.value);
        out += " | ";
    }
    // With no pairs this also eats the "(" and leaves ")".
    out.resize(out.size() >= 2 ? out.size() - 2 : 0);
    // The resize above removed the final "| ", leaving "(x: 1.5 " for a pair x and 1.5. Trimming
    // takes the last space before ")" is added, along with any blanks that end the last value.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    std::size_t b = 0, e = out.size();
    while (b < e && blank(out[b])) ++b;
    while (e > b && blank(out[e - 1])) --e;
    out = out.substr(b, e - b);
    out += ")";
    return out;
}

}  // namespace flx
