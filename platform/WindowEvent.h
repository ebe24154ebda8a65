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
    };
    Kind kind = Kind::Quit;
    int width = 0, height = 0;          // Resized
    std::uint32_t keyCode = 0;          // KeyDown/KeyUp, display-list code
    std::uint32_t charCode = 0;
    int keyLocation = 0;
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false;                // KeyDown: the window's auto-repeat
    double x = 0, y = 0;                // mouse and touch, window pixels
    int button = 0;                     // 0 left, 1 middle, 2 right
    int wheel = 0;                      // MouseWheel steps
    int touchPointID = 0;               // Touch*: the finger (TouchPointTable)
};

// Sends a key, mouse, mouse-leave or touch report to the stage as its
// display-list event; a mouse report first moves the stage's pointer
// position (a touch leaves it). Returns false for the other kinds, which the
// application handles itself. This is the seam tests drive input through
// without a window.
bool dispatchInputToStage(Stage& stage, const WindowEvent& event);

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
