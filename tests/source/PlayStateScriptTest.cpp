// The script host without a play screen: conversions, read-backs, the
// dispatcher's boundary, the sandbox and the runaway limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FlxG.h"
#include "source/PlayStateScript.h"
#include "tests/source/ScriptTestSupport.h"

namespace {

using flx::Dynamic;
using game::PlayStateScript;
using game::ScriptArgs;
using game::testing::ScriptLog;

class PlayStateScriptTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which is why the tests use the script without
    // checking it again.
    void SetUp() override {
        flx::FlxG::boot();
        script = PlayStateScript::open("test script");
        ASSERT_NE(script, nullptr);
    }

    // Runs a chunk that must load and run.
    void run(const std::string& text) {
        std::string error;
        ASSERT_TRUE(script->runText(text, "=test", error)) << error;
    }

    // Declared before the script so that it is destroyed after it: members go in reverse order,
    // and the log still exists while the state closes.
    ScriptLog log;
    std::unique_ptr<PlayStateScript> script;
};

TEST_F(PlayStateScriptTest, ConvertReadsTextByType) {
    struct Row {
        const char* text;
        const char* type;
        Dynamic want;
    };
    // A number is read from the front of the text up to the first character that does not fit: "
    // -7 apples" gives -7 and "12.9" as an int stops at the point and gives 12. Text without a
    // number is null as an int. The bool match is case-sensitive, so "True" is false, and an
    // unknown or empty type name leaves the text as it is.
    const Row rows[] = {
        {"12", "int", Dynamic(std::int64_t{12})},
        {"0x1F", "int", Dynamic(std::int64_t{31})},
        {"  -7 apples", "int", Dynamic(std::int64_t{-7})},
        {"12.9", "int", Dynamic(std::int64_t{12})},
        {"abc", "int", Dynamic()},
        {"2.5e2x", "float", Dynamic(250.0)},
        {"-.5", "float", Dynamic(-0.5)},
        {"true", "bool", Dynamic(true)},
        {"True", "bool", Dynamic(false)},
        {"text", "other", Dynamic("text")},
        {"text", "", Dynamic("text")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " as " + r.type);
        EXPECT_EQ(PlayStateScript::convert(Dynamic(r.text), r.type), r.want);
    }
    // As a float, text without a number gives NaN where the int reading gives null. NaN does not
    // equal itself, so this case cannot sit in the table above.
    EXPECT_TRUE(std::isnan(PlayStateScript::convert(Dynamic("abc"), "float").asFloat()));
    // Only strings are converted.
    EXPECT_EQ(PlayStateScript::convert(Dynamic(4.5), "int"), Dynamic(4.5));
}

