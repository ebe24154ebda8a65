#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/actions/FlxAction.h"
#include "engine/input/actions/FlxActionAnalog.h"
#include "engine/input/actions/FlxActionDigital.h"
#include "engine/input/actions/FlxActionInputDigitalGamepad.h"
#include "engine/input/actions/FlxActionInputDigitalKeyboard.h"
#include "engine/input/gamepad/FlxGamepadInputID.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "tests/support/FakeGameInputDevice.h"
#include "tests/engine/input/actions/ActionFrames.h"

using namespace flx;
using actiontest::ActionFrames;
namespace S = FlxInputState;

namespace {

// Counts how often the owning action polls and asks it; fires on demand.
class CountingInput : public FlxActionInput {
public:
    explicit CountingInput(bool fires_ = false)
        : FlxActionInput(FlxInputType::DIGITAL, FlxInputDevice::OTHER, 0, S::PRESSED), fires(fires_) {}
    void update() override { ++updates; }
    bool check(FlxAction&) override {
        ++checks;
        return fires;
    }
    bool fires;
    int updates = 0;
    int checks = 0;
};

// Delivers an analog value when it fires, filling only what is absent.
class ValueInput : public FlxActionInput {
public:
    ValueInput(double x_, double y_) : FlxActionInput(FlxInputType::ANALOG, FlxInputDevice::OTHER, 0, S::PRESSED), x(x_), y(y_) {}
    bool check(FlxAction& action) override {
        if (!action._x) action._x = x;
        if (!action._y) action._y = y;
        return true;
    }
    double x, y;
};

TEST(FlxActionFrameCache, SecondCheckInAFrameAnswersFromTheFirst) {
    ActionFrames frames;
    int calls = 0;
    auto action = make<FlxActionDigital>("accept", [&](FlxActionDigital&) { ++calls; });
    auto input = make<CountingInput>(true);
    action->add(input);
    frames.frame();
    EXPECT_TRUE(action->check());
    input->fires = false;  // a second evaluation would now answer false
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->triggered);
    EXPECT_EQ(input->updates, 1);
    EXPECT_EQ(input->checks, 1);
    // The callback runs on every true answer, cached ones included.
    EXPECT_EQ(calls, 2);
    frames.frame();
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->triggered);
    EXPECT_EQ(input->updates, 2);
    EXPECT_EQ(calls, 2);
}

TEST(FlxActionFrameCache, FramesWithEqualTicksEvaluateSeparately) {
    // A key goes down before the very first frame, whose tick is 0, and the
    // clock then stands still: each displayed frame still evaluates, so the
    // press is seen in the first frame and judged once.
    ActionFrames frames;
    auto press = make<FlxActionDigital>("up-press");
    press->addKey(FlxKey::UP, S::JUST_PRESSED);
    auto held = make<FlxActionDigital>("up");
    held->addKey(FlxKey::UP, S::PRESSED);
    frames.down(actiontest::kWinUp);
    frames.frame(0);
    ASSERT_EQ(FlxG::game->ticks, 0);
    EXPECT_EQ(FlxG::game->frameCount, 1u);
    EXPECT_TRUE(press->check());
    EXPECT_TRUE(held->check());
    frames.frame(0);
    ASSERT_EQ(FlxG::game->ticks, 0);
    EXPECT_FALSE(press->check()) << "judged twice";
    EXPECT_TRUE(held->check());
    // A press that arrives for a frame with the same tick is not lost.
    frames.up(actiontest::kWinUp);
    frames.frame(0);
    frames.down(actiontest::kWinUp);
    frames.frame(0);
    EXPECT_TRUE(press->check()) << "press lost";
}

TEST(FlxActionFrameCache, UpdateStepsOfOneFrameShareOneEvaluation) {
    ActionFrames frames(true);
    // At 30 drawn frames a second a long frame may catch up several steps.
    FlxG::set_drawFramerate(30);
    auto press = make<FlxActionDigital>("up-press");
    press->addKey(FlxKey::UP, S::JUST_PRESSED);
    std::vector<bool> answers;
    actiontest::HookState::onUpdate = [&] { answers.push_back(press->check()); };
    frames.frame(20);  // warms up; then one long frame catches up 3 steps
    answers.clear();
    frames.down(actiontest::kWinUp);
    frames.frame(21);
    ASSERT_GE(answers.size(), 2u);
    for (bool a : answers) EXPECT_TRUE(a);
    answers.clear();
    frames.frame(7);
    ASSERT_FALSE(answers.empty());
    EXPECT_FALSE(answers.back());
}

