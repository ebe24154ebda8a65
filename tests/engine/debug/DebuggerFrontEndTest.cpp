/*
 * Exercises the debugger's front ends: their start-up settings, the signals sent on a change, the
 * entries that take null or empty arguments, and the text that tracker profiles and debug strings
 * produce. Tests on the fixture boot FlxG and then use the front ends it holds, which can carry
 * one test's writes into the next. The fixture therefore puts the precision back, and tests that
 * need known settings or signal counts make a DebuggerFrontEnd of their own. The remaining tests
 * work on plain values and need no fixture.
 */
#include "engine/debug/DebuggerFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/BitmapLogFrontEnd.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/FlxDebuggerLayout.h"
#include "engine/debug/TrackerProfile.h"
#include "engine/debug/WatchFrontEnd.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {
namespace {

class DebugFrontEnds : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use these
        // pointers without checking them again.
        ASSERT_NE(FlxG::debugger, nullptr);
        ASSERT_NE(FlxG::console, nullptr);
        ASSERT_NE(FlxG::watch, nullptr);
        ASSERT_NE(FlxG::bitmapLog, nullptr);
        savedPrecision = FlxG::debugger->precision;
    }
    void TearDown() override { FlxG::debugger->precision = savedPrecision; }
    int savedPrecision = 3;
};

TEST_F(DebugFrontEnds, StartUpSettings) {
    // A fresh front end, so no earlier test's writes show.
    const DebuggerFrontEnd debugger;
    // The cast gives both elements one type, which a braced list in a range-for needs. The fresh
    // object shows the defaults, the shared one that nothing has moved it away from them.
    for (const DebuggerFrontEnd* d : {&debugger, static_cast<const DebuggerFrontEnd*>(FlxG::debugger)}) {
        EXPECT_EQ(d->precision, 3);
        EXPECT_FALSE(d->visible);
        EXPECT_FALSE(d->drawDebug);
        EXPECT_EQ(d->toggleKeys, (std::vector<int>{113, 192, 220}));
        ASSERT_TRUE(d->visibilityChanged);
        ASSERT_TRUE(d->drawDebugChanged);
        // With one signal behind both settings, a listener for visibility would also hear
        // drawDebug changes.
        EXPECT_NE(d->visibilityChanged.get(), d->drawDebugChanged.get());
    }
    EXPECT_TRUE(FlxG::console->autoPause);
    EXPECT_TRUE(FlxG::console->stepAfterCommand);
}

TEST_F(DebugFrontEnds, SettersDispatchTheirSignalOnlyOnAChange) {
    struct Row {
        const char* name;
        // Pointers to members let one loop body drive both settings, so a further boolean setting
        // needs just a row here.
        bool (DebuggerFrontEnd::*set)(bool);
        bool DebuggerFrontEnd::*field;
        bool visibility;  // which signal the setting has
    };
    const Row rows[] = {
        {"visible", &DebuggerFrontEnd::set_visible, &DebuggerFrontEnd::visible, true},
        {"drawDebug", &DebuggerFrontEnd::set_drawDebug, &DebuggerFrontEnd::drawDebug, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so both fields start false and the counts belong to this setting
        // alone.
        DebuggerFrontEnd debugger;
        int visibilityCalls = 0, drawCalls = 0;
        debugger.visibilityChanged->add([&] {
            ++visibilityCalls;
            // Listeners see the new value.
            EXPECT_TRUE(debugger.visible || visibilityCalls == 2);
        });
        debugger.drawDebugChanged->add([&] { ++drawCalls; });
        for (bool value : {true, true, false, true}) {
            // The setter answers the value it was given, also for the repeated true that changes
            // nothing.
            EXPECT_EQ((debugger.*row.set)(value), value);
            EXPECT_EQ(debugger.*row.field, value);
        }
        // false→true, true→false, false→true; the repeated true sends nothing.
        EXPECT_EQ(row.visibility ? visibilityCalls : drawCalls, 3);
        EXPECT_EQ(row.visibility ? drawCalls : visibilityCalls, 0);
        // The other setting is untouched.
        EXPECT_EQ(debugger.visible && debugger.drawDebug, false);
    }
}

// Tracking and adding a button answer null whatever they are given, and the calls without a result
// must leave the settings as they were.
TEST_F(DebugFrontEnds, ManagementEntriesAnswerNull) {
    DebuggerFrontEnd& debugger = *FlxG::debugger;
    FlxRect* rect = FlxRect::get(1, 2, 3, 4);
    EXPECT_EQ(debugger.track(nullptr), nullptr);
    EXPECT_EQ(debugger.track(rect, "rect"), nullptr);
    EXPECT_EQ(debugger.addButton(FlxHorizontalAlign::LEFT, nullptr, nullptr, false, false), nullptr);
    EXPECT_EQ(debugger.addButton(FlxHorizontalAlign::RIGHT, nullptr, [] {}, true, true), nullptr);
    const TrackerProfile profile(&typeid(FlxRect), std::vector<std::string>{"x"}, std::nullopt);
    debugger.addTrackerProfile(&profile);
    debugger.addTrackerProfile(nullptr);
    debugger.removeButton(nullptr, true);
    for (FlxDebuggerLayout layout : {FlxDebuggerLayout::STANDARD, FlxDebuggerLayout::RIGHT}) debugger.setLayout(layout);
    debugger.resetLayout();
    // This relies on the fixture's TearDown: PrecisionDrivesDebugStrings ends with 1 in the shared
    // front end.
    EXPECT_EQ(debugger.precision, 3);
    EXPECT_FALSE(debugger.visible);
    rect->put();
}

// Pins the number behind each layout, from 0 for STANDARD to 5 for RIGHT. Inserting or moving an
// enumerator shifts the ones after it and fails here.
TEST(FlxDebuggerLayout, ConstructorsInIndexOrder) {
    const FlxDebuggerLayout order[] = {FlxDebuggerLayout::STANDARD, FlxDebuggerLayout::MICRO, FlxDebuggerLayout::BIG,
                                       FlxDebuggerLayout::TOP,      FlxDebuggerLayout::LEFT,  FlxDebuggerLayout::RIGHT};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int>(order[i]), i);
}

