#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/debug/ConsoleFrontEnd.h"
#include "engine/debug/ConsoleUtil.h"
#include "engine/debug/DebuggerFrontEnd.h"
#include "engine/debug/FlxDebugger.h"
#include "engine/debug/LogFrontEnd.h"
#include "engine/debug/LogStyle.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/system/VCRFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/FlxTweenManager.h"
#include "engine/util/FlxSave.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "platform/Timer.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/engine/debug/OverlayFixture.h"

namespace fs = std::filesystem;
using namespace flx;
using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {

using Overlay = testsupport::OverlayFixture;

TEST_F(Overlay, ToggleKeysShowAndHideItAndItIsBuiltOnce) {
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->parent(), game.get());
    EXPECT_EQ(game->getChildIndex(overlay()), game->numChildren() - 1);
    EXPECT_FALSE(overlay()->visible);
    EXPECT_FALSE(overlay()->built());
    for (std::uint32_t code : {113u, 192u, 220u}) {
        key(code);
        EXPECT_TRUE(overlay()->visible) << code;
        EXPECT_TRUE(FlxG::debugger->visible);
        key(code);
        EXPECT_FALSE(overlay()->visible) << code;
    }
    EXPECT_TRUE(overlay()->built());
    ConsoleWindow* console = overlay()->console();
    key(113);
    key(113);  // two presses within one frame toggle twice
    EXPECT_FALSE(overlay()->visible);
    key(113);
    EXPECT_EQ(overlay()->console(), console);  // not built again
    EXPECT_EQ(console->title()->text(), "Console");
    EXPECT_EQ(console->id(), 1);
    EXPECT_EQ(console->windowWidth(), 400);
    EXPECT_EQ(console->y + console->windowHeight(), 478);
    // The system pointer while shown, the game's settings back after.
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
}

TEST_F(Overlay, HiddenItRestoresTheGameMouseAndItsFrameDoesNothing) {
    FlxG::mouse->set_useSystemCursor(false);
    key(113);
    EXPECT_TRUE(FlxG::mouse->get_useSystemCursor());
    key(113);
    EXPECT_FALSE(FlxG::mouse->get_useSystemCursor());
}

TEST_F(Overlay, TheFocusedConsoleTakesTheKeysAndPausesTheGame) {
    key(113);
    ConsoleWindow* console = overlay()->console();
    ASSERT_TRUE(console->focused());
    EXPECT_FALSE(FlxG::keys->enabled);
    EXPECT_TRUE(FlxG::vcr->paused);
    const int lanes[] = {FlxKey::W, FlxKey::A, FlxKey::S, FlxKey::D, FlxKey::SPACE, FlxKey::ENTER};
    for (const char* c : {"w", "a", "s", "d", " "}) {
        KeyboardEvent down(KeyboardEvent::KEY_DOWN, c[0] == ' ' ? 32 : static_cast<std::uint32_t>(c[0] - 'a' + 65),
                           static_cast<std::uint32_t>(c[0]));
        stage->dispatchEvent(down);
    }
    EXPECT_FALSE(FlxG::keys->anyPressed(lanes));
    EXPECT_EQ(console->inputText(), "wasd ");
    key(8);
    key(8);
    EXPECT_EQ(console->inputText(), "was");
    key(27);
    EXPECT_EQ(console->inputText(), "");

    // A command, its echo and result, and one game step after it.
    FlxG::vcr->stepRequested = false;
    type("1 + 2");
    key(13);
    ASSERT_GE(console->lines().size(), 2u);
    EXPECT_EQ(console->lineFromEnd(1), "> 1 + 2");
    EXPECT_EQ(console->lineFromEnd(0), "3");
    EXPECT_TRUE(FlxG::vcr->stepRequested);
    type("nosuch");
    key(27);  // the popup is not shown for a name nothing matches: Escape clears
    type("nosuch");
    key(13);
    EXPECT_EQ(console->lineFromEnd(0), "Unknown variable nosuch");

    // A press elsewhere takes the focus: the game runs and hears keys again.
    mouse(MouseEvent::MOUSE_DOWN, 320, 100);
    EXPECT_FALSE(console->focused());
    EXPECT_TRUE(FlxG::keys->enabled);
    EXPECT_FALSE(FlxG::vcr->paused);
    // A press on the console gives it back.
    mouse(MouseEvent::MOUSE_DOWN, console->x + 50, console->y + 60);
    EXPECT_TRUE(console->focused());
    key(113);
    EXPECT_FALSE(console->focused());
    EXPECT_FALSE(FlxG::vcr->paused);
    EXPECT_TRUE(FlxG::keys->enabled);
}

TEST_F(Overlay, CompletionOffersTheNamesBeingTyped) {
    key(113);
    ConsoleWindow* console = overlay()->console();
    ConsoleUtil::registerObject("selected", Dynamic());
    type("sta");
    CompletionList* list = console->completion();
    ASSERT_TRUE(list->visible);
    ASSERT_FALSE(list->items.empty());
    EXPECT_EQ(list->items[0], "state");
    key(13);  // the popup's: completes, runs nothing
    EXPECT_EQ(console->inputText(), "state");
    EXPECT_FALSE(list->visible);
    type(".ac");
    ASSERT_TRUE(list->visible);
    EXPECT_EQ(list->items[0], "active");
    key(27);
    EXPECT_EQ(console->inputText(), "state.ac");
    type("tive");
    key(27);
    key(13);
    // The state is the current screen, through its own table.
    EXPECT_EQ(console->lineFromEnd(0), "true");
}

