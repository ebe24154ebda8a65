#pragma once
// What the window reports, already translated from the windowing library.
// The application turns these into stage events.
#include <cstdint>

namespace platform {

class Stage;

struct WindowEvent {
    enum class Kind {
        Quit,
        FocusGained,
        FocusLost,
        Resized,
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        MouseLeave,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TextInput,
    };
    Kind kind = Kind::Quit;
    int width = 0, height = 0;          // Resized
    std::uint32_t keyCode = 0;          // KeyDown/KeyUp, display-list code
    std::uint32_t charCode = 0;
    int keyLocation = 0;
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false;                // KeyDown: the window's auto-repeat
    std::uint32_t typedChar = 0;        // KeyDown: the character it typed, or 0
    bool typedOnly = false;             // KeyDown: a character without a key of its own
    char text[32] = {};                 // TextInput: the typed text, UTF-8
    double x = 0, y = 0;                // mouse and touch, window pixels
    int button = 0;                     // 0 left, 1 middle, 2 right
    int wheel = 0;                      // MouseWheel steps
    int touchPointID = 0;               // Touch*: the finger (TouchPointTable)
};

// Sends a key, mouse, mouse-leave or touch report to the stage as its
// display-list event; a mouse report first moves the stage's pointer
// position (a touch leaves it). A text report with no key-down to carry it
// becomes one key-down per character, each `typedOnly`. Returns false for
// the other kinds, which the application handles itself. This is the seam
// tests drive input through without a window.
bool dispatchInputToStage(Stage& stage, const WindowEvent& event);

// Joins a typing report to the key-down that caused it: the windowing
// library reports a key-down, then the text it typed, in the same pump.
// Every report of a pump goes through `take` in order, and `flush` ends
// the pump; `deliver` receives the reports to send on. A key-down is held
// until the next report: text then gives it its first character, and each
// further character a `typedOnly` copy of it.
class TypedTextJoiner {
public:
    template <class Deliver>
    void take(const WindowEvent& event, Deliver&& deliver) {
        if (event.kind == WindowEvent::Kind::TextInput) {
            joinText(event, deliver);
            return;
        }
        flush(deliver);
        if (event.kind == WindowEvent::Kind::KeyDown) {
            _pending = event;
            _hasPending = true;
            return;
        }
        deliver(event);
    }
    template <class Deliver>
    void flush(Deliver&& deliver) {
        if (!_hasPending) return;
        _hasPending = false;
        deliver(_pending);
    }

private:
    template <class Deliver>
    void joinText(const WindowEvent& text, Deliver&& deliver);

    WindowEvent _pending;
    bool _hasPending = false;
};

// Whether a key may type a character: not Backspace, Tab, Enter, the
// modifiers, Escape, the page, arrow and editing keys or the function keys
// (text after one of those, an input method's commit say, is typed alone).
inline bool keyTypes(std::uint32_t keyCode) {
    switch (keyCode) {
        case 8: case 9: case 13: case 16: case 17: case 18: case 20: case 27:
        case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 45: case 46:
            return false;
        default: return !(keyCode >= 112 && keyCode <= 123);
    }
}

// The code points of a text report's UTF-8 (malformed parts as U+FFFD),
// at most 32; returns how many.
int typedCodePoints(const WindowEvent& text, std::uint32_t (&out)[32]);

template <class Deliver>
void TypedTextJoiner::joinText(const WindowEvent& text, Deliver&& deliver) {
    std::uint32_t cps[32];
    const int n = typedCodePoints(text, cps);
    WindowEvent key;
    const bool carries = _hasPending && keyTypes(_pending.keyCode);
    if (_hasPending && !carries) deliver(_pending);
    if (carries) {
        key = _pending;
    } else {
        key.kind = WindowEvent::Kind::KeyDown;
        key.typedOnly = true;
    }
    _hasPending = false;
    if (n == 0 && carries) deliver(key);
    for (int i = 0; i < n; ++i) {
        key.typedChar = cps[i];
        if (i > 0) key.typedOnly = true;
        deliver(key);
    }
}

// Display-list key code for a windowing-library key code (0 when there is
// none); the location (0 standard, 1 left, 2 right, 3 numeric pad) is
// written to *location when given.
std::uint32_t keyCodeFromWindowKey(std::int32_t windowKey, int* location = nullptr);

// The character a windowing-library key types without modifiers (0 when it
// types none). Letters stay lower case with Shift held, so the keyboard's
// native-code corrections, keyed on this and the key code, never turn a
// letter into another key.
std::uint32_t charCodeFromWindowKey(std::int32_t windowKey);

}  // namespace platform
