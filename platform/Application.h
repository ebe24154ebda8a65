#pragma once
// The application: metadata, the one window with its OpenGL context, the
// stage and the event loop. One per run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RefCounted.h"
#include "platform/WindowEvent.h"

namespace platform {

class Stage;

struct ContextAttributes {
    bool hardware = true;
    // Only an OpenGL context is made; "opengl" is the one accepted value.
    std::optional<std::string> type;
    int antialiasing = 0;
    bool vsync = false;
    std::uint32_t background = 0x000000;
    int colorDepth = 32;
    bool depth = true;
    bool stencil = true;
};

struct WindowAttributes {
    bool resizable = true;
    bool allowHighDPI = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    bool hidden = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    std::optional<int> x;
    std::optional<int> y;
    std::string title;
    std::optional<double> frameRate;
    ContextAttributes context;
};

// What the created context really has (for checks and tests).
struct GLContextInfo {
    int major = 0;
    int minor = 0;
    bool core = false;
    int depthBits = 0;
    int stencilBits = 0;
    int swapInterval = -1;
    std::string renderer;
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or nullptr.
    static Application* current();

    // Keys keep the order of their first setting.
    void setMetadata(const std::string& key, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& metadata() const { return _metadata; }
    std::optional<std::string> metadataValue(const std::string& key) const;

    // Applies "--window-<attribute>=<value>" and "--window-<attribute>
    // <value>" options to `attrs` and returns the arguments it did not use
    // (argv[0] excluded). Attribute names are those of WindowAttributes and
    // ContextAttributes; an unknown name, a missing value or a value of the
    // wrong form throws std::runtime_error naming the option.
    static std::vector<std::string> applyCommandLine(int argc, const char* const* argv, WindowAttributes& attrs);

    // Opens the window with an OpenGL 3.3 core context (depth and stencil as
    // asked, vsync off unless asked) and creates the stage. Throws
    // std::runtime_error when that fails.
    void createWindow(const WindowAttributes& attrs);
    bool hasWindow() const;
    Stage* stage() const;
    GLContextInfo contextInfo() const;

    // Runs the event loop until the window closes (result 0) or exit() is
    // called (its code).
    int run();
    void exit(int code);
    bool running() const;

    // One turn of the loop, without pacing: events, "enterFrame", drawing,
    // the buffer swap, the stage's frame-end tasks. Returns false once the
    // loop should end.
    bool frame();
    // Takes every pending window event; false once a close was seen.
    bool pumpEvents();
    // Delivers one translated window event to the stage.
    void handleWindowEvent(const WindowEvent& event);
    // Records the drawing of the display tree (no swap); it reaches the back
    // buffer by present(), or at once for readPixels().
    void render();
    // Draws what render() recorded and swaps the back buffer to the window,
    // as frame() does last. Both happen on the application's drawing thread
    // while the caller goes on; whatever needs the context next (render,
    // readPixels, a texture read back) waits for them first.
    void present();
    // Size of the window's drawing surface in pixels. False without a window.
    bool drawableSize(int& w, int& h) const;
    // Reads the back buffer (top row first, RGBA8). False without a window.
    bool readPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) const;
    // Frames completed by frame() so far.
    std::uint64_t frameCount() const;

    bool setFullscreen(bool fullscreen);

    // Start-up figures, off unless TORV_STARTUP_TIMES is set. After the first
    // presented frame, and after the first presented frame for which `ready`
    // answers true, one line "startup: <label> <ms> ms" goes to stderr, the
    // milliseconds counted from the process's start as the kernel records it
    // (/proc/self/stat, so in 10 ms ticks: figures may read up to 10 ms
    // long). With TORV_STARTUP_TIMES=quit the run ends after that second line.
    void setStartupMark(std::string label, std::function<bool()> ready);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<std::pair<std::string, std::string>> _metadata;
};

}  // namespace platform
