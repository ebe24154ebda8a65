/*
 * Turns a script's text into a list of steps and plays them against the running program, a little
 * after each frame. The constructor loads and parses; beforeGame may take the first step, and
 * afterFrame then releases presses that were held long enough and runs each step that is due. Keys
 * and the quit go through SDL's event queue, clicks and text through the window event queue, and
 * pad buttons through the virtual pad. A step that must wait leaves _next where it is, so the next
 * frame tries it again and the file's order is kept.
 */
#include "platform/FrameScript.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "platform/FrameCapture.h"
#include "platform/WindowEventQueue.h"

namespace platform {

namespace {

// The cast to unsigned char matters: std::toupper is undefined for negative values, which the
// bytes of non-ASCII text can be where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only queues the event, so the program meets it when it next polls SDL. The scancode is looked up
// from the key code under the current keyboard layout.
void pushKey(std::int32_t key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&e);
}

// A function-local static is built on first use, so the probe can be set at any point of start-up.
std::function<std::string()>& screenProbe() {
    static std::function<std::string()> probe;
    return probe;
}

}  // namespace

void FrameScript::setScreenProbe(std::function<std::string()> probe) { screenProbe() = std::move(probe); }

// Tries the fixed names first, then a single letter or digit, then SDL's own names, such as "F5".
// The first two ignore case. SDLK_UNKNOWN becomes 0, which parse takes as "no such key".
std::int32_t FrameScript::keyCode(const std::string& name) {
    const std::string n = upper(name);
    struct Named {
        const char* name;
        std::int32_t key;
    };
    static const Named kNames[] = {
        {"ENTER", SDLK_RETURN}, {"ESCAPE", SDLK_ESCAPE}, {"UP", SDLK_UP},        {"DOWN", SDLK_DOWN},
        {"LEFT", SDLK_LEFT},    {"RIGHT", SDLK_RIGHT},   {"SPACE", SDLK_SPACE}, {"BACKSPACE", SDLK_BACKSPACE},
        {"TAB", SDLK_TAB},
    };
    for (const Named& k : kNames)
        if (n == k.name) return k.key;
    // SDL's codes for letters are their lower-case ASCII values, so "W" and "w" both give 119.
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
        return static_cast<std::int32_t>(std::tolower(static_cast<unsigned char>(n[0])));
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? 0 : static_cast<std::int32_t>(k);
}

