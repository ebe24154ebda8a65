/*
 * Pins the exact text and values of the string helpers, mostly with tables that pair an input with
 * its expected result. The cases lean towards the edges: missing or empty input, cutting against
 * rounding, numbers out of range and sizes past a limit. The image and debug-string tests boot the
 * engine first, because they reach the asset layer and the debugger's precision setting. That
 * setting is shared, so a small fixture saves and restores it around its test.
 */
#include "engine/util/FlxStringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/graphics/FlxGraphicAsset.h"
#include "engine/util/FlxException.h"
#include "platform/display/BitmapData.h"

namespace flx {
namespace {

TEST(FlxStringUtil, FormatTime) {
    struct Row {
        double seconds;
        bool hundredths;
        const char* expected;
    };
    // Fractions are cut, not rounded: 59.999 stays at 0:59 and does not become 1:00. 65.07 shows
    // as .06 because its nearest double leaves a fraction slightly below 0.07.
    const Row rows[] = {
        {75, false, "1:15"},         {5, false, "0:05"},        {600, false, "10:00"},
        {65.5, true, "1:05.50"},     {65.07, true, "1:05.06"},  {59.999, false, "0:59"},
        {3599.999, true, "59:59.99"}, {0, true, "0:00.00"},
    };
    for (const Row& row : rows) EXPECT_EQ(FlxStringUtil::formatTime(row.seconds, row.hundredths), row.expected);
}

TEST(FlxStringUtil, FormatMoney) {
    struct Row {
        double amount;
        bool decimals;
        // True groups with commas and uses a point for decimals; false swaps the two.
        bool english;
        const char* expected;
    };
    // Decimals are cut, so 2.999 gives 2.99. Groups after the first keep their leading zeros: 1050
    // must come out as 1.050, not 1.50.
    const Row rows[] = {
        {1234567.891, true, true, "1,234,567.89"}, {1234567.891, true, false, "1.234.567,89"},
        {1000, true, true, "1,000.00"},            {0.5, true, true, "0.50"},
        {-1234.5, true, true, "-1,234.50"},        {12, false, true, "12"},
        {2.999, true, true, "2.99"},               {1001.5, true, true, "1,001.50"},
        {0, false, true, "0"},                     {1000000, false, true, "1,000,000"},
        {1050, false, false, "1.050"},
        // Non-finite amounts have no digit groups; they must not loop.
        {INFINITY, true, true, "Infinity"},       {-INFINITY, true, true, "-Infinity"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FlxStringUtil::formatMoney(row.amount, row.decimals, row.english), row.expected) << row.amount;
}

TEST(FlxStringUtil, FormatBytesAndTicks) {
    struct Row {
        double bytes;
        int precision;
        const char* expected;
    };
    // The unit is chosen before rounding: 1023.999 is below 1024, so it stays in bytes and only
    // then rounds to 1024. PB is the largest unit, so five times 1024 PB is written as 5120PB.
    // Trailing zeros are dropped, as in 1.5kB.
    const Row rows[] = {
        {500, 2, "500Bytes"},      {1536, 2, "1.5kB"},      {1048576, 2, "1MB"},   {123456789, 2, "117.74MB"},
        {2e18, 2, "1776.36PB"},    {1023.999, 2, "1024Bytes"}, {1024, 2, "1kB"},  {1024, 0, "1kB"},
        {0, 2, "0Bytes"},          {5.0 * 1024 * 1024 * 1024 * 1024 * 1024 * 1024, 0, "5120PB"},
    };
    for (const Row& row : rows) EXPECT_EQ(FlxStringUtil::formatBytes(row.bytes, row.precision), row.expected);

    EXPECT_EQ(FlxStringUtil::formatTicks(1000, 2500), "1.5s");
    EXPECT_EQ(FlxStringUtil::formatTicks(1000, 1000), "0s");
    // The order of the two tick values does not matter; the difference is taken without its sign.
    EXPECT_EQ(FlxStringUtil::formatTicks(2000, 1000), "1s");
}

TEST(FlxStringUtil, HostAndDomain) {
    struct Row {
        const char* url;
        const char* host;
        const char* domain;
    };
    // The host is lower-cased, loses its port and has percent escapes decoded. The domain is its
    // last two labels, and is empty for an IP address or a single-label name.
    const Row rows[] = {
        {"https://www.Example.com:8080/path?q=1", "www.example.com", "example.com"},
        {"http://user@sub.deep.site.org/", "sub.deep.site.org", "site.org"},
        // ":" is not allowed in the user part, so the pattern stops at "user".
        {"http://user:pw@sub.deep.site.org/", "user", ""},
        {"ftp://localhost/x", "localhost", ""},
        {"http://127.0.0.1:80/", "127.0.0.1", ""},
        {"http://[::1]:8080/", "[::1]", ""},
        {"example.com/page", "example.com", "example.com"},
        {"http://ab/", "", ""},
        {"http://intranet/", "intranet", ""},
        {"http://my%2Dhost.com/", "my-host.com", "my-host.com"},
        {"", "", ""},
        {"://", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FlxStringUtil::getHost(row.url), row.host) << row.url;
        EXPECT_EQ(FlxStringUtil::getDomain(row.url), row.domain) << row.url;
    }
}

TEST(FlxStringUtil, ToIntAndFloatArrays) {
    // Missing text and empty text both give no array at all, which a caller must tell apart from
    // an array holding a 0.
    EXPECT_FALSE(FlxStringUtil::toIntArray(std::nullopt));
    EXPECT_FALSE(FlxStringUtil::toIntArray(std::string()));
    struct Row {
        const char* text;
        std::vector<int> expected;
    };
    // A part without a leading number counts as 0, and text after a number is ignored. Hexadecimal
    // keeps its low 32 bits, so 0xFFFFFFFF becomes -1, while a decimal too large for an int stops
    // at 2147483647.
    const Row rows[] = {
        {"1,x,0x10", {1, 0, 16}},       {"1, 2", {1, 2}},          {" -7,+3,12abc", {-7, 3, 12}},
        {"0XfF,0x,0xg1", {255, 0, 0}},  {"0xFFFFFFFF", {-1}},      {",", {0, 0}},
        {"0x0x10", {0}},                {"99999999999", {2147483647}},
    };
    for (const Row& row : rows) {
        auto got = FlxStringUtil::toIntArray(std::string(row.text));
        ASSERT_TRUE(got) << row.text;
        EXPECT_EQ(*got, row.expected) << row.text;
    }

    EXPECT_FALSE(FlxStringUtil::toFloatArray(std::nullopt));
    auto floats = FlxStringUtil::toFloatArray(std::string("1.5, -2e3,x,3px "));
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->size(), 4u);
    EXPECT_EQ((*floats)[0], 1.5);
    EXPECT_EQ((*floats)[1], -2000);
    // Unlike the integer version, an unreadable part becomes NaN, not 0. NaN is unequal to itself,
    // so it needs isnan.
    EXPECT_TRUE(std::isnan((*floats)[2]));
    EXPECT_EQ((*floats)[3], 3);
}

TEST(FlxStringUtil, SmallTextHelpers) {
    EXPECT_EQ(FlxStringUtil::insert("abc", 1, "X"), "aXbc");
    EXPECT_EQ(FlxStringUtil::insert("abc", 99, "X"), "abcX");
    // A negative index is clamped to the front. Counted from the end, -2 would have given aXbc.
    EXPECT_EQ(FlxStringUtil::insert("abc", -2, "X"), "Xabc");
    EXPECT_EQ(FlxStringUtil::remove("a-b-c", "-"), "abc");
    // An empty search text matches nothing to take out, so the input comes back unchanged.
    EXPECT_EQ(FlxStringUtil::remove("aaa", ""), "aaa");
    EXPECT_TRUE(FlxStringUtil::contains("abc", ""));
    EXPECT_FALSE(FlxStringUtil::contains("abc", "abcd"));
    EXPECT_EQ(FlxStringUtil::filterDigits("a1b22-3."), "1223");
    EXPECT_TRUE(FlxStringUtil::isNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(FlxStringUtil::isNullOrEmpty(std::optional<std::string>("")));
    EXPECT_FALSE(FlxStringUtil::isNullOrEmpty(std::optional<std::string>("x")));

    std::vector<std::string> names{"beta", "Alpha", "alp", "B", "b"};
    // Sorting happens in place, and the returned reference is the caller's own vector.
    EXPECT_EQ(&FlxStringUtil::sortAlphabetically(names), &names);
    // Case is ignored, so alp comes before Alpha as its prefix, and B and b compare equal and come
    // out in the order they went in.
    EXPECT_EQ(names, (std::vector<std::string>{"alp", "Alpha", "B", "b", "beta"}));

    EXPECT_EQ(FlxStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
    EXPECT_EQ(FlxStringUtil::htmlFormat("hi", 8, "00ff00", true, true, true),
              "<u><i><b><font size='8' color='#00ff00'>hi</font></b></i></u>");

    // The cast gives the template an element type to work with; a bare nullptr has none to deduce.
    EXPECT_EQ(FlxStringUtil::formatArray(static_cast<const std::vector<int>*>(nullptr)), "");
    EXPECT_EQ(FlxStringUtil::formatArray(std::vector<double>{}), "");
    EXPECT_EQ(FlxStringUtil::formatArray(std::vector<double>{1, 2.5, 2e18}), "1, 2.5, 2e+18");
    EXPECT_EQ(FlxStringUtil::formatArray(std::vector<std::string>{"a", "b"}), "a, b");
    EXPECT_EQ(FlxStringUtil::formatStringMap(std::map<std::string, int>{}), "");
    // Only the keys are listed, in the map's sorted order; the values do not appear.
    EXPECT_EQ(FlxStringUtil::formatStringMap(std::map<std::string, int>{{"b", 1}, {"a", 2}}), "a, b");

    EXPECT_EQ(FlxStringUtil::formatPackage(std::nullopt), std::nullopt);
    EXPECT_EQ(FlxStringUtil::formatPackage(std::string("flx::util::FlxStringUtil")), "flx.util.FlxStringUtil");
    EXPECT_EQ(FlxStringUtil::formatPackage(std::string("flx::util::FlxStringUtil"), true), "FlxStringUtil");
    EXPECT_EQ(FlxStringUtil::getClassName<FlxStringUtil>(), "flx.FlxStringUtil");
    EXPECT_EQ(FlxStringUtil::getClassName<FlxStringUtil>(true), "FlxStringUtil");
    // Compares the types of the arguments, not their contents: two different strings share a class
    // name, an int and a string do not.
    EXPECT_TRUE(FlxStringUtil::sameClassName(std::string("a"), std::string("b")));
    EXPECT_FALSE(FlxStringUtil::sameClassName(1, std::string("b")));
}

TEST(FlxStringUtil, ArrayToCSV) {
    EXPECT_EQ(FlxStringUtil::arrayToCSV({1, 0, 0, 2}, 2), "1, 0\n0, 2");
    // Inverting swaps 0 and 1 and leaves other values alone, so the 2 stays.
    EXPECT_EQ(FlxStringUtil::arrayToCSV({1, 0, 0, 2}, 2, true), "0, 1\n1, 2");
    // The fifth value does not fill a row of two and is dropped. By the same rule, two values at
    // width 5 make no row at all.
    EXPECT_EQ(FlxStringUtil::arrayToCSV({1, 0, 0, 2, 7}, 2), "1, 0\n0, 2");
    EXPECT_EQ(FlxStringUtil::arrayToCSV({1, 2}, 5), "");
    // A width of zero must be caught before it is used to work out the number of rows.
    EXPECT_EQ(FlxStringUtil::arrayToCSV({1, 2}, 0), "");
}

TEST(FlxStringUtil, BitmapToCSV) {
    auto bitmap = flx::make<platform::BitmapData>(2, 1, true, 0xFF000000);
    bitmap->setPixel32(1, 0, 0x80FFFFFF);  // alpha plays no part
    struct Case {
        const char* name;
        bool invert;
        int scale;
        const char* csv;
    };
    const Case cases[] = {
        {"black is 1", false, 1, "1, 0"},
        {"inverted", true, 1, "0, 1"},
        {"scale 2", false, 2, "1, 1, 0, 0\n1, 1, 0, 0"},
        {"scale 3, inverted", true, 3, "0, 0, 0, 1, 1, 1\n0, 0, 0, 1, 1, 1\n0, 0, 0, 1, 1, 1"},
        {"a scale below 2 changes nothing", false, -4, "1, 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FlxStringUtil::bitmapToCSV(*bitmap, c.invert, c.scale), c.csv) << c.name;

    // Positions in the colour map, whose entries lose their alpha in place.
    auto colours = flx::make<platform::BitmapData>(3, 1, true, 0xFF112233);
    colours->setPixel32(1, 0, 0xFF445566);
    colours->setPixel32(2, 0, 0xFF778899);
    // The first entry has no alpha and the pixels do, so a match shows that only the colour bits
    // count. The pixels map to positions 1 and 0, and the colour that is not listed to -1.
    std::vector<FlxColor> map{0x00445566, 0xFF112233};
    EXPECT_EQ(FlxStringUtil::bitmapToCSV(*colours, false, 1, &map), "1, 0, -1");
    EXPECT_EQ(map, (std::vector<FlxColor>{0x445566, 0x112233}));

    // A scaled size past the bitmap limit fails before any work, and leaves
    // the colour map alone.
    map = {0xFF000000};
    const int cap = platform::BitmapData::kMaxSide;
    // The bitmap is 2 wide. The first scale gives 2 * 8193 = 16386, just past the limit of 16384.
    // The others, doubled, no longer fit an int, so a size computed in int could wrap and slip
    // under the check.
    for (int scale : {cap / 2 + 1, 1 << 30, 2147483647}) {
        try {
            FlxStringUtil::bitmapToCSV(*bitmap, false, scale, &map);
            ADD_FAILURE() << scale;
        } catch (const FlxException& e) {
            EXPECT_NE(std::string(e.what()).find("above the 16384 pixel limit"), std::string::npos) << e.what();
        }
    }
    // The entry still has its alpha, so the size check came before the step that strips it.
    EXPECT_EQ(map[0], FlxColor(0xFF000000));
}

TEST(FlxStringUtil, ImageToCSV) {
    FlxG::boot();
    auto bitmap = flx::make<platform::BitmapData>(2, 1, true, 0xFF000000);
    EXPECT_EQ(FlxStringUtil::imageToCSV(bitmap), "1, 1");
    // The bitmap class is a name with a factory function. This factory ignores the size it is
    // passed and always makes a 2 x 2 white square.
    const FlxBitmapClass whiteSquare{"test.WhiteSquare", [](int, int) {
                                         return flx::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFF);
                                     }};
    EXPECT_EQ(FlxStringUtil::imageToCSV(whiteSquare, true), "1, 1\n1, 1");
    // Without a factory there is no image to read, and the result is empty text.
    EXPECT_EQ(FlxStringUtil::imageToCSV(FlxBitmapClass{"test.None", nullptr}), "");
    // An id that names no image: empty text after the asset layer's line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(FlxStringUtil::imageToCSV("nowhere:map.png"), "");
    // Standard error is captured both to check that the failed lookup is reported and to keep that
    // line out of the test output.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

class FlxStringUtilDebug : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        ASSERT_NE(FlxG::debugger, nullptr);
        // Saved because the test lowers the precision, which is shared state that would change the
        // output of later tests.
        saved = FlxG::debugger->precision;
    }
    void TearDown() override { FlxG::debugger->precision = saved; }
    int saved = 3;
};

TEST_F(FlxStringUtilDebug, GetDebugString) {
    // Expects three decimals: 1.23456 rounds to 1.235, while 2 is written without any.
    EXPECT_EQ(FlxStringUtil::getDebugString({{"x", 1.23456}, {"y", 2}}), "(x: 1.235 | y: 2)");
    EXPECT_EQ(FlxStringUtil::getDebugString({LabelValuePair::weak("a", 1.0005), LabelValuePair::weak("b", 0.00049)}),
              "(a: 1.001 | b: 0)");
    // With no pairs only the closing bracket is left; the expectation fixes that result for both
    // ways of passing an empty list.
    EXPECT_EQ(FlxStringUtil::getDebugString({}), ")");
    EXPECT_EQ(FlxStringUtil::getDebugString(std::vector<LabelValuePair>{}), ")");
    EXPECT_EQ(FlxStringUtil::getDebugString({{"name", "bob"}, {"on", true}, {"none", nullptr}, {"n", 2e18}}),
              "(name: bob | on: true | none: null | n: 2e+18)");
    // Text values are not rounded, and trailing blanks are trimmed.
    EXPECT_EQ(FlxStringUtil::getDebugString({{"s", std::string("1.23456  ")}}), "(s: 1.23456)");

    FlxG::debugger->precision = 1;
    // One decimal from here on, and the half in 1.25 rounds up.
    EXPECT_EQ(FlxStringUtil::getDebugString({{"x", 1.25}}), "(x: 1.3)");

    LabelValuePair pair;
    // Fills an existing pair in place. destroy() below takes it back to an empty label and a null
    // value, so the object can be used again.
    pair.create("k", 5);
    EXPECT_EQ(FlxStringUtil::getDebugString(std::vector<LabelValuePair>{pair}), "(k: 5)");
    pair.destroy();
    EXPECT_TRUE(pair.label.empty());
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(pair.value));
}

}  // namespace
}  // namespace flx
