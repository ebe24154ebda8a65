/*
 * Runs tables of byte strings through static helpers that read a `std::string` as UTF-8 and index
 * it by code point instead of by byte. The decoding table comes first, because the substring cases
 * rely on the same way of splitting bytes into units. Ill-formed input is never rejected: it
 * counts and decodes as U+FFFD. The last test goes the other way, from code point numbers to bytes
 * through an appending buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/FlxUnicodeUtil.h"
#include "engine/util/UnicodeBuffer.h"

using flx::FlxUnicodeUtil;
using flx::UnicodeBuffer;

namespace {

const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600
const std::string kFFFD = "\xEF\xBF\xBD";

struct DecodeCase {
    const char* name;
    std::string input;
    std::vector<std::uint32_t> codePoints;
};

TEST(FlxUnicodeUtilTest, CountsAndDecodesCodePointsWithOneReplacementPerMaximalSubpart) {
    // A broken sequence yields one U+FFFD for as long as its bytes could still begin a valid
    // character. F0 9F 98 is a proper prefix of a four-byte character, so its three bytes give
    // one. E0 must be followed by A0 to BF, so in E0 80 AF each byte stands alone and gives three.
    // Literals are split before a following "a" or "b" because a hex escape would otherwise
    // swallow that letter as a digit.
    const std::vector<DecodeCase> cases = {
        {"empty", "", {}},
        {"ascii", "abc", {'a', 'b', 'c'}},
        {"two-byte", "\xC3\xA9", {0xE9}},
        {"four-byte is one", kSmile, {0x1F600}},
        {"stray continuation", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"two stray continuations", "\x80\xBF", {0xFFFD, 0xFFFD}},
        {"overlong two-byte lead", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong three-byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"invalid lead F5", "\xF5" "a", {0xFFFD, 'a'}},
        {"truncated tail is one", "a\xF0\x9F\x98", {'a', 0xFFFD}},
        {"truncated three-byte tail", "\xE2\x82", {0xFFFD}},
        {"truncated then ascii", "\xE2\x82" "a", {0xFFFD, 'a'}},
        {"lone lead at end", "\xC3", {0xFFFD}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlxUnicodeUtil::uLength(c.input), static_cast<int>(c.codePoints.size()));
        for (std::size_t i = 0; i < c.codePoints.size(); ++i)
            EXPECT_EQ(FlxUnicodeUtil::uCharCodeAt(c.input, static_cast<int>(i)), c.codePoints[i]) << i;
        // The index just past the end and a negative index both give no value, which keeps "out of
        // range" apart from a decoded U+FFFD.
        EXPECT_EQ(FlxUnicodeUtil::uCharCodeAt(c.input, static_cast<int>(c.codePoints.size())), std::nullopt);
        EXPECT_EQ(FlxUnicodeUtil::uCharCodeAt(c.input, -1), std::nullopt);
        // The well-formed copy decodes to the same code points.
        const std::string clean = FlxUnicodeUtil::toWellFormed(c.input);
        EXPECT_EQ(FlxUnicodeUtil::uLength(clean), static_cast<int>(c.codePoints.size()));
        for (std::size_t i = 0; i < c.codePoints.size(); ++i)
            EXPECT_EQ(FlxUnicodeUtil::uCharCodeAt(clean, static_cast<int>(i)), c.codePoints[i]);
    }
}

struct SubCase {
    std::string input;
    int position;
    int length;
    std::string expected;
};

TEST(FlxUnicodeUtilTest, SubCutsByCodePoints) {
    // Eight bytes in all (1 + 4 + 2 + 1), so a cut made by bytes would fail most rows.
    const std::string s = "a" + kSmile + "\xC3\xA9" + "z";  // 4 code points
    // A negative position counts from the end and stops at the start, so -10 acts as 0. A negative
    // length is added to the total count, not to what remains after the position: from position 2,
    // -3 takes 4 - 3 = 1 code point and -4 takes none. A truncated sequence is one unit and comes
    // back as its raw bytes, not as U+FFFD.
    const std::vector<SubCase> cases = {
        {s, 0, 1, "a"},
        {s, 1, 1, kSmile},
        {s, 1, 2, kSmile + "\xC3\xA9"},
        {s, -2, 2, "\xC3\xA9z"},
        {s, 1, 100, kSmile + "\xC3\xA9z"},
        {s, 4, 1, ""},
        {s, 0, 0, ""},
        {s, 0, -1, "a" + kSmile + "\xC3\xA9"},
        {s, -10, 1, "a"},
        {s, 2, -3, "\xC3\xA9"},
        {s, 2, -4, ""},
        {"a\xF0\x9F\x98", 1, 1, "\xF0\x9F\x98"},
        {"", 0, 1, ""},
    };
    for (const SubCase& c : cases)
        EXPECT_EQ(FlxUnicodeUtil::uSub(c.input, c.position, c.length), c.expected)
            << "position " << c.position << " length " << c.length;
}

TEST(FlxUnicodeUtilTest, EqualsTellsAbsentFromEmpty) {
    EXPECT_TRUE(FlxUnicodeUtil::uEquals(std::nullopt, std::nullopt));
    EXPECT_FALSE(FlxUnicodeUtil::uEquals(std::nullopt, std::string()));
    EXPECT_TRUE(FlxUnicodeUtil::uEquals(std::string(kSmile), std::string(kSmile)));
    EXPECT_FALSE(FlxUnicodeUtil::uEquals(std::string("a"), std::string("b")));
}

TEST(FlxUnicodeUtilTest, BufferAddCharAppendsUtf8OrReplacement) {
    struct Case {
        std::uint32_t codePoint;
        std::string appended;
    };
    // 0x10FFFF is the largest value that encodes. Both ends of the surrogate range and anything
    // above the limit become U+FFFD.
    const std::vector<Case> cases = {
        {'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, kSmile},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, kFFFD},
        {0xDFFF, kFFFD},
        {0x110000, kFFFD},
        {0xFFFFFFFF, kFFFD},
    };
    for (const Case& c : cases) {
        const UnicodeBuffer b = UnicodeBuffer::_new(std::string("x")).addChar(c.codePoint);
        EXPECT_EQ(b.toString(), "x" + c.appended) << std::hex << c.codePoint;
    }
    EXPECT_EQ(UnicodeBuffer::_new(std::nullopt).toString(), "");
    // `size()` counts bytes, hence 4 for one code point.
    EXPECT_EQ(UnicodeBuffer::_new().addChar(0x1F600).toString().size(), 4u);
}

}  // namespace