// The constructor adds no children and leaves built() false, so the debugger's windows have to
// come from a later step.
TEST(FlxDebugger, StartsHiddenAndEmpty) {
    Ref<FlxDebugger> debugger = make<FlxDebugger>();
    EXPECT_EQ(debugger->numChildren(), 0);
    EXPECT_FALSE(debugger->visible);
    EXPECT_FALSE(debugger->built());
}

TEST_F(DebugFrontEnds, WatchBitmapLogAndConsoleEntriesAcceptAnything) {
    FlxRect* rect = FlxRect::get();
    const Dynamic values[] = {Dynamic(), Dynamic(0), Dynamic("v"), Dynamic(Dynamic::Array{nullptr})};
    WatchFrontEnd& watch = *FlxG::watch;
    BitmapLogFrontEnd& bitmapLog = *FlxG::bitmapLog;
    ConsoleFrontEnd& console = *FlxG::console;
    ConsoleUtil::init();
    // Capturing starts before the first call, so a line printed to standard output by any entry
    // below ends up in the string compared with "".
    testing::internal::CaptureStdout();
    for (ObjectRef object : {ObjectRef(), ObjectRef(rect)}) {
        watch.add(object, "x", "X");
        watch.add(object, {}, {});
        watch.remove(object, "x");
        watch.remove(object, {});
        // Both names are registered twice, first with a null object and then with the rectangle.
        // The empty name counts as a name too and is looked for among the globals below.
        console.registerObject("r", object);
        console.registerObject({}, object);
    }
    for (const Dynamic& value : values) watch.addQuick("q", value);
    watch.addQuick({}, Dynamic());
    watch.removeQuick("q");
    watch.removeQuick({});
    watch.addMouse();
    watch.removeMouse();
    watch.addExpression("1+1", "two");
    watch.addExpression({}, {});
    watch.removeExpression({});
    bitmapLog.add(nullptr, {});
    bitmapLog.add(nullptr, "name");
    // One index below the range and one far past the end: both must be ignored.
    bitmapLog.clearAt(-1);
    bitmapLog.clearAt(1000);
    bitmapLog.clear();
    bitmapLog.viewCache();
    console.registerFunction("f", nullptr);
    console.registerFunction("g", [](const Dynamic::Array&) { return Dynamic(); });
    console.registerClass(nullptr);
    console.registerClass(&typeid(FlxRect));
    console.registerEnum(nullptr);
    console.registerEnum(&typeid(FlxDebuggerLayout));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Functions and objects reach the console's names; an empty function
    // does not.
    const std::vector<std::string> names = ConsoleUtil::interp().getGlobals();
    for (const char* name : {"r", "", "g"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::find(names.begin(), names.end(), "f"), names.end());
    ConsoleUtil::init();
    EXPECT_TRUE(console.autoPause);
    EXPECT_TRUE(console.stepAfterCommand);
    rect->put();
}

// A missing list prints as null and an empty one as [], so the two can be told apart. Elements are
// joined by a comma without a space, and a null element prints as null: "FlxSprite", nullptr, 2
// gives [FlxSprite,null,2].
TEST(TrackerProfile, ToString) {
    struct Row {
        std::optional<std::vector<std::string>> variables;
        std::optional<Dynamic::Array> extensions;
        const char* expected;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, "(variables: null | extensions: null)"},
        {std::vector<std::string>{"x", "y"}, std::nullopt, "(variables: [x,y] | extensions: null)"},
        {std::vector<std::string>{}, Dynamic::Array{}, "(variables: [] | extensions: [])"},
        {std::vector<std::string>{"alpha"}, Dynamic::Array{"FlxSprite", nullptr, 2},
         "(variables: [alpha] | extensions: [FlxSprite,null,2])"},
    };
    for (const Row& row : rows) {
        const TrackerProfile profile(nullptr, row.variables, row.extensions);
        EXPECT_EQ(profile.toString(), row.expected);
        EXPECT_EQ(profile.objectClass, nullptr);
    }
    // The class is stored but never shown.
    const TrackerProfile withClass(&typeid(FlxRect), std::nullopt, std::nullopt);
    EXPECT_EQ(withClass.objectClass, &typeid(FlxRect));
    EXPECT_EQ(withClass.toString(), "(variables: null | extensions: null)");
}

TEST_F(DebugFrontEnds, PrecisionDrivesDebugStrings) {
    FlxRect* rect = FlxRect::get(1.23456, -2.5, 10, 0.04);
    struct Row {
        int precision;
        const char* rect;
        const char* pair;
    };
    const Row rows[] = {
        {3, "(x: 1.235 | y: -2.5 | w: 10 | h: 0.04)", "(v: 0.667)"},
        {1, "(x: 1.2 | y: -2.5 | w: 10 | h: 0)", "(v: 0.7)"},
    };
    for (const Row& row : rows) {
        // The same rectangle gives other text after this write, so the precision is read when the
        // string is made, not when the rectangle is.
        FlxG::debugger->precision = row.precision;
        EXPECT_EQ(rect->toString(), row.rect);
        EXPECT_EQ(FlxStringUtil::getDebugString({{"v", 2.0 / 3.0}}), row.pair);
    }
    rect->put();
}

}  // namespace
}  // namespace flx
