/*
 * Checks the table of key names and codes in both directions. Names go to codes through a lookup
 * that ignores case, codes go back to upper-case names, and the two maps are compared entry by
 * entry so that they stay inverses. The last test covers the runs of codes that follow a rule,
 * such as F1 to F12 at 112 to 123.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/input/FlxKey.h"

using namespace flx;

namespace {

TEST(FlxKeyTest, FromString) {
    struct Row {
        const char* name;
        int code;
    };
    // An unknown name and "none" both give -1, so the code can't tell them apart; a trailing space
    // is enough to make a name unknown.
    const Row rows[] = {
        {"a", 65},         {"A", 65},     {"f12", 123}, {"numpadzero", 96}, {"", -1},      {"F13", -1},
        {"any", -2},       {"none", -1},  {"space", 32}, {"Space", 32},     {"SPACE", 32}, {"printscreen", 301},
        {"plus", 187},     {"numpadmultiply", 106},      {"numpadmultiplyx", -1},          {"a ", -1},
    };
    for (const Row& r : rows) EXPECT_EQ(FlxKey::fromString(r.name), r.code) << '"' << r.name << '"';
}

TEST(FlxKeyTest, ToString) {
    struct Row {
        int code;
        const char* name;  // null: no name
    };
    const Row rows[] = {{-2, "ANY"}, {-1, nullptr},  {301, "PRINTSCREEN"}, {44, nullptr}, {65, "A"},
                        {13, "ENTER"}, {302, nullptr}, {-3, nullptr},        {123, "F12"}};
    for (const Row& r : rows) {
        const char* got = FlxKey::toString(r.code);
        if (!r.name) {
            EXPECT_EQ(got, nullptr) << r.code;
        } else {
            ASSERT_NE(got, nullptr) << r.code;
            EXPECT_STREQ(got, r.name);
        }
    }
}

TEST(FlxKeyTest, MapsHoldAnyAndTheNinetyThreeKeys) {
    EXPECT_EQ(FlxKey::fromStringMap().size(), 94u);
    EXPECT_EQ(FlxKey::toStringMap().size(), 94u);
    EXPECT_EQ(FlxKey::fromStringMap().count("NONE"), 0u);
    std::set<int> codes;
    for (const auto& [name, code] : FlxKey::fromStringMap()) {
        codes.insert(code);
        EXPECT_EQ(FlxKey::fromString(name), code) << name;
        EXPECT_EQ(FlxKey::toStringMap().at(code), name);
    }
    // ANY is in the maps but is -2, so it is taken out before the range check.
    codes.erase(FlxKey::ANY);
    EXPECT_EQ(codes.size(), 93u);  // no two names share a code
    for (int c : codes) EXPECT_TRUE(c >= 0 && c < FlxKey::CODE_LIMIT) << c;
}

TEST(FlxKeyTest, RuleCodes) {
    // The letters must come first in the table and in order, because this reads them by index.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(FlxKey::keys[static_cast<std::size_t>(i)].code, 65 + i);
    const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(FlxKey::fromString(digits[i]), 48 + i);
        EXPECT_EQ(FlxKey::fromString(std::string("NUMPAD") + digits[i]), 96 + i);
    }
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(FlxKey::fromString("F" + std::to_string(i)), 111 + i);
}

}  // namespace
