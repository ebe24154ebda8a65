#include "platform/Multitouch.h"

#include <SDL.h>

namespace platform {

namespace {
// The library does not say how many fingers a device follows; ten is what
// touch screens report at most.
constexpr int kFingersOfADevice = 10;
}  // namespace

int Multitouch::maxTouchPoints() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    return SDL_GetNumTouchDevices() > 0 ? kFingersOfADevice : 0;
}

bool Multitouch::touchesMoveTheMouse() { return SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE) == SDL_TRUE; }

}  // namespace platform
