/*
 * Fills in an SDL keyboard event from a kind and a key code and pushes it, refusing when SDL's
 * event subsystem is not running.
 */
#include "platform/KeyEventQueue.h"

#include <SDL.h>

namespace platform {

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
    e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(windowKey));
    e.key.keysym.mod = KMOD_NONE;
    // SDL_PushEvent answers 1 when queued, 0 when filtered out and a negative number on error.
    return SDL_PushEvent(&e) == 1;
}

}  // namespace platform
