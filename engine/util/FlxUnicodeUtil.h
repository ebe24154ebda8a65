#pragma once
// Measuring and cutting UTF-8 strings by code points rather than bytes.
//
// A malformed sequence (stray continuation byte, overlong form, encoded
// surrogate, a lead byte above U+10FFFF, a truncated tail) is one code point,
// U+FFFD, per maximal invalid subpart: the longest prefix of a well-formed
// sequence that is present, or one byte when not even the lead is valid.
// Nothing here reads past the end of a string.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flx {

class FlxUnicodeUtil {
public:
    static constexpr std::uint32_t REPLACEMENT = 0xFFFD;

    // Decodes the code point at byte `i` (which must be below s.size()) and
    // returns how many bytes it takes (at least 1).
    static std::size_t decode(std::string_view s, std::size_t i, std::uint32_t& codePoint);

    static int uLength(std::string_view s);
    // Both absent, or both present and holding the same bytes.
    static bool uEquals(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }
    // `length` code points from the code point numbered `position`; negative
    // values count from the end. The bytes are those of the input.
    static std::string uSub(std::string_view s, int position, int length);
    // The code point numbered `index`, or nullopt outside the string.
    static std::optional<std::uint32_t> uCharCodeAt(std::string_view s, int index);

    // Appends the UTF-8 form of a code point; surrogates and values above
    // U+10FFFF append U+FFFD.
    static void appendCodePoint(std::string& out, std::uint32_t codePoint);
    // The string with every malformed subpart replaced by U+FFFD's bytes, so
    // that any decoder counts it as uLength does.
    static std::string toWellFormed(std::string_view s);
};

}  // namespace flx
