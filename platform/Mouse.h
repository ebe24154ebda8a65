#pragma once
// The operating system's pointer over the window: shown or hidden. Without a
// window the request is only remembered, so headless runs and tests can read
// what the engine asked for.

namespace platform {

class Mouse {
public:
    Mouse() = delete;

    static void show();
    static void hide();
    // What the last show() or hide() asked for; shown until the first call.
    static bool shown();
};

}  // namespace platform