// Stops at the first bad line, so a script is taken whole or not at all. Text with no steps is
// valid and gives an empty list.
std::optional<std::vector<FrameScript::Step>> FrameScript::parse(const std::string& text, std::string& error) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double segmentTime = 0;  // the latest time since the start or the last wait
    // Holds lineNo by reference, so the message names the line being read at the time of the call.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut is made wherever the '#' stands, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string time, action, arg, extra;
        if (!(words >> time)) continue;  // blank or comment only
        char* end = nullptr;
        const double at = std::strtod(time.c_str(), &end);
        // The whole word must be a number: "1.5s" leaves the s unread and is refused. The finite
        // test also drops "inf" and "nan", which strtod accepts.
        if (!end || *end != '\0' || !std::isfinite(at) || at < 0)
            return fail("\"" + time + "\" is not a time in seconds");
        if (!(words >> action)) return fail("no action after the time");
        // A missing argument leaves arg empty; each action below decides whether that is allowed.
        words >> arg;
        if (words >> extra) return fail("more than one argument");
        Step step;
        step.at = at;
        step.arg = arg;
        if (action == "key") {
            step.action = Action::Key;
            if (arg.empty()) return fail("key needs a key name");
            std::string name = arg;
            // Splits only when there is text on both sides of the plus. "CTRL+S" has it at index
            // 4, giving the modifier CTRL and the name S; a bare "+" is looked up as a key name
            // itself.
            if (const auto plus = arg.find('+'); plus != std::string::npos && plus > 0 && plus + 1 < arg.size()) {
                const std::string mod = upper(arg.substr(0, plus));
                step.modifier = mod == "SHIFT" ? SDLK_LSHIFT : mod == "CTRL" ? SDLK_LCTRL : mod == "ALT" ? SDLK_LALT : 0;
                if (step.modifier == 0) return fail("\"" + mod + "\" is not a modifier (SHIFT, CTRL, ALT)");
                name = arg.substr(plus + 1);
            }
            step.key = keyCode(name);
            if (step.key == 0) return fail("\"" + arg + "\" is not a key name");
        } else if (action == "shot") {
            step.action = Action::Shot;
            if (arg.empty()) return fail("shot needs a file name");
        } else if (action == "wait" || action == "leave") {
            step.action = action == "wait" ? Action::Wait : Action::Leave;
            if (arg.empty()) return fail(action + " needs a screen name");
        } else if (action == "pad") {
            step.action = Action::Pad;
            if (arg.empty()) return fail("pad needs attach, detach or a button");
            if (arg != "attach" && arg != "detach") {
                step.key = VirtualGamepad::buttonFromName(arg);
                if (step.key < 0) return fail("\"" + arg + "\" is not a pad button");
            }
        } else if (action == "click") {
            step.action = Action::Click;
            const auto comma = arg.find(',');
            char* xEnd = nullptr;
            char* yEnd = nullptr;
            const long x = comma == std::string::npos ? -1 : std::strtol(arg.c_str(), &xEnd, 10);
            const long y = comma == std::string::npos ? -1 : std::strtol(arg.c_str() + comma + 1, &yEnd, 10);
            // Both numbers must use up their side of the comma. In "12,34" the comma is at index
            // 2, the first parse must end there and the second at the end of the text. "12," fails
            // because the second parse reads nothing. The limit of 65536 also makes the casts to
            // int below lossless.
            if (comma == std::string::npos || comma == 0 || xEnd != arg.c_str() + comma ||
                yEnd == arg.c_str() + comma + 1 || !yEnd || *yEnd != '\0' || x < 0 ||
                y < 0 || x > 1 << 16 || y > 1 << 16)
                return fail("click needs a window pixel as X,Y");
            step.x = static_cast<int>(x);
            step.y = static_cast<int>(y);
        } else if (action == "quit") {
            step.action = Action::Quit;
            if (!arg.empty()) return fail("quit takes no argument");
        } else if (action == "text") {
            step.action = Action::Text;
            if (arg.empty() || arg.size() > 31) return fail("text needs one word of at most 31 bytes");
        } else if (action == "next") {
            step.action = Action::Next;
            if (!arg.empty()) return fail("next takes no argument");
        } else {
            return fail("\"" + action + "\" is not an action (key, shot, wait, leave, next, quit, pad, text, click)");
        }
        // A wait's own time may be earlier: the steps run in order anyway.
        const bool holds = step.action == Action::Wait || step.action == Action::Leave;
        // Equal times are fine and run in file order. "2 key A" followed by "1 key B" is refused,
        // but with a wait between them it passes, because the wait sets segmentTime back to 0.
        if (!holds && at < segmentTime) return fail("the time goes back");
        segmentTime = holds || step.action == Action::Next ? 0 : at;
        steps.push_back(std::move(step));
    }
    return steps;
}

// There is no application to stop yet, so a failure is only stored here; the first afterFrame
// reports it and ends the run.
FrameScript::FrameScript() {
    const char* file = std::getenv("TORV_SCRIPT");
    if (!file || !*file) return;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::string error;
    std::optional<std::vector<Step>> steps;
    // The stream's state still tells whether the file could be opened, since copying its buffer
    // into text does not alter it. An empty file therefore counts as read and loads as a script
    // without steps.
    if (!in)
        error = "cannot be read";
    else
        steps = parse(text.str(), error);
    if (!steps) {
        _error = std::string("The script ") + file + " " + (in ? "is not valid, " : "") + error;
        _failed = true;
        return;
    }
    _steps = std::move(*steps);
    _loaded = true;
}

// The step's own time is ignored here. It counts as done even when attaching fails, so afterFrame
// does not try it a second time.
void FrameScript::beforeGame() {
    if (!_loaded || _next != 0 || _steps.empty()) return;
    const Step& first = _steps.front();
    if (first.action != Action::Pad || first.arg != "attach") return;
    if (_pad.attach())
        std::printf("script: pad attached before the game\n");
    else
        std::fprintf(stderr, "script: the pad cannot be attached: %s\n", _pad.error().c_str());
    ++_next;
}

