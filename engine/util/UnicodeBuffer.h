#pragma once
// A string value that grows one code point at a time.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/util/FlxUnicodeUtil.h"

namespace flx {

class UnicodeBuffer {
public:
    UnicodeBuffer() = default;
    // An absent string gives the empty buffer.
    explicit UnicodeBuffer(const std::optional<std::string>& s) : _s(s ? *s : std::string()) {}

    static UnicodeBuffer _new(const std::optional<std::string>& s = std::string()) { return UnicodeBuffer(s); }
    // The buffer followed by the character; surrogates and values above
    // U+10FFFF append U+FFFD.
    UnicodeBuffer addChar(std::uint32_t codePoint) const {
        UnicodeBuffer next = *this;
        FlxUnicodeUtil::appendCodePoint(next._s, codePoint);
        return next;
    }
    const std::string& toString() const { return _s; }

private:
    std::string _s;
};

}  // namespace flx
