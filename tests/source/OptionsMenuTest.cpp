// The options screen as a player meets it: key events through the
// platform's key bridge into a running game, the lines and the bottom line
// read back from the screen, the settings from the save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/debug/Trace.h"
#include "engine/system/SignalFrontEnd.h"
#include "source/Conductor.h"
#include "source/GameplayCustomizeState.h"
#include "source/LoadReplayState.h"
#include "source/MainMenuState.h"
#include "source/OptionsMenu.h"
#include "tests/source/MenuTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace game::testing {
namespace {

// Drives the options screen one frame at a time with simulated keys, then checks three results:
// the line labels, the bottom line and the save. A test opens a fresh screen with open(), walks to
// a line with enter() and taps, and reads back through labels(), line() and data(). Tests that
// measure the offset set it in the save after moving to the line they want, so that the keys under
// test start from a known value. The trace function and the Conductor's safe frames live outside
// the screen, so they are put back by hand.
constexpr std::int32_t kKeyShift = 0x400000E1;  // left shift
constexpr std::int32_t kKeyR = 'r';

class OptionsMenuTest : public MenuTest {
protected:
    // The trace function is global and one test points it at its own list. Clearing it here covers
    // a test that stops early on a failed ASSERT, before the base class takes the game down.
    void TearDown() override {
        flx::setTraceFunction({});
        MenuTest::TearDown();
    }

    // A failed start is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The test goes on with whatever pointer came back.
    OptionsMenu* open() {
        OptionsMenu* menu = start<OptionsMenu>(8);
        EXPECT_NE(menu, nullptr);
        return menu;
    }

    // Empty group slots are skipped, so an index into the result equals the member index only
    // while the group has no gaps.
    std::vector<std::string> labels(const OptionsMenu& menu) const {
        std::vector<std::string> out;
        for (int i = 0; i < menu.grpControls->length; ++i)
            if (Alphabet* line = menu.grpControls->member(i)) out.push_back(line->text);
        return out;
    }
    std::string line(const OptionsMenu& menu) const { return menu.versionShit ? menu.versionShit->text : "<none>"; }
    // Read as a float whatever number type is stored. A test that cares about the stored type has
    // to look at data() itself.
    double offset() { return data().get("offset").asFloat(); }