// Sends the up event and notes when it happened; taking the entry out of _held is left to the
// caller. For a click, key and modifier carry x and y.
void FrameScript::releaseHeld(const Held& held, std::uint64_t frame, std::uint64_t nowMs) {
    _released = true;
    _releaseFrame = frame;
    _releaseMs = nowMs;
    switch (held.kind) {
        case Held::Kind::Pad: _pad.setButton(held.key, false); break;
        case Held::Kind::Mouse: pushWindowMouseEvent(WindowEvent::Kind::MouseUp, held.key, held.modifier); break;
        case Held::Kind::Key:
            // The key comes up before its modifier, the reverse of the order in which they went
            // down.
            pushKey(held.key, false);
            if (held.modifier) pushKey(held.modifier, false);
            break;
    }
}

void FrameScript::padStep(const Step& s, double t, std::uint64_t frame, std::uint64_t nowMs) {
    const auto f = static_cast<unsigned long long>(frame);
    if (s.arg == "attach") {
        if (_pad.attach())
            std::printf("script %.2f s, frame %llu: pad attached\n", t, f);
        else
            std::fprintf(stderr, "script %.2f s: the pad cannot be attached: %s\n", t, _pad.error().c_str());
        return;
    }
    if (s.arg == "detach") {
        // Buttons still held go with the pad. Left in _held, they would block later presses and be
        // released on a pad that is no longer there.
        std::erase_if(_held, [](const Held& h) { return h.kind == Held::Kind::Pad; });
        _pad.detach();
        std::printf("script %.2f s, frame %llu: pad detached\n", t, f);
        return;
    }
    // A button without a pad is reported and passed over; the script goes on with the next step.
    if (!_pad.attached()) {
        std::fprintf(stderr, "script %.2f s: pad %s without a pad attached\n", t, s.arg.c_str());
        return;
    }
    // A button pressed again while still held goes up first.
    std::erase_if(_held, [&](const Held& h) {
        if (h.kind != Held::Kind::Pad || h.key != s.key) return false;
        _pad.setButton(h.key, false);
        return true;
    });
    _pad.setButton(s.key, true);
    _held.push_back({Held::Kind::Pad, s.key, frame, nowMs});
    std::printf("script %.2f s, frame %llu: pad %s\n", t, f, s.arg.c_str());
}

