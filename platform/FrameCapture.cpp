/*
 * Settings are read from the environment once, at construction; afterFrame then acts on them after
 * each drawn frame. The script goes first, then the single capture, then the single quit event, so
 * a capture and a quit due on the same frame both happen, picture first. Two flags keep the
 * capture and the quit from being repeated.
 */
#include "platform/FrameCapture.h"

#include <SDL.h>

#include <cstdlib>
#include <cstdio>
#include <vector>

#include "platform/Application.h"

// Kept private to this file so no other stb user can clash with it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {

namespace {

std::uint64_t envCount(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    // The number must fill the whole value: "12" gives 12, while "12x" stops at the x and gives
    // the fallback.
    return (end && *end == '\0') ? n : fallback;
}

}  // namespace

FrameCapture::FrameCapture() {
    if (const char* p = std::getenv("TORV_CAPTURE_FRAME")) _capturePath = p;
    _captureAfter = envCount("TORV_CAPTURE_AFTER", 5);
    if (_captureAfter == 0) _captureAfter = 1;
    _quitAfter = envCount("TORV_QUIT_AFTER_FRAMES", 0);
}

void FrameCapture::afterControllersStarted() {
    if (_script.active()) _script.beforeGame();
}

void FrameCapture::afterFrame(Application& app, std::uint64_t frameNumber) {
    if (_script.active()) _script.afterFrame(app, SDL_GetTicks64());
    if (!_capturePath.empty() && !_captured && frameNumber >= _captureAfter) {
        // Set before the attempt, so a failed capture is not tried again on each later frame.
        _captured = true;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        if (app.drawableSize(w, h) && app.readPixels(0, 0, w, h, rgba)) {
            if (!writePng(_capturePath, w, h, rgba.data()))
                std::fprintf(stderr, "Cannot write the frame capture %s\n", _capturePath.c_str());
        }
    }
    // A count of 0 means the run is never ended from here.
    if (_quitAfter > 0 && !_quitPosted && frameNumber >= _quitAfter) {
        _quitPosted = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

bool FrameCapture::writePng(const std::string& path, int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) return false;
    // Four bytes a pixel and no padding between rows: a width of 640 gives a stride of 2560 bytes.
    return stbi_write_png(path.c_str(), w, h, 4, rgba, w * 4) != 0;
}

}  // namespace platform
