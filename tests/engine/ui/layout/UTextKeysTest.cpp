/*
 * Pins down, by tables of input and expected output, the text, number-list, bit-string, key-name
 * and property-lookup helpers reached through the static calls on U. Each test stands alone and
 * shares no state with the others; only the last takes an object, a point that it also gives back.
 * Most tables hold raw inputs and call the helper in the loop, while two store results already
 * computed when the table is built. The rows for malformed input matter as much as the ordinary
 * ones, since they fix which fallback value callers receive.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/U.h"

using namespace flx;

namespace {

TEST(UText, CaseHelpers) {
    const struct {
        // Held as a std::string so the row owns the helper's result after the call's temporary is
        // gone.
        std::string got;
        const char* want;
    } rows[] = {
        {U::FU(""), ""},
        {U::FU("hELLO"), "HELLO"},
        {U::FUL("hELLO"), "Hello"},
        {U::FU_("big  red box"), "Big  Red Box"},
        {U::FU_(" a"), " A"},
        {U::strCase("Mixed", std::string("U")), "Mixed"},  // codes are lower case
        {U::strCase("Mixed", std::string("u")), "MIXED"},
        {U::strCase("Mixed", std::string("l")), "mixed"},
        {U::strCase("big red", std::string("fu")), "Big red"},
        {U::strCase("big red", std::string("fu_")), "Big Red"},
        {U::strCase("x", std::nullopt), "x"},
        {U::fixSlash("a/b/c"), "a\\b\\c"},
        {U::slash(), "\\"},
        {U::endline(), "\r\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want);
}

// Padding only ever adds: 1234 at width 2 stays whole. A minus sign follows the padding, and -5 at
// width 3 gets three zeros where 5 gets two.
TEST(UText, PadDigitsAndCompass) {
    const struct {
        double n;
        int digits;
        const char* pad;
        const char* want;
    } pads[] = {
        {7, 3, "0", "007"}, {1234, 2, "0", "1234"}, {0, 2, "0", "00"},
        {5, 3, "_", "__5"}, {-5, 3, "0", "000-5"},  {10, 2, "0", "10"},
    };
    for (const auto& p : pads) EXPECT_EQ(U::padDigits(p.n, p.digits, p.pad), p.want) << p.n;

    // Indexed as [x + 1][y + 1], so each inner group is one column of the compass with y running
    // downwards: x = -1, y = 1 reads want[0][2], "SW".
    const char* want[3][3] = {{"NW", "W", "SW"}, {"N", "NONE", "S"}, {"NE", "E", "SE"}};
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) EXPECT_EQ(U::dirStr(x, y), want[x + 1][y + 1]) << x << "," << y;
    // The two axes fail differently outside -1..1: a bad y under a valid x gives an empty string,
    // while a bad x gives "NONE" whatever y is.
    EXPECT_EQ(U::dirStr(1, 2), "");
    EXPECT_EQ(U::dirStr(2, 1), "NONE");
    EXPECT_EQ(U::dirStr(-2, 7), "NONE");
}

// Both parsers must yield the same number of entries for a text. An unreadable item keeps its
// place, as 0 in one list and "null" in the other, whereas a reversed range or one with two dashes
// adds nothing.
TEST(UText, IntegerListsAndBitStrings) {
    const struct {
        const char* text;
        std::vector<int> ints;
        std::vector<std::string> texts;
    } rows[] = {
        {"1,3-5,9", {1, 3, 4, 5, 9}, {"1", "3", "4", "5", "9"}},
        {"2-2", {2}, {"2"}},
        {"5-3", {}, {}},
        {"1-2-3", {}, {}},
        {"-2", {0, 1, 2}, {"0", "1", "2"}},  // an empty start reads as 0
        {"1,x", {1, 0}, {"1", "null"}},
        {"4,a,6-7", {4, 0, 6, 7}, {"4", "null", "6", "7"}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(U::intStr_to_arr(r.text), r.ints) << r.text;
        EXPECT_EQ(U::intStr_to_arrStr(r.text), r.texts) << r.text;
    }
    // Line breaks add no entry, so the rows run together into one flat list. Other digits keep
    // their value and a letter becomes 0.
    EXPECT_EQ(U::splitBitString("10\n01"), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(U::splitBitString("1a2"), (std::vector<int>{1, 0, 2}));
    const struct {
        const char* text;
        double x, y;
    } dims[] = {{"1", 0, 0}, {"10\n01", 2, 2}, {"1\n0\n1", 0, 3}, {"101", 0, 0}};
    // Width and height are not plain counts: text without a line break gives 0 x 0 even for "101",
    // and three one-character rows give a width of 0 with a height of 3.
    for (const auto& d : dims) {
        const platform::Point p = U::bitStringDimensions(d.text);
        EXPECT_EQ(p.x, d.x) << d.text;
        EXPECT_EQ(p.y, d.y) << d.text;
    }
}

TEST(UKeys, TheShortKeyTableBothWays) {
    const struct {
        const char* key;
        const char* shortText;
    } pairs[] = {
        {"ACCENT", "`"},      {"ALT", "AT"},         {"BACKSLASH", "\\"},  {"BACKSPACE", "BK"}, {"CAPSLOCK", "CP"},
        {"COMMA", ","},       {"CONTROL", "CT"},     {"DELETE", "DE"},     {"DOWN", "DN"},     {"EIGHT", "8"},
        {"END", "ED"},        {"ENTER", "EN"},       {"EQUALS", "="},      {"FIVE", "5"},      {"FOUR", "4"},
        {"HOME", "HM"},       {"INSERT", "IN"},      {"LBRACKET", "["},    {"LEFT", "LT"},     {"MINUS", "-"},
        {"NINE", "9"},        {"NUM0", "N0"},        {"NUM1", "N1"},       {"NUM2", "N2"},     {"NUM3", "N3"},
        {"NUM4", "N4"},       {"NUM5", "N5"},        {"NUM6", "N6"},       {"NUM7", "N7"},     {"NUM8", "N8"},
        {"NUM9", "N9"},       {"NUMDEC", "N."},      {"NUMDIV", "N/"},     {"NUMLOCK", "NM"},  {"NUMMINUS", "N-"},
        {"NUMPLUS", "N+"},    {"ONE", "1"},          {"PAGEDOWN", "PD"},   {"PAGEUP", "PU"},   {"PAUSEBREAK", "PB"},
        {"PERIOD", "."},      {"PLUS", "+"},         {"QUOTE", "\""},      {"RBRACKET", "]"},  {"RIGHT", "RT"},
        {"SCROLLLOCK", "SC"}, {"SEMICOLON", ";"},    {"SEVEN", "7"},       {"SHIFT", "SH"},    {"SIX", "6"},
        {"SLASH", "/"},       {"SPACE", "SP"},       {"TAB", "TB"},        {"TEN", "10"},      {"THREE", "3"},
        {"TWO", "2"},         {"UP", "UP"},          {"ZERO", "0"},
    };
    // Guards against a pair being dropped from this table unnoticed; adding a key here means
    // raising the count.
    EXPECT_EQ(std::size(pairs), 58u);
    // Checking both directions requires every short text here to be unique. Entries that don't
    // survive the round trip belong in the next table.
    for (const auto& p : pairs) {
        EXPECT_EQ(U::getShortTextFromFlxKeyText(p.key), p.shortText) << p.key;
        EXPECT_EQ(U::getFlxKeyTextFromShortText(p.shortText), p.key) << p.shortText;
    }
    // The one-way entries, and what the table does not know.
    const struct {
        // NUMMULT shortens to "N*", yet only "*" leads back to it. Unknown texts come back
        // upper-cased, as "q" does, and lower-case short texts such as "sp" still match.
        std::string got;
        const char* want;
    } rows[] = {
        {U::getShortTextFromFlxKeyText("null"), " "},      {U::getShortTextFromFlxKeyText("NUMMULT"), "N*"},
        {U::getShortTextFromFlxKeyText("escape"), "ESCAPE"}, {U::getFlxKeyTextFromShortText(""), " "},
        {U::getFlxKeyTextFromShortText("*"), "NUMMULT"},   {U::getFlxKeyTextFromShortText("ec"), "ESCAPE"},
        {U::getFlxKeyTextFromShortText("N*"), "N*"},       {U::getFlxKeyTextFromShortText("sp"), "SPACE"},
        {U::getFlxKeyTextFromShortText("q"), "Q"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(UText, FieldReadsAPropertyByName) {
    FlxPoint* p = FlxPoint::get(3, 4);
    // The default of 5 must lose to the existing x of 3; it is used only when the object lacks the
    // property, not when the object itself is null.
    EXPECT_EQ(propToNumber(U::field(ObjectRef(p), "x", 5.0)), 3);
    EXPECT_EQ(propToNumber(U::field(ObjectRef(p), "nothing", 5.0)), 5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(U::field(ObjectRef(), "x", 5.0)));  // null object: null
    p->put();
}

}  // namespace
