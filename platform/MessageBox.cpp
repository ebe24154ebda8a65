#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

void showErrorBox(const std::string& title, const std::string& message) {
    // The offscreen driver has no one to show a box to; a window server
    // does. Without either, stderr is the only place the message can go.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool hasDisplay = driver != nullptr ? SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0
                                        : (SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr);
    if (const char* forced = SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_strcmp(forced, "offscreen") == 0 || SDL_strcmp(forced, "dummy") == 0) hasDisplay = false;
    }
    // Always leave a trace on stderr as well: a box can be dismissed unseen
    // and scripts only see the stream.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
    if (hasDisplay) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace platform