TEST_F(PlayStateScriptTest, GlobalsReadBackAsTheCallersCountThem) {
    run(R"(
        list = {10, 20, 30}
        record = {a = 1}
        zero = {[0] = 5}
        gaps = {[1] = "x", [3] = "z"}
        empty = {}
        sparse = {[1e9] = 1}
        nested = {1, {2, {3}}}
        fn = function() end
        selfish = {} selfish[1] = selfish
        one, yes, yesText, half, big, nan = 1, true, "true", 0.5, 1e300, 0/0
        ten9, ninety, angleText = 10.9, 90, "45.5deg"
    )");
    // The keys decide between array and map. Keys from 1 give an array and a hole becomes null, so
    // {[1]="x", [3]="z"} has three elements. A text key, a key 0 or a single far key gives a map
    // with text keys; with 1e9 this avoids filling a billion places. An empty table counts as an
    // array.
    EXPECT_EQ(script->getVar("list"), Dynamic(Dynamic::Array{Dynamic(10.0), Dynamic(20.0), Dynamic(30.0)}));
    EXPECT_EQ(script->getVar("record"), Dynamic(Dynamic::Map{{"a", Dynamic(1.0)}}));
    EXPECT_EQ(script->getVar("zero"), Dynamic(Dynamic::Map{{"0", Dynamic(5.0)}}));
    EXPECT_EQ(script->getVar("gaps"), Dynamic(Dynamic::Array{Dynamic("x"), Dynamic(), Dynamic("z")}));
    EXPECT_EQ(script->getVar("empty"), Dynamic(Dynamic::Array{}));
    EXPECT_EQ(script->getVar("sparse"), Dynamic(Dynamic::Map{{"1000000000", Dynamic(1.0)}}));
    EXPECT_EQ(script->getVar("nested"),
              Dynamic(Dynamic::Array{Dynamic(1.0), Dynamic(Dynamic::Array{
                                                       Dynamic(2.0), Dynamic(Dynamic::Array{Dynamic(3.0)})})}));
    EXPECT_TRUE(script->getVar("absent").isNull());

    log.clear();
    // A function reads as null, just like the missing global above; the log line is what tells the
    // two cases apart.
    EXPECT_TRUE(script->getVar("fn").isNull());
    EXPECT_EQ(log.lines, std::vector<std::string>{"return value not supported\n"});
    // A table that holds itself ends at the nesting bound, as none.
    Dynamic deep = script->getVar("selfish");
    int depth = 0;
    // Follows the first element down until a value is not an array. Without a bound, reading a
    // table that contains itself would not end; here it yields 64 nested arrays.
    for (const Dynamic* d = &deep; d->isArray(); d = &d->at(0)) ++depth;
    EXPECT_EQ(depth, 64);

    struct BoolRow {
        const char* name;
        bool want;
    };
    // A number's truth is not a plain test against zero: 0.5 reads as false while 1 and 1e300 read
    // as true. NaN, a missing global and a table count as false.
    for (const BoolRow& r : {BoolRow{"one", true}, BoolRow{"yes", true}, BoolRow{"yesText", true},
                             BoolRow{"half", false}, BoolRow{"big", true}, BoolRow{"nan", false},
                             BoolRow{"absent", false}, BoolRow{"list", false}}) {
        EXPECT_EQ(script->getBool(r.name), r.want) << r.name;
    }
    EXPECT_EQ(script->getFloat("ten9"), 10.9);
    EXPECT_EQ(script->getFloat("ninety"), 90);
    EXPECT_EQ(script->getFloat("angleText"), 45.5);
    EXPECT_EQ(script->getFloat("yes"), 1);
    EXPECT_EQ(script->getFloat("absent"), 0);

    // setVar writes numbers: a bool as 1 or 0, none as 0.
    script->setVar("b", Dynamic(true));
    script->setVar("n", Dynamic());
    run("bType, nValue = type(b), n");
    EXPECT_EQ(script->getVar("bType"), Dynamic("number"));
    EXPECT_EQ(script->getFloat("b"), 1);
    EXPECT_EQ(script->getVar("nValue"), Dynamic(0.0));
}

TEST_F(PlayStateScriptTest, CallLuaAnswersTheStatusAndLogsFailures) {
    run(R"(
        function add(a, b) return a + b end
        function echo(...) seen = {...} return "fine" end
        function fail() error("bad thing") end
    )");
    const Dynamic args[] = {Dynamic(2.0), Dynamic(3.0)};
    std::optional<std::string> result;
    EXPECT_EQ(script->callLua("add", args, &result), 0);
    EXPECT_EQ(result, std::optional<std::string>("5"));

    const Dynamic mixed[] = {Dynamic("a"), Dynamic(true), Dynamic(), Dynamic(Dynamic::Array{Dynamic(1.0)})};
    EXPECT_EQ(script->callLua("echo", mixed, &result), 0);
    EXPECT_EQ(result, std::optional<std::string>("fine"));
    // The null in third place survives both directions: it keeps its position among the arguments,
    // and the hole it leaves in the Lua table reads back as null.
    EXPECT_EQ(script->getVar("seen"),
              Dynamic(Dynamic::Array{Dynamic("a"), Dynamic(true), Dynamic(), Dynamic(Dynamic::Array{Dynamic(1.0)})}));

    log.clear();
    EXPECT_NE(script->callLua("fail"), 0);
    EXPECT_NE(script->callLua("missing"), 0);
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_EQ(log.lines[0], "fail LUA CALL ERROR test:4: bad thing");
    EXPECT_EQ(log.lines[1].rfind("missing LUA CALL ERROR ", 0), 0u) << log.lines[1];
    EXPECT_TRUE(script->isOpen()) << "an ordinary error leaves the state open";
}

