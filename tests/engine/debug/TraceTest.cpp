/*
 * Checks two things: the text the standard trace function prints for each kind of value, and the
 * swapping of that function for another one. The installed function is state shared by all the
 * tests, so the fixture saves it before each test and puts it back afterwards. Output is judged
 * either from captured stdout or from the lines a recording function collects.
 */
#include "engine/debug/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flx {
namespace {

struct Recorded {
    std::vector<std::string> lines;
};

// The context is the pointer installed beside the function, so it must be a Recorded that is still
// alive. The line number is left out, so the expectations hold wherever the FLX_TRACE call stands.
void recordTrace(void* context, const Dynamic& value, const TracePosition& position) {
    static_cast<Recorded*>(context)->lines.push_back(std::string(position.fileName) + "|" + traceText(value));
}

class TraceFixture : public ::testing::Test {
protected:
    void SetUp() override { saved = getTraceFunction(); }
    void TearDown() override { setTraceFunction(saved); }
    TraceFunction saved;
};

TEST_F(TraceFixture, StandardFunctionWritesFileLineAndValue) {
    struct Row {
        Dynamic value;
        const char* expected;
    };
    Dynamic map = Dynamic::map();
    map.set("a", 1);
    map.set("b", Dynamic(Dynamic::Array{"x", nullptr}));
    const Row rows[] = {
        {Dynamic(), "Song.cpp:12: null\n"},
        {Dynamic("section 4"), "Song.cpp:12: section 4\n"},
        {Dynamic(7), "Song.cpp:12: 7\n"},
        {Dynamic(2.5), "Song.cpp:12: 2.5\n"},
        {Dynamic(3.0), "Song.cpp:12: 3\n"},
        {Dynamic(false), "Song.cpp:12: false\n"},
        {Dynamic(Dynamic::Array{1, "two", 3.5}), "Song.cpp:12: [1,two,3.5]\n"},
        {map, "Song.cpp:12: {a: 1, b: [x,null]}\n"},
    };
    setTraceFunction(standardTraceFunction());
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        trace(row.value, "Song.cpp", 12);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.expected);
    }
}

TEST_F(TraceFixture, InstalledFunctionReceivesEveryTraceAndEmptyRestoresStandard) {
    Recorded recorded;
    setTraceFunction(TraceFunction{&recordTrace, &recorded});
    testing::internal::CaptureStdout();
    FLX_TRACE("hit");
    trace(Dynamic(1), "a.cpp", 1);
    // Nothing on stdout shows that the installed function replaces the standard one instead of
    // running beside it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(recorded.lines.size(), 2u);
    // The file as the repository names it, whichever machine built it.
    EXPECT_EQ(recorded.lines[0], "tests/engine/debug/TraceTest.cpp|hit");
    EXPECT_EQ(recorded.lines[1], "a.cpp|1");

    // An empty function would leave traces nowhere to go.
    setTraceFunction(TraceFunction{});
    // Installing an empty function reads back as the standard one, so callers never get an empty
    // function here.
    EXPECT_EQ(getTraceFunction(), standardTraceFunction());
    testing::internal::CaptureStdout();
    trace(Dynamic("x"), "b.cpp", 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "b.cpp:2: x\n");
}

}  // namespace
}  // namespace flx
