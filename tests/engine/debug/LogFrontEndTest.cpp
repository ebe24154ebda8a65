/*
 * Checks the log styles and how a log front end takes over and gives back the shared trace
 * function. A trace call goes to whichever TraceFunction is installed, so the redirection tests
 * install one, switch a front end on or off, and then see from captured stdout or a call counter
 * where the line went. The fixture puts back the function it found, which keeps one test's
 * installation out of the next. The style tests call initStyles() before they read the static
 * style pointers.
 */
#include "engine/debug/LogFrontEnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/LogStyle.h"

namespace flx {
namespace {

// Passed as a TraceFunction's context, so two installations of the same countTrace can be told
// apart by their counters.
struct Recorded {
    int calls = 0;
};

void countTrace(void* context, const Dynamic&, const TracePosition&) { ++static_cast<Recorded*>(context)->calls; }

class LogFrontEndFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = getTraceFunction();
        setTraceFunction(standardTraceFunction());
        LogStyle::initStyles();
    }
    // Also drops a function whose context points at a test's local Recorded, which is gone by now.
    void TearDown() override { setTraceFunction(saved); }

    // Sends one trace from a fixed position and returns what reached stdout: "Play.cpp:40: beat\n"
    // from the standard function, an empty string when the trace was redirected.
    static std::string traceOutput(const Dynamic::Array* customParams = nullptr) {
        testing::internal::CaptureStdout();
        trace(Dynamic("beat"), TracePosition{"Play.cpp", 40, customParams});
        return testing::internal::GetCapturedStdout();
    }

    TraceFunction saved;
};

