/*
 * Walks UTF-8 text one code point at a time to count, cut, look up and repair it, and encodes
 * single code points. The walks advance by the byte count that decode returns, so a result of 0
 * would leave them looping forever. Positions are found by scanning from the first byte, so a
 * lookup costs more the further in it lies.
 */
#include "engine/util/FlxUnicodeUtil.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace flx {

std::size_t FlxUnicodeUtil::decode(std::string_view s, std::size_t i, std::uint32_t& codePoint) {
    return platform::decodeUtf8(s, i, codePoint);
}

int FlxUnicodeUtil::uLength(std::string_view s) {
    int n = 0;
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < s.size(); i += decode(s, i, cp)) ++n;
    return n;
}

std::string FlxUnicodeUtil::uSub(std::string_view s, int position, int length) {
    if (position < 0 || length < 0) {
        const int total = uLength(s);
        // With 5 code points, position -2 becomes 3 and -9 is held at 0; length -1 becomes 4,
        // whatever the position.
        if (position < 0) position = std::max(0, position + total);
        if (length < 0) length += total;
    }
    if (length <= 0) return std::string();
    std::uint32_t cp = 0;
    int index = 0;
    std::size_t start = s.size();
    int taken = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = decode(s, i, cp);
        if (index == position) start = i;
        // taken counts only from position on, and i + n keeps the last code point whole.
        if (index >= position && ++taken == length) return std::string(s.substr(start, i + n - start));
        ++index;
        i += n;
    }
    if (start == s.size()) return std::string();
    return std::string(s.substr(start));
}

std::optional<std::uint32_t> FlxUnicodeUtil::uCharCodeAt(std::string_view s, int index) {
    if (index < 0) return std::nullopt;
    std::uint32_t cp = 0;
    int k = 0;
    for (std::size_t i = 0; i < s.size(); ++k) {
        i += decode(s, i, cp);
        if (k == index) return cp;
    }
    return std::nullopt;
}

void FlxUnicodeUtil::appendCodePoint(std::string& out, std::uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = REPLACEMENT;
    auto put = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC3 0xA9: 3 goes into the lead byte, the low six bits 0x29 into the next.
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

std::string FlxUnicodeUtil::toWellFormed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = decode(s, i, cp);
        // A genuine U+FFFD also decodes to REPLACEMENT; its three bytes tell it from a malformed
        // subpart, which may be shorter and so make out longer than s.
        if (cp == REPLACEMENT && !(n == 3 && s.substr(i, 3) == "\xEF\xBF\xBD"))
            appendCodePoint(out, REPLACEMENT);
        else
            out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace flx
