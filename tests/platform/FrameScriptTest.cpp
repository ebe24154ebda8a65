/*
 * Tests the parsing and the playback of timed input scripts. The parse tests give text straight to
 * FrameScript::parse and compare the steps, or the message for refused text. The run tests write a
 * script to a temporary directory, name it in TORV_SCRIPT, open a real window, add listeners and
 * call Application::run. The variable must be set before the window is created, since a leading
 * pad attach already acts there. Listeners log frame numbers, and the checks compare those rather
 * than seconds, so they hold on slow machines too.
 */
#include "platform/FrameScript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/gameinput/GameControllers.h"
#include "platform/gameinput/GameInput.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The comment line and the blank line give no step, so eleven lines make nine steps. The wait at 0
// after a key at 2, and the leave at 0.2 after a shot at 0.5, show that these two may carry an
// earlier time than the step before them.
TEST(FrameScriptParse, StepsInFileOrderWithTheirTimes) {
    std::string error;
    auto steps = FrameScript::parse(
        "# a picture run\n"
        "\n"
        "1.5 key ENTER   # skip\n"
        "2 key down\n"
        "2 key x\n"
        "0 wait MainMenuState\n"
        "0.5 shot /tmp/a.png\n"
        "0.2 leave MainMenuState\n"
        "3 quit\n"
        "3 next\n"
        "0 shot /tmp/b.png\n",
        error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 9u);
    using A = FrameScript::Action;
    const struct {
        double at;
        A action;
        const char* arg;
    } want[] = {{1.5, A::Key, "ENTER"}, {2, A::Key, "down"},          {2, A::Key, "x"},
                {0, A::Wait, "MainMenuState"}, {0.5, A::Shot, "/tmp/a.png"}, {0.2, A::Leave, "MainMenuState"},
                {3, A::Quit, ""},          {3, A::Next, ""},              {0, A::Shot, "/tmp/b.png"}};
    for (std::size_t i = 0; i < steps->size(); ++i) {
        EXPECT_EQ((*steps)[i].at, want[i].at) << i;
        EXPECT_EQ((*steps)[i].action, want[i].action) << i;
        EXPECT_EQ((*steps)[i].arg, want[i].arg) << i;
    }
    EXPECT_EQ((*steps)[0].key, '\r');
    // The script spells this key in lower case; key names match in either case.
    EXPECT_EQ((*steps)[1].key, FrameScript::keyCode("DOWN"));
    EXPECT_EQ((*steps)[2].key, 'x');
}

// The step keeps the main key and the modifier apart: SHIFT+TAB gives TAB as the key and Left
// Shift as the modifier. A modifier always stands for the left-hand key, and 0 means none.
TEST(FrameScriptParse, AKeyMayHoldAModifierAroundIt) {
    std::string error;
    auto steps = FrameScript::parse("1 key SHIFT+TAB\n2 key ctrl+a\n3 key Alt+ENTER\n4 key TAB\n", error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 4u);
    const std::int32_t keys[] = {FrameScript::keyCode("TAB"), 'a', '\r', FrameScript::keyCode("TAB")};
    const std::int32_t mods[] = {FrameScript::keyCode("Left Shift"), FrameScript::keyCode("Left Ctrl"),
                                 FrameScript::keyCode("Left Alt"), 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*steps)[i].key, keys[i]) << i;
        EXPECT_EQ((*steps)[i].modifier, mods[i]) << i;
    }
}

// Attach and detach are told apart by the step's argument, while a button arrives as a code in the
// key field. Button names match in either case, as "start" shows.
TEST(FrameScriptParse, PadSteps) {
    std::string error;
    auto steps = FrameScript::parse("0 pad attach\n0.5 pad start\n1 pad DPAD_LEFT\n2 pad detach\n", error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 4u);
    for (const auto& s : *steps) EXPECT_EQ(s.action, FrameScript::Action::Pad);
    EXPECT_EQ((*steps)[0].arg, "attach");
    EXPECT_EQ((*steps)[1].key, VirtualGamepad::START);
    EXPECT_EQ((*steps)[2].key, VirtualGamepad::DPAD_LEFT);
    EXPECT_EQ((*steps)[3].arg, "detach");
}

