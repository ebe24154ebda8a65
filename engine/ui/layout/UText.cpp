// Text helpers, the short key texts and the integer-list readers.
#include <cctype>
#include <map>
#include <utility>

#include "engine/graphics/FlxNumberReading.h"
#include "engine/ui/layout/U.h"
#include "engine/util/NumberText.h"

namespace flx {

namespace {

// The cast to unsigned char is required, because toupper is undefined for the negative values a
// plain char can hold.
std::string upperFirst(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps empty parts, so n separators always give n + 1 parts and empty text gives one empty part.
// Joining the parts with the separator restores the text.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The pairs that translate both ways: engine key name, short text.
constexpr std::pair<const char*, const char*> kKeyPairs[] = {
    {"ACCENT", "`"},      {"ALT", "AT"},         {"BACKSLASH", "\\"},  {"BACKSPACE", "BK"},  {"CAPSLOCK", "CP"},
    {"COMMA", ","},       {"CONTROL", "CT"},     {"DELETE", "DE"},     {"DOWN", "DN"},      {"EIGHT", "8"},
    {"END", "ED"},        {"ENTER", "EN"},       {"EQUALS", "="},      {"FIVE", "5"},       {"FOUR", "4"},
    {"HOME", "HM"},       {"INSERT", "IN"},      {"LBRACKET", "["},    {"LEFT", "LT"},      {"MINUS", "-"},
    {"NINE", "9"},        {"NUM0", "N0"},     {"NUM1", "N1"},      {"NUM2", "N2"},
    {"NUM3", "N3"},       {"NUM4", "N4"},        {"NUM5", "N5"},       {"NUM6", "N6"},      {"NUM7", "N7"},
    {"NUM8", "N8"},       {"NUM9", "N9"},        {"NUMDEC", "N."},     {"NUMDIV", "N/"},    {"NUMLOCK", "NM"},
    {"NUMMINUS", "N-"},   {"NUMPLUS", "N+"},     {"ONE", "1"},         {"PAGEDOWN", "PD"},  {"PAGEUP", "PU"},
    {"PAUSEBREAK", "PB"}, {"PERIOD", "."},       {"PLUS", "+"},        {"QUOTE", "\""},     {"RBRACKET", "]"},
    {"RIGHT", "RT"},      {"SCROLLLOCK", "SC"},  {"SEMICOLON", ";"},   {"SEVEN", "7"},      {"SHIFT", "SH"},
    {"SIX", "6"},         {"SLASH", "/"},        {"SPACE", "SP"},      {"TAB", "TB"},       {"TEN", "10"},
    {"THREE", "3"},       {"TWO", "2"},          {"UP", "UP"},         {"ZERO", "0"},
};

// Built from the shared pairs on the first call and never freed. The entries added after the loop
// hold in this direction only, which is why they are not in the pair list.
const std::map<std::string, std::string>& keyToShort() {
    static const auto* table = [] {
        auto* t = new std::map<std::string, std::string>();
        for (const auto& [key, shortText] : kKeyPairs)
            (*t)[key] = shortText;
        (*t)["NULL"] = " ";
        (*t)["NUMMULT"] = "N*";
        return t;
    }();
    return *table;
}

// Reverses the shared pairs, so each short text in that list has to be unique: a repeated one
// would silently replace the earlier key. The extra entries are short texts understood on input
// that keyToShort does not produce.
const std::map<std::string, std::string>& shortToKey() {
    static const auto* table = [] {
        auto* t = new std::map<std::string, std::string>();
        for (const auto& [key, shortText] : kKeyPairs)
            (*t)[shortText] = key;
        (*t)[""] = " ";
        (*t)["*"] = "NUMMULT";
        (*t)["EC"] = "ESCAPE";
        return t;
    }();
    return *table;
}

}  // namespace

std::string U::FU(const std::string& str) { return upperFirst(str); }

// Lowers everything first, then raises the first letter: "hELLO wORLD" becomes "Hello world".
std::string U::FUL(const std::string& str) { return upperFirst(lower(str)); }

// Raises the first letter of each word and leaves the other letters alone. Runs of spaces survive
// because the empty parts between them are joined back too.
std::string U::FU_(const std::string& str) {
    std::string out;
    bool first = true;
    for (const std::string& word : split(str, ' ')) {
        if (!first) out += ' ';
        out += upperFirst(word);
        first = false;
    }
    return out;
}

// The codes are matched exactly, in lower case; a missing or unknown code returns the text
// unchanged.
std::string U::strCase(const std::string& str, const std::optional<std::string>& code) {
    if (!code) return str;
    if (*code == "fu") return FU(str);
    if (*code == "fu_") return FU_(str);
    if (*code == "l") return lower(str);
    if (*code == "u") return upper(str);
    return str;
}

// Puts pad in front once for each missing digit, so 42 with 5 digits and a pad of "0" becomes
// "00042". A number that is already long enough is not cut.
std::string U::padDigits(double number, int digits, const std::string& pad) {
    int count = 0;
    // Zero needs its own case, since the loop below would count no digits for it. For 42 the loop
    // sees 42 and 4.2, then stops at 0.42 with a count of 2.
    if (number == 0) {
        count = 1;
    } else {
        for (double v = number; v >= 1; v /= 10) ++count;
    }
    std::string out;
    for (int i = count; i < digits; ++i) out += pad;
    return out + numberToText(number);
}

// The first index is x and the second is y, with y growing downward, so 1, -1 is "NE". Steps
// outside -1 to 1 are caught before the lookup, and the answers differ: "NONE" for x, an empty
// string for y.
std::string U::dirStr(int xDir, int yDir) {
    static const char* const table[3][3] = {
        {"NW", "W", "SW"},
        {"N", "NONE", "S"},
        {"NE", "E", "SE"},
    };
    if (xDir < -1 || xDir > 1) return "NONE";
    if (yDir < -1 || yDir > 1) return "";
    return table[xDir + 1][yDir + 1];
}

std::string U::fixSlash(const std::string& str) {
    std::string out = str;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Without an object or its property table, the result is an empty value and the default is not
// used. The default stands in for an unknown name and for a property that currently holds nothing.
PropValue U::field(const ObjectRef& object, std::string_view name, const PropValue& default_) {
    if (!object || !object.table) return {};
    const Property* p = object.table->find(name);
    if (!p) return default_;
    PropValue v = p->get(object.self);
    return std::holds_alternative<std::monostate>(v) ? default_ : v;
}

namespace {

// The items of an integer list, each handed on as (value or none, is a
// range value).
template <class Add>
void readIntList(const std::string& str, Add add) {
    // Expands "1,3-5" to 1, 3, 4, 5 in the order written; repeated values are kept.
    for (const std::string& item : split(str, ',')) {
        if (item.find('-') == std::string::npos) {
            add(readInteger(item));
            continue;
        }
        const std::vector<std::string> ends = split(item, '-');
        // An item with more than one dash, such as "1-2-3", is dropped whole and adds nothing to
        // the output.
        if (ends.size() != 2) continue;
        const int start = readInteger(ends[0]).value_or(0);
        const int end = readInteger(ends[1]).value_or(0);
        // Descending ranges such as "5-3" are skipped, not reversed.
        if (start < 0 || start > end) continue;
        // A long long counter can step past the largest int, so a range ending there still
        // finishes.
        for (long long v = start; v <= end; ++v) add(std::optional<int>(static_cast<int>(v)));
    }
}

}  // namespace

// An item that is not an integer becomes 0 instead of being left out, so the items after it keep
// their places.
std::vector<int> U::intStr_to_arr(const std::string& str) {
    std::vector<int> out;
    readIntList(str, [&](std::optional<int> v) { out.push_back(v.value_or(0)); });
    return out;
}

// Same reading as intStr_to_arr, but an unreadable item becomes the text "null", which keeps it
// distinct from a real 0.
std::vector<std::string> U::intStr_to_arrStr(const std::string& str) {
    std::vector<std::string> out;
    readIntList(str, [&](std::optional<int> v) { out.push_back(v ? std::to_string(*v) : "null"); });
    return out;
}

// Rows are joined into one flat list, so "10" above "01" gives 1, 0, 0, 1. A character that is not
// a digit still takes a cell, as 0; only line breaks take none.
std::vector<int> U::splitBitString(const std::string& str) {
    std::vector<int> out;
    for (const std::string& line : split(str, '\n'))
        for (char c : line) out.push_back(c >= '0' && c <= '9' ? c - '0' : 0);
    return out;
}

// Gives the grid size behind splitBitString, with columns in x and rows in y: "101" above "010" is
// 3 by 2. Fewer than two lines give 0, 0, and the width is taken from the first line alone,
// staying 0 if that has fewer than two characters.
platform::Point U::bitStringDimensions(const std::string& str) {
    platform::Point p(0, 0);
    const std::vector<std::string> lines = split(str, '\n');
    if (lines.size() >= 2) {
        p.y = static_cast<double>(lines.size());
        if (lines[0].size() >= 2) p.x = static_cast<double>(lines[0].size());
    }
    return p;
}

// Input case does not matter: "pd" gives "PAGEDOWN". A text without an entry comes back in upper
// case, so full key names pass through.
std::string U::getFlxKeyTextFromShortText(const std::string& str) {
    const std::string key = upper(str);
    const auto& t = shortToKey();
    const auto it = t.find(key);
    return it == t.end() ? key : it->second;
}

// The opposite lookup, with the same rule for unknown names: they come back in upper case, not as
// an error.
std::string U::getShortTextFromFlxKeyText(const std::string& str) {
    const std::string key = upper(str);
    const auto& t = keyToShort();
    const auto it = t.find(key);
    return it == t.end() ? key : it->second;
}

}  // namespace flx
