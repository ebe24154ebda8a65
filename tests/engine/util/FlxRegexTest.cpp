/*
 * Checks the regular expression wrapper through its results: byte positions of groups, flags,
 * matching by code point, replacement, splitting and errors. A pattern is compiled by the
 * constructor, which throws when it cannot, and the const object then serves repeated searches,
 * also from several threads. Match results are separate values, tested like a boolean before they
 * are read.
 */
#include "engine/util/FlxRegex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/FlxException.h"

namespace flx {
namespace {

TEST(FlxRegex, GroupsAndPositions) {
    FlxRegex re("(\\w+)@(\\w+)?(\\.com)");
    std::string text = "mail: bob@.com and amy@site.com";
    // Six bytes precede "bob@.com" and it is eight long, so the match runs from 6 up to but not
    // including 14. groupCount includes the whole match, captureCount does not.
    auto m = re.match(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(re.captureCount(), 3u);
    EXPECT_EQ(m->groupCount(), 4u);
    EXPECT_EQ(m->group(0), "bob@.com");
    EXPECT_EQ(m->start(0), 6u);
    EXPECT_EQ(m->end(0), 14u);
    EXPECT_EQ(m->group(1), "bob");
    EXPECT_FALSE(m->hasGroup(2));  // did not take part
    EXPECT_EQ(m->group(2), "");
    EXPECT_EQ(m->start(2), FlxRegex::npos);
    EXPECT_FALSE(m->hasGroup(9));

    // Resuming at 14 skips the first address and finds the one where group 2 takes part.
    auto second = re.match(text, m->end(0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->group(2), "site");
    EXPECT_FALSE(re.match(text, text.size()));
    EXPECT_FALSE(re.match(text, text.size() + 5));  // past the end: no match, no crash
}

TEST(FlxRegex, FlagsAndUtf8) {
    EXPECT_TRUE(FlxRegex("^abc$", FlxRegex::IgnoreCase).test("ABC"));
    EXPECT_FALSE(FlxRegex("^abc$").test("ABC"));
    EXPECT_TRUE(FlxRegex("^b$", FlxRegex::Multiline).test("a\nb\nc"));
    EXPECT_TRUE(FlxRegex("a.b", FlxRegex::DotAll).test("a\nb"));
    EXPECT_FALSE(FlxRegex("a.b").test("a\nb"));
    EXPECT_TRUE(FlxRegex("a b # comment", FlxRegex::Extended).test("ab"));

    // "." is one code point, not one byte.
    auto m = FlxRegex("^.(.)").match("\xc3\xa9\xe2\x82\xac!");
    // The dot takes the two bytes of the first character, leaving the three bytes of the second to
    // the group.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(1), "\xe2\x82\xac");
    // Malformed UTF-8 in the subject is matched around, not an error.
    EXPECT_TRUE(FlxRegex("ok").test("\xff\xfe ok"));
}

TEST(FlxRegex, BadPatternThrows) {
    try {
        FlxRegex bad("(unclosed");
        FAIL() << "compiled";
    } catch (const FlxException& e) {
        EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos);
    }
}

TEST(FlxRegex, MatchAllReplaceSplit) {
    FlxRegex digits("[0-9]+");
    auto all = digits.matchAll("a1b22c333");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].group(0), "333");
    EXPECT_EQ(all[2].start(), 6u);

    EXPECT_EQ(digits.replace("a1b22c333", "#"), "a#b#c#");
    EXPECT_EQ(digits.replace("a1b22c333", "#", false), "a#b22c333");
    // In "a1" the groups are a and 1, giving 1, a and a literal dollar sign; the space between the
    // matches is copied through.
    EXPECT_EQ(FlxRegex("(\\w)(\\d)").replace("a1 b2", "$2$1$$"), "1a$ 2b$");
    EXPECT_EQ(digits.replace("none", "#"), "none");
    // Output much longer than the input grows the buffer.
    EXPECT_EQ(FlxRegex("x").replace("xx", std::string(100, 'y')), std::string(200, 'y'));
    EXPECT_THROW(digits.replace("1", "$9"), FlxException);

    // Empty matches advance by one code point and never loop.
    auto empties = FlxRegex("").matchAll("ab");
    // The matches sit before a, before b and at the end.
    EXPECT_EQ(empties.size(), 3u);
    auto star = FlxRegex("x*").matchAll("axxb");
    // The empty matches lie at 0, 3 and 4; "xx" covers 1 to 3.
    ASSERT_EQ(star.size(), 4u);  // "", "xx", "", ""
    EXPECT_EQ(star[1].group(0), "xx");

    struct Row {
        const char* pattern;
        const char* subject;
        std::vector<std::string> parts;
    };
    // Separators at the ends leave empty parts, an empty pattern cuts between characters without
    // adding empty ones, and captured separators are not returned.
    const Row rows[] = {
        {",\\s*", "a, b,c", {"a", "b", "c"}},
        {",", ",a,", {"", "a", ""}},
        {",", "", {""}},
        {"", "abc", {"a", "b", "c"}},
        {"(-)", "1-2", {"1", "2"}},
    };
    for (const Row& row : rows) EXPECT_EQ(FlxRegex(row.pattern).split(row.subject), row.parts) << row.pattern;
}

TEST(FlxRegex, OnePatternServesSeveralThreads) {
    const FlxRegex re("^(\\d+)-(\\d+)$");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run. Mismatches are
        // tallied atomically and checked after the joins.
        threads.emplace_back([&re, &wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                std::string text = std::to_string(t) + "-" + std::to_string(i);
                auto m = re.match(text);
                if (!m || m->group(1) != std::to_string(t) || m->group(2) != std::to_string(i)) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(FlxRegex, MovedFromIsInert) {
    FlxRegex a("a");
    FlxRegex b(std::move(a));
    EXPECT_TRUE(b.test("cat"));
    EXPECT_FALSE(a.test("cat"));  // NOLINT(bugprone-use-after-move): defined as no match
    a = std::move(b);
    EXPECT_TRUE(a.test("cat"));
}

}  // namespace
}  // namespace flx
