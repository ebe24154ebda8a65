/*
 * Checks two small value types: the name and label pair with its two sort functions, and the
 * rounding modes with their conversion to and from names.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Rounding.h"
#include "engine/ui/StrNameLabel.h"
#include "engine/util/FlxException.h"

using namespace flx;

namespace {

TEST(StrNameLabelTest, FieldsCopyAndOrderings) {
    const StrNameLabel noLabel("id");
    EXPECT_EQ(noLabel.name, "id");
    EXPECT_EQ(noLabel.label, "");
    const StrNameLabel c = StrNameLabel("a", "A").copy();
    EXPECT_EQ(c.name, "a");
    EXPECT_EQ(c.label, "A");

    struct Case {
        const char *a, *b;
        int expected;
    };
    // Ordinal order: upper case sorts before lower case.
    const Case cases[] = {{"b", "a", 1}, {"a", "b", -1}, {"a", "a", 0}, {"B", "a", -1}, {"", "a", -1}, {"ab", "a", 1}};
    for (const Case& k : cases) {
        // The field not being sorted holds "x" and "y", so a comparison on the wrong field would
        // give the same answer for every row and fail the rows that expect 1 or 0.
        EXPECT_EQ(StrNameLabel::sortByLabel(StrNameLabel("x", k.a), StrNameLabel("y", k.b)), k.expected) << k.a << k.b;
        EXPECT_EQ(StrNameLabel::sortByName(StrNameLabel(k.a, "x"), StrNameLabel(k.b, "y")), k.expected) << k.a << k.b;
    }
    EXPECT_NE(StrNameLabel("n", "l").toString().find("name"), std::string::npos);
    EXPECT_NE(StrNameLabel("n", "l").toString().find("label"), std::string::npos);
}

TEST(RoundingTest, ConstructorsByName) {
    struct Case {
        const char* name;
        Rounding value;
        int index;
    };
    const Case cases[] = {{"Floor", Rounding::Floor, 0}, {"Ceil", Rounding::Ceil, 1}, {"Round", Rounding::Round, 2},
                          {"None", Rounding::None, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundingFromName(c.name), c.value);
        // The numeric values are pinned as well, so reordering the enumerators fails here even if
        // the names still convert.
        EXPECT_EQ(static_cast<int>(c.value), c.index);
        EXPECT_STREQ(roundingName(c.value), c.name);
    }
    // Names must match exactly, including case, and an unknown or empty name throws instead of
    // falling back to a mode.
    for (const char* bad : {"floor", "FLOOR", "", "Trunc"}) EXPECT_THROW(roundingFromName(bad), FlxException) << bad;
}

}  // namespace
