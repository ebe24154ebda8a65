/*
 * Pins down how U reads attribute text of an XML element, and bare strings, as names, booleans,
 * numbers, lists, colours, points and blend modes. The attribute tests parse the shared kElement
 * through el() and compare three situations: a usable value, an attribute that is present but
 * empty, and one that is absent. The later tests call the string helpers directly with tables of
 * rows. Points come from FlxPoint and go back with put() once they are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/util/FlxException.h"

using namespace flx;

namespace {

// The element holds on to its own document, so a caller keeps nothing but the returned value, and
// a temporary can go straight into a reader.
XmlElement el(const std::string& text) { return xmlsupport::parseDocument(text, ""); }

// present="" is present but empty; absent is not there at all.
const std::string kElement = R"xml(<e present="" s="MiXed" name="" id="Box" b1="TRUE" b2="1" b3="yes"
    i="  -42x" hex="0x1F" f="2.5e1z" nf="abc" list="A,b ,c" ilist="1,x,3" flist="1,x"
    red="#FF0000" named="Red" bad="nonsense" pt="(10, 20)" img="Big-Button" blend="Multiply" weird="shader"/>)xml";

TEST(UAttributeReaders, TextNamesAndBooleans) {
    const XmlElement e = el(kElement);
    EXPECT_EQ(U::xml_str(e, "s"), "MiXed");
    EXPECT_EQ(U::xml_str(e, "s", true), "mixed");
    EXPECT_EQ(U::xml_str(e, "absent", true, "Normal"), "Normal");  // the default is never lower-cased
    // Presence decides, not content: an empty attribute gives its empty text and the default d is
    // not used.
    EXPECT_EQ(U::xml_str(e, "present", false, "d"), "");
    // An empty "name" falls back on "id", lower-cased.
    EXPECT_EQ(U::xml_name(e), "box");
    // A name that has text wins over the id and is lower-cased as well.
    EXPECT_EQ(U::xml_name(el("<e name='Title' id='x'/>")), "title");
    EXPECT_EQ(U::xml_name(el("<e/>")), "");

    // TRUE and 1 read as true against a default of false, while yes reads as false even against a
    // default of true.
    const struct {
        const char* att;
        bool def;
        bool want;
    } bools[] = {
        {"b1", false, true}, {"b2", false, true}, {"b3", true, false},
        {"present", true, false},  // present and empty: false whatever the default
        {"absent", true, true},    {"absent", false, false},
    };
    for (const auto& b : bools) EXPECT_EQ(U::xml_bool(e, b.att, b.def), b.want) << b.att << " " << b.def;
}

TEST(UAttributeReaders, NumbersNeverFailAndPresentEmptyIgnoresTheDefault) {
    const XmlElement e = el(kElement);
    // Leading blanks are skipped and the parse stops at the first character that fits no integer,
    // so "  -42x" gives -42 and not the default 7.
    EXPECT_EQ(U::xml_i(e, "i", 7), -42);
    // A 0x prefix switches to base sixteen: 1 * 16 + 15 = 31.
    EXPECT_EQ(U::xml_i(e, "hex", 7), 31);
    EXPECT_EQ(U::xml_i(e, "nf", 7), 0);
    EXPECT_EQ(U::xml_i(e, "present", 7), 0);
    EXPECT_EQ(U::xml_i(e, "absent", 7), 7);
    // The exponent belongs to the number and the trailing z is dropped: 2.5 * 10 = 25.
    EXPECT_DOUBLE_EQ(U::xml_f(e, "f", 1), 25);
    // Floats signal unreadable or empty text with NaN where integers give 0. NaN equals nothing,
    // not even itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(U::xml_f(e, "nf", 1)));
    EXPECT_TRUE(std::isnan(U::xml_f(e, "present", 1)));
    EXPECT_DOUBLE_EQ(U::xml_f(e, "absent", 1.5), 1.5);
}

TEST(UAttributeReaders, ListsSplitAtEveryCommaUntrimmed) {
    const XmlElement e = el(kElement);
    // Lower case is the default here, unlike xml_str, and the blank after b survives the split.
    EXPECT_EQ(U::xml_strArray(e, "list"), (std::vector<std::string>{"a", "b ", "c"}));
    EXPECT_EQ(U::xml_strArray(e, "list", false), (std::vector<std::string>{"A", "b ", "c"}));
    // An empty list attribute counts as no list, so here the default does apply.
    EXPECT_EQ(U::xml_strArray(e, "present", true, std::vector<std::string>{"d"}), std::vector<std::string>{"d"});
    EXPECT_FALSE(U::xml_strArray(e, "absent"));
    // An entry that is no integer keeps its place as 0, so its neighbours keep their indexes.
    EXPECT_EQ(U::xml_iArray(e, "ilist"), (std::vector<int>{1, 0, 3}));
    EXPECT_FALSE(U::xml_iArray(e, "present"));
    const auto f = U::xml_fArray(e, "flist");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->size(), 2u);
    EXPECT_EQ((*f)[0], 1);
    EXPECT_TRUE(std::isnan((*f)[1]));
}

TEST(UAttributeReaders, ColoursParseOrFailWithTheHexMessage) {
    const XmlElement e = el(kElement);
    // Six hex digits carry no alpha, so full opacity is filled in: #FF0000 becomes 0xFFFF0000.
    EXPECT_EQ(U::xml_color(e, "red"), std::optional<FlxColor>(0xFFFF0000u));
    EXPECT_EQ(U::xml_color(e, "named"), std::optional<FlxColor>(FlxColor::RED));
    EXPECT_EQ(U::xml_color(e, "present", true, FlxColor(0xFF123456u)), std::optional<FlxColor>(0xFF123456u));
    EXPECT_FALSE(U::xml_color(e, "present"));
    EXPECT_FALSE(U::xml_color(e, "absent"));
    for (const char* att : {"bad"}) {
        // Caught by hand so that the message can be compared; FAIL() covers the case where nothing
        // is thrown.
        try {
            U::xml_color(e, att);
            FAIL() << "no error";
        } catch (const FlxException& x) {
            EXPECT_STREQ(x.what(), "U.parseHex() unable to parse hex String nonsense");
        }
    }
    // An empty entry keeps its slot as an empty optional, whereas an unreadable word makes the
    // whole list fail.
    const auto colours = U::xml_colorArray(el("<e c='red,,0x00ff00'/>"), "c");
    ASSERT_TRUE(colours);
    EXPECT_EQ((*colours)[0], std::optional<FlxColor>(FlxColor::RED));
    EXPECT_FALSE((*colours)[1]);
    EXPECT_EQ((*colours)[2], std::optional<FlxColor>(0xFF00FF00u));
    EXPECT_THROW(U::xml_colorArray(el("<e c='red,nonsense'/>"), "c"), FlxException);
}

TEST(UAttributeReaders, PointsImagesAndBlendModes) {
    const XmlElement e = el(kElement);
    FlxPoint* p = U::xml_pt(e, "pt");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 10);
    EXPECT_EQ(p->y, 20);
    p->put();
    FlxPoint* mine = FlxPoint::get(1, 2);
    // The caller's own pointer comes back, not a copy, so one put() is due for it and not two.
    EXPECT_EQ(U::xml_pt(e, "absent", mine), mine);
    mine->put();
    EXPECT_EQ(U::xml_pt(e, "present"), nullptr);

    // The name is lower-cased and its hyphen becomes an underscore before folder and extension are
    // added.
    EXPECT_EQ(U::xml_gfx(e, "img"), "assets/gfx/big_button.png");
    EXPECT_EQ(U::xml_gfx(e, "present"), "");
    EXPECT_EQ(U::xml_gfx(e, "absent"), "");
    EXPECT_EQ(U::xml_blend(e, "blend"), platform::BlendMode::MULTIPLY);
    // An unknown mode falls back on NORMAL instead of failing.
    EXPECT_EQ(U::xml_blend(e, "weird"), platform::BlendMode::NORMAL);
    EXPECT_EQ(U::xml_blend(e, "absent"), platform::BlendMode::NORMAL);
    EXPECT_EQ(U::blendModeFromString(std::nullopt), platform::BlendMode::NORMAL);
    EXPECT_EQ(U::blendModeFromString(std::string("SUBTRACT")), platform::BlendMode::SUBTRACT);
}

// "10x20" has no comma, so its x serves as one and two parts remain. "x=1,y=2" does have a comma,
// so each half keeps its letter and reads as NaN, yet a point still comes back. One part or three
// give null.
TEST(UValueHelpers, PointifyStripsDecorationAndNeedsExactlyTwoParts) {
    const struct {
        std::optional<std::string> text;
        bool point;
        double x, y;
    } rows[] = {
        {"(10, 20)", true, 10, 20},
        {"10x20", true, 10, 20},
        {"3x4", true, 3, 4},
        {"3,4x5", true, 3, 4},  // x becomes a comma only without one; the parse stops at the x
        {"w=1.5:h=2", false, 0, 0},  // "w1.5h2": no comma, no x
        {"x=1,y=2", true, NAN, NAN},
        {"5", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"", false, 0, 0},
        {std::nullopt, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.value_or("null"));
        FlxPoint* p = U::pointify(r.text);
        ASSERT_EQ(p != nullptr, r.point);
        if (!p) continue;
        // EXPECT_EQ would fail on an expected NaN, so those rows go through isnan.
        if (std::isnan(r.x)) {
            EXPECT_TRUE(std::isnan(p->x));
            EXPECT_TRUE(std::isnan(p->y));
        } else {
            EXPECT_EQ(p->x, r.x);
            EXPECT_EQ(p->y, r.y);
        }
        p->put();
    }
}

// isStrNum is the loosest: a lone minus or point passes. isStrInt takes no sign, so -3 is a number
// but no integer. isStrFloat wants digits on both sides of the point: 3.25 passes, .5 and 5. do
// not.
TEST(UValueHelpers, NumberTestsMatchTheWholeText) {
    const struct {
        std::optional<std::string> text;
        bool num, integer, floating;
    } rows[] = {
        {"12", true, true, false},     {"-3", true, false, false},   {"3", true, true, false},
        {"3.25", true, false, true},   {"-", true, false, false},    {".", true, false, false},
        {"-.", true, false, false},    {".5", true, false, false},   {"5.", true, false, false},
        {"1.2.3", false, false, false}, {"12a", false, false, false}, {"a12", false, false, false},
        {"", false, false, false},     {" 1", false, false, false},  {std::nullopt, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.value_or("null"));
        EXPECT_EQ(U::isStrNum(r.text), r.num);
        EXPECT_EQ(U::isStrInt(r.text.value_or("")), r.integer);
        EXPECT_EQ(U::isStrFloat(r.text.value_or("")), r.floating);
    }
    // Accepted text is divided by 100, so 12.5% gives 0.125. A sign, a second percent sign or a
    // trailing blank spoils the match.
    const struct {
        const char* text;
        double want;  // NaN: no percentage
    } percents[] = {
        {"50%", 0.5}, {"12.5%", 0.125}, {"5.%", 0.05}, {"100%", 1},
        {"-5%", NAN}, {"5", NAN},       {"5%%", NAN},  {"a5%", NAN}, {"5% ", NAN},
    };
    for (const auto& p : percents) {
        const double got = U::perc_to_float(p.text);
        if (std::isnan(p.want))
            EXPECT_TRUE(std::isnan(got)) << p.text;
        else
            EXPECT_DOUBLE_EQ(got, p.want) << p.text;
    }
}

TEST(UConditions, BuildFlagsAndTypedComparisons) {
    for (const char* f : {"Windows", "desktop", "SYS", "next", "lime_next", "cpp"}) EXPECT_TRUE(U::checkBuildFlag(f)) << f;
    for (const char* f : {"html5", "flash", "", "mobile"}) EXPECT_FALSE(U::checkBuildFlag(f)) << f;

    using S = std::optional<std::string>;
    // Null is kept apart from empty text: two nulls are equal as strings, but null and "" differ.
    const S none;
    // The type decides how both texts are read before they are compared. Under bool, yes reads as
    // false and 1 as true, so == fails. Under int, 0x10 reads as 16, so it equals 16. An operator
    // the type does not take, such as < on bool, gives false.
    const struct {
        S a, b, type, op;
        bool want;
    } rows[] = {
        {"10", "9", "int", ">", true},
        {"10", "9", "string", ">", false},  // strings take only the equality operators
        {"10", "9", "float", ">", true},
        {"yes", "1", "bool", "==", false},
        {"TRUE", "1", "bool", none, true},  // a null operator is "=="
        {"true", "0", "bool", "!=", true},
        {"true", "0", "bool", "<", false},
        {"0x10", "16", "int", "=", true},
        {"x", "0", "int", "==", true},  // no integer reads as 0
        {"3", "3", "int", "<=", true},
        {"3", "4", "int", ">=", false},
        {"3", "4", "int", "!==", true},
        {"3", "4", "int", "<>", false},
        {"x", "1", "float", "!=", true},  // NaN differs
        {"x", "x", "float", "==", false},
        {"x", "1", "float", "<", false},
        {"1.5", "1.50", "float", "==", true},
        {"a", "a", "string", "==", true},
        {"a", "A", "string", "=", false},
        {none, none, "string", "==", true},
        {none, "", "string", "==", false},
        {none, "", "string", "!=", true},
        {"1", "1", "INT", "==", false},  // type names are exact
        {"1", "1", none, "==", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(U::compareStringVars(r.a, r.b, r.type, r.op), r.want)
            << r.a.value_or("null") << " " << r.op.value_or("null") << " " << r.b.value_or("null") << " as "
            << r.type.value_or("null");

    // These take values already typed and a narrower set of operators than compareStringVars,
    // which accepts = for int.
    EXPECT_TRUE(U::test_int(3, "<", 4));
    EXPECT_FALSE(U::test_int(3, "=", 3));  // "=" is not one of them
    EXPECT_TRUE(U::test_float(2.5, ">=", 2));
    EXPECT_FALSE(U::test_float(NAN, "==", 0));
    EXPECT_TRUE(U::test_float(NAN, "!=", 0));
}

}  // namespace
