#pragma once
// What the machine offers for touch input.
namespace platform {

enum class MultitouchInputMode { GESTURE = 0, NONE = 1, TOUCH_POINT = 2 };

class Multitouch {
public:
    Multitouch() = delete;

    // 0 while the windowing library lists no touch device (or its video
    // system is not running), else 10.
    static int maxTouchPoints();
    // Whether the windowing library also moves and clicks the mouse with a
    // finger; the application turns that off before its window opens.
    static bool touchesMoveTheMouse();
    // Stored only: every touch arrives as touch points whatever it says.
    static MultitouchInputMode inputMode() { return _inputMode; }
    static void setInputMode(MultitouchInputMode mode) { _inputMode = mode; }

private:
    static inline MultitouchInputMode _inputMode = MultitouchInputMode::TOUCH_POINT;
};

}  // namespace platform
