#pragma once
// A game on a test stage (no window) with the debugger overlay its create()
// adds, the save slot in a fresh folder and a fake clock; events go through
// the stage as the window's pump sends them.
//
//   class MyTest : public testsupport::OverlayFixture {};
//   TEST_F(MyTest, X) { key(113); click(100, 5); frame(); }
//
// Scene() picks the first screen (an FlxState by default).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxSave.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Timer.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/support/PrivateSaveHome.h"

namespace testsupport {

class OverlayFixture : public ::testing::Test {
protected:
    flx::Ref<platform::Stage> stage;
    flx::Ref<flx::FlxGame> game;
    PrivateSaveHome home;
    flx::FlxTimerManager* savedTimers = nullptr;
    flx::FlxTweenManager* savedTweens = nullptr;

    // The first screen of the game.
    virtual flx::FlxStateClass scene() const { return flx::FlxStateClass::of<flx::FlxState>(); }
    // The stage's drawing context, which picks the render method: "opengl"
    // tiles, "software" blits.
    virtual const char* contextType() const { return "opengl"; }

    void SetUp() override {
        // Each test may run in a process of its own: the front ends (the save
        // slot among them) are made here, not by an earlier test.
        flx::FlxG::boot();
        home.enter("torv-overlay");
        flx::FlxG::save->destroy();
        ASSERT_TRUE(flx::FlxG::save->bind("overlay", "debuggertest"));
        flx::Window::WINDOW_AMOUNT = 0;
        flx::ConsoleUtil::init();
        now() = 1000;
        platform::setClockSource(&clock);
        // The game's plugins may install their managers as the global ones.
        savedTimers = flx::FlxTimer::globalManager;
        savedTweens = flx::FlxTween::globalManager;
        stage = flx::make<platform::Stage>(640, 480);
        stage->setContextType(contextType());
        game = flx::make<flx::FlxGame>(640, 480, scene(), 1, 60, 60, true);
        stage->addChild(game);
        frame();
    }
    void TearDown() override {
        if (flx::FlxG::debugger) flx::FlxG::debugger->set_visible(false);
        game = nullptr;
        stage = nullptr;
        platform::setClockSource(nullptr);
        flx::FlxTimer::globalManager = savedTimers;
        flx::FlxTween::globalManager = savedTweens;
        flx::FlxG::save->destroy();
        home.leave();
        flx::ConsoleUtil::init();
    }

    static int& now() {
        static int value = 0;
        return value;
    }
    static int clock() { return now(); }

    void frame() {
        now() += 17;
        stage->broadcastEnterFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void keyDown(std::uint32_t code, std::uint32_t charCode = 0) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, code, charCode);
        stage->dispatchEvent(e);
    }
    void keyUp(std::uint32_t code, std::uint32_t charCode = 0) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_UP, code, charCode);
        stage->dispatchEvent(e);
    }
    void key(std::uint32_t code, std::uint32_t charCode = 0) {
        keyDown(code, charCode);
        keyUp(code, charCode);
    }
    void type(const std::string& text) {
        for (char c : text) {
            const std::uint32_t code = c >= 'a' && c <= 'z' ? static_cast<std::uint32_t>(c - 'a' + 65) : 0;
            key(code, static_cast<unsigned char>(c));
        }
    }
    void mouse(const char* type, double x, double y) {
        platform::MouseEvent e(type);
        e.stageX = x;
        e.stageY = y;
        stage->dispatchMouseEvent(e);
    }
    void move(double x, double y) { mouse(platform::MouseEvent::MOUSE_MOVE, x, y); }
    // A player's click: the pointer there, down for a frame, up, a frame.
    void click(double x, double y) {
        move(x, y);
        mouse(platform::MouseEvent::MOUSE_DOWN, x, y);
        frame();
        mouse(platform::MouseEvent::MOUSE_UP, x, y);
        frame();
    }
    // Pressed at one point, moved in a frame or two to the other, released.
    void drag(double x0, double y0, double x1, double y1) {
        move(x0, y0);
        mouse(platform::MouseEvent::MOUSE_DOWN, x0, y0);
        frame();
        move((x0 + x1) / 2, (y0 + y1) / 2);
        frame();
        move(x1, y1);
        frame();
        mouse(platform::MouseEvent::MOUSE_UP, x1, y1);
        frame();
    }
    flx::FlxDebugger* overlay() const { return flx::FlxDebugger::instance(); }
};

}  // namespace testsupport
