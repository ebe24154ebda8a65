// The keyboard's per-step work: every update step rolls all 93 key inputs,
// and game code asks the key lists and key arrays many times per step; a key
// event costs one code correction and one lookup. The gamepads' step reads
// every control of every pad once and rolls every button.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/FlxSwipe.h"
#include "engine/input/actions/FlxActionManager.h"
#include "engine/input/gamepad/FlxGamepadManager.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouchManager.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "source/Controls.h"
#include "bench/PlayBenchSupport.h"
#include "engine/ui/FlxButton.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/FlxUIState.h"
#include "engine/ui/widgets/FlxUITooltipManager.h"
#include "platform/WindowEvent.h"
#include "tests/support/FakeGameInputDevice.h"
#include "support/AllocCounter.h"

namespace {

void BM_KeyboardUpdate(benchmark::State& state) {
    auto keys = flx::make<flx::FlxKeyboard>(nullptr);
    keys->updateKeyStates(flx::FlxKey::LEFT, true);
    for (auto _ : state) {
        keys->update();
        benchmark::DoNotOptimize(keys->_keyListArray.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 93);
}
BENCHMARK(BM_KeyboardUpdate);

void BM_KeyListQueries(benchmark::State& state) {
    auto keys = flx::make<flx::FlxKeyboard>(nullptr);
    keys->updateKeyStates(flx::FlxKey::RIGHT, true);
    for (auto _ : state) {
        bool a = keys->justPressed.get_LEFT();
        bool b = keys->pressed.get_ANY();
        bool c = keys->checkKeyArrayState({flx::FlxKey::LEFT, flx::FlxKey::A}, flx::FlxInputState::JUST_PRESSED);
        bool d = keys->checkStatus(flx::FlxKey::NONE, flx::FlxInputState::RELEASED);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_KeyListQueries);

void BM_KeyEventThroughStage(benchmark::State& state) {
    auto stage = flx::make<platform::Stage>(640, 480);
    auto keys = flx::make<flx::FlxKeyboard>(stage.get());
    platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, flx::FlxKey::D, 'd');
    platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, flx::FlxKey::D, 'd');
    for (auto _ : state) {
        stage->dispatchEvent(down);
        stage->dispatchEvent(up);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_KeyEventThroughStage);

// The play screen's read of the player's controls in one frame: the twelve
// direction actions (held, just pressed, just released for four lanes) under
// the Solo keys plus gamepad 0's default buttons, each evaluated once (every
// input polled) because the frame counter moved on. One key is held.
void BM_ControlsTwelveActionsPerFrame(benchmark::State& state) {
    flx::FlxG::boot();
    auto stage = flx::make<platform::Stage>(1280, 720);
    auto game = flx::make<flx::FlxGame>(1280, 720);
    auto controls = flx::make<game::Controls>("player0", game::KeyboardScheme::Solo());
    controls->addDefaultGamepad(0);
    flx::FlxG::keys->updateKeyStates(flx::FlxKey::J, true);
    flx::FlxG::keys->update();
    game::Controls& c = *controls;
    for (auto _ : state) {
        ++game->frameCount;
        int n = c.LEFT() + c.DOWN() + c.UP() + c.RIGHT();
        n += c.LEFT_P() + c.DOWN_P() + c.UP_P() + c.RIGHT_P();
        n += c.LEFT_R() + c.DOWN_R() + c.UP_R() + c.RIGHT_R();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 12);
}
BENCHMARK(BM_ControlsTwelveActionsPerFrame);

// The action manager's update as it runs early in every step: the player's
// control set (its seventeen digital actions, the twelve direction ones and
// five more, under the Solo keys plus gamepad 0's buttons) registered for
// every device, and a second set with one analog action reading the mouse
// twice (motion and position). One key is held and the mouse moves.
void BM_ActionManagerControlsAndMouse(benchmark::State& state) {
    flx::FlxG::boot();
    auto stage = flx::make<platform::Stage>(1280, 720);
    auto game = flx::make<flx::FlxGame>(1280, 720);
    auto manager = flx::make<flx::FlxActionManager>();
    auto controls = flx::make<game::Controls>("player0", game::KeyboardScheme::Solo());
    controls->addDefaultGamepad(0);
    auto pointer = flx::make<flx::FlxActionSet>("pointer");
    auto look = flx::make<flx::FlxActionAnalog>("look");
    look->addMouseMotion(flx::FlxInputState::PRESSED).addMousePosition(flx::FlxInputState::RELEASED);
    pointer->add(look);
    manager->addSet(controls);
    manager->addSet(pointer);
    manager->activateSet(0, flx::FlxInputDevice::ALL, flx::FlxInputDeviceID::ALL);
    manager->activateSet(1, flx::FlxInputDevice::MOUSE, flx::FlxInputDeviceID::ALL);
    flx::FlxG::keys->updateKeyStates(flx::FlxKey::J, true);
    flx::FlxG::keys->update();
    int frame = 0;
    for (auto _ : state) {
        ++game->frameCount;
        flx::FlxG::mouse->x = frame % 1280;
        ++frame;
        manager->update();
        benchmark::DoNotOptimize(look->x());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 18);
    manager->destroy();
}
BENCHMARK(BM_ActionManagerControlsAndMouse);

// A tap every step: the begin and end events through the stage, the touch
// manager's update (the release makes a swipe from the pool) and the end of
// the step's swipes.
void BM_TouchTapPerStep(benchmark::State& state) {
    flx::FlxG::boot();
    auto stage = flx::make<platform::Stage>(1280, 720);
    auto game = flx::make<flx::FlxGame>(1280, 720);
    flx::FlxTouchManager* touches = flx::FlxG::touches;
    platform::TouchEvent begin(platform::TouchEvent::TOUCH_BEGIN);
    platform::TouchEvent end(platform::TouchEvent::TOUCH_END);
    int i = 0;
    for (auto _ : state) {
        begin.stageX = i % 1280;
        begin.stageY = i % 720;
        ++i;
        stage->dispatchEvent(begin);
        stage->dispatchEvent(end);
        touches->update();
        benchmark::DoNotOptimize(flx::FlxG::swipes->size());
        flx::FlxG::swipes->clear();
    }
}
BENCHMARK(BM_TouchTapPerStep);

// The gamepad manager's frame step with four pads of 21 controls (the
// device layer's layout): per pad, 21 control reads, the dead zone, the
// stick-direction emulation for the four stick axes and the roll of every
// button, with sticks crossing their thresholds and buttons changing.
void BM_GamepadFrameFourPads(benchmark::State& state) {
    flx::FlxG::boot();
    auto manager = flx::make<flx::FlxGamepadManager>();
    std::vector<std::unique_ptr<testsupport::FakeGamepad>> pads;
    for (int i = 0; i < 4; ++i) pads.push_back(std::make_unique<testsupport::FakeGamepad>());
    int frame = 0;
    auto move = [&] {
        for (auto& p : pads) {
            p->set(platform::GamepadControl::A, frame % 2);
            p->set(platform::GamepadControl::LEFT_X, frame % 3 == 0 ? -0.9 : 0.9);
            p->set(platform::GamepadControl::RIGHT_Y, frame % 4 == 0 ? 0.7 : 0.1);
        }
        ++frame;
    };
    for (int i = 0; i < 12; ++i) {
        move();
        manager->update();
    }
    for (auto _ : state) {
        move();
        manager->update();
        benchmark::DoNotOptimize(manager->anyInput());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4);
    pads.clear();
    manager->destroy();
}
BENCHMARK(BM_GamepadFrameFourPads);

// A UI screen's update with 50 engine buttons and 50 tooltip entries on
// plain sprites (each hovered through its invisible button) while the mouse
// sweeps across them: every button tests every camera and mouse button and
// every touch, and the tooltip manager lays each hover button over its
// sprite. One iteration is one frame (mouse update, then the screen).
// "allocs_per_frame" counts heap allocations inside the timed frames, after
// 400 warm frames over the same sweep; a warm frame must make none.
void BM_FiftyButtonsAndTooltipsMouseMoving(benchmark::State& state) {
    if (!benchplay::bootContent("bench-input")) {
        state.SkipWithError("no generated content");
        return;
    }
    auto stage = flx::make<platform::Stage>(1280, 720);
    auto game = flx::make<flx::FlxGame>(1280, 720);
    auto screen = flx::make<flx::FlxUIState>();
    screen->create();
    for (int i = 0; i < 50; ++i) {
        const double x = 20 + (i % 10) * 120;
        const double y = 20 + (i / 10) * 70;
        screen->add(flx::Ref<flx::FlxBasic>(flx::make<flx::FlxButton>(x, y, "b").get()));
        auto sprite = flx::make<flx::FlxUISprite>(x, y + 30);
        sprite->makeGraphic(80, 20, 0xFF808080);
        screen->add(flx::Ref<flx::FlxBasic>(sprite.get()));
        auto data = flx::make<flx::TooltipData>();
        data->title = "t";
        screen->tooltips->add(sprite.get(), data);
    }
    int step = 0;
    platform::WindowEvent move;
    move.kind = platform::WindowEvent::Kind::MouseMove;
    auto frame = [&] {
        move.x = 20 + (step * 37) % 1200;
        move.y = 20 + (step * 11) % 360;
        ++step;
        platform::dispatchInputToStage(*stage, move);
        flx::FlxG::mouse->update();
        screen->update(1.0 / 60);
        flx::FlxG::swipes->clear();
    };
    for (int i = 0; i < 400; ++i) frame();
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        testsupport::AllocCounter counter;
        frame();
        allocs += counter.allocations();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
    screen->destroy();
}
BENCHMARK(BM_FiftyButtonsAndTooltipsMouseMoving);

}  // namespace
