#pragma once
// A scripted run of the real program (test and screenshot hook, off unless
// TORV_SCRIPT names a file). One step a line, "<seconds> <action> [arg]",
// run in file order; the seconds count from the end of the first frame, and
// after a wait from the frame on which the wait ended. '#' starts a comment.
//   key <NAME>   a key press: down from the next frame on, up once it has
//                been held for kHoldFrames frames and kHoldMs milliseconds
//                (the game may draw a frame without an update step); a key
//                waits until the press before it is up (a frame after its
//                release), and the steps after it wait with it
//                (ENTER, ESCAPE, UP, DOWN, LEFT, RIGHT, SPACE, BACKSPACE,
//                TAB, a letter or digit, or any name the window layer knows;
//                SHIFT+, CTRL+ or ALT+ before the name holds that key too:
//                down just before it and up just after it)
//   shot <png>   the frame drawn at that time is written there as PNG
//                (like quit, once the last press is up and seen)
//   wait <NAME>  holds the script until the screen probe answers NAME (the
//                innermost open screen, so a screen whose in-wipe is still
//                open does not count yet); after 60 s the run ends with code 3
//   leave <NAME> holds the script until the probe answers anything but NAME
//                (a screen that was asked to go has gone), with the same limit
//   text <TEXT>  the characters TEXT (one word, UTF-8, at most 31 bytes) as
//                one typing report, as a keyboard's input method sends it
//                (each reaches the stage as a key-down carrying only its
//                typed character)
//   next         the steps after it run from the next frame on, their times
//                counting from there (so "0 shot a / 0 next / 0 shot b" shoots
//                two frames in a row)
//   quit         closes the window, as a user's close does, once the last
//                press is up and the game had kHoldFrames frames and
//                kHoldMs milliseconds to see it
//   pad attach   plugs in a virtual game controller (VirtualGamepad); as the
//                script's first step it is plugged in before the game object
//                is made, so the game starts with it as pad 0
//   pad <BUTTON> a button press on that pad, held like a key and, like a
//                key, one press at a time (A, B, X, Y, START, BACK, DPAD_UP,
//                DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT)
//   pad detach   pulls the pad out
//   click <X>,<Y>  a left click at that window pixel: the pointer moves
//                there and the button goes down, up again as a key press
//                does (and, like a key, one press at a time)
// Times are wall-clock while the game's own clock may run slower on a busy
// machine (its steps per frame are capped), hence the waits.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameinput/VirtualGamepad.h"

namespace platform {

class Application;

class FrameScript {
public:
    enum class Action { Key, Shot, Wait, Leave, Quit, Pad, Next, Text, Click };
    struct Step {
        double at = 0;  // seconds after the first frame
        Action action = Action::Quit;
        std::string arg;       // the key's name, the PNG path, the screen
                               // (wait, leave), the typed text, or the pad's "attach",
                               // "detach" or button
        std::int32_t key = 0;  // the window layer's key code of a Key step;
                               // the pad's button of a Pad press
        std::int32_t modifier = 0;  // the key held around a Key step's key, or 0
        int x = 0, y = 0;           // a Click step's window pixel
    };

    // The steps in file order; nullopt and a message naming the line for
    // text that is not a script (times must not go back between waits).
    static std::optional<std::vector<Step>> parse(const std::string& text, std::string& error);
    // The window layer's key code of a script key name; 0 for none.
    static std::int32_t keyCode(const std::string& name);

    // Reads the script named by TORV_SCRIPT, if any. A script that cannot be
    // read or parsed is reported on stderr and ends the run with code 2.
    FrameScript();
    // The program names its innermost open screen through this.
    static void setScreenProbe(std::function<std::string()> probe);
    static constexpr double kWaitLimitSeconds = 60;
    static constexpr std::uint64_t kHoldFrames = 3;
    static constexpr std::uint64_t kHoldMs = 60;
    bool active() const { return _loaded || _failed; }

    // Runs once the game controllers have started, before the game object
    // is made: a first step "pad attach" is carried out here.
    void beforeGame();
    // Runs after a frame was drawn, before the swap. `nowMs` is a
    // millisecond clock.
    void afterFrame(Application& app, std::uint64_t nowMs);

private:
    std::vector<Step> _steps;
    std::size_t _next = 0;
    std::string _error;
    bool _loaded = false;
    bool _failed = false;
    bool _started = false;
    std::uint64_t _startMs = 0;
    std::uint64_t _waitStartMs = 0;  // 0 while no wait is pending
    struct Held {
        enum class Kind { Key, Pad, Mouse } kind;
        std::int32_t key;  // the key code or the pad's button (a click: x)
        std::uint64_t frame;  // the frame after which it went down
        std::uint64_t ms;
        std::int32_t modifier = 0;  // a key step's held modifier (a click: y)
    };
    void padStep(const Step& step, double t, std::uint64_t frame, std::uint64_t nowMs);
    void releaseHeld(const Held& held, std::uint64_t frame, std::uint64_t nowMs);
    std::vector<Held> _held;
    // The frame after which a press last went up, and when: for the steps
    // that wait for the game to have seen it.
    bool _released = false;
    std::uint64_t _releaseFrame = 0;
    std::uint64_t _releaseMs = 0;
    VirtualGamepad _pad;
};

}  // namespace platform