// Host functions for the dispatcher's boundary.
Dynamic hostEcho(const ScriptArgs& a) {
    Dynamic::Array out;
    for (int i = 0; i < a.count; ++i) out.push_back(a[i]);
    return Dynamic(std::move(out));
}
Dynamic hostTyped(const ScriptArgs& a) {
    return Dynamic(Dynamic::Array{Dynamic(a.integer(0)), Dynamic(a.number(1)), Dynamic(a.text(2)),
                                  Dynamic(a.flag(3)), Dynamic(a.text(4))});
}
Dynamic hostThrows(const ScriptArgs&) { throw game::ScriptError("no actor 'x'"); }
// A null result hands back no value at all rather than a nil, which the script shows by counting
// the results with select.
Dynamic hostNothing(const ScriptArgs&) { return {}; }

TEST_F(PlayStateScriptTest, HostFunctionsConvertTheirArgumentsAndRaiseScriptErrors) {
    script->registerFunction("echo", hostEcho);
    script->registerFunction("typed", hostTyped);
    script->registerFunction("throws", hostThrows);
    script->registerFunction("nothing", hostNothing);
    // throws is called inside a Lua function and its result is stored before the return. Written
    // as "return throws()" it would be a tail call, which drops the calling frame and with it the
    // line that the message must name, test:8.
    run(R"(
        echoed = echo(1, "two", true, {3})
        typed1 = typed(3.9, "2.5", 4, 0.5, nil)
        typed2 = typed(-3.9, "x", true, 2, "name")
        nothingCount = select("#", nothing())
        ok6, err6 = pcall(echo, 1, 2, 3, 4, 5, 6)
        okFn, errFn = pcall(echo, print)
        okThrow, errThrow = pcall(function() local r = throws() return r end)
    )");
    EXPECT_EQ(script->getVar("echoed"),
              Dynamic(Dynamic::Array{Dynamic(1.0), Dynamic("two"), Dynamic(true),
                                     Dynamic(Dynamic::Array{Dynamic(3.0)})}));
    EXPECT_EQ(script->getVar("typed1"), Dynamic(Dynamic::Array{Dynamic(3.0), Dynamic(2.5), Dynamic("4"),
                                                               Dynamic(false), Dynamic("")}));
    const Dynamic typed2 = script->getVar("typed2");
    // Checked element by element because the second is NaN and would spoil a comparison of the
    // whole array. -3.9 gives -3, so the fraction is cut toward zero.
    ASSERT_EQ(typed2.size(), 5u);
    EXPECT_EQ(typed2.at(0), Dynamic(-3.0));
    EXPECT_TRUE(std::isnan(typed2.at(1).asFloat())) << "a string that is no number";
    EXPECT_EQ(typed2.at(2), Dynamic("true"));
    EXPECT_EQ(typed2.at(3), Dynamic(true));
    EXPECT_EQ(typed2.at(4), Dynamic("name"));
    EXPECT_EQ(script->getVar("nothingCount"), Dynamic(0.0));
    EXPECT_EQ(script->getVar("ok6"), Dynamic(false));
    // Both refusals are ordinary Lua errors that pcall can catch. The 6 in the second message is
    // Lua's type tag for a function, not an argument count.
    EXPECT_NE(script->getVar("err6").asString().find("> 5 arguments is not supported"), std::string::npos);
    EXPECT_EQ(script->getVar("okFn"), Dynamic(false));
    EXPECT_NE(script->getVar("errFn").asString().find("you don goofed up. lua type error (6)"), std::string::npos)
        << script->getVar("errFn").asString();
    EXPECT_EQ(script->getVar("okThrow"), Dynamic(false));
    // The script error names the script's line.
    EXPECT_EQ(script->getVar("errThrow"), Dynamic("test:8: no actor 'x'"));
}