TEST(FlxActionFrameCache, WithoutAGameEveryCheckEvaluates) {
    ASSERT_EQ(FlxG::game, nullptr);
    auto action = make<FlxActionDigital>("a");
    auto input = make<CountingInput>(true);
    action->add(input);
    EXPECT_TRUE(action->check());
    input->fires = false;
    EXPECT_FALSE(action->check());
    EXPECT_EQ(input->updates, 2);
}

TEST(FlxActionTest, EvaluationWalksEveryLiveInputFromTheLast) {
    auto action = make<FlxActionDigital>("a");
    auto first = make<CountingInput>(true);
    auto gone = make<CountingInput>(true);
    auto last = make<CountingInput>(false);
    action->add(first).add(gone).add(last);
    gone->destroy();
    ASSERT_EQ(action->inputs->size(), 3u);
    EXPECT_TRUE(action->check());
    // The destroyed input is dropped unasked; the walk does not stop at the
    // first input that fires.
    ASSERT_EQ(action->inputs->size(), 2u);
    EXPECT_EQ((*action->inputs)[0].get(), first.get());
    EXPECT_EQ((*action->inputs)[1].get(), last.get());
    EXPECT_EQ(gone->updates + gone->checks, 0);
    EXPECT_EQ(first->checks, 1);
    EXPECT_EQ(last->checks, 1);
}

TEST(FlxActionTest, InputListOperations) {
    auto action = make<FlxActionDigital>("a");
    action->addKey(FlxKey::A, S::PRESSED).addKey(FlxKey::A, S::PRESSED);
    EXPECT_EQ(action->inputs->size(), 2u) << "addKey twice gives two inputs";
    auto input = make<CountingInput>();
    action->add(input).add(input).add(Ref<FlxActionInput>());
    EXPECT_EQ(action->inputs->size(), 3u) << "one object, and no null entry";
    EXPECT_TRUE(action->checkExists(input.get()));

    auto stranger = make<CountingInput>();
    EXPECT_FALSE(action->remove(stranger, true));
    EXPECT_TRUE(stranger->destroyed) << "destroyed though not held";
    EXPECT_TRUE(action->remove(input));
    EXPECT_FALSE(input->destroyed);
    EXPECT_FALSE(action->checkExists(input.get()));

    Ref<FlxActionInput> kept = (*action->inputs)[0];
    action->removeAll(false);
    EXPECT_TRUE(action->inputs->empty());
    EXPECT_FALSE(kept->destroyed);

    action->add(kept);
    action->destroy();
    EXPECT_FALSE(action->inputs.has_value());
    EXPECT_TRUE(kept->destroyed);
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->checkExists(kept.get()));
    EXPECT_FALSE(action->remove(kept));
    action->add(input);
    ASSERT_TRUE(action->inputs.has_value()) << "adding after destroy makes a new list";
    EXPECT_EQ(action->inputs->size(), 1u);
}

TEST(FlxActionTest, NamesMatchingAndText) {
    FlxActionDigital unnamed;
    EXPECT_EQ(unnamed.name, "");
    FlxActionDigital accept("accept");
    FlxActionAnalog acceptAnalog("accept");
    FlxActionDigital back("back");
    EXPECT_TRUE(accept.match(acceptAnalog)) << "the type is not compared";
    EXPECT_FALSE(accept.match(back));
    acceptAnalog.steamHandle = 4;
    EXPECT_FALSE(accept.match(acceptAnalog));
    EXPECT_EQ(accept.toString(), "FlxAction(DIGITAL) name:accept");
    FlxActionAnalog move("move");
    EXPECT_EQ(move.toString(), "FlxAction(ANALOG) name:move x/y:null,null");
    EXPECT_EQ(move.x(), 0);
    EXPECT_EQ(move.y(), 0);
}