TEST(LogStyle, PredefinedStyles) {
    LogStyle::initStyles();
    struct Row {
        const char* name;
        const LogStyle* style;
        const char* prefix;
        const char* color;
        std::optional<std::string> errorSound;
        bool openConsole;
    };
    const Row rows[] = {
        {"NORMAL", LogStyle::NORMAL, "", "FFFFFF", std::nullopt, false},
        {"WARNING", LogStyle::WARNING, "[WARNING] ", "D9F85C", "flx/sounds/beep", true},
        {"ERROR", LogStyle::ERROR, "[ERROR] ", "FF8888", "flx/sounds/beep", true},
        {"NOTICE", LogStyle::NOTICE, "[NOTICE] ", "5CF878", std::nullopt, false},
        {"CONSOLE", LogStyle::CONSOLE, "> ", "5A96FA", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops here on a null style, since the checks below dereference it.
        ASSERT_NE(row.style, nullptr);
        EXPECT_EQ(row.style->prefix, row.prefix);
        EXPECT_EQ(row.style->color, row.color);
        EXPECT_EQ(row.style->size, 12);
        EXPECT_FALSE(row.style->bold);
        EXPECT_FALSE(row.style->italic);
        EXPECT_FALSE(row.style->underlined);
        EXPECT_EQ(row.style->errorSound, row.errorSound);
        EXPECT_EQ(row.style->openConsole, row.openConsole);
        EXPECT_FALSE(row.style->callbackFunction);
    }

    // The styles are made once and shared.
    const LogStyle* warning = LogStyle::WARNING;
    // A second call must keep the existing objects, or pointers taken earlier would no longer
    // match the statics.
    LogStyle::initStyles();
    EXPECT_EQ(LogStyle::WARNING, warning);
}

TEST(LogStyle, DefaultConstructedEqualsNormal) {
    LogStyle::initStyles();
    const LogStyle style;
    const LogStyle& normal = *LogStyle::NORMAL;
    EXPECT_EQ(style.prefix, normal.prefix);
    EXPECT_EQ(style.color, normal.color);
    EXPECT_EQ(style.size, normal.size);
    EXPECT_EQ(style.bold, normal.bold);
    EXPECT_EQ(style.italic, normal.italic);
    EXPECT_EQ(style.underlined, normal.underlined);
    EXPECT_EQ(style.errorSound, normal.errorSound);
    EXPECT_EQ(style.openConsole, normal.openConsole);
    EXPECT_FALSE(style.callbackFunction);
    EXPECT_FALSE(normal.callbackFunction);

    // Every argument differs from the defaults checked above (size 9 against 12, for instance), so
    // an ignored one would show.
    const LogStyle custom("# ", "123456", 9, true, true, true, "s", true, [] {});
    EXPECT_EQ(custom.prefix, "# ");
    EXPECT_EQ(custom.color, "123456");
    EXPECT_EQ(custom.size, 9);
    EXPECT_TRUE(custom.bold && custom.italic && custom.underlined && custom.openConsole);
    EXPECT_EQ(custom.errorSound, "s");
    EXPECT_TRUE(custom.callbackFunction);
}

TEST_F(LogFrontEndFixture, TraceRedirection) {
    static const Dynamic::Array extras{Dynamic(1), Dynamic("two")};
    struct Row {
        const char* name;
        std::vector<bool> switches;
        const Dynamic::Array* customParams;
        bool prints;
    };
    const Row rows[] = {
        {"never switched", {}, nullptr, true},
        {"on", {true}, nullptr, false},
        {"on with extra values", {true}, &extras, false},
        {"on, off", {true, false}, nullptr, true},
        {"on, on, off", {true, true, false}, nullptr, true},
        {"on, off, on", {true, false, true}, nullptr, false},
        {"off only", {false}, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A front end remembers the function installed when it is constructed, so each row has to
        // start from the standard one.
        setTraceFunction(standardTraceFunction());
        {
            // Lives in an inner scope so that its destructor has run before the checks after the
            // block.
            LogFrontEnd log;
            bool last = false;
            for (bool on : row.switches) {
                EXPECT_EQ(log.set_redirectTraces(on), on);
                last = on;
            }
            EXPECT_EQ(log.redirectTraces, last);
            EXPECT_EQ(traceOutput(row.customParams), row.prints ? "Play.cpp:40: beat\n" : "");
            // While redirection is on, another function is installed, so the comparison holds only
            // for rows ending in off. For "on, on, off" last is false, and the repeated on must
            // not have changed what off restores.
            if (!last) {
                EXPECT_EQ(getTraceFunction(), standardTraceFunction());
            }
        }
        // A front end that is gone never stays installed.
        EXPECT_EQ(getTraceFunction(), standardTraceFunction());
        EXPECT_EQ(traceOutput(), "Play.cpp:40: beat\n");
    }
}

TEST_F(LogFrontEndFixture, OffRestoresTheFunctionCapturedAtConstruction) {
    Recorded atConstruction, later;
    setTraceFunction(TraceFunction{&countTrace, &atConstruction});
    // Held by pointer so the test can destroy it at a chosen moment, with another function
    // installed.
    auto log = std::make_unique<LogFrontEnd>();

    // Whatever was installed in between is not what "off" goes back to.
    setTraceFunction(TraceFunction{&countTrace, &later});
    log->set_redirectTraces(true);
    // Switching on twice must not make the front end take its own function, or the one counting
    // into later, as the one to restore.
    log->set_redirectTraces(true);
    trace(Dynamic("x"), "a.cpp", 1);
    EXPECT_EQ(atConstruction.calls, 0);
    EXPECT_EQ(later.calls, 0);

    log->set_redirectTraces(false);
    trace(Dynamic("x"), "a.cpp", 1);
    EXPECT_EQ(atConstruction.calls, 1);
    EXPECT_EQ(later.calls, 0);

    // Destroying a front end that is not installed leaves the trace alone.
    setTraceFunction(TraceFunction{&countTrace, &later});
    // Redirection is already off. If the destructor still restored the captured function, the next
    // trace would raise atConstruction to 2 and leave later at 0.
    log.reset();
    trace(Dynamic("x"), "a.cpp", 1);
    EXPECT_EQ(later.calls, 1);
}

TEST_F(LogFrontEndFixture, EntriesAcceptAnyValueAndPrintNothing) {
    FlxG::boot();
    ASSERT_NE(FlxG::log, nullptr);
    LogFrontEnd& log = *FlxG::log;
    Dynamic map = Dynamic::map();
    map.set("k", Dynamic::Array{1, nullptr});
    const Dynamic values[] = {Dynamic(), Dynamic(true), Dynamic(-1), Dynamic(1e300), Dynamic(""),
                              Dynamic("[ERROR] text"), Dynamic(Dynamic::Array{}), map};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const Dynamic& value : values) {
        log.add(value);
        log.warn(value);
        log.error(value);
        log.notice(value);
        log.advanced(value);
        log.advanced(value, nullptr, true);
        log.advanced(value, LogStyle::ERROR, false);
        log.processTraceData(value, TracePosition{});
        // values[6] is the empty array, so this passes a parameter list that is present but has no
        // elements, where the line above passes none.
        log.processTraceData(value, TracePosition{"f", 1, &values[6].elements()});
    }
    log.clear();
    // Reading the captured text also ends the capture, so it comes after the last log call.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(log.redirectTraces);
}

}  // namespace
}  // namespace flx