// The second word is a two-byte UTF-8 character and an exclamation mark, three bytes that must
// come through unchanged. The length limit counts bytes too: the refusal table has a word of 32,
// one over the limit.
TEST(FrameScriptParse, TextStepsCarryTheirWord) {
    std::string error;
    auto steps = FrameScript::parse("1 text ab\n2 text \xc3\xa9!\n", error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].action, FrameScript::Action::Text);
    EXPECT_EQ((*steps)[0].arg, "ab");
    EXPECT_EQ((*steps)[1].arg, "\xc3\xa9!");
}

TEST(FrameScriptParse, AClickNamesAWindowPixel) {
    std::string error;
    auto steps = FrameScript::parse("1 click 1255,7\n2 click 0,0\n", error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].action, FrameScript::Action::Click);
    EXPECT_EQ((*steps)[0].x, 1255);
    EXPECT_EQ((*steps)[0].y, 7);
    EXPECT_EQ((*steps)[1].x, 0);
}

TEST(FrameScriptParse, RefusesTextThatIsNotAScriptNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"soon key ENTER\n", "line 1: \"soon\" is not a time in seconds"},
        {"-1 key ENTER\n", "line 1: \"-1\" is not a time in seconds"},
        {"nan key ENTER\n", "line 1: \"nan\" is not a time in seconds"},
        {"1\n", "line 1: no action after the time"},
        {"\n1 key\n", "line 2: key needs a key name"},
        {"1 key NOSUCHKEY\n", "line 1: \"NOSUCHKEY\" is not a key name"},
        {"1 key SUPER+TAB\n", "line 1: \"SUPER\" is not a modifier (SHIFT, CTRL, ALT)"},
        {"1 key SHIFT+NOSUCHKEY\n", "line 1: \"SHIFT+NOSUCHKEY\" is not a key name"},
        {"1 shot\n", "line 1: shot needs a file name"},
        {"1 shot a.png b.png\n", "line 1: more than one argument"},
        {"1 quit now\n", "line 1: quit takes no argument"},
        {"1 wait\n", "line 1: wait needs a screen name"},
        {"1 leave\n", "line 1: leave needs a screen name"},
        {"1 tap 3\n", "line 1: \"tap\" is not an action (key, shot, wait, leave, next, quit, pad, text, click)"},
        {"1 click 3\n", "line 1: click needs a window pixel as X,Y"},
        {"1 click 3,\n", "line 1: click needs a window pixel as X,Y"},
        {"1 click -3,4\n", "line 1: click needs a window pixel as X,Y"},
        {"1 click 3,4x\n", "line 1: click needs a window pixel as X,Y"},
        {"1 next frame\n", "line 1: next takes no argument"},
        {"1 pad\n", "line 1: pad needs attach, detach or a button"},
        {"1 pad GUIDE\n", "line 1: \"GUIDE\" is not a pad button"},
        {"1 pad A B\n", "line 1: more than one argument"},
        {"1 text\n", "line 1: text needs one word of at most 31 bytes"},
        {"1 text 0123456789abcdef0123456789abcdef\n", "line 1: text needs one word of at most 31 bytes"},
        // Times count up between waits; a wait starts them again.
        {"2 key A\n1 key B\n", "line 2: the time goes back"},
        {"2 key A\n0 wait S\n1 key B\n0.5 key C\n", "line 4: the time goes back"},
        {"2 next\n1 key A\n0.5 key B\n", "line 3: the time goes back"},
    };
    for (const auto& r : rows) {
        std::string error;
        EXPECT_FALSE(FrameScript::parse(r.text, error).has_value()) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
    }
}

