#pragma once
// Whether the deepest nesting of objects and arrays in JSON text (strings
// skipped, the outer value being level 1) is within `limit`. Readers of
// outside JSON run it before parsing, so that a hostile file cannot make the
// parser, a recursive walk of the document or its destructor recurse
// without bound.
#include <cstddef>
#include <string_view>

namespace platform {

inline bool jsonNestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace platform
