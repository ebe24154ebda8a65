#pragma once
// Test hooks of the frame loop, driven by the environment:
//   TORV_CAPTURE_FRAME=<png>    after frame TORV_CAPTURE_AFTER (default 5)
//                               the back buffer is written as PNG;
//   TORV_QUIT_AFTER_FRAMES=<n>  after n frames a window close is posted,
//                               which ends the loop as a user's close does;
//   TORV_SCRIPT=<file>          timed keys, pad presses, shots and a quit
//                               (FrameScript).
#include <cstdint>
#include <string>

#include "platform/FrameScript.h"

namespace platform {

class Application;

class FrameCapture {
public:
    // Reads the environment.
    FrameCapture();

    // Runs once the game controllers have started, before the game object
    // is made (the script may plug in its pad here).
    void afterControllersStarted();
    // Runs after frame `frameNumber` (1-based) was drawn, before the swap.
    void afterFrame(Application& app, std::uint64_t frameNumber);

    // Writes w x h RGBA (top row first) as PNG; false on failure.
    static bool writePng(const std::string& path, int w, int h, const std::uint8_t* rgba);

private:
    std::string _capturePath;
    std::uint64_t _captureAfter = 5;
    std::uint64_t _quitAfter = 0;
    bool _captured = false;
    bool _quitPosted = false;
    FrameScript _script;
};

}  // namespace platform