// Sets an environment variable for the length of a scope. The name is kept as a pointer, so it
// must outlive the object, as a literal does. The destructor removes the variable and does not
// bring back a value it replaced. Tests declare it before the Application, so it is still set
// while the application is destroyed.
struct EnvVar {
    EnvVar(const char* n, const std::string& v) : name(n) { setenv(n, v.c_str(), 1); }
    ~EnvVar() { unsetenv(name); }
    const char* name;
};

// Gives each run test a script directory and cleans up after it, also when the test was skipped or
// stopped at a failed assertion.
class FrameScriptRun : public ::testing::Test {
protected:
    void TearDown() override {
        // The probe is set on the class, not on an object, and its lambda refers to locals of the
        // test body. Left in place, it could be called after those are gone.
        FrameScript::setScreenProbe(nullptr);
        std::error_code ec;
        // The error_code form does not throw, so a directory that is missing or cannot be removed
        // does not fail the test.
        fs::remove_all(dir, ec);
    }
    fs::path write(const std::string& text) {
        fs::create_directories(dir);
        fs::path file = dir / "script";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // anyone gets the path.
        std::ofstream(file) << text;
        return file;
    }
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("torv-script-" + std::to_string(getpid()));
};

// A key goes down once and comes up only after it was held for frames and
// time; the wait holds the later steps until the probe names the screen, the
// leave until it names another.
TEST_F(FrameScriptRun, KeysWaitsShotsAndQuitReachTheRealLoop) {
    const fs::path png = dir / "shot.png";
    // All steps are due at time 0, so only the leave, the wait and the key's hold can put them in
    // order.
    EnvVar script("TORV_SCRIPT",
                  write("0 leave Start\n0 key A\n0 wait Ready\n0 shot " + png.string() + "\n0 quit\n").string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        // The skip returns from the test body, so nothing below runs without a window.
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    std::vector<std::uint64_t> downs, ups;
    app.stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { downs.push_back(app.frameCount()); });
    app.stage()->addEventListener(KeyboardEvent::KEY_UP, [&](Event&) { ups.push_back(app.frameCount()); });
    std::uint64_t readyFrame = 0;
    constexpr std::uint64_t kStartFrames = 4;
    FrameScript::setScreenProbe([&] {
        // Holds the start screen for frame counts 0 to 3, so a key that ignored the leave step
        // would go down too early and fail the check on its frame.
        if (app.frameCount() < kStartFrames) return "Start";
        // Ready once the key has come up and a few frames more have passed.
        if (!readyFrame && !ups.empty()) readyFrame = app.frameCount() + 3;
        // A readyFrame of 0 means not set yet. If the release is first noticed at frame 10, it
        // becomes 13, and the probe answers "Loading" until frame 13 and "Ready" from then on.
        return readyFrame && app.frameCount() >= readyFrame ? "Ready" : "Loading";
    });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);

    ASSERT_EQ(downs.size(), 1u);
    EXPECT_GE(downs[0], kStartFrames) << "the key waited for the start screen to go";
    ASSERT_EQ(ups.size(), 1u);
    // A lower bound only, because the hold also lasts a span of time and fast frames can add to
    // the count.
    EXPECT_GE(ups[0], downs[0] + FrameScript::kHoldFrames);
    EXPECT_GE(app.frameCount(), readyFrame) << "the shot and the quit waited for the screen";
    EXPECT_TRUE(fs::exists(png));
}

// "next" holds the steps after it for one frame: shots on either side are
// taken in consecutive frames, and two in a row, with nothing between them,
// in one. A shot's file is there from the frame after it was taken (the
// last "next" gives that frame to the last two).
TEST_F(FrameScriptRun, NextMovesTheFollowingStepsToTheNextFrame) {
    const fs::path png[] = {dir / "a.png", dir / "b.png", dir / "c.png", dir / "d.png"};
    // Gives a, next, b, next, c, d, next, quit. If a is first seen in frame n, b follows in n + 1
    // and both c and d in n + 2.
    EnvVar script("TORV_SCRIPT", write("0 shot " + png[0].string() + "\n0 next\n0 shot " + png[1].string() +
                                       "\n0 next\n0 shot " + png[2].string() + "\n0 shot " + png[3].string() +
                                       "\n0 next\n0 quit\n")
                                     .string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    std::uint64_t seen[4] = {};  // the frame in which each file was first there
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // Looks for the files once a frame and keeps the first frame in which each exists; 0
        // stands for not seen.
        for (int i = 0; i < 4; ++i)
            if (!seen[i] && fs::exists(png[i])) seen[i] = app.frameCount();
    });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);
    for (int i = 0; i < 4; ++i) ASSERT_NE(seen[i], 0u) << png[i];
    EXPECT_EQ(seen[1], seen[0] + 1);
    EXPECT_EQ(seen[2], seen[1] + 1);
    EXPECT_EQ(seen[3], seen[2]);
}