void FrameScript::afterFrame(Application& app, std::uint64_t nowMs) {
    // Clearing the flag makes active() false, so the message and the exit happen once.
    if (_failed) {
        std::fprintf(stderr, "%s\n", _error.c_str());
        _failed = false;
        app.exit(2);
        return;
    }
    if (!_loaded) return;
    const std::uint64_t frame = app.frameCount();
    // Releases come before the steps, so a step due now sees up-to-date holds. Both limits must
    // pass: a key pressed at frame 10 and 1000 ms is still down at frame 13 if that comes at 1050
    // ms, and goes up at frame 14 at 1067 ms.
    std::erase_if(_held, [&](const Held& h) {
        if (frame < h.frame + kHoldFrames || nowMs < h.ms + kHoldMs) return false;
        releaseHeld(h, frame, nowMs);
        return true;
    });
    // Script time starts at the first call, not at program start, so slow loading uses up none of
    // it.
    if (!_started) {
        _started = true;
        _startMs = nowMs;
    }
    const double t = static_cast<double>(nowMs - _startMs) / 1000.0;
    // Several steps may run in one frame. The time t is worked out once, so any step that moves
    // _startMs has to leave the loop.
    for (; _next < _steps.size() && _steps[_next].at <= t; ++_next) {
        const Step& s = _steps[_next];
        // A shot or the quit right after a press would come before the game
        // has seen the key come up (a busy machine draws few frames a
        // second): they wait until every press has ended and the game had
        // as many frames and as much time as a press is held to take it.
        const bool settles = s.action == Action::Shot || s.action == Action::Quit;
        // With a release at frame 14, a shot waits until frame 17 at the earliest, and until 60 ms
        // have passed as well.
        if (settles && (!_held.empty() || (_released && (frame < _releaseFrame + kHoldFrames ||
                                                         nowMs < _releaseMs + kHoldMs))))
            break;
        if (s.action == Action::Wait || s.action == Action::Leave) {
            const std::string screen = screenProbe() ? screenProbe()() : std::string();
            const bool wait = s.action == Action::Wait;
            // True while the step must go on holding: a wait holds as long as the names differ, a
            // leave as long as they match. Without a probe the name is empty.
            if ((screen == s.arg) != wait) {
                // The limit counts from the first frame on which the step was found holding, not
                // from its time in the script.
                if (!_waitStartMs) _waitStartMs = nowMs;
                if (static_cast<double>(nowMs - _waitStartMs) / 1000.0 > kWaitLimitSeconds) {
                    std::fprintf(stderr, "script: %s %s after %g s (the screen is %s)\n",
                                 wait ? "no screen" : "still on", s.arg.c_str(), kWaitLimitSeconds, screen.c_str());
                    app.exit(3);
                }
                break;
            }
            std::printf("script %.2f s, frame %llu: %s %s\n", t, static_cast<unsigned long long>(frame),
                        wait ? "reached" : "left", s.arg.c_str());
            // Back to 0 so that the next wait gets its full limit.
            _waitStartMs = 0;
            _startMs = nowMs;
            // The break skips the loop's own increment, so the step is passed by hand; otherwise
            // it would be checked again on the next frame.
            ++_next;
            break;  // the next steps count from this frame on
        }
        if (s.action == Action::Next) {
            // Restarting the clock makes t 0 if the next call comes at the same millisecond, so a
            // following step at time 0 is due on the very next frame.
            _startMs = nowMs;
            ++_next;
            break;  // the rest waits for the next frame
        }
        // Presses (keys and pad buttons) come one at a time, each a frame
        // after the one before went up: on a slow frame several fall due at
        // once, and pressed together the game would take them as one frame's
        // input. The steps after a waiting press wait too, so the order
        // stays.
        const bool press = s.action == Action::Key || s.action == Action::Click ||
                           (s.action == Action::Pad && s.arg != "attach" && s.arg != "detach");
        // The second test keeps a free frame between presses: one released at frame 14 lets the
        // next go down at frame 15.
        if (press && (!_held.empty() || (_released && _releaseFrame == frame))) break;
        switch (s.action) {
            case Action::Key:
                // The modifier goes down first, so it is already held when the key itself arrives.
                if (s.modifier) pushKey(s.modifier, true);
                pushKey(s.key, true);
                _held.push_back({Held::Kind::Key, s.key, frame, nowMs, s.modifier});
                std::printf("script %.2f s, frame %llu: key %s\n", t, static_cast<unsigned long long>(frame), s.arg.c_str());
                break;
            case Action::Shot: {
                int w = 0, h = 0;
                std::vector<std::uint8_t> rgba;
                // The read comes before the swap, so the picture is the frame just drawn. A
                // failure is reported but does not stop the script.
                const bool ok = app.drawableSize(w, h) && app.readPixels(0, 0, w, h, rgba) &&
                                FrameCapture::writePng(s.arg, w, h, rgba.data());
                if (ok)
                    std::printf("script %.2f s, frame %llu: shot %s\n", t, static_cast<unsigned long long>(frame), s.arg.c_str());
                else
                    std::fprintf(stderr, "script %.2f s: cannot write the shot %s\n", t, s.arg.c_str());
                break;
            }
            case Action::Pad:
                padStep(s, t, frame, nowMs);
                break;
            case Action::Text:
                // Text is not a press: nothing is held or released for it, and it does not wait
                // for a key that is still down.
                if (pushWindowTextEvent(s.arg))
                    std::printf("script %.2f s, frame %llu: text %s\n", t, static_cast<unsigned long long>(frame),
                                s.arg.c_str());
                else
                    std::fprintf(stderr, "script %.2f s: the text %s cannot be queued\n", t, s.arg.c_str());
                break;
            case Action::Click:
                // The pointer is moved first, so the button goes down with it already at the
                // target.
                pushWindowMouseEvent(WindowEvent::Kind::MouseMove, s.x, s.y);
                pushWindowMouseEvent(WindowEvent::Kind::MouseDown, s.x, s.y);
                // The position is kept so that the later mouse-up lands on the same pixel.
                _held.push_back({Held::Kind::Mouse, s.x, frame, nowMs, s.y});
                std::printf("script %.2f s, frame %llu: click %d,%d\n", t, static_cast<unsigned long long>(frame), s.x,
                            s.y);
                break;
            // These three are dealt with before the switch and do not reach it.
            case Action::Wait:
            case Action::Leave:
            case Action::Next:
                break;
            case Action::Quit: {
                std::printf("script %.2f s, frame %llu: quit\n", t, static_cast<unsigned long long>(frame));
                // This only posts the close; the loop then steps past it, so it is sent once.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                break;
            }
        }
    }
    // Output to a pipe or file is buffered, so flushing each frame keeps the log in step with the
    // run.
    std::fflush(stdout);
}

}  // namespace platform
