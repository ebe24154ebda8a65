#include "platform/Mouse.h"

#include <SDL.h>

namespace platform {

namespace {

bool gShown = true;

void apply() {
    // Before the video subsystem exists there is no cursor to change; the
    // remembered value is all there is.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(gShown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

void Mouse::show() {
    gShown = true;
    apply();
}

void Mouse::hide() {
    gShown = false;
    apply();
}

bool Mouse::shown() { return gShown; }

}  // namespace platform
