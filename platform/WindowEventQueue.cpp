/*
 * Each push function builds a zeroed SDL_Event, fills in the fields its type needs and hands it to
 * SDL_PushEvent. They keep no state of their own: the window an event names is looked up from
 * SDL's current focus at the moment of the push. The kind and the event system are checked before
 * an event is built. A result of 1 counts as success; 0 (a filter dropped the event) and negative
 * values (an error) are both reported as false.
 */
#include "platform/WindowEventQueue.h"

#include <SDL.h>

#include <cstring>

namespace platform {

namespace {

// Any id that no real touch device of the machine is likely to use.
constexpr SDL_TouchID kQueuedTouchDevice = 0x746f7276;

// Pointer and touch events fall back to the window under the mouse when none has the keyboard. The
// answer is 0 when neither focus exists, and the event then names no window.
std::uint32_t focusWindowID() {
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) return SDL_GetWindowID(focus);
    if (SDL_Window* focus = SDL_GetMouseFocus()) return SDL_GetWindowID(focus);
    return 0;
}

}  // namespace

bool pushWindowKeyEvent(WindowEvent::Kind kind, std::int32_t windowKey) {
    if (kind != WindowEvent::Kind::KeyDown && kind != WindowEvent::Kind::KeyUp) return false;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    const bool down = kind == WindowEvent::Kind::KeyDown;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.key.windowID = SDL_GetWindowID(focus);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.sym = static_cast<SDL_Keycode>(windowKey);
    // The scancode follows the current keyboard layout and is SDL_SCANCODE_UNKNOWN when no
    // physical key yields this key code.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(windowKey));
    e.key.keysym.mod = KMOD_NONE;
    return SDL_PushEvent(&e) == 1;
}

bool pushWindowTextEvent(const std::string& utf8) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    // The text field also holds the terminating zero, so a string as long as the field is refused
    // rather than cut.
    if (utf8.empty() || utf8.size() >= sizeof(SDL_TextInputEvent::text)) return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.text.windowID = SDL_GetWindowID(focus);
    // Copies no terminator: the zeroed event already supplies the one after the last byte.
    std::memcpy(e.text.text, utf8.data(), utf8.size());
    return SDL_PushEvent(&e) == 1;
}

bool pushWindowMouseEvent(WindowEvent::Kind kind, int x, int y, int button, int wheel) {
    using K = WindowEvent::Kind;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event e{};
    const Uint32 now = SDL_GetTicks();
    switch (kind) {
        case K::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.timestamp = now;
            e.motion.windowID = focusWindowID();
            e.motion.x = x;
            e.motion.y = y;
            break;
        case K::MouseDown:
        case K::MouseUp: {
            // Refused here because the selection below would turn every number other than 0 and 1
            // into the right button.
            if (button < 0 || button > 2) return false;
            const bool down = kind == K::MouseDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.timestamp = now;
            e.button.windowID = focusWindowID();
            e.button.button = static_cast<Uint8>(button == 0 ? SDL_BUTTON_LEFT
                                                 : button == 1 ? SDL_BUTTON_MIDDLE
                                                               : SDL_BUTTON_RIGHT);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            break;
        }
        case K::MouseWheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.timestamp = now;
            e.wheel.windowID = focusWindowID();
            e.wheel.y = wheel;
            // The whole and the fractional field carry the same step count, so a reader of either
            // sees the same movement.
            e.wheel.preciseY = static_cast<float>(wheel);
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            // With older headers the wheel event has no pointer position, and x and y are dropped.
            e.wheel.mouseX = x;
            e.wheel.mouseY = y;
#endif
            break;
        case K::MouseLeave:
            e.type = SDL_WINDOWEVENT;
            e.window.timestamp = now;
            e.window.windowID = focusWindowID();
            e.window.event = SDL_WINDOWEVENT_LEAVE;
            break;
        default: return false;
    }
    return SDL_PushEvent(&e) == 1;
}

bool pushWindowTouchEvent(WindowEvent::Kind kind, std::int64_t finger, float nx, float ny) {
    using K = WindowEvent::Kind;
    if (kind != K::TouchBegin && kind != K::TouchMove && kind != K::TouchEnd) return false;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event e{};
    // The check above leaves three kinds, so whatever is neither a begin nor an end is a move.
    e.type = kind == K::TouchBegin ? SDL_FINGERDOWN : kind == K::TouchEnd ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = kQueuedTouchDevice;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    e.tfinger.pressure = kind == K::TouchEnd ? 0.0f : 1.0f;
#if SDL_VERSION_ATLEAST(2, 0, 12)
    e.tfinger.windowID = focusWindowID();
#endif
    return SDL_PushEvent(&e) == 1;
}

}  // namespace platform