TEST_F(Overlay, AClickOnTheOverlayIsNotAClickOnTheGame) {
    key(113);
    // A press on the game takes the console's focus, so the game runs.
    mouse(MouseEvent::MOUSE_DOWN, 320, 100);
    frame();
    EXPECT_TRUE(FlxG::mouse->get_pressed());
    mouse(MouseEvent::MOUSE_UP, 320, 100);
    frame();
    EXPECT_FALSE(FlxG::mouse->get_pressed());
    // On the bar: the game's mouse hears nothing.
    mouse(MouseEvent::MOUSE_DOWN, 100, 5);
    frame();
    EXPECT_FALSE(FlxG::mouse->get_pressed());
    EXPECT_FALSE(FlxG::vcr->paused);
    mouse(MouseEvent::MOUSE_UP, 100, 5);
    frame();
    // On a window's body (the tools window, clear of its buttons): the same.
    ASSERT_TRUE(overlay()->interaction()->visible);
    mouse(MouseEvent::MOUSE_DOWN, overlay()->interaction()->x + 50, overlay()->interaction()->y + 50);
    frame();
    EXPECT_FALSE(FlxG::mouse->get_pressed());
    EXPECT_FALSE(FlxG::mouse->get_justPressed());
    mouse(MouseEvent::MOUSE_UP, overlay()->interaction()->x + 50, overlay()->interaction()->y + 50);
    frame();
    // Pressed on the game and released over the overlay: the press ends.
    mouse(MouseEvent::MOUSE_DOWN, 320, 100);
    frame();
    EXPECT_TRUE(FlxG::mouse->get_pressed());
    mouse(MouseEvent::MOUSE_UP, 100, 5);
    frame();
    EXPECT_FALSE(FlxG::mouse->get_pressed());
}

TEST_F(Overlay, TheConsolesFieldsFollowItsHandle) {
    key(113);
    frame();  // the windows hear the pointer from their first frame on the stage
    ConsoleWindow* console = overlay()->console();
    platform::TextField* output = console->outputField();
    platform::TextField* input = console->inputField();
    // Its handle, in the bottom right corner, dragged 100 up.
    const double hx = console->x + console->windowWidth() - 4, hy = console->y + console->windowHeight() - 4;
    move(hx, hy);
    mouse(MouseEvent::MOUSE_DOWN, hx, hy);
    move(hx, hy - 100);
    mouse(MouseEvent::MOUSE_UP, hx, hy - 100);
    ASSERT_EQ(console->windowWidth(), 400);
    ASSERT_EQ(console->windowHeight(), 50);
    frame();
    // The input keeps to the bottom edge, the output above it.
    EXPECT_EQ(output->width(), 396);
    EXPECT_EQ(input->y + input->height(), 50 - 2);
    EXPECT_LE(output->y + output->height(), input->y);
    type("1");
    key(13);
    frame();
    EXPECT_EQ(console->lineFromEnd(0), "1");
}

TEST_F(Overlay, LogEntriesPrintIntoTheConsoleWithTheirStyle) {
    // Before the first show there is no console: the entries go nowhere.
    FlxG::log->warn(Dynamic("too early"));
    key(113);
    ConsoleWindow* console = overlay()->console();
    const std::size_t before = console->lines().size();
    Dynamic pair = Dynamic::array();
    pair.push(1.5);
    pair.push("two");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    FlxG::log->add(Dynamic("plain"));
    FlxG::log->warn(Dynamic("careful"));
    FlxG::log->error(Dynamic(42));
    FlxG::log->notice(Dynamic(true));
    FlxG::log->advanced(pair, LogStyle::CONSOLE);
    FlxG::log->advanced(Dynamic("once"), LogStyle::NORMAL, true);
    FlxG::log->advanced(Dynamic("once"), LogStyle::NORMAL, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct Row {
        const char* text;
        std::uint32_t color;
    };
    const Row rows[] = {{"plain", 0xFFFFFF},       {"[WARNING] careful", 0xD9F85C}, {"[ERROR] 42", 0xFF8888},
                        {"[NOTICE] true", 0x5CF878}, {"> 1.5 two", 0x5A96FA},       {"once", 0xFFFFFF}};
    ASSERT_EQ(console->lines().size(), before + std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const ConsoleWindow::Line& line = console->lines()[before + i];
        EXPECT_EQ(line.text, rows[i].text);
        EXPECT_EQ(line.color, rows[i].color) << rows[i].text;
    }
    for (const ConsoleWindow::Line& line : console->lines()) EXPECT_NE(line.text, "[WARNING] too early");
    // The output shows them, each in its colour, newest at the bottom.
    frame();
    const std::string shown = console->outputField()->text();
    EXPECT_EQ(shown.substr(shown.size() - 4), "once");
    EXPECT_NE(shown.find("[WARNING] careful"), std::string::npos);
}

TEST_F(Overlay, TheConsoleButtonHidesTheConsoleAndTheSettingIsSaved) {
    key(113);
    // One button per window: the tools window's, then the console's.
    ASSERT_EQ(overlay()->barButtons().size(), 2u);
    EXPECT_EQ(overlay()->barButtons()[0], overlay()->interaction()->toggleButton);
    FlxSystemButton* button = overlay()->console()->toggleButton.get();
    ASSERT_EQ(overlay()->barButtons()[1].get(), button);
    const double bx = button->x + 3, by = button->y + 3;
    mouse(MouseEvent::MOUSE_DOWN, bx, by);
    mouse(MouseEvent::MOUSE_UP, bx, by);
    EXPECT_FALSE(overlay()->console()->visible);
    EXPECT_FALSE(overlay()->console()->focused());
    EXPECT_TRUE(button->toggled());
    EXPECT_EQ(FlxG::save->data->get("windowSettings").at(1), Dynamic(false));
    EXPECT_EQ(FlxG::save->data->get("windowSettings").at(0), Dynamic(true));
}

}  // namespace
