#include "engine/input/gamepad/FlxGamepad.h"

#include <gtest/gtest.h>

#include "engine/input/gamepad/FlxGamepadInputID.h"

namespace flx {
namespace {

using I = FlxGamepadInputID;
namespace S = FlxInputState;

TEST(FlxGamepadTest, ButtonsAreMadeOnDemandByRawID) {
    FlxGamepad pad(0, nullptr);
    EXPECT_EQ(pad.getButton(-1), nullptr);
    // Nothing exists yet: NONE holds, ANY does not.
    EXPECT_TRUE(pad.checkStatus(I::NONE, S::PRESSED));
    EXPECT_FALSE(pad.checkStatus(I::ANY, S::PRESSED));
    EXPECT_FALSE(pad.checkStatus(I::START, S::RELEASED)) << "a missing button has no state";

    FlxGamepadButton* b = pad.getButton(40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ID, 40);
    EXPECT_EQ(pad.getButton(40), b) << "made once";
    EXPECT_FALSE(pad.checkStatusRaw(39, S::RELEASED)) << "the entries below stay empty";
}

TEST(FlxGamepadTest, LogicalQueriesGoThroughTheDefaultLayout) {
    const struct {
        int logical;
        int raw;
    } rows[] = {
        {I::A, 6},  {I::BACK, 10}, {I::START, 12}, {I::DPAD_LEFT, 19}, {I::LEFT_TRIGGER, 4},
        {I::LEFT_STICK_DIGITAL_RIGHT, 24}, {I::RIGHT_STICK_DIGITAL_DOWN, 26},
        {I::GUIDE, -1}, {I::LEFT_ANALOG_STICK, -1}, {I::EXTRA_0, -1}, {99, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(FlxGamepad::getRawID(r.logical), r.raw) << r.logical;

    FlxGamepad pad(1, nullptr);
    FlxGamepadButton* start = pad.getButton(12);
    start->press();
    EXPECT_TRUE(pad.justPressed(I::START));
    EXPECT_TRUE(pad.checkStatus(I::ANY, S::JUST_PRESSED));
    EXPECT_FALSE(pad.checkStatus(I::NONE, S::PRESSED));
    EXPECT_FALSE(pad.justPressed(I::BACK));
    pad.update();  // no device: the state is left as it is
    EXPECT_TRUE(pad.justPressed(I::START));
    start->update();  // the button's own roll (two steps, as every input)
    start->update();
    EXPECT_FALSE(pad.justPressed(I::START));
    EXPECT_TRUE(pad.pressed(I::START));

    pad.reset();
    EXPECT_FALSE(pad.anyButton());
    pad.destroy();
    EXPECT_FALSE(pad.connected);
    EXPECT_FALSE(pad.anyButton(S::RELEASED));
}

}  // namespace
}  // namespace flx