// A shot and the quit due at the moment of a press wait until the key has
// come up and the loop ran the hold's frames after it, so the game has seen
// the whole press however slowly the machine draws.
TEST_F(FrameScriptRun, AShotOrQuitDueDuringAPressWaitsUntilTheKeyCameUpAndWasSeen) {
    const fs::path png = dir / "shot.png";
    EnvVar script("TORV_SCRIPT", write("0 key A\n0 shot " + png.string() + "\n0 quit\n").string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    std::vector<std::uint64_t> ups, enterFrames;
    app.stage()->addEventListener(KeyboardEvent::KEY_UP, [&](Event&) { ups.push_back(app.frameCount()); });
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { enterFrames.push_back(app.frameCount()); });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);

    ASSERT_EQ(ups.size(), 1u) << "the window closed before the key came up";
    EXPECT_GE(app.frameCount(), ups[0] + FrameScript::kHoldFrames);
    // Counts the frames the stage was really told of, from the release on, so a frame counter that
    // moved on without running the game would not be enough.
    EXPECT_GE(std::count_if(enterFrames.begin(), enterFrames.end(), [&](std::uint64_t f) { return f >= ups[0]; }),
              static_cast<std::ptrdiff_t>(FrameScript::kHoldFrames))
        << "frames ran after the release";
    EXPECT_TRUE(fs::exists(png));
}

// A first "pad attach" plugs the pad in before anything else runs (the
// game object is made after the window); a press is held like a key and the
// detach pulls the pad out.
TEST_F(FrameScriptRun, PadStepsDriveAVirtualController) {
    // The detach at 0.3 and the quit at 0.5 leave time for START to be held and released while the
    // pad is still there.
    EnvVar script("TORV_SCRIPT", write("0 pad attach\n0 pad START\n0.3 pad detach\n0.5 quit\n").string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    if (!GameControllers::running()) GTEST_SKIP() << "no controller subsystem";
    // The device list is shared by the whole process, so what this test adds to it must be taken
    // off again at the end.
    GameInput& devices = GameInput::get();
    ASSERT_EQ(devices.numDevices(), 1) << "the pad is listed before the first frame";
    std::vector<std::uint64_t> startDown;
    bool removed = false;
    devices.addEventListener(GameInputEvent::DEVICE_REMOVED, [&](Event&) { removed = true; });
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // The pad goes away in mid-run, so the lookup is tested before use. One entry per frame
        // with START down makes the size of the list the length of the hold in frames.
        if (GameInputDevice* d = devices.getDeviceAt(0))
            if (d->controlValue(GamepadControl::START) == 1) startDown.push_back(app.frameCount());
    });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);
    ASSERT_FALSE(startDown.empty()) << "START never reached the device";
    EXPECT_GE(startDown.size(), FrameScript::kHoldFrames) << "held like a key";
    EXPECT_LT(startDown.back(), app.frameCount() - 1) << "released before the end";
    EXPECT_TRUE(removed);
    EXPECT_EQ(devices.numDevices(), 0);
    // The listener refers to the local flag and would outlive it on the shared object.
    devices.removeAllEventListeners(GameInputEvent::DEVICE_REMOVED);
}