TEST_F(PlayStateScriptTest, TheSandboxHasNoWayOutAndLoadsTextOnly) {
    // string.dump supplies real bytecode, which is offered by four routes: load, loadstring, a
    // reader function that hands it over once, and load with mode "b". Gathering the results in a
    // table makes a refusal, nil plus a message, read back as an array of null and text.
    run(R"(
        absent = {}
        for _, name in ipairs({"io", "os", "require", "package", "debug", "ffi", "jit", "dofile", "loadfile",
                                "module", "newproxy"}) do
            if _G[name] ~= nil then absent[#absent + 1] = name end
        end
        present = type(string) .. type(table) .. type(math) .. type(bit) .. type(coroutine) .. type(pcall)

        local dumped = string.dump(function() return 1 end)
        binLoad = {load(dumped)}
        binLoadString = {loadstring(dumped)}
        local given = false
        binReader = {load(function() if given then return nil end given = true return dumped end)}
        binMode = {load(dumped, "x", "b")}

        textLoad = load("return 1")()
        local pieces, at = {"return ", "4", "0 + 2"}, 0
        readerLoad = load(function() at = at + 1 return pieces[at] end)()
        envLoad = load("return answer", "=env", "t", {answer = 42})()
        stringLoad = loadstring("return 'x' .. 'y'")()
    )");
    EXPECT_EQ(script->getVar("absent"), Dynamic(Dynamic::Array{}));
    EXPECT_EQ(script->getVar("present"), Dynamic("tabletabletabletabletablefunction"));
    for (const char* name : {"binLoad", "binLoadString", "binReader", "binMode"}) {
        const Dynamic r = script->getVar(name);
        ASSERT_TRUE(r.isArray()) << name;
        EXPECT_TRUE(r.at(0).isNull()) << name << ": a binary chunk must not load";
        EXPECT_NE(r.at(1).asString().find("mode"), std::string::npos) << name << ": " << r.at(1).asString();
    }
    EXPECT_EQ(script->getVar("textLoad"), Dynamic(1.0));
    // The reader's pieces join to "return 40 + 2" before they are compiled, hence 42. The nil
    // after the third piece ends the text.
    EXPECT_EQ(script->getVar("readerLoad"), Dynamic(42.0));
    EXPECT_EQ(script->getVar("envLoad"), Dynamic(42.0));
    EXPECT_EQ(script->getVar("stringLoad"), Dynamic("xy"));
}

TEST_F(PlayStateScriptTest, PrintWritesOneCutLinePerCallWithinABudget) {
    // Values are parted by tabs, a line break inside a value becomes a space, and a line holds at
    // most 1000 bytes. The last text is 999 bytes plus a character of two, so a plain cut at 1000
    // would split it.
    run(R"(
        print("a", 1, nil, true)
        print("two\nlines")
        print(string.rep("x", 1500))
        print(string.rep("y", 999) .. "\195\169")
    )");
    ASSERT_EQ(log.lines.size(), 4u) << log.all();
    EXPECT_EQ(log.lines[0], "a\t1\tnil\ttrue");
    EXPECT_EQ(log.lines[1], "two lines");
    EXPECT_EQ(log.lines[2], std::string(1000, 'x'));
    // Cut before a character, not inside it.
    EXPECT_EQ(log.lines[3], std::string(999, 'y'));

    // 1 MiB in all, then one notice, then nothing.
    log.clear();
    run(R"(for i = 1, 2000 do print(string.rep("z", 1000)) end)");
    // The four lines above spent 2020 bytes, counted after cutting and without line ends. The
    // division rounds up because a line is still written while some budget is left: for 1 MiB, the
    // remaining 1,046,556 bytes allow 1047 lines, the last one running over. That is below the
    // 2000 the loop prints.
    const std::size_t already = 12 + 9 + 1000 + 999;
    const std::size_t full = (PlayStateScript::kPrintBudgetBytes - already + 999) / 1000;
    EXPECT_EQ(log.count(std::string(1000, 'z')), static_cast<int>(full));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "print output limited");
    EXPECT_EQ(log.count("print output limited"), 1);
    run(R"(print("later"))");
    EXPECT_FALSE(log.has("later"));
}

