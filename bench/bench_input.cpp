// The keyboard's per-step work: every update step rolls all 93 key inputs,
// and game code asks the key lists and key arrays many times per step; a key
// event costs one code correction and one lookup.
#include <benchmark/benchmark.h>

#include "engine/input/FlxKeyboard.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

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

}  // namespace
