// The analog inputs: their trigger rules, the mouse motion, drag and
// position readings through a real game's mouse, the gamepad stick, trigger
// and pad readings through fake pads, and the Steam analog input at rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/actions/FlxActionAnalog.h"
#include "engine/input/actions/FlxActionInputAnalogClickAndDragMouseMotion.h"
#include "engine/input/actions/FlxActionInputAnalogGamepad.h"
#include "engine/input/actions/FlxActionInputAnalogMouseMotion.h"
#include "engine/input/actions/FlxActionInputAnalogMousePosition.h"
#include "engine/input/actions/FlxActionInputAnalogSteam.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "tests/engine/input/actions/ActionFrames.h"
#include "tests/support/FakeGameInputDevice.h"

using namespace flx;
using actiontest::ActionFrames;
namespace S = FlxInputState;
namespace A = FlxAnalogAxis;
namespace C = platform::GamepadControl;

namespace {

// The trigger decision over the two axis states, set directly.
TEST(FlxActionInputAnalogTest, TriggerDecisionTable) {
    // x and y here are the movement states of the two axes, not positions. JUST_PRESSED also
    // satisfies PRESSED, and JUST_RELEASED also satisfies RELEASED.
    struct Row {
        std::int32_t axis, trigger, x, y;
        bool fires;
    };
    // For EITHER, the "just" triggers judge the stick as a whole. With x PRESSED and y
    // JUST_PRESSED it was already moving, so JUST_PRESSED does not fire; with x JUST_RELEASED and
    // y PRESSED it is still moving, so JUST_RELEASED does not fire. Trigger or axis numbers
    // outside the known ones never match, even when both axes rest.
    const Row rows[] = {
        {A::X, S::PRESSED, S::JUST_PRESSED, S::RELEASED, true},
        {A::X, S::PRESSED, S::RELEASED, S::PRESSED, false},
        {A::Y, S::RELEASED, S::PRESSED, S::JUST_RELEASED, true},
        {A::BOTH, S::PRESSED, S::PRESSED, S::PRESSED, true},
        {A::BOTH, S::PRESSED, S::PRESSED, S::RELEASED, false},
        {A::EITHER, S::PRESSED, S::RELEASED, S::JUST_PRESSED, true},
        {A::EITHER, S::PRESSED, S::RELEASED, S::RELEASED, false},
        {A::EITHER, S::RELEASED, S::PRESSED, S::RELEASED, true},
        {A::EITHER, S::RELEASED, S::PRESSED, S::PRESSED, false},
        // Just moved: one axis just did, the other just did too or rests.
        {A::EITHER, S::JUST_PRESSED, S::JUST_PRESSED, S::RELEASED, true},
        {A::EITHER, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, true},
        {A::EITHER, S::JUST_PRESSED, S::JUST_RELEASED, S::JUST_PRESSED, true},
        {A::EITHER, S::JUST_PRESSED, S::PRESSED, S::JUST_PRESSED, false},
        {A::EITHER, S::JUST_RELEASED, S::JUST_RELEASED, S::RELEASED, true},
        {A::EITHER, S::JUST_RELEASED, S::RELEASED, S::JUST_RELEASED, true},
        {A::EITHER, S::JUST_RELEASED, S::JUST_RELEASED, S::PRESSED, false},
        {A::EITHER, 6, S::PRESSED, S::PRESSED, false},
        {4, S::PRESSED, S::PRESSED, S::PRESSED, false},
        {-1, S::RELEASED, S::RELEASED, S::RELEASED, false},
    };
    for (const Row& r : rows) {
        FlxActionInputAnalogGamepad input(FlxGamepadInputID::LEFT_ANALOG_STICK, r.trigger, r.axis, 0);
        // Writing the states directly skips the device reading, so the decision is tested without
        // a gamepad.
        input.xMoved.current = r.x;
        input.yMoved.current = r.y;
        input.x = 0.25;
        input.y = -0.5;
        FlxActionAnalog action("move");
        EXPECT_EQ(input.check(action), r.fires) << "axis " << r.axis << " trigger " << r.trigger << " x " << r.x
                                                << " y " << r.y;
        // A firing check hands the input's x and y to the action. Otherwise the optional values
        // stay empty, which keeps "no reading" apart from a reading of 0.
        EXPECT_EQ(action._x.has_value(), r.fires);
        if (r.fires) {
            EXPECT_EQ(*action._x, 0.25);
            EXPECT_EQ(*action._y, -0.5);
        }
    }
}

// Each updateValues call advances both axes by one step: a value other than 0 presses the axis and
// 0 releases it. The x axis therefore goes from JUST_PRESSED to PRESSED to JUST_RELEASED over the
// three calls.
TEST(FlxActionInputAnalogTest, ValuesPressTheirAxes) {
    FlxActionInputAnalogGamepad input(FlxGamepadInputID::LEFT_ANALOG_STICK, S::PRESSED);
    input.updateValues(0.5, 0);
    EXPECT_EQ(input.xMoved.current, S::JUST_PRESSED);
    EXPECT_EQ(input.yMoved.current, S::RELEASED);
    EXPECT_TRUE(input.checkAxis(FlxActionInputAnalog::A_X, S::PRESSED));
    EXPECT_TRUE(input.checkAxis(FlxActionInputAnalog::A_Y, S::RELEASED));
    // NaN compares unequal to 0, so the axis stays pressed and moves on to PRESSED.
    input.updateValues(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(input.xMoved.current, S::PRESSED) << "NaN counts as not 0";
    input.updateValues(0, 0);
    EXPECT_EQ(input.xMoved.current, S::JUST_RELEASED);
}

// Motion through the game's mouse: window pixels are game pixels here.
TEST(FlxActionInputAnalogTest, MouseMotionInUnitsWithADeadZone) {
    ActionFrames frames;
    auto move = make<FlxActionAnalog>("move");
    move->addMouseMotion(S::PRESSED);
    auto inverted = make<FlxActionAnalog>("look");
    inverted->addMouseMotion(S::PRESSED, A::EITHER, 10, 0.1, true);
    struct Step {
        double mx, my;
        double x, y;      // move's value
        double iy;        // inverted's y
    };
    // Motion is the distance since the previous check divided by 10 pixels per unit, so 640 to 645
    // gives 0.5. One pixel gives 0.1, which equals the dead zone and is kept. Downward motion is
    // positive unless y is inverted.
    const Step steps[] = {
        {640, 360, 64, 36, -36},  // the first check measures from (0, 0)
        {645, 360, 0.5, 0, 0},
        {646, 360, 0.1, 0, 0},    // a magnitude equal to the dead zone stays
        {646, 380, 0, 2, -2},     // 20 pixels down
        {646, 380, 0, 0, 0},
    };
    for (const Step& s : steps) {
        // The move has to be sent before the frame, and the actions updated after it, so that each
        // step measures exactly one move. The two actions hold separate inputs, each with its own
        // last position.
        frames.mouseMove(s.mx, s.my);
        frames.frame();
        move->update();
        inverted->update();
        EXPECT_DOUBLE_EQ(move->x(), s.x) << s.mx << "," << s.my;
        EXPECT_DOUBLE_EQ(move->y(), s.y) << s.mx << "," << s.my;
        EXPECT_DOUBLE_EQ(inverted->y(), s.iy) << s.mx << "," << s.my;
    }
    EXPECT_FALSE(move->triggered) << "a mouse at rest is not moving";
}

TEST(FlxActionInputAnalogTest, MotionSettingsAtTheirLimits) {
    FlxActionInputAnalogMouseMotion slow(S::PRESSED, A::EITHER, 0, 0.5, false, true);
    EXPECT_EQ(slow.pixelsPerUnit, 1) << "below 1 is stored as 1";
    // At one pixel per unit, x moves 3 units and is inverted to -3, while y moves 0.25, under the
    // dead zone of 0.5, and reads 0.
    slow.updateXYPosition(3, 0.25);
    EXPECT_DOUBLE_EQ(slow.x, -3) << "invertX";
    EXPECT_DOUBLE_EQ(slow.y, 0) << "below the dead zone";
    slow.pixelsPerUnit = 0;
    // Motion is measured from the previous position 3, so this is 2 pixels, inverted to -2. The
    // field is public and can be set to 0 after construction, so the division needs its own lower
    // limit besides the constructor's.
    slow.updateXYPosition(5, 0);
    EXPECT_DOUBLE_EQ(slow.x, -2) << "a unit written as 0 is read as 1";
}

// Button ids are negative here: -1 follows the left button, -3 the right one, and -7 matches no
// button and stays at rest. The inputs are kept in local references so that their own x can be
// read apart from the action's value.
TEST(FlxActionInputAnalogTest, ClickAndDragCountsOnlyWhileTheButtonIsHeld) {
    ActionFrames frames;
    auto drag = make<FlxActionAnalog>("drag");
    auto input = make<FlxActionInputAnalogClickAndDragMouseMotion>(-1, S::PRESSED);
    drag->add(input);
    auto rightDrag = make<FlxActionInputAnalogClickAndDragMouseMotion>(-3, S::PRESSED);
    auto oddDrag = make<FlxActionInputAnalogClickAndDragMouseMotion>(-7, S::PRESSED);
    drag->add(rightDrag).add(oddDrag);

    frames.mouseMove(100, 100);
    frames.frame();
    drag->update();
    EXPECT_EQ(input->x, 0);
    EXPECT_EQ(input->y, 0);
    // With the button up the pointer's travel gives no motion, but the reference position still
    // has to follow it. Otherwise the press below would report the 50 pixels moved here.
    frames.mouseMove(150, 120);
    frames.frame();
    drag->update();
    EXPECT_FALSE(drag->triggered) << "the button is up";

    frames.mouseDown(0);
    frames.frame();
    drag->update();
    EXPECT_EQ(input->x, 0) << "the drag starts where the button went down";
    // From 150 to 180 is 30 pixels, or 3 units at 10 pixels per unit.
    frames.mouseMove(180, 120);
    frames.frame();
    drag->update();
    EXPECT_TRUE(drag->triggered);
    EXPECT_DOUBLE_EQ(drag->x(), 3);
    EXPECT_DOUBLE_EQ(drag->y(), 0);
    EXPECT_EQ(rightDrag->x, 0) << "the right button is up";
    EXPECT_EQ(oddDrag->x, 0) << "no such button";

    frames.mouseUp(0);
    frames.frame();
    // The pointer travels after the release, so a drag that ignored the button would show up as
    // motion from 180 to 300.
    frames.mouseMove(300, 300);
    frames.frame();
    drag->update();
    EXPECT_EQ(input->x, 0);
    EXPECT_FALSE(drag->triggered);
}

TEST(FlxActionInputAnalogTest, PositionMovesOnlyWhenThePointerDoes) {
    ActionFrames frames;
    auto justMoved = make<FlxActionAnalog>("moved");
    justMoved->addMousePosition(S::JUST_PRESSED, A::EITHER);
    struct Step {
        double mx, my;
        bool fires;
    };
    // The trigger is JUST_PRESSED on either axis. In the third step y starts moving while x is
    // already moving, so it does not fire. The fourth step brings both axes to rest, and only then
    // can the move from 5 to 9 fire again.
    const Step steps[] = {
        {0, 0, false},      // at rest where the input starts
        {10, 0, true},      // started moving
        {20, 5, false},     // keeps moving: not just moved
        {20, 5, false},     // rests
        {20, 9, true},      // moves again on one axis
    };
    for (const Step& s : steps) {
        frames.mouseMove(s.mx, s.my);
        frames.frame();
        EXPECT_EQ(justMoved->check(), s.fires) << s.mx << "," << s.my;
        if (s.fires) {
            // The value is the pointer's position and not the distance moved: the last step gives
            // (20, 9), not (0, 4).
            EXPECT_EQ(justMoved->x(), s.mx);
            EXPECT_EQ(justMoved->y(), s.my);
        }
    }
}

TEST(FlxActionInputAnalogTest, GamepadSticksTriggersAndThePad) {
    ActionFrames frames;
    testsupport::FakeGamepad pad;
    auto stick = make<FlxActionAnalog>("stick");
    auto stickInput = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::LEFT_ANALOG_STICK, S::PRESSED, A::EITHER, 0);
    stick->add(stickInput);
    // A trigger has a single value, which goes into x while y stays 0, so this input watches the X
    // axis alone.
    auto trigger = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::RIGHT_TRIGGER, S::PRESSED, A::X, 0);
    auto dpad = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::DPAD, S::PRESSED, A::EITHER, 0);
    auto everyPad = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::LEFT_ANALOG_STICK, S::PRESSED, A::EITHER,
                                                      FlxInputDeviceID::ALL);
    auto padTwo = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::LEFT_ANALOG_STICK, S::PRESSED, A::EITHER, 2);
    auto face = make<FlxActionInputAnalogGamepad>(FlxGamepadInputID::A, S::PRESSED, A::EITHER, 0);
    // Runs one frame and then updates each input once, so each call counts as one step of the axis
    // states. Only the stick goes through an action; the others are updated directly and judged by
    // their own fields.
    auto readAll = [&] {
        frames.frame();
        stick->update();
        for (FlxActionInputAnalogGamepad* in : {trigger.get(), dpad.get(), everyPad.get(), padTwo.get(), face.get()})
            in->update();
    };

    pad.set(C::LEFT_X, 0.5);
    pad.set(C::LEFT_Y, -0.75);
    pad.set(C::RIGHT_TRIGGER, 0.6);
    // Opposite directions are pressed together on purpose to check the precedence: left gives x =
    // -1 even though right is down as well. Down gives y = 1.
    pad.press(C::DPAD_LEFT);
    pad.press(C::DPAD_RIGHT);
    pad.press(C::DPAD_DOWN);
    pad.press(C::A);
    readAll();
    EXPECT_DOUBLE_EQ(stick->x(), 0.5);
    EXPECT_DOUBLE_EQ(stick->y(), -0.75);
    EXPECT_DOUBLE_EQ(trigger->x, 0.6);
    EXPECT_EQ(trigger->y, 0);
    EXPECT_EQ(dpad->x, -1) << "left wins over right";
    EXPECT_EQ(dpad->y, 1);
    EXPECT_EQ(everyPad->x, 0) << "ALL is not served";
    EXPECT_EQ(everyPad->xMoved.current, S::RELEASED);
    EXPECT_EQ(padTwo->x, 0) << "no pad 2";
    EXPECT_EQ(face->xMoved.current, S::RELEASED) << "a button id leaves the input alone";

    // A reading of 0.1 is under 0.15 and arrives as 0, so the stick counts as released and its
    // action stops firing.
    pad.set(C::LEFT_X, 0.1);  // inside the pad's dead zone of 0.15
    pad.set(C::LEFT_Y, 0);
    readAll();
    EXPECT_EQ(stickInput->x, 0);
    EXPECT_FALSE(stick->triggered);

    pad.set(C::LEFT_X, 0.9);
    readAll();
    ASSERT_TRUE(stick->triggered);
    // Unplugging acts like letting go of the stick. The input is set back to 0 and passes through
    // JUST_RELEASED, so it does not hold on to the 0.9 read before.
    pad.unplug();
    readAll();
    EXPECT_EQ(stickInput->x, 0) << "with no pad 0 the stick comes to rest";
    EXPECT_EQ(stickInput->y, 0);
    EXPECT_EQ(stickInput->xMoved.current, S::JUST_RELEASED);
}

