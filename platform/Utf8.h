#pragma once
// The one UTF-8 decoder of the program. A malformed sequence decodes as one
// U+FFFD per maximal invalid subpart (a stray continuation byte, an overlong
// form, an encoded surrogate, a value above U+10FFFF or a truncated tail),
// and nothing is read past the end, so the text layer and the engine's
// string helpers count characters the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the sequence at s[i] (i < s.size()) into codePoint and returns
// how many bytes it used (at least 1).
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& codePoint);

}  // namespace platform
