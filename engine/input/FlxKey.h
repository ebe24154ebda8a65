#pragma once
// Key codes by name. A key is a plain int (the code keyboard events carry),
// so codes and integers mix freely.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/input/FlxKeyTable.h"

namespace flx {

struct FlxKey {
    // Any key has the state (state queries only).
    static constexpr int ANY = -2;
    // No key has the state; also the answer for an unknown name.
    static constexpr int NONE = -1;

#define FLX_KEY_CONSTANT(name, code) static constexpr int name = code;
    FLX_KEY_TABLE(FLX_KEY_CONSTANT)
#undef FLX_KEY_CONSTANT

    // Codes the keyboard can track lie in [0, CODE_LIMIT).
    static constexpr int CODE_LIMIT = 302;

    struct Entry {
        std::string_view name;
        int code;
    };
    // The named keys in table order (ANY and NONE left out).
    static constexpr std::array<Entry, 93> keys = {{
#define FLX_KEY_ENTRY(name, code) {#name, code},
        FLX_KEY_TABLE(FLX_KEY_ENTRY)
#undef FLX_KEY_ENTRY
    }};

    // ANY and the 93 named keys; NONE is not in them.
    static const std::unordered_map<std::string, int>& fromStringMap();
    static const std::unordered_map<int, std::string>& toStringMap();

    // Case-insensitive; NONE for a name not in the table.
    static int fromString(std::string_view name);
    // Null for a code with no name (NONE included).
    static const char* toString(int code);
};

}  // namespace flx
