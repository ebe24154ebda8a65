#pragma once
// Drives input actions the way the game does, without a window: a bare
// stage, a game object on it with a fake millisecond clock, window key codes
// sent through the platform's key bridge, and frames broadcast as
// "enterFrame". Checks made between two frame() calls belong to one frame.
// Mouse and touch reports go through the same bridge, in window pixels
// (the stage is the game's size, so they are game pixels too).
#include <cstdint>
#include <functional>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "platform/WindowEvent.h"
#include "platform/display/Stage.h"

namespace actiontest {

// Window-layer key codes (the values the windowing library reports).
inline constexpr std::int32_t kWinUp = 0x40000052;
inline constexpr std::int32_t kWinDown = 0x40000051;
inline constexpr std::int32_t kWinLeft = 0x40000050;
inline constexpr std::int32_t kWinRight = 0x4000004F;
inline constexpr std::int32_t kWinEnter = '\r';
inline constexpr std::int32_t kWinEscape = 27;
inline constexpr std::int32_t kWinBackspace = 8;
inline constexpr std::int32_t kWinSpace = ' ';

// The screen the game runs; tests may look at the controls from inside
// its update step.
class HookState : public flx::FlxState {
public:
    static inline std::function<void()> onUpdate;
    void update(double elapsed) override {
        if (onUpdate) onUpdate();
        flx::FlxState::update(elapsed);
    }
};

class ActionFrames {
public:
    // fixedStep false: exactly one update step per frame.
    explicit ActionFrames(bool fixedStep = false) {
        flx::FlxG::boot();
        now() = 5000;
        stage = flx::make<platform::Stage>(1280, 720);
        game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<HookState>(), 1, 144, 144, true);
        game->getTimer = [] { return now(); };
        stage->addChild(game);
        flx::FlxG::fixedTimestep = fixedStep;
    }
    ~ActionFrames() {
        HookState::onUpdate = nullptr;
        flx::FlxG::fixedTimestep = true;
        game = nullptr;
        stage = nullptr;
    }
    ActionFrames(const ActionFrames&) = delete;
    ActionFrames& operator=(const ActionFrames&) = delete;

    // Advances the clock by ms (0: the same tick again), then runs a frame.
    void frame(int ms = 7) {
        now() += ms;
        stage->broadcastEnterFrame();
    }
    void down(std::int32_t windowKey) { send(platform::WindowEvent::Kind::KeyDown, windowKey); }
    void up(std::int32_t windowKey) { send(platform::WindowEvent::Kind::KeyUp, windowKey); }

    // button: 0 left, 1 middle, 2 right.
    void mouseMove(double x, double y) { pointer(platform::WindowEvent::Kind::MouseMove, x, y); }
    void mouseDown(int button = 0) { pointer(platform::WindowEvent::Kind::MouseDown, lastX, lastY, button); }
    void mouseUp(int button = 0) { pointer(platform::WindowEvent::Kind::MouseUp, lastX, lastY, button); }
    void wheel(int steps) { pointer(platform::WindowEvent::Kind::MouseWheel, lastX, lastY, 0, steps); }
    void touch(platform::WindowEvent::Kind kind, int id, double x, double y) {
        platform::WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.touchPointID = id;
        platform::dispatchInputToStage(*stage, e);
    }

    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;

private:
    double lastX = 0, lastY = 0;

    void pointer(platform::WindowEvent::Kind kind, double x, double y, int button = 0, int steps = 0) {
        platform::WindowEvent e;
        e.kind = kind;
        e.x = lastX = x;
        e.y = lastY = y;
        e.button = button;
        e.wheel = steps;
        platform::dispatchInputToStage(*stage, e);
    }
    static int& now() {
        static int ms = 0;
        return ms;
    }
    void send(platform::WindowEvent::Kind kind, std::int32_t windowKey) {
        platform::WindowEvent e;
        e.kind = kind;
        e.keyCode = platform::keyCodeFromWindowKey(windowKey, &e.keyLocation);
        e.charCode = platform::charCodeFromWindowKey(windowKey);
        platform::dispatchInputToStage(*stage, e);
    }
};

}  // namespace actiontest
