#pragma once
// A real game object on a bare 1280 x 720 stage for the button, tooltip
// and cursor tests: the engine's own mouse, keyboard, touches and cameras,
// a fake millisecond clock, and window reports sent through the platform's
// seam (platform::dispatchInputToStage), as the application sends them.
// The first screen is a PlainUiState whose create runs `gBuild`, so each
// test puts its widgets on the screen it gets. The button skin and the
// cursor fingers are small images of known colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/addons/transition/FlxTransitionableState.h"
#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxStateClass.h"
#include "engine/system/PluginFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/ui/FlxTypedButton.h"
#include "engine/ui/FlxUICursor.h"
#include "engine/ui/FlxUIState.h"
#include "engine/util/FlxTimer.h"
#include "platform/Timer.h"
#include "platform/WindowEvent.h"
#include "platform/display/Stage.h"
#include "tests/engine/ui/UiScreenTestSupport.h"

namespace uigame {

// Skin colours, one per status frame, and the finger's.
inline constexpr std::uint32_t kNormal = 0xFF3050A0;
inline constexpr std::uint32_t kHighlight = 0xFF30A050;
inline constexpr std::uint32_t kPressed = 0xFFA03050;
inline constexpr std::uint32_t kFinger = 0xFFE0C020;

class PlainUiState;
inline std::function<void(PlainUiState&)> gBuild;
inline bool gMakeCursor = false;

class PlainUiState : public flx::FlxUIState {
public:
    PlainUiState() { _makeCursor = gMakeCursor; }
    std::vector<std::string> events;
    std::vector<flx::FlxSprite*> senders;
    std::vector<flx::Dynamic> data;
    std::vector<flx::Dynamic> params;
    void create() override {
        flx::FlxUIState::create();
        if (gBuild) gBuild(*this);
    }
    void getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& d,
                  const flx::Dynamic& p) override {
        events.emplace_back(name);
        senders.push_back(dynamic_cast<flx::FlxSprite*>(sender));
        data.push_back(d);
        params.push_back(p);
    }
};

inline int gNow = 0;
inline int fakeClock() { return gNow; }

class UiGameTest : public uiscreen::UiScreenTest {
protected:
    void SetUp() override {
        uiscreen::UiScreenTest::SetUp();
        _savedTransIn = flx::FlxTransitionableState::defaultTransIn;
        _savedTransOut = flx::FlxTransitionableState::defaultTransOut;
        flx::FlxTransitionableState::defaultTransIn = nullptr;
        flx::FlxTransitionableState::defaultTransOut = nullptr;
        std::vector<std::uint32_t> skin(80 * 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                skin[static_cast<std::size_t>(y * 80 + x)] = y < 20 ? kNormal : (y < 40 ? kHighlight : kPressed);
        image(flx::FlxTypedButtonBase::DEFAULT_GRAPHIC, 80, 60, skin);
        image(flx::FlxUICursor::FINGER_BIG, 32, 24, std::vector<std::uint32_t>(32 * 24, kFinger));
        image(flx::FlxUICursor::FINGER_SMALL, 16, 12, std::vector<std::uint32_t>(16 * 12, kFinger));
    }
    void TearDown() override {
        if (game) {
            game = nullptr;
            stage = nullptr;
            platform::setClockSource(nullptr);
            flx::FlxTimer::globalManager = _savedTimers;
            flx::FlxTween::globalManager = _savedTweens;
        }
        gBuild = nullptr;
        gMakeCursor = false;
        flx::FlxTransitionableState::defaultTransIn = _savedTransIn;
        flx::FlxTransitionableState::defaultTransOut = _savedTransOut;
        uiscreen::UiScreenTest::TearDown();
    }

    // Builds the game, whose first screen runs `build` in its create, and
    // runs the first frame.
    PlainUiState& start(std::function<void(PlainUiState&)> build, bool makeCursor = false) {
        // One game at a time: the old one (held by its stage) goes first.
        game = nullptr;
        stage = nullptr;
        gBuild = std::move(build);
        gMakeCursor = makeCursor;
        gNow = 1000;
        platform::setClockSource(&fakeClock);
        stage = flx::make<platform::Stage>(1280, 720);
        _savedTimers = flx::FlxTimer::globalManager;
        _savedTweens = flx::FlxTween::globalManager;
        game = flx::make<flx::FlxGame>(1280, 720, flx::FlxStateClass::of<PlainUiState>(), 1, 60, 60, true);
        stage->addChild(game);
        if (flx::FlxG::plugins) flx::FlxG::plugins->makeManagersGlobal();
        frame();
        auto* s = dynamic_cast<PlainUiState*>(flx::FlxG::state());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    void frame(int ms = 17) {
        gNow += ms;
        stage->broadcastEnterFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    void send(platform::WindowEvent::Kind kind, double x = 0, double y = 0, int id = 0) {
        platform::WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = 0;
        e.touchPointID = id;
        platform::dispatchInputToStage(*stage, e);
    }
    void moveMouse(double x, double y) { send(platform::WindowEvent::Kind::MouseMove, x, y); }
    void mouseDown() { send(platform::WindowEvent::Kind::MouseDown, stage->mouseX(), stage->mouseY()); }
    void mouseUp() { send(platform::WindowEvent::Kind::MouseUp, stage->mouseX(), stage->mouseY()); }
    void touchBegin(double x, double y, int id = 0) { send(platform::WindowEvent::Kind::TouchBegin, x, y, id); }
    void touchMove(double x, double y, int id = 0) { send(platform::WindowEvent::Kind::TouchMove, x, y, id); }
    void touchEnd(double x, double y, int id = 0) { send(platform::WindowEvent::Kind::TouchEnd, x, y, id); }
    // Display-list key codes (Tab 9, Enter 13, Shift 16, arrows 37..40).
    void key(std::uint32_t code, bool down) {
        platform::WindowEvent e;
        e.kind = down ? platform::WindowEvent::Kind::KeyDown : platform::WindowEvent::Kind::KeyUp;
        e.keyCode = code;
        platform::dispatchInputToStage(*stage, e);
    }
    // Down for one frame, then up for one.
    void tap(std::uint32_t code) {
        key(code, true);
        frame();
        key(code, false);
        frame();
    }

    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;

private:
    flx::Ref<flx::TransitionData> _savedTransIn, _savedTransOut;
    flx::FlxTimerManager* _savedTimers = nullptr;
    flx::FlxTweenManager* _savedTweens = nullptr;
};

}  // namespace uigame
