#include "platform/Utf8.h"

namespace platform {

namespace {

struct SeqRule {
    int extra;             // continuation bytes after the lead
    unsigned char lo, hi;  // allowed range of the first continuation byte
};

// Well-formed sequences by lead byte; extra -1 marks a byte that can never lead.
SeqRule ruleFor(unsigned char lead) {
    if (lead < 0x80) return {0, 0, 0};
    if (lead < 0xC2) return {-1, 0, 0};
    if (lead < 0xE0) return {1, 0x80, 0xBF};
    if (lead == 0xE0) return {2, 0xA0, 0xBF};  // no overlong forms
    if (lead == 0xED) return {2, 0x80, 0x9F};  // no encoded surrogates
    if (lead < 0xF0) return {2, 0x80, 0xBF};
    if (lead == 0xF0) return {3, 0x90, 0xBF};
    if (lead < 0xF4) return {3, 0x80, 0xBF};
    if (lead == 0xF4) return {3, 0x80, 0x8F};  // nothing above U+10FFFF
    return {-1, 0, 0};
}

}  // namespace

std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& codePoint) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    const SeqRule rule = ruleFor(lead);
    if (rule.extra == 0) {
        codePoint = lead;
        return 1;
    }
    codePoint = kReplacementCharacter;
    if (rule.extra < 0) return 1;
    std::uint32_t cp = lead & (0x3Fu >> rule.extra);
    for (int k = 1; k <= rule.extra; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        if (at >= s.size()) return static_cast<std::size_t>(k);
        const unsigned char c = static_cast<unsigned char>(s[at]);
        const unsigned char lo = k == 1 ? rule.lo : 0x80;
        const unsigned char hi = k == 1 ? rule.hi : 0xBF;
        if (c < lo || c > hi) return static_cast<std::size_t>(k);
        cp = (cp << 6) | (c & 0x3Fu);
    }
    codePoint = cp;
    return static_cast<std::size_t>(rule.extra) + 1;
}

}  // namespace platform
