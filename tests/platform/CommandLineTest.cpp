/*
 * Feeds window options to the command-line parser and checks three outcomes: the option lands in
 * its WindowAttributes field, an unrelated argument is handed back, or a bad option is refused
 * with an exception. The tests go through apply, which changes the attributes it is given in place
 * and returns what the parser did not consume. Each table row starts from fresh default
 * attributes, so rows do not affect one another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"

using namespace platform;

namespace {

// Puts a program name in slot 0, as in a real argv. The pointers in argv borrow from args, which
// is a local copy and so stays alive until the parser has returned its own strings.
std::vector<std::string> apply(std::vector<std::string> args, WindowAttributes& attrs) {
    std::vector<const char*> argv{"torv"};
    for (auto& a : args) argv.push_back(a.c_str());
    return Application::applyCommandLine(static_cast<int>(argv.size()), argv.data(), attrs);
}

}  // namespace

TEST(CommandLineTest, ValidOptionsBecomeTypedAttributes) {
    struct Row {
        std::vector<std::string> args;
        std::function<bool(const WindowAttributes&)> holds;
    };
    // The rows cover both spellings, a value after an equals sign and a value as the following
    // argument. The last row gives one option twice: the later value, true, has to win over the
    // earlier false.
    const Row rows[] = {
        {{"--window-width=1920"}, [](const WindowAttributes& a) { return a.width == 1920; }},
        {{"--window-height", "800"}, [](const WindowAttributes& a) { return a.height == 800; }},
        {{"--window-fullscreen=true"}, [](const WindowAttributes& a) { return a.fullscreen; }},
        {{"--window-resizable=0"}, [](const WindowAttributes& a) { return !a.resizable; }},
        {{"--window-x=-40", "--window-y=25"}, [](const WindowAttributes& a) { return a.x == -40 && a.y == 25; }},
        {{"--window-title=My Window"}, [](const WindowAttributes& a) { return a.title == "My Window"; }},
        {{"--window-frameRate=59.5"}, [](const WindowAttributes& a) { return a.frameRate == 59.5; }},
        {{"--window-vsync=true"}, [](const WindowAttributes& a) { return a.context.vsync; }},
        {{"--window-background=0xFF8000"}, [](const WindowAttributes& a) { return a.context.background == 0xFF8000; }},
        {{"--window-antialiasing", "4"}, [](const WindowAttributes& a) { return a.context.antialiasing == 4; }},
        {{"--window-hardware=false"}, [](const WindowAttributes& a) { return !a.context.hardware; }},
        {{"--window-borderless=false", "--window-borderless=true"},
         [](const WindowAttributes& a) { return a.borderless; }},
    };
    for (const Row& r : rows) {
        WindowAttributes attrs;
        auto rest = apply(r.args, attrs);
        EXPECT_TRUE(r.holds(attrs)) << r.args.front();
        // An option taken from two arguments must consume both, so a leftover "800" would fail
        // here. The program name must not come back either.
        EXPECT_TRUE(rest.empty()) << r.args.front();
    }
}

TEST(CommandLineTest, OtherArgumentsAreLeftForTheCaller) {
    WindowAttributes attrs;
    auto rest = apply({"--version", "--window-width=800", "song"}, attrs);
    // What is left keeps its order, although a window option stood between the two arguments.
    EXPECT_EQ(rest, (std::vector<std::string>{"--version", "song"}));
    EXPECT_EQ(attrs.width, 800);
    EXPECT_EQ(attrs.height, 720);  // untouched
}

TEST(CommandLineTest, UnknownNamesAndBadValuesAreRefused) {
    struct Row {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Besides unknown names, the rows cover numbers that parse only in part (720px), do not fit a
    // 64-bit integer (twenty nines), lie out of range (0, -1) or are not finite (nan).
    const Row rows[] = {
        {{"--window-colour=red"}, "--window-colour"},
        {{"--window-parameters=x"}, "--window-parameters"},
        {{"--window-=1"}, "--window-"},
        {{"--window-width=wide"}, "--window-width"},
        {{"--window-width=0"}, "--window-width"},
        {{"--window-width=99999999999999999999"}, "--window-width"},
        {{"--window-height=720px"}, "--window-height"},
        {{"--window-fullscreen=yes"}, "--window-fullscreen"},
        {{"--window-hardware=maybe"}, "--window-hardware"},
        {{"--window-frameRate=nan"}, "--window-frameRate"},
        {{"--window-frameRate=-1"}, "--window-frameRate"},
        {{"--window-type=directx"}, "--window-type"},
        {{"--window-colorDepth=20"}, "--window-colorDepth"},
        {{"--window-width"}, "--window-width"},  // value missing
    };
    for (const Row& r : rows) {
        WindowAttributes attrs;
        try {
            apply(r.args, attrs);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted " << r.args.front();
        } catch (const std::runtime_error& e) {
            // The message has to name the offending option. An exception of another type is not
            // caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(r.mentions), std::string::npos) << e.what();
        }
    }
}
