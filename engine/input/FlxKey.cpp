/*
 * Translates between key names and key codes, with everything derived from the one key table.
 * fromString scans the table entries and toString indexes an array built at compile time, so
 * neither touches the hash maps. Those maps are built on first use, the code-to-name one by
 * inverting the other, and stay unchanged afterwards.
 */
#include "engine/input/FlxKey.h"

#include <array>

namespace flx {

namespace {

constexpr std::string_view kAnyName = "ANY";

// code -> name, by code, so toString does no hashing.
constexpr std::array<const char*, FlxKey::CODE_LIMIT> kNameByCode = [] {
    // Codes without a name stay null, which toString passes on. A table code outside the array
    // would fail to compile, as this runs in constant evaluation.
    std::array<const char*, FlxKey::CODE_LIMIT> t{};
#define FLX_KEY_NAME(name, code) t[code] = #name;
    FLX_KEY_TABLE(FLX_KEY_NAME)
#undef FLX_KEY_NAME
    return t;
}();

// Sizes the stack buffer in fromString, so its length check there must stay ahead of the copy.
constexpr std::size_t kLongestName = [] {
    std::size_t n = kAnyName.size();
    for (const FlxKey::Entry& e : FlxKey::keys)
        if (e.name.size() > n) n = e.name.size();
    return n;
}();

}  // namespace

const std::unordered_map<std::string, int>& FlxKey::fromStringMap() {
    static const std::unordered_map<std::string, int> map = [] {
        std::unordered_map<std::string, int> m;
        m.emplace(std::string(kAnyName), ANY);
        for (const Entry& e : keys) m.emplace(std::string(e.name), e.code);
        return m;
    }();
    return map;
}

const std::unordered_map<int, std::string>& FlxKey::toStringMap() {
    static const std::unordered_map<int, std::string> map = [] {
        std::unordered_map<int, std::string> m;
        for (const auto& [name, code] : fromStringMap()) m.emplace(code, name);
        return m;
    }();
    return map;
}

int FlxKey::fromString(std::string_view name) {
    // A name longer than every key cannot match; the rest is upper-cased on
    // the stack.
    if (name.empty() || name.size() > kLongestName) return NONE;
    char upper[kLongestName];
    // Only ASCII letters change: "enter" becomes "ENTER", while digits and other bytes are
    // compared as they are.
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::string_view key(upper, name.size());
    if (key == kAnyName) return ANY;
    for (const Entry& e : keys)
        if (e.name == key) return e.code;
    return NONE;
}

const char* FlxKey::toString(int code) {
    if (code == ANY) return "ANY";
    if (code < 0 || code >= CODE_LIMIT) return nullptr;
    return kNameByCode[static_cast<std::size_t>(code)];
}

}  // namespace flx