    // From the category list into category `index`.
    void enter(int index) {
        // The steps are counted from the current selection, so this lands on `index` only when the
        // first category is selected, as it is after open() or after BACK out of a category.
        for (int i = 0; i < index; ++i) tap(kKeyDown);
        tap(kKeyEnter);
    }
};

// Compared letter for letter with the labels on screen, so the spelling here has to follow the
// screen's.
const std::vector<std::string> kCategories{"Gameplay", "Appearence", "Misc"};

TEST_F(OptionsMenuTest, OpensOnTheCategoriesWithTheOffsetLine) {
    // Four decimals tell the two forms of the line apart: create shows 12.3456 as stored, a
    // frame's update shows it rounded to 12.35.
    data().set("offset", 12.3456);
    // What create left, before the first frame's update rewrites the line.
    std::string atCreate;
    std::vector<double> alphas;
    // The listener fires inside open(), before a menu pointer is returned, so it finds the screen
    // through the current state and ignores switches to other states. It captures locals by
    // reference and must be removed before they go out of scope.
    auto handle = flx::FlxG::signals->postStateSwitch.add([&] {
        auto* menu = dynamic_cast<OptionsMenu*>(flx::FlxG::state());
        if (!menu) return;
        atCreate = line(*menu);
        for (int i = 0; i < menu->grpControls->length; ++i) alphas.push_back(menu->grpControls->member(i)->alpha);
    });
    OptionsMenu* menu = open();
    flx::FlxG::signals->postStateSwitch.remove(handle);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(atCreate, "Offset (Left, Right): 12.3456 - Description - none");
    EXPECT_EQ(alphas, (std::vector<double>{1, 1, 1})) << "no selection is shown at create";
    EXPECT_EQ(labels(*menu), kCategories);
    EXPECT_FALSE(menu->isCat);
    EXPECT_EQ(menu->curSelected, 0);
    // Every frame on the offset path rounds the shown value.
    EXPECT_EQ(line(*menu), "Offset (Left, Right, Shift for slow): 12.35 - Description - none");
    EXPECT_EQ(menu->versionShit->y, flx::FlxG::height - 18);
}

TEST_F(OptionsMenuTest, TheSelectionWrapsAndBackLeadsOutOneLevelAtATime) {
    OptionsMenu* menu = open();
    tap(kKeyUp);
    EXPECT_EQ(menu->curSelected, 2) << "up from the first line selects the last";
    // Moving the selection replaces the initial "none" with the text for categories.
    EXPECT_EQ(line(*menu), "Offset (Left, Right, Shift for slow): 0 - Description - Please select a catagory");
    tap(kKeyDown);
    EXPECT_EQ(menu->curSelected, 0) << "down from the last selects the first";
    tap(kKeyDown);
    std::vector<double> alphas;
    for (int i = 0; i < 3; ++i) alphas.push_back(menu->grpControls->member(i)->alpha);
    EXPECT_EQ(alphas, (std::vector<double>{0.6, 1, 0.6}));

    tap(kKeyEnter);
    EXPECT_TRUE(menu->isCat);
    EXPECT_EQ(labels(*menu), (std::vector<std::string>{"Song Position off", "Upscroll", "FPS Rainbow off",
                                                       "Accuracy on", "NPS Display off"}));
    EXPECT_EQ(menu->curSelected, 0);
    tap(kKeyUp);
    EXPECT_EQ(menu->curSelected, 4);
    EXPECT_EQ(line(*menu), "Offset (Left, Right, Shift for slow): 0 - Description - Shows your current Notes Per Second.");

    tap(kKeyEscape);
    EXPECT_FALSE(menu->isCat);
    EXPECT_EQ(labels(*menu), kCategories);
    EXPECT_EQ(menu->curSelected, 0);
    // Comparing the pointer, not just the type, shows that BACK rebuilt the list inside the same
    // screen.
    EXPECT_EQ(current<OptionsMenu>(), menu) << "still the options";

    tap(kKeyEscape);
    frame();
    EXPECT_NE(current<MainMenuState>(), nullptr);
}

TEST_F(OptionsMenuTest, TheCategoriesListTheirEntries) {
    // The labels also show the defaults of an untouched save. Other tests pick entries by their
    // position here: {0, 5} is "Customize Gameplay" and {2, 1} is "Load replays".
    const std::vector<std::vector<std::string>> entries{
        {"WASD", "Safe Frames", "FPS Cap", "Scroll Speed", "Accuracy Mode: Complex", "Customize Gameplay"},
        {"Song Position off", "Upscroll", "FPS Rainbow off", "Accuracy on", "NPS Display off"},
        {"FPS Counter off", "Load replays", "Watermarks on"},
    };
    for (int cat = 0; cat < 3; ++cat) {
        SCOPED_TRACE(cat);
        OptionsMenu* menu = open();
        enter(cat);
        EXPECT_EQ(labels(*menu), entries[static_cast<std::size_t>(cat)]);
        for (int i = 0; i < menu->grpControls->length; ++i) {
            Alphabet* label = menu->grpControls->member(i);
            EXPECT_TRUE(label->isMenuItem);
            EXPECT_EQ(label->targetY, i);
        }
    }
    // The key scheme has no description: its line ends with the separator.
    OptionsMenu* menu = open();
    enter(0);
    tap(kKeyDown);
    tap(kKeyUp);
    EXPECT_EQ(line(*menu), "Offset (Left, Right, Shift for slow): 0 - Description - ");
}

TEST_F(OptionsMenuTest, LeftAndRightMoveTheOffsetOutsideValueEntries) {
    OptionsMenu* menu = open();
    // Held without SHIFT: 0.1 a frame; one second at 120 frames a second.
    stepMs = 8;
    down(kKeyRight);
    frames(120);
    up(kKeyRight);
    frame();
    // 120 frames of 0.1 add up to 12. The tolerance takes in the rounding error the repeated
    // additions leave.
    EXPECT_NEAR(offset(), 12, 1e-9);

    // SHIFT: one step a press, however long it is held.
    data().set("offset", 0);
    down(kKeyShift);
    for (int i = 0; i < 3; ++i) {
        down(kKeyRight);
        frames(5);
        up(kKeyRight);
        frame();
    }
    up(kKeyShift);
    frame();
    // Adding 0.1 three times in doubles gives 0.30000000000000004, which is not the literal 0.3.
    // The bottom line still shows 0.3, so rounding is for display only.
    EXPECT_NE(offset(), 0.3) << "the stored value is not rounded";
    EXPECT_NEAR(offset(), 0.3, 1e-12);
    EXPECT_EQ(line(*menu), "Offset (Left, Right, Shift for slow): 0.3 - Description - none");

    // RIGHT wins when both are held.
    data().set("offset", 0);
    down(kKeyLeft);
    down(kKeyRight);
    frames(10);
    up(kKeyLeft);
    up(kKeyRight);
    frame();
    // Ten frames give +1. LEFT winning would give -1, and the two cancelling out would give 0.
    EXPECT_NEAR(offset(), 1, 1e-9);

    // On a toggle the keys still move the offset, not the setting.
    enter(1);
    tap(kKeyDown);  // "Upscroll"
    data().set("offset", 0);
    down(kKeyLeft);
    frames(4);
    up(kKeyLeft);
    frame();
    EXPECT_NEAR(offset(), -0.4, 1e-9);
    EXPECT_EQ(data().get("downscroll"), flx::Dynamic(false));
}

TEST_F(OptionsMenuTest, ValueEntriesTakeTheKeysAndLeaveTheOffset) {
    struct Row {
        int line;  // in "Gameplay"
        const char* key;
        flx::Dynamic afterRight;
        const char* shownPrefix;
    };
    // Each value is one step from its default: 10 frames, a cap of 120, a speed of 1. Only the
    // start of the line is compared, since the entry's own description follows it.
    const Row rows[] = {
        {1, "frames", flx::Dynamic(11), "Current Safe Frames: 11 - Description - "},
        {2, "fpsCap", flx::Dynamic(130), "Current FPS Cap: 130 - Description - "},
        {3, "scrollSpeed", flx::Dynamic(1 + 0.1), "Current Scroll Speed: 1.1 - Description - "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        OptionsMenu* menu = open();
        enter(0);
        for (int i = 0; i < r.line; ++i) tap(kKeyDown);
        // Set once the entry is selected. A single offset step would turn 5 into 5.1 and fail the
        // checks below.
        data().set("offset", 5);
        // Held for several frames: one step per press.
        down(kKeyRight);
        frames(6);
        up(kKeyRight);
        frame();
        EXPECT_EQ(data().get(r.key), r.afterRight);
        EXPECT_EQ(line(*menu).rfind(r.shownPrefix, 0), 0u) << line(*menu);
        EXPECT_EQ(data().get("offset"), flx::Dynamic(5)) << "the offset stays";
        // SHIFT changes nothing here.
        down(kKeyShift);
        tap(kKeyLeft);
        up(kKeyShift);
        frame();
        EXPECT_NE(data().get(r.key), r.afterRight) << "back one step";
        EXPECT_EQ(data().get("offset"), flx::Dynamic(5));
    }
}

TEST_F(OptionsMenuTest, ResetWritesAnIntegerZeroOnAnyLine) {
    for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(where);
        open();
        if (where >= 1) enter(0);             // the key scheme (a toggle)
        if (where == 2) tap(kKeyDown);        // "Safe Frames" (a value)
        // A value with a fraction, so the integer check below proves that the key wrote a new
        // number.
        data().set("offset", 37.25);
        tap(kKeyR);
        EXPECT_EQ(data().get("offset"), flx::Dynamic(0));
        EXPECT_TRUE(data().get("offset").isInt());
    }
}

TEST_F(OptionsMenuTest, AcceptOnAToggleRelabelsItsLineInPlace) {
    OptionsMenu* menu = open();
    enter(1);
    tap(kKeyDown);
    // Used only before the press. The line is fetched from its slot again afterwards, so the test
    // does not depend on the same Alphabet surviving the relabelling.
    Alphabet* old = menu->grpControls->member(1);
    ASSERT_EQ(old->text, "Upscroll");
    tap(kKeyEnter);
    EXPECT_EQ(data().get("downscroll"), flx::Dynamic(true));
    EXPECT_EQ(labels(*menu), (std::vector<std::string>{"Song Position off", "Downscroll", "FPS Rainbow off",
                                                       "Accuracy on", "NPS Display off"}));
    Alphabet* fresh = menu->grpControls->member(1);
    // The relabelled line is the selected one, so its distance is 0 although its index is 1.
    EXPECT_EQ(fresh->targetY, 0);
    EXPECT_EQ(menu->grpControls->length, 5);

    // The highlight stays with the line ACCEPT presses.
    tap(kKeyDown);
    tap(kKeyUp);
    EXPECT_EQ(menu->curSelected, 1);
    EXPECT_EQ(fresh->alpha, 1);
    EXPECT_EQ(menu->grpControls->member(0)->alpha, 0.6);
    tap(kKeyEnter);
    EXPECT_EQ(data().get("downscroll"), flx::Dynamic(false));
    EXPECT_EQ(menu->grpControls->member(1)->text, "Upscroll");
}

TEST_F(OptionsMenuTest, ScreenEntriesOpenTheirScreensAndBackComesToNewOptions) {
    struct Row {
        int category, line;
        bool (*isTarget)(flx::FlxState*);
    };
    const Row rows[] = {
        {0, 5, [](flx::FlxState* s) { return dynamic_cast<GameplayCustomizeState*>(s) != nullptr; }},
        {2, 1, [](flx::FlxState* s) { return dynamic_cast<LoadReplayState*>(s) != nullptr; }},
    };
    // The trace callback captures nothing and so cannot reach a local list; a static one it can.
    // It outlives each pass and is cleared at the start of the next.
    static std::vector<std::string> traced;
    flx::setTraceFunction({[](void*, const flx::Dynamic& v, const flx::TracePosition&) {
                               traced.push_back(flx::traceText(v));
                           },
                           nullptr});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.category);
        traced.clear();
        // Held, so a new screen cannot take its address.
        flx::Ref<OptionsMenu> menu(open());
        enter(r.category);
        for (int i = 0; i < r.line; ++i) tap(kKeyDown);
        // Copied before ACCEPT, because a screen entry, unlike a toggle, must leave its label
        // alone.
        const std::vector<std::string> before = labels(*menu);
        tap(kKeyEnter);
        EXPECT_EQ(labels(*menu), before) << "the label stays";
        frame();
        ASSERT_TRUE(r.isTarget(flx::FlxG::state()));
        EXPECT_EQ(std::count(traced.begin(), traced.end(), "switch"), 1);
        tap(kKeyEscape);
        frame();
        OptionsMenu* again = current<OptionsMenu>();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, menu.get());
        EXPECT_FALSE(again->isCat);
        EXPECT_EQ(labels(*again), kCategories);
    }
}