// The game can run more than one update step in a frame, and a second motion reading would find
// the mouse where it already was and report 0. The action therefore keeps its result of 50 / 10 =
// 5 until a new frame begins.
TEST(FlxActionInputAnalogTest, TwoUpdatesInOneFrameKeepTheValue) {
    ActionFrames frames;
    auto move = make<FlxActionAnalog>("move");
    move->addMouseMotion(S::PRESSED);
    frames.mouseMove(50, 0);
    frames.frame();
    move->update();
    ASSERT_DOUBLE_EQ(move->x(), 5);
    move->update();  // a second update step of the same frame
    EXPECT_TRUE(move->triggered);
    EXPECT_DOUBLE_EQ(move->x(), 5);
    frames.frame();
    move->update();
    EXPECT_EQ(move->x(), 0) << "a new frame evaluates afresh";
}

// With no Steam movement both axes stay RELEASED at 0, so a RELEASED trigger on both axes fires
// and a PRESSED one does not. Without a device argument the input belongs to all controllers.
TEST(FlxActionInputAnalogTest, SteamAnalogInputsRestAtTheOrigin) {
    ActionFrames frames;
    auto released = make<FlxActionAnalog>("steam");
    auto input = make<FlxActionInputAnalogSteam>(3, S::RELEASED, A::BOTH);
    released->add(input);
    EXPECT_EQ(input->deviceID, FlxInputDeviceID::ALL);
    EXPECT_EQ(input->device, FlxInputDevice::STEAM_CONTROLLER);
    auto moved = make<FlxActionAnalog>("steam moved");
    moved->add(make<FlxActionInputAnalogSteam>(3, S::PRESSED));
    frames.frame();
    EXPECT_TRUE(released->check());
    // A firing action holds a value even at the origin, so the presence of the value is checked
    // before its contents are read.
    ASSERT_TRUE(released->_x.has_value());
    EXPECT_EQ(*released->_x, 0);
    EXPECT_EQ(*released->_y, 0);
    EXPECT_FALSE(moved->check());
}

}  // namespace
