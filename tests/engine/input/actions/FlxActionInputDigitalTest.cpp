// The digital inputs that read the mouse, the wheel, any IFlxInput object and
// the Steam controller facade, driven through a real game object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInput.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/actions/FlxActionDigital.h"
#include "engine/input/actions/FlxActionInputDigitalIFlxInput.h"
#include "engine/input/actions/FlxActionInputDigitalMouseWheel.h"
#include "engine/input/actions/FlxActionInputDigitalSteam.h"
#include "engine/input/actions/FlxSteamController.h"
#include "engine/input/actions/FlxSteamUpdater.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/mouse/FlxMouseButton.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;
using actiontest::ActionFrames;
namespace S = FlxInputState;

namespace {

// The order here is shared with the rows of the expected table in the test below: index t picks
// both the trigger and its row of answers. Reordering one without the other compares a trigger
// with another trigger's row.
constexpr std::int32_t kTriggers[4] = {S::PRESSED, S::RELEASED, S::JUST_PRESSED, S::JUST_RELEASED};

// Each button, each trigger: the button goes down before frame 1 and up
// before frame 3; the other two buttons stay up all along.
TEST(FlxActionInputDigitalTest, MouseButtonsForEveryTrigger) {
    // Per trigger (in kTriggers' order), the answer after frames 0..4.
    const bool expected[4][5] = {
        {false, true, true, false, false},  // PRESSED
        {true, false, false, true, true},   // RELEASED
        {false, true, false, false, false}, // JUST_PRESSED
        {false, false, false, true, false}, // JUST_RELEASED
    };
    // The position in this array is the number handed to mouseDown and mouseUp, while the value is
    // the id addMouse takes. The loops treat both as the same button through b == pressed, so the
    // order has to match the button numbers ActionFrames uses.
    const int buttonIds[3] = {FlxMouseButton::LEFT, FlxMouseButton::MIDDLE, FlxMouseButton::RIGHT};
    for (int pressed = 0; pressed < 3; ++pressed) {
        ActionFrames frames;
        // actions[b][t]: button b with trigger t.
        std::vector<std::vector<Ref<FlxActionDigital>>> actions(3);
        // All twelve actions exist in every pass, so pressing one button is also checked against
        // the four triggers of the two that stay up.
        for (int b = 0; b < 3; ++b)
            for (std::int32_t t : kTriggers) {
                auto a = make<FlxActionDigital>("b" + std::to_string(b));
                a->addMouse(buttonIds[b], t);
                actions[b].push_back(a);
            }
        frames.mouseMove(10, 20);
        for (int f = 0; f < 5; ++f) {
            // Events are sent before the frame that should see them. Frame 1 therefore answers
            // both PRESSED and JUST_PRESSED, frame 2 PRESSED alone, frame 3 both RELEASED and
            // JUST_RELEASED, and frame 4 RELEASED alone.
            if (f == 1) frames.mouseDown(pressed);
            if (f == 3) frames.mouseUp(pressed);
            frames.frame();
            for (int b = 0; b < 3; ++b)
                for (int t = 0; t < 4; ++t) {
                    // A button that stays up reads as frame 0 does.
                    const bool want = b == pressed ? expected[t][f] : expected[t][0];
                    // For an untouched button with the RELEASED trigger, want is expected[1][0],
                    // true in all five frames; for its other triggers column 0 is false.
                    EXPECT_EQ(actions[b][static_cast<std::size_t>(t)]->check(), want)
                        << "pressed " << pressed << ", button " << b << ", trigger " << kTriggers[t] << ", frame "
                        << f;
                }
        }
    }
}

TEST(FlxActionInputDigitalTest, MouseInputsOutsideTheButtonsOrTriggersNeverFire) {
    ActionFrames frames;
    auto other = make<FlxActionDigital>("other");
    // RELEASED is the trigger that holds for an idle button, so an id that fell through to one of
    // the real buttons would answer true here and fail the test.
    other->addMouse(-4, S::RELEASED);
    auto odd = make<FlxActionDigital>("odd");
    odd->addMouse(FlxMouseButton::LEFT, 5);
    frames.frame();
    EXPECT_FALSE(other->check());
    EXPECT_FALSE(odd->check());
}

// The wheel input's own state moves at each evaluation: deltas 0, 3, 2, 0.
TEST(FlxActionInputDigitalTest, WheelDirectionsAgainstTheirEvaluations) {
    // One row is one fresh input: deltas[i] is the wheel movement of step i, and answers[i] is
    // what the check after that step must give.
    struct Row {
        bool positive;
        std::int32_t trigger;
        std::vector<int> deltas;
        std::vector<bool> answers;
    };
    // With {0, 3, 2, 0} the positive input goes from released to just pressed, pressed and just
    // released. RELEASED is therefore true at steps 0 and 3, and PRESSED at 1 and 2. A turn the
    // other way counts as letting go: the negative input is just released when -1 is followed by
    // 1, and the 0 after that is no second release. Trigger 7 stays false although the wheel
    // turns.
    const Row rows[] = {
        {true, S::JUST_PRESSED, {0, 3, 2, 0}, {false, true, false, false}},
        {true, S::PRESSED, {0, 3, 2, 0}, {false, true, true, false}},
        {true, S::JUST_RELEASED, {0, 3, 2, 0}, {false, false, false, true}},
        {true, S::RELEASED, {0, 3, 2, 0}, {true, false, false, true}},
        {true, S::PRESSED, {-1, 1}, {false, true}},
        {false, S::PRESSED, {-1, 1}, {true, false}},
        {false, S::JUST_RELEASED, {-1, 1, 0}, {false, true, false}},
        {true, 7, {1, 1}, {false, false}},
    };
    for (const Row& r : rows) {
        ActionFrames frames;
        auto a = make<FlxActionDigital>("wheel");
        a->addMouseWheel(r.positive, r.trigger);
        frames.frame();
        for (std::size_t i = 0; i < r.deltas.size(); ++i) {
            // A delta of 0 sends no event at all. The closing 0 of {0, 3, 2, 0} then gives its
            // expected answer only if the 2 of the step before no longer counts.
            if (r.deltas[i] != 0) frames.wheel(r.deltas[i]);
            frames.frame();
            // There is exactly one check per step, because evaluating the input is what advances
            // its state; the answers line up with the deltas only at that rate.
            EXPECT_EQ(a->check(), r.answers[i])
                << "positive " << r.positive << ", trigger " << r.trigger << ", step " << i;
        }
    }
}

// INT32_MIN has no positive counterpart in 32 bits, so an input that found its direction by
// negating the delta would overflow on it. The value is written straight to the mouse after the
// frame, and both inputs are updated by hand without an action, so the resulting state can be read
// directly.
TEST(FlxActionInputDigitalTest, AWheelOfTheLowestDeltaIsStillNegative) {
    FlxActionInputDigitalMouseWheel down(false, S::PRESSED);
    FlxActionInputDigitalMouseWheel up(true, S::PRESSED);
    ActionFrames frames;
    frames.frame();
    FlxG::mouse->wheel = INT32_MIN;
    down.update();
    up.update();
    EXPECT_EQ(down.input.current, S::JUST_PRESSED);
    EXPECT_EQ(up.input.current, S::RELEASED);
}

// Answers whatever the test sets; counted, like the engine's own inputs.
class SettableInput : public RefCounted, public IFlxInput {
public:
    // The defaults describe an input at rest: released and nothing else. The four fields are
    // independent, so setting p alone leaves r true.
    bool jr = false, r = true, p = false, jp = false;
    bool get_justReleased() const override { return jr; }
    bool get_released() const override { return r; }
    bool get_pressed() const override { return p; }
    bool get_justPressed() const override { return jp; }
};

TEST(FlxActionInputDigitalTest, AnyObjectWithTheFourAnswers) {
    struct Row {
        const char* name;
        bool jr, r, p, jp;
        bool pressed, released, justPressed, justReleased;
    };
    // The first four flags are what the object answers, the last four what each trigger must make
    // of it. The last row shows that just released is enough for RELEASED: r is false there, yet
    // the trigger holds because jr is true.
    const Row rows[] = {
        {"up", false, true, false, false, false, true, false, false},
        {"just down", false, false, true, true, true, false, true, false},
        {"held", false, false, true, false, true, false, false, false},
        {"just up", true, true, false, false, false, true, false, true},
        // Objects may answer in ways an FlxInput never does: the rules read
        // the getters as given.
        {"pressed and just released", true, false, true, false, true, true, false, true},
    };
    auto object = make<SettableInput>();
    const std::int32_t triggers[4] = {S::PRESSED, S::RELEASED, S::JUST_PRESSED, S::JUST_RELEASED};
    std::vector<Ref<FlxActionDigital>> actions;
    for (std::int32_t t : triggers) {
        actions.push_back(make<FlxActionDigital>("o"));
        // All the bindings watch the same object, so changing its fields once per row changes what
        // every action sees. No frames are run between rows.
        actions.back()->addInput(object.get(), t);
    }
    auto never = make<FlxActionDigital>("never");
    never->addInput(object.get(), 9);
    for (const Row& row : rows) {
        object->jr = row.jr;
        object->r = row.r;
        object->p = row.p;
        object->jp = row.jp;
        // This has to follow the order of the triggers array, since i indexes both.
        const bool want[4] = {row.pressed, row.released, row.justPressed, row.justReleased};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(actions[static_cast<std::size_t>(i)]->check(), want[i]) << row.name << i;
        EXPECT_FALSE(never->check()) << row.name;
    }
}

TEST(FlxActionInputDigitalTest, ADestroyedObjectInputLeavesItsActionAndLetsGo) {
    auto object = make<SettableInput>();
    object->p = true;
    auto action = make<FlxActionDigital>("held");
    action->addInput(object.get(), S::PRESSED);
    ASSERT_TRUE(action->check());
    // One count is the local Ref, the other belongs to the binding, which is why the count falls
    // back to 1 once the binding is destroyed.
    EXPECT_EQ(object->refCount(), 2u) << "the input keeps a counted object alive";
    // The test takes its own Ref to the binding because the action drops its entry, and the
    // binding is still examined after that. The cast is valid because addInput put the only
    // element into the list.
    auto input = Ref<FlxActionInputDigitalIFlxInput>(
        static_cast<FlxActionInputDigitalIFlxInput*>((*action->inputs)[0].get()));
    input->destroy();
    EXPECT_EQ(input->input, nullptr);
    EXPECT_EQ(object->refCount(), 1u);
    // The object still has p set, so false can only come from the binding being gone. The list is
    // looked at after this check, so the test does not settle whether destroy or the check takes
    // the entry out.
    EXPECT_FALSE(action->check());
    EXPECT_TRUE(action->inputs->empty());
    EXPECT_FALSE(input->check(*action)) << "a destroyed input answers nothing";
}

// An object no Ref owns (on the stack here) is only referred to: destroying
// the binding must not release it (ASan shows a bad free otherwise).
TEST(FlxActionInputDigitalTest, AnUncountedObjectIsNeverReleased) {
    FlxInput key(3);
    {
        auto action = make<FlxActionDigital>("k");
        action->addInput(&key, S::JUST_PRESSED);
        key.press();
        EXPECT_TRUE(action->check());
        // Destroying the action and then dropping its last Ref at the end of the block covers both
        // ways a binding could release the key before the count is read.
        action->destroy();
    }
    EXPECT_EQ(key.refCount(), 0u);
    // The key also keeps its state: letting go of a binding must not reset the input it watched.
    EXPECT_TRUE(key.get_justPressed());
}

TEST(FlxActionInputDigitalTest, SteamInputsAreAlwaysReleased) {
    ActionFrames frames;
    struct Row {
        std::int32_t trigger;
        std::int32_t handle;
        bool answer;
    };
    const Row rows[] = {
        {S::RELEASED, FlxInputDeviceID::FIRST_ACTIVE, true}, {S::PRESSED, FlxInputDeviceID::FIRST_ACTIVE, false},
        {S::JUST_PRESSED, FlxInputDeviceID::FIRST_ACTIVE, false},
        {S::JUST_RELEASED, FlxInputDeviceID::FIRST_ACTIVE, false},
        {S::RELEASED, 0, true}, {S::PRESSED, 0, false},
    };
    for (const Row& r : rows) {
        auto a = make<FlxActionDigital>("steam");
        auto input = make<FlxActionInputDigitalSteam>(5, r.trigger, r.handle);
        a->add(input);
        EXPECT_EQ(input->device, FlxInputDevice::STEAM_CONTROLLER);
        EXPECT_EQ(input->inputID, 5);
        // Several frames are run because an input that started out released and then changed would
        // only show it on a later one.
        for (int f = 0; f < 3; ++f) {
            frames.frame();
            EXPECT_EQ(a->check(), r.answer) << r.trigger << " handle " << r.handle << " frame " << f;
        }
        EXPECT_FALSE(input->getSteamControllerData(FlxInputDeviceID::FIRST_ACTIVE));
        EXPECT_FALSE(input->getSteamControllerData(0));
    }
}

// With no controller, lookups answer -1, limits 0 and lists empty. Analog data is an empty
// optional, whereas digital data is a struct with both flags false, so callers have to test the
// two differently.
TEST(FlxActionInputDigitalTest, TheSteamFacadeKnowsNoController) {
    EXPECT_EQ(FlxSteamController::getDigitalActionHandle(""), -1);
    EXPECT_EQ(FlxSteamController::getDigitalActionHandle("accept"), -1);
    EXPECT_EQ(FlxSteamController::getAnalogActionHandle("move"), -1);
    EXPECT_EQ(FlxSteamController::getActionSetHandle("menu"), -1);
    EXPECT_EQ(FlxSteamController::getCurrentActionSet(0), -1);
    EXPECT_EQ(FlxSteamController::getFirstActiveHandle(), -1);
    EXPECT_EQ(FlxSteamController::get_MAX_CONTROLLERS(), 0);
    EXPECT_EQ(FlxSteamController::get_MAX_ORIGINS(), 0);
    EXPECT_TRUE(FlxSteamController::getConnectedControllers().empty());
    EXPECT_FALSE(FlxSteamController::getAnalogActionData(0, 0).has_value());
    const DigitalActionData d = FlxSteamController::getDigitalActionData(0, 0);
    EXPECT_FALSE(d.bActive);
    EXPECT_FALSE(d.bState);
    FlxSteamController::init();
    // After init the optional holds a value but the list in it is empty. The assertion stops the
    // test before the next line would dereference an optional without a value.
    ASSERT_TRUE(FlxSteamController::controllers.has_value());
    EXPECT_TRUE(FlxSteamController::controllers->empty());
    FlxSteamControllerMetadata meta;
    EXPECT_EQ(meta.handle, -1);
    EXPECT_EQ(meta.actionSet, -1);
    EXPECT_FALSE(meta.active);
    EXPECT_TRUE(meta.connected.get_released());
    FlxSteamUpdater updater;
    updater.update();
    EXPECT_EQ(updater.controllerTime, 0);
    EXPECT_EQ(updater.originTime, 0);
}

}  // namespace