TEST_F(OptionsMenuTest, AWrongTypedSaveShowsEveryLabelAndStepsFromTheDefaults) {
    data().set("fpsCap", "fast");
    data().set("scrollSpeed", "quick");
    data().set("downscroll", "yes");
    data().set("frames", flx::Dynamic(flx::Dynamic::Array{flx::Dynamic(3)}));
    // Run after the bad values are stored and before the screen opens, so the Conductor has
    // already worked from this save when the first entry is stepped.
    Conductor::recalculateTimings();
    const flx::Dynamic untouched = data();

    OptionsMenu* menu = open();
    enter(1);
    EXPECT_EQ(labels(*menu)[1], "Upscroll") << "text reads as missing";
    tap(kKeyDown);
    tap(kKeyEnter);
    EXPECT_EQ(data().get("downscroll"), flx::Dynamic(true));
    // BACK puts the selection on the first category again, which enter() counts from.
    tap(kKeyEscape);

    enter(0);
    EXPECT_EQ(labels(*menu), (std::vector<std::string>{"WASD", "Safe Frames", "FPS Cap", "Scroll Speed",
                                                       "Accuracy Mode: Complex", "Customize Gameplay"}));
    tap(kKeyDown);
    tap(kKeyRight);  // Safe Frames from 10
    tap(kKeyDown);
    tap(kKeyLeft);  // FPS Cap from 120
    tap(kKeyDown);
    tap(kKeyRight);  // Scroll Speed from 1
    EXPECT_EQ(data().get("frames"), flx::Dynamic(11));
    EXPECT_EQ(Conductor::safeFrames, 11);
    EXPECT_EQ(data().get("fpsCap"), flx::Dynamic(110));
    EXPECT_EQ(data().get("scrollSpeed"), flx::Dynamic(1 + 0.1));

    // Nothing else in the save moved.
    flx::Dynamic expected = untouched;
    expected.set("downscroll", true);
    expected.set("frames", 11);
    expected.set("fpsCap", 110);
    expected.set("scrollSpeed", 1 + 0.1);
    // Comparing the whole save also catches a field that was added, dropped or repaired on the
    // side, which checks of single keys would miss.
    EXPECT_EQ(data(), expected);
    // This static outlives the save, so the 11 set above would carry over into later tests.
    Conductor::safeFrames = 10;
}

TEST_F(OptionsMenuTest, AFrameWithoutAKeyAllocatesNothingAndWritesNoFile) {
    open();
    enter(1);
    frames(30);  // the lines settle; the first flush has written the slot
    struct stat before {};
    ASSERT_EQ(::stat(slotFile().c_str(), &before), 0);
    {
        // Counting starts after the settling frames, so one-time work on entering the category is
        // left out and just the 20 idle frames are measured.
        testsupport::AllocCounter counter;
        frames(20);
        EXPECT_EQ(counter.allocations(), 0u);
    }
    struct stat after {};
    ASSERT_EQ(::stat(slotFile().c_str(), &after), 0);
    // A new inode at the same path means a new file took its place. This notices a rewrite with
    // identical contents, which the size alone would not.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the slot was not replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    // A change is written by the same frame's flush.
    tap(kKeyEnter);
    struct stat changed {};
    ASSERT_EQ(::stat(slotFile().c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
}

}  // namespace
}  // namespace game::testing