TEST(FlxActionTest, AnalogValueComesFromTheInputAddedLast) {
    auto move = make<FlxActionAnalog>("move");
    move->add(make<ValueInput>(1, 2)).add(make<ValueInput>(3, 4));
    move->update();
    EXPECT_TRUE(move->triggered);
    EXPECT_EQ(move->x(), 3);
    EXPECT_EQ(move->y(), 4);
    EXPECT_EQ(move->toString(), "FlxAction(ANALOG) name:move x/y:3,4");
}

TEST(FlxActionInputTest, CompareStateTable) {
    struct Row {
        std::int32_t condition, state;
        bool expected;
    };
    const Row rows[] = {
        {S::PRESSED, S::JUST_PRESSED, true},    {S::PRESSED, S::PRESSED, true},
        {S::PRESSED, S::RELEASED, false},       {S::JUST_PRESSED, S::PRESSED, false},
        {S::JUST_PRESSED, S::JUST_PRESSED, true}, {S::RELEASED, S::JUST_RELEASED, true},
        {S::RELEASED, S::RELEASED, true},       {S::RELEASED, S::PRESSED, false},
        {S::JUST_RELEASED, S::RELEASED, false}, {S::JUST_RELEASED, S::JUST_RELEASED, true},
        {5, S::PRESSED, false},                 {5, 5, false},
        {S::PRESSED, 5, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FlxActionInput::compareState(r.condition, r.state), r.expected)
            << r.condition << " vs " << r.state;
}

TEST(FlxActionInputTest, KeyboardTriggersOverAPress) {
    // Frames: key down, held, up, idle.
    struct Row {
        int key;
        std::int32_t trigger;
        bool expected[4];
    };
    const Row rows[] = {
        {FlxKey::UP, S::PRESSED, {true, true, false, false}},
        {FlxKey::UP, S::JUST_PRESSED, {true, false, false, false}},
        {FlxKey::UP, S::JUST_RELEASED, {false, false, true, false}},
        {FlxKey::UP, S::RELEASED, {false, false, true, true}},
        {FlxKey::UP, 5, {false, false, false, false}},
        {FlxKey::ANY, S::JUST_PRESSED, {true, false, false, false}},
        {FlxKey::ANY, S::PRESSED, {true, true, false, false}},
        // PRESSED asks "no key pressed" or else "no key just pressed", and
        // the second holds while a key is merely held.
        {FlxKey::NONE, S::PRESSED, {false, true, true, true}},
        {FlxKey::NONE, S::JUST_PRESSED, {false, true, true, true}},
        {FlxKey::DOWN, S::PRESSED, {false, false, false, false}},
    };
    ActionFrames frames;
    frames.frame();
    std::vector<Ref<FlxActionDigital>> actions;
    for (const Row& r : rows) {
        actions.push_back(make<FlxActionDigital>("k"));
        actions.back()->addKey(r.key, r.trigger);
    }
    for (int f = 0; f < 4; ++f) {
        if (f == 0) frames.down(actiontest::kWinUp);
        if (f == 2) frames.up(actiontest::kWinUp);
        frames.frame();
        for (std::size_t i = 0; i < actions.size(); ++i)
            EXPECT_EQ(actions[i]->check(), rows[i].expected[f])
                << "row " << i << " frame " << f;
    }
}

TEST(FlxActionInputTest, GamepadInputsWithoutPads) {
    ActionFrames frames;
    frames.frame();
    auto action = make<FlxActionDigital>("g");
    action->addGamepad(FlxGamepadInputID::A, S::PRESSED);
    auto* firstActive = dynamic_cast<FlxActionInputDigitalGamepad*>((*action->inputs)[0].get());
    ASSERT_NE(firstActive, nullptr);
    EXPECT_EQ(firstActive->deviceID, FlxInputDeviceID::FIRST_ACTIVE);
    EXPECT_EQ(firstActive->device, FlxInputDevice::GAMEPAD);
    EXPECT_EQ(firstActive->toString(),
              "FlxActionInputDigitalGamepad{inputID:0,trigger:1,deviceID:-2,device:GAMEPAD,type:DIGITAL}");

    struct Row {
        std::int32_t gamepadID;
        bool heldBefore;  // the input's own state before the first check
        std::int32_t trigger;
        bool expected;
    };
    const Row rows[] = {
        // The first active pad is looked up each time: none, so released.
        {FlxInputDeviceID::FIRST_ACTIVE, true, S::PRESSED, false},
        {FlxInputDeviceID::FIRST_ACTIVE, true, S::JUST_RELEASED, true},
        {FlxInputDeviceID::FIRST_ACTIVE, false, S::RELEASED, true},
        {FlxInputDeviceID::ALL, true, S::PRESSED, false},
        {FlxInputDeviceID::ALL, false, S::RELEASED, true},
        // A fixed pad that is not there lets the input go.
        {0, true, S::PRESSED, false},
        {0, true, S::JUST_RELEASED, true},
        {1, false, S::RELEASED, true},
        {1, false, S::PRESSED, false},
        // NONE names no pad: the state stays as it was.
        {FlxInputDeviceID::NONE, true, S::PRESSED, true},
    };
    for (const Row& r : rows) {
        auto a = make<FlxActionDigital>("g");
        a->addGamepad(FlxGamepadInputID::B, r.trigger, r.gamepadID);
        auto* in = static_cast<FlxActionInputDigitalGamepad*>((*a->inputs)[0].get());
        if (r.heldBefore) {
            in->input->press();
            in->input->press();
        }
        frames.frame();
        EXPECT_EQ(a->check(), r.expected) << "pad " << r.gamepadID << " trigger " << r.trigger;
    }
}

// Gamepad inputs read the pad's button for their logical id through the
// pad's mapping; a pad bound by id that is pulled out lets go.
TEST(FlxActionInputTest, GamepadInputsReadThePads) {
    namespace C = platform::GamepadControl;
    ActionFrames frames;
    testsupport::FakeGamepad pad0, pad1("Wireless Controller");
    auto held0 = make<FlxActionDigital>("held on pad 0");
    held0->addGamepad(FlxGamepadInputID::DPAD_LEFT, S::PRESSED, 0);
    auto anyPad = make<FlxActionDigital>("A on any pad");
    anyPad->addGamepad(FlxGamepadInputID::A, S::PRESSED, FlxInputDeviceID::ALL);
    auto first = make<FlxActionDigital>("B released on the first active pad");
    first->addGamepad(FlxGamepadInputID::B, S::JUST_RELEASED);
    auto notAll = make<FlxActionDigital>("not every button held on pad 1");
    notAll->addGamepad(FlxGamepadInputID::ANY, S::RELEASED, 1);

    frames.frame();
    EXPECT_FALSE(held0->check());
    EXPECT_FALSE(anyPad->check());
    EXPECT_TRUE(notAll->check());

    pad1.press(C::B);
    frames.frame();
    EXPECT_FALSE(first->check());
    pad1.release(C::B);
    frames.frame();
    EXPECT_TRUE(first->check()) << "B let go on the only pad with input";
    frames.frame();
    EXPECT_FALSE(first->check());

    pad0.press(C::DPAD_LEFT);
    pad1.press(C::A);  // logical A is raw 6 on a PS4 pad too (the cross)
    frames.frame();
    EXPECT_TRUE(held0->check());
    EXPECT_TRUE(anyPad->check());

    // Every control of pad 1 held: no button of it is released.
    for (int c = 0; c < C::COUNT; ++c) pad1.press(c);
    frames.frame();
    EXPECT_FALSE(notAll->check());

    // Pulled while the direction is held: released at the next check.
    pad0.unplug();
    frames.frame();
    EXPECT_FALSE(held0->check());
    auto* in = static_cast<FlxActionInputDigitalGamepad*>((*held0->inputs)[0].get());
    EXPECT_EQ(in->input->current, S::JUST_RELEASED);
    frames.frame();
    held0->check();
    EXPECT_EQ(in->input->current, S::RELEASED);
}

}  // namespace