// Every way a call can run away ends it with the limit's reason, closes the
// state, and takes about the time budget, not the hours the loop would.
TEST_F(PlayStateScriptTest, RunawayCallsEndAtTheirLimitAndCloseTheState) {
    struct Row {
        const char* name;
        const char* body;
        const char* reason;
        // Growing 64 MB touches that much fresh memory: on a loaded machine
        // the deadline can come first, which stops the call as well.
        bool eitherLimit = false;
    };
    // In the pcall and xpcall rows the script would catch a limit raised as an ordinary error and
    // start again. The pattern rows spend their time inside one library call, where a check made
    // between script instructions gets no turn. In the growing rows the appended counter makes the
    // strings differ; equal strings would be shared by Lua and take up no further memory.
    const Row rows[] = {
        {"endless loop", "local i = 0 while true do i = i + 1 end", PlayStateScript::kTooLong},
        {"loop of pcalls", "while true do pcall(function() local i = 0 while true do i = i + 1 end end) end",
         PlayStateScript::kTooLong},
        {"error handler that loops", "xpcall(function() error('x') end, function() while true do end end)",
         PlayStateScript::kTooLong},
        {"coroutine that loops", "local co = coroutine.create(function() while true do end end) "
                                 "while true do coroutine.resume(co) end",
         PlayStateScript::kTooLong},
        {"megabytes per library call", "while true do local s = string.rep('x', 20000000) end",
         PlayStateScript::kTooLong},
        {"backtracking pattern", "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')",
         PlayStateScript::kTooLong},
        {"backtracking pattern in a pcall loop",
         "while true do pcall(string.match, string.rep('a', 40), string.rep('a-', 40) .. 'b') end",
         PlayStateScript::kTooLong},
        {"one request beyond the cap, retried in pcalls",
         "while true do pcall(string.rep, 'x', 128 * 1024 * 1024) end", PlayStateScript::kOutOfMemory},
        {"table growing without end",
         "local t = {} while true do t[#t + 1] = string.rep('x', 4000000) .. #t end", PlayStateScript::kOutOfMemory,
         true},
        {"growth retried in pcalls",
         "local keep = {} while true do pcall(function() local t = {} keep[#keep + 1] = t "
         "while true do t[#t + 1] = string.rep('x', 4000000) .. #keep .. ',' .. #t end end) end",
         PlayStateScript::kOutOfMemory, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The row before left its state closed, so a new one is needed. It is opened before the
        // assignment destroys the old one.
        script = PlayStateScript::open("test script");
        ASSERT_NE(script, nullptr);
        // Wrapped in a function so that loading finishes at once and the limit is met inside
        // callLua, whose status and log line are checked.
        run(std::string("function update(elapsed) ") + r.body + " end");
        log.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(script->callLua("update"), 0);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(script->isOpen());
        if (!r.eitherLimit || script->stopReason() != PlayStateScript::kTooLong) {
            EXPECT_EQ(script->stopReason(), r.reason);
        }
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_EQ(log.lines[0].rfind("update LUA CALL ERROR " + script->stopReason() + " (stopped after ", 0), 0u)
            << log.lines[0];
        // Generous for a loaded machine; an unbounded call would take hours.
        EXPECT_LT(ms, 3000) << "stopped after " << script->stopMilliseconds() << " ms";
        // A closed state runs nothing more.
        EXPECT_NE(script->callLua("update"), 0);
        EXPECT_TRUE(script->getVar("update").isNull());
    }
}

// Stands for a machine so busy that the thread gets no processor for longer
// than a call's whole time budget.
Dynamic hostStalls(const ScriptArgs&) {
    // Sleeping uses hardly any processor time but lets 1.6 times the budget pass on the clock, so
    // a limit on elapsed time would stop the call.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(PlayStateScript::kTimeBudgetMs * 1.6));
    return {};
}

TEST_F(PlayStateScriptTest, TimeOffTheProcessorIsNotTheScriptsToSpend) {
    script->registerFunction("stall", hostStalls);
    run("function update(elapsed) stall() local n = 0 for i = 1, 1000 do n = n + i end total = n end");
    log.clear();
    EXPECT_EQ(script->callLua("update"), 0) << log.all();
    EXPECT_TRUE(script->isOpen());
    // The sum 1000 * 1001 / 2 = 500500 proves that the loop after the stall ran to its end.
    EXPECT_EQ(script->getVar("total"), Dynamic(500500.0));
    // A script that keeps the processor busy past the budget is still stopped.
    run("function spin(elapsed) while true do end end");
    EXPECT_NE(script->callLua("spin"), 0);
    EXPECT_EQ(script->stopReason(), PlayStateScript::kTooLong);
}

TEST_F(PlayStateScriptTest, AMetamethodOnTheGlobalsStaysUnderTheLimits) {
    // With this metatable, reading a missing global runs script code, so a plain read by the host
    // can loop forever. Reads therefore need the same limits as calls.
    run(R"(
        setmetatable(_G, {__index = function(t, k)
            if k == "loops" then while true do end end
            return 7
        end})
    )");
    // The script's metatable applies to the host's reads.
    EXPECT_EQ(script->getFloat("anything"), 7);
    EXPECT_TRUE(script->isOpen());
    log.clear();
    EXPECT_TRUE(script->getVar("loops").isNull());
    EXPECT_FALSE(script->isOpen());
    EXPECT_EQ(log.count("loops LUA CALL ERROR script ran too long"), 1) << log.all();
}

TEST_F(PlayStateScriptTest, AFailingMainChunkKeepsWhatItDefinedFirst) {
    script->registerFunction("nothing", hostNothing);
    std::string error;
    EXPECT_FALSE(script->runText("function start() started = true end\nundefinedHost()\nlater = 1", "=chunk", error));
    EXPECT_NE(error.find("chunk:2:"), std::string::npos) << error;
    EXPECT_EQ(script->callLua("start"), 0);
    EXPECT_EQ(script->getVar("started"), Dynamic(true));
    EXPECT_TRUE(script->getVar("later").isNull());

    EXPECT_FALSE(script->runText("this is not lua", "=chunk", error));
    EXPECT_NE(error.find("chunk:1:"), std::string::npos) << error;
}

TEST_F(PlayStateScriptTest, StatesAreCountedAndTelledApartByGeneration) {
    // The count already includes the fixture's own state, so the checks compare with this starting
    // value rather than with a fixed number.
    const int before = PlayStateScript::openStates();
    auto second = PlayStateScript::open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PlayStateScript::openStates(), before + 1);
    EXPECT_NE(second->generation(), script->generation());
    second.reset();
    EXPECT_EQ(PlayStateScript::openStates(), before);
    // The fuzzers' entry: any text, no play screen, nothing left open.
    EXPECT_TRUE(game::runScriptText("function update() makeSprite('x', 'y') end"));
    // The text starts with the signature of LuaJIT bytecode and is refused. The endless loop after
    // it returns false because the limits hold here too.
    EXPECT_FALSE(game::runScriptText("\x1bLJ binary?"));
    EXPECT_FALSE(game::runScriptText("while true do end"));
    EXPECT_EQ(PlayStateScript::openStates(), before);
}

}  // namespace
