// The script host's own pattern matcher against the string library's: the
// same table of calls runs in the host's sandbox and in a plain LuaJIT
// state with the stock library, and every result (values, captures, counts
// and error messages) must read the same.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "source/PlayStateScript.h"
#include "source/ScriptPattern.h"

namespace {

// Builds `results`, one line per case: its index and what pcall answered.
constexpr const char* kCases = R"LUA(
local function C(...) return {n = select("#", ...), ...} end
local function double(d) return d * 2 end
local function skipTwo(d) if d == "2" then return false end return "x" end
local function giveTable() return {} end
local function pair(a, b) return b .. a end

local cases = {
    C("find", "hello world", "o w"),
    C("find", "hello world", "o", 6),
    C("find", "hello world", "o", -3),
    C("find", "hello", "l+"),
    C("find", "hello", "", 10),
    C("find", "hello", "", 6),
    C("find", "hello", "h", -10),
    C("find", "a.b", ".", 1, true),
    C("find", "a+b", "+", 1, true),
    C("find", "THE (quick) fox", "%((%a+)%)"),
    C("find", "abc", "[%a-]"),
    C("find", "hello", "()l"),
    C("find", 12345, 3),
    C("find", nil, "x"),
    C("match", "key = value", "(%w+)%s*=%s*(%w+)"),
    C("match", "  trim  ", "^%s*(.-)%s*$"),
    C("match", "2024-01-05", "(%d+)-(%d+)-(%d+)"),
    C("match", "hello", "()ll()"),
    C("match", "f(a(b)c)d", "%b()"),
    C("match", "f(a(b c", "%b()"),
    C("match", "THE (quick) fox", "%f[%a]%a+"),
    C("match", "the end", "%f[%z]"),
    C("match", "hello", "^hel"),
    C("match", "hello", "^el"),
    C("match", "hello", "lo$"),
    C("match", "he$lo", "e$l"),
    C("match", "aaa", "a-b"),
    C("match", "aaab", "a-b"),
    C("match", "aaab", "a*"),
    C("match", "aaab", "a+b"),
    C("match", "xyz", "a?x"),
    C("match", "axyz", "a?x"),
    C("match", "[]", "[]]"),
    C("match", "a]", "[^]]"),
    C("match", "a-z", "[a%-z]+"),
    C("match", "m-q", "[k-p]+"),
    C("match", "0x1F", "%x+", 3),
    C("match", "abcabc", "(abc)%1"),
    C("match", "abab", "(a)(b)%2"),
    C("match", "x\0y", "%z"),
    C("match", "x\0y", "[%z]y"),
    C("match", "ABC def 12!", "%u+"),
    C("match", "ABC def 12!", "%l+"),
    C("match", "ABC def 12!", "%A+"),
    C("match", "ABC def 12!", "%S+$"),
    C("match", "ABC def 12!", "%p"),
    C("match", "a\tb", "%c"),
    C("match", "ABC def 12!", "%D+"),
    C("match", "ABC def 12!", "%W"),
    C("match", "ABC def 12!", "[%d%p]+"),
    C("match", "ABC def 12!", "[^%s%u]+"),
    C("match", "hello.", "%."),
    C("match", "hello", "."),
    C("match", "", ".?"),
    C("match", "", ""),
    C("match", "hello", "%"),
    C("match", "hello", "[a"),
    C("match", "hello", "[a%"),
    C("match", "hello", "%f"),
    C("match", "hello", "%fa"),
    C("match", "hello", "(h"),
    C("match", "hello", "h)"),
    C("match", "hello", "%1"),
    C("match", "hello", "(h)%2"),
    C("match", "hello", "%0"),
    C("match", "hello", "%b"),
    C("match", "hello", "%bx"),
    C("match", string.rep("a", 40), string.rep("(a)", 33)),
    C("match", string.rep("a", 40), string.rep("(a)", 32)),
    C("match", "hello", "(()h)"),
    C("gmatch", "one two  three", "%a+"),
    C("gmatch", "k1=v1, k2=v2", "(%w+)=(%w+)"),
    C("gmatch", "abc", ""),
    C("gmatch", "hello", "^h"),
    C("gmatch", "a,b,,c", "([^,]*)"),
    C("gmatch", "abc", "()"),
    C("gmatch", "hello", "l*"),
    C("gsub", "hello world", "o", "0"),
    C("gsub", "hello world", "(%w+)", "<%1>"),
    C("gsub", "hello world", "%w+", "%0 %0", 1),
    C("gsub", "hello world", "%w+", "x", 0),
    C("gsub", "hello world", "%w+", "x", -1),
    C("gsub", "abc", "", "-"),
    C("gsub", "hello", "l", "%%"),
    C("gsub", "hello", "l", "%a"),
    C("gsub", "hello", "(l)", "%2"),
    C("gsub", "hello", "(l)(l)", "%2%1"),
    C("gsub", "$name is $age", "%$(%w+)", {name = "Bob", age = 42}),
    C("gsub", "$name is $missing", "%$(%w+)", {name = "Bob"}),
    C("gsub", "1 2 3", "%d", double),
    C("gsub", "1 2 3", "%d", skipTwo),
    C("gsub", "abc", "%w", giveTable),
    C("gsub", "ab cd", "(%w)(%w)", pair),
    C("gsub", "hello", "^h", "H"),
    C("gsub", "hello", "^", ">"),
    C("gsub", "hello", "o$", "O"),
    C("gsub", "hello", "$", "<"),
    C("gsub", "abc", "b*", "-"),
    C("gsub", "x", "x", 12),
    C("gsub", "abc", "()", "%1"),
    C("gsub", "abc", "b", true),
    C("gsub", "f(a(b)c)d(e)", "%b()", "[]"),
    C("gsub", "THE (quick) fox", "%f[%w]%w+", "W"),
}

local function text(...)
    local out = {}
    for i = 1, select("#", ...) do
        local v = select(i, ...)
        if type(v) == "string" then
            out[#out + 1] = string.format("%q", v)
        elseif type(v) == "function" or type(v) == "table" then
            out[#out + 1] = type(v)
        else
            out[#out + 1] = tostring(v)
        end
    end
    return table.concat(out, ",")
end

local function gm(s, p)
    local all = {}
    for a, b, c in string.gmatch(s, p) do all[#all + 1] = text(a, b, c) end
    return table.concat(all, ";")
end

local lines = {}
for i, c in ipairs(cases) do
    local op = c[1]
    local f = op == "gmatch" and gm or string[op]
    lines[#lines + 1] = i .. " " .. op .. ": " .. text(pcall(f, unpack(c, 2, c.n)))
end
results = table.concat(lines, "\n")
)LUA";

// Every case fills one line of `results`, so a line is the unit of comparison. std::getline drops
// the newline and adds no empty entry after a final one, and an empty text gives an empty list.
// The chunk's `%q` writes a newline as a backslash and a real newline, so a result holding one
// would take two lines here, in both runs alike.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The chunk calls each function through pcall, so a raised error becomes `false` and its message,
// and the table goes on to the next case. A line starts with the case's index and function, which
// names the case when the two sides differ. The first one, "o w" in "hello world", reads "1 find:
// true,5,7": pcall succeeded, and the match covers bytes 5 to 7.
TEST(ScriptPattern, TheHostsMatcherAnswersAsTheLibrarysDoes) {
    flx::FlxG::boot();
    // The library's own answers, from a plain state.
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    // A new state has no libraries, and the chunk needs pcall, select, unpack, string and table.
    luaL_openlibs(L);
    // This only compiles the chunk and leaves it on the stack as a function. std::strlen sees the
    // whole text because the raw literal keeps `\0` as a backslash and a digit; the zero byte
    // appears only when Lua reads the string. The "=" makes Lua use the name as it stands in
    // messages, and the host gets the same name below, so a message with a position would read the
    // same too.
    ASSERT_EQ(luaL_loadbuffer(L, kCases, std::strlen(kCases), "=cases"), 0) << lua_tostring(L, -1);
    // Takes the compiled function off the stack and runs it without arguments or results. On
    // failure the error message is on top instead, which is what the assertion prints.
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "results");
    // The copy has to be made before lua_close, which frees the string this pointer leads to.
    // Reading it as a C string does not cut it at the zero bytes of some subjects, since `%q`
    // writes them as escapes.
    const std::string library = lua_tostring(L, -1);
    lua_close(L);

    auto script = game::PlayStateScript::open("pattern test");
    ASSERT_NE(script, nullptr);
    std::string error;
    // The host runs the same text, and its answers come back through the same global, `results`.
    ASSERT_TRUE(script->runText(kCases, "=cases", error)) << error;
    const std::string host = script->getVar("results").asString();

    const std::vector<std::string> want = splitLines(library);
    const std::vector<std::string> got = splitLines(host);
    // The loop below indexes both lists by the length of `want`, so a shorter `got` has to stop
    // the test here.
    ASSERT_EQ(got.size(), want.size());
    // Two empty or cut-off lists would agree with each other; this makes sure that the table
    // really ran.
    ASSERT_GT(want.size(), 100u);
    // EXPECT rather than ASSERT, so one run reports each case that differs.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]);
}

// The budget ends a match that would backtrack for hours.
TEST(ScriptPattern, ASpentBudgetEndsTheMatch) {
    // The subject has no "b", so the match must fail, but a backtracking matcher finds that out
    // only after trying each way to share up to 40 letters among 40 "a*" items. That is 80 over
    // 40, about 1.1e23 ways.
    const std::string subject(40, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "a*";
    pattern += "b";
    int asked = 0;
    // The lambda captures nothing and reaches its counter through the context pointer. It answers
    // false on the first two calls and true from the third on.
    auto expired = [](void* context) { return ++*static_cast<int*>(context) >= 3; };
    game::ScriptPattern m(subject.data(), subject.size(), pattern.data(), pattern.size(), {expired, &asked});
    // Null alone would prove little, as this pattern cannot match anyway; timedOut() shows that
    // the budget ended the search.
    EXPECT_EQ(m.match(subject.data(), pattern.data()), nullptr);
    EXPECT_TRUE(m.timedOut());
    // Exactly three: once the callback has said yes, the matcher must not ask again while it backs
    // out of the nested items.
    EXPECT_EQ(asked, 3);
    // A spent budget is kept apart from a malformed pattern, which is what the error text is for.
    EXPECT_EQ(m.error(), nullptr);
}

}  // namespace