// A click moves the pointer there and presses the left button, released
// after the hold like a key; a key due with it waits for the release.
TEST_F(FrameScriptRun, AClickPressesAtItsPixelAndReleasesAfterTheHold) {
    // The key is due at the same time as the click, so only the click's hold can delay it.
    EnvVar script("TORV_SCRIPT", write("0 click 30,40\n0 key A\n0 quit\n").string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    struct Seen {
        std::string type;
        std::uint64_t frame;
        double x, y;
    };
    std::vector<Seen> seen;
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, KeyboardEvent::KEY_DOWN})
        app.stage()->addEventListener(type, [&, type](Event& e) {
            // Null for the key event, which is then logged at 0, 0; its position is not checked.
            auto* m = dynamic_cast<MouseEvent*>(&e);
            seen.push_back({type, app.frameCount(), m ? m->stageX : 0, m ? m->stageY : 0});
        });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(seen[0].x, 30);
    EXPECT_EQ(seen[0].y, 40);
    EXPECT_EQ(seen[1].type, MouseEvent::MOUSE_UP);
    EXPECT_EQ(seen[1].x, 30);
    EXPECT_GE(seen[1].frame, seen[0].frame + FrameScript::kHoldFrames);
    EXPECT_EQ(seen[2].type, KeyboardEvent::KEY_DOWN);
    // Strictly later: the key may not go down in the very frame that releases the button.
    EXPECT_GT(seen[2].frame, seen[1].frame);
}

// Keys that fall due together (a slow frame, or the same time) arrive one
// after another, in file order, each a frame after the one before went up.
TEST_F(FrameScriptRun, KeysDueTogetherArriveOneAfterAnother) {
    // The third press repeats the first key, so a wrong order or a merged repeat shows up in the
    // log.
    EnvVar script("TORV_SCRIPT", write("0 key A\n0 key B\n0 key A\n0 quit\n").string());
    Application app;
    try {
        app.createWindow(WindowAttributes{});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    struct Seen {
        std::uint64_t frame;
        std::uint32_t key;
        bool down;
    };
    std::vector<Seen> seen;
    app.stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        seen.push_back({app.frameCount(), static_cast<KeyboardEvent&>(e).keyCode, true});
    });
    app.stage()->addEventListener(KeyboardEvent::KEY_UP, [&](Event& e) {
        seen.push_back({app.frameCount(), static_cast<KeyboardEvent&>(e).keyCode, false});
    });
    app.stage()->setFrameRate(0);
    EXPECT_EQ(app.run(), 0);

    ASSERT_EQ(seen.size(), 6u) << "three presses, the quit after them";
    // Takes the code of A from the first event; the checks below need only know which presses
    // match and which differ.
    const std::uint32_t a = seen[0].key;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        // Even entries are presses and odd ones releases, so the six read down, up for A, then B,
        // then A. Overlapping presses would break the pattern.
        EXPECT_EQ(seen[i].down, i % 2 == 0);
        if (i > 0) {
            EXPECT_GT(seen[i].frame, seen[i - 1].frame) << "no two key reports in one frame";
        }
    }
    EXPECT_EQ(seen[2].key, seen[3].key);
    EXPECT_NE(seen[2].key, a);
    EXPECT_EQ(seen[4].key, a);
}

// Both faults end the run after a single frame with code 2, which sets them apart from the 0 of a
// script that reached its quit.
TEST_F(FrameScriptRun, ABadOrMissingScriptEndsTheRunWithCodeTwo) {
    for (bool missing : {false, true}) {
        // The first pass writes a script with an unknown action, which also creates the directory;
        // the second names a file in it that was never written.
        const fs::path file = missing ? dir / "absent" : write("1 jump\n");
        EnvVar script("TORV_SCRIPT", file.string());
        // Each pass has its own application, destroyed before the next pass sets the variable
        // again.
        Application app;
        try {
            app.createWindow(WindowAttributes{});
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        app.stage()->setFrameRate(0);
        EXPECT_EQ(app.run(), 2) << (missing ? "missing" : "bad");
        EXPECT_EQ(app.frameCount(), 1u);
    }
}

}  // namespace
