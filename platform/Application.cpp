#include "platform/Application.h"

#include <SDL.h>
#include <pthread.h>
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TORV_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/Allocator.h"
#include "platform/FrameCapture.h"
#include "platform/TouchPointTable.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/gameinput/GameControllers.h"
#include "platform/gl/Renderer.h"

namespace platform {

namespace {

Application* gCurrent = nullptr;

#if defined(TORV_ADDRESS_SANITIZER)
// The leak checker finds a block through pointers in loaded modules' data.
// The GL library unloads its driver when the video subsystem quits, and
// the blocks the driver's globals held then read as leaks of ours. Under
// AddressSanitizer the driver's modules stay loaded once a context exists.
void keepGlDriverLoaded() {
    std::vector<std::string> driver;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string_view::npos || path.find("libgallium") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(out)->emplace_back(path);
            return 0;
        },
        &driver);
    // Outside the walk, which holds the loader's lock.
    for (const std::string& path : driver) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepGlDriverLoaded() {}
#endif

// ---- command line -------------------------------------------------------

[[noreturn]] void badOption(const std::string& option, const std::string& why) {
    throw std::runtime_error("Invalid option " + option + ": " + why);
}

bool parseBool(const std::string& option, const std::string& v) {
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    badOption(option, "expected true or false, got \"" + v + "\"");
}

long long parseInteger(const std::string& option, const std::string& v, long long lo, long long hi) {
    if (v.empty()) badOption(option, "expected a whole number");
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(v.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') badOption(option, "expected a whole number, got \"" + v + "\"");
    if (n < lo || n > hi)
        badOption(option, "\"" + v + "\" is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return n;
}

double parseNumber(const std::string& option, const std::string& v, double lo, double hi) {
    if (v.empty()) badOption(option, "expected a number");
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(v.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(d)) badOption(option, "expected a number, got \"" + v + "\"");
    if (d < lo || d > hi) badOption(option, "\"" + v + "\" is out of range");
    return d;
}

using Setter = std::function<void(WindowAttributes&, const std::string& option, const std::string& value)>;

struct Attribute {
    const char* name;
    Setter set;
};

Setter boolField(bool WindowAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& o, const std::string& v) { a.*field = parseBool(o, v); };
}
Setter ctxBool(bool ContextAttributes::*field) {
    return [field](WindowAttributes& a, const std::string& o, const std::string& v) {
        a.context.*field = parseBool(o, v);
    };
}

const std::vector<Attribute>& attributes() {
    constexpr long long kMaxSize = 16384;
    static const std::vector<Attribute> table = {
        {"resizable", boolField(&WindowAttributes::resizable)},
        {"allowHighDPI", boolField(&WindowAttributes::allowHighDPI)},
        {"width",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.width = static_cast<int>(parseInteger(o, v, 1, kMaxSize));
         }},
        {"height",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.height = static_cast<int>(parseInteger(o, v, 1, kMaxSize));
         }},
        {"fullscreen", boolField(&WindowAttributes::fullscreen)},
        {"maximized", boolField(&WindowAttributes::maximized)},
        {"minimized", boolField(&WindowAttributes::minimized)},
        {"hidden", boolField(&WindowAttributes::hidden)},
        {"alwaysOnTop", boolField(&WindowAttributes::alwaysOnTop)},
        {"borderless", boolField(&WindowAttributes::borderless)},
        {"x",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.x = static_cast<int>(parseInteger(o, v, -kMaxSize, kMaxSize));
         }},
        {"y",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.y = static_cast<int>(parseInteger(o, v, -kMaxSize, kMaxSize));
         }},
        {"title", [](WindowAttributes& a, const std::string&, const std::string& v) { a.title = v; }},
        {"frameRate",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.frameRate = parseNumber(o, v, 0, 1000);
         }},
        {"hardware", ctxBool(&ContextAttributes::hardware)},
        {"type",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             if (v != "opengl") badOption(o, "only \"opengl\" is supported");
             a.context.type = v;
         }},
        {"antialiasing",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.context.antialiasing = static_cast<int>(parseInteger(o, v, 0, 16));
         }},
        {"vsync", ctxBool(&ContextAttributes::vsync)},
        {"background",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             a.context.background = static_cast<std::uint32_t>(parseInteger(o, v, 0, 0xFFFFFF));
         }},
        {"colorDepth",
         [](WindowAttributes& a, const std::string& o, const std::string& v) {
             long long d = parseInteger(o, v, 16, 32);
             if (d != 16 && d != 24 && d != 32) badOption(o, "expected 16, 24 or 32");
             a.context.colorDepth = static_cast<int>(d);
         }},
        {"depth", ctxBool(&ContextAttributes::depth)},
        {"stencil", ctxBool(&ContextAttributes::stencil)},
    };
    return table;
}

// The display a window asked for with `attrs` opens on: the one holding its
// given position, else the first.
int fullscreenDisplay(const WindowAttributes& attrs) {
    if (!attrs.x || !attrs.y) return 0;
    const SDL_Point at{*attrs.x, *attrs.y};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b{};
        if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&at, &b)) return i;
    }
    return 0;
}

// ---- event translation --------------------------------------------------

bool translate(const SDL_Event& e, WindowEvent& out) {
    using K = WindowEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            out.kind = K::Quit;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = K::FocusGained; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = K::FocusLost; return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = K::Resized;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    return true;
                case SDL_WINDOWEVENT_CLOSE: out.kind = K::Quit; return true;
                case SDL_WINDOWEVENT_LEAVE: out.kind = K::MouseLeave; return true;
                default: return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            const SDL_Keysym& ks = e.key.keysym;
            out.keyCode = keyCodeFromWindowKey(ks.sym, &out.keyLocation);
            out.shift = (ks.mod & KMOD_SHIFT) != 0;
            out.ctrl = (ks.mod & KMOD_CTRL) != 0;
            out.alt = (ks.mod & KMOD_ALT) != 0;
            out.charCode = charCodeFromWindowKey(ks.sym);
            out.repeat = e.type == SDL_KEYDOWN && e.key.repeat != 0;
            return true;
        }
        case SDL_TEXTINPUT:
            // The characters the last key-down typed (the pump joins them).
            out.kind = K::TextInput;
            {
                const std::size_t n = strnlen(e.text.text, sizeof out.text - 1);
                std::memcpy(out.text, e.text.text, n);
                out.text[n] = '\0';
            }
            return out.text[0] != '\0';
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
            out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_MIDDLE ? 1 : 2;
            return e.button.button <= SDL_BUTTON_RIGHT;
        case SDL_MOUSEMOTION:
            out.kind = K::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        case SDL_MOUSEWHEEL: {
            out.kind = K::MouseWheel;
            int steps = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            out.wheel = steps;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            // The event's own pointer position: a queued wheel report then
            // lands where it was made, not where the pointer is now.
            out.x = e.wheel.mouseX;
            out.y = e.wheel.mouseY;
#else
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            out.x = mx;
            out.y = my;
#endif
            return steps != 0;
        }
        default:
            return false;
    }
}

// ---- start-up figures ----------------------------------------------------

// Milliseconds since this process started, from the kernel's record of the
// start (clock ticks since boot) against the boot clock; -1 if unreadable.
// Taken from the kernel rather than from main so that loading the shared
// libraries and the static initialisers count too.
double msSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may itself hold spaces.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string skipped;
    // Fields 3 (the state) to 21 come before the start time, field 22.
    for (int field = 3; field < 22; ++field)
        if (!(fields >> skipped)) return -1;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    const long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 -
           static_cast<double>(startTicks) * 1000.0 / static_cast<double>(hz);
}

struct StartupTimes {
    bool enabled = false;
    bool quitAfterMark = false;
    bool firstReported = false;
    bool markReported = false;
    std::string label;
    std::function<bool()> ready;

    StartupTimes() {
        const char* value = std::getenv("TORV_STARTUP_TIMES");
        enabled = value && *value;
        quitAfterMark = enabled && std::strcmp(value, "quit") == 0;
    }

    static void report(const std::string& what) {
        std::fprintf(stderr, "startup: %s %.1f ms\n", what.c_str(), msSinceProcessStart());
        std::fflush(stderr);
    }

    // After each buffer swap; true once the run should end.
    bool afterPresent() {
        if (!enabled || markReported) return false;
        if (!firstReported) {
            report("first frame presented");
            firstReported = true;
        }
        if (!ready || !ready()) return false;
        report(label);
        markReported = true;
        return quitAfterMark;
    }
};

}  // namespace

// Keeps the driver at most one frame behind the frame just swapped. A swap
// that only queues the frame (a software driver drawing off screen waits for
// nothing) would otherwise let frames pile up as fast as they are recorded,
// each keeping its binned geometry in memory until it is rasterised: the
// picture falls seconds behind the game and the memory grows without end.
// After each swap, on the thread that holds the context, the frame before
// this one is waited for; the driver still rasterises one frame while the
// next is handed to it. Where the swap already waits for the picture (a
// window with vsync) the wait finds it done.
class SwapPacing {
public:
    void afterSwap() {
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (_previous) {
            // A fence that fails to wait (a lost context) is given up
            // rather than waited on for ever.
            GLenum r = GL_TIMEOUT_EXPIRED;
            while (r == GL_TIMEOUT_EXPIRED) r = glClientWaitSync(_previous, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitStepNs);
            glDeleteSync(_previous);
        }
        _previous = done;
    }

    // With the context current, before it goes.
    void release() {
        if (_previous) glDeleteSync(_previous);
        _previous = nullptr;
    }

private:
    static constexpr GLuint64 kWaitStepNs = 100'000'000;
    GLsync _previous = nullptr;
};

// ---- the application ------------------------------------------------------

// The drawing thread holds the GL context from the window's creation to its
// end. It draws the frames the renderer records, each with its buffer swap,
// while the main thread goes on with the next frame, and runs whatever else
// needs the context (run()) between frames, in the order asked. The context
// never moves between threads from frame to frame: moving it makes the
// software driver finish each frame's rasterising before the next can start.
class DrawingThread final : public gl::ContextOwner {
public:
    ~DrawingThread() override { stop(); }

    // Hands the context (current on the caller) to a new thread. False when
    // the thread cannot take it: the context is current on the caller again
    // and the caller draws.
    bool start(SDL_Window* window, SDL_GLContext context, gl::Renderer* renderer) {
        _window = window;
        _context = context;
        _renderer = renderer;
        SDL_GL_MakeCurrent(window, nullptr);
        bool ok = false;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _thread = std::thread([this] { loop(); });
            _done.wait(lock, [this] { return _started; });
            ok = _running;
        }
        if (!ok) {
            _thread.join();
            SDL_GL_MakeCurrent(window, context);
            std::fprintf(stderr, "[WARNING] the drawing thread cannot take the GL context (%s); frames are drawn "
                                 "on the main thread\n",
                         SDL_GetError());
        }
        return ok;
    }
    bool running() const { return _running; }

    // The recorded frame and its swap go to the thread. One frame may wait
    // behind the one drawing, so the thread goes from one to the next
    // without waiting for the main thread; a third waits here.
    void submitFrame() {
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _frames < gl::Renderer::kFrameSlots; });
        _renderer->takeFrame((_first + _frames) % gl::Renderer::kFrameSlots);
        ++_frames;
        _wake.notify_all();
    }

    void run(void (*job)(void*), void* data) override {
        if (std::this_thread::get_id() == _thread.get_id()) {
            job(data);
            return;
        }
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _job = job;
            _jobData = data;
            _wake.notify_all();
            _done.wait(lock, [this] { return _job == nullptr; });
            error = std::exchange(_error, nullptr);
        }
        if (error) std::rethrow_exception(error);
    }

    void wait() override {
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _frames == 0; });
    }

    // The thread lets go of the context and ends.
    void stop() {
        if (!_thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
        _running = false;
    }

private:
    void loop() {
        // Named for profilers and debuggers.
        pthread_setname_np(pthread_self(), "torv-drawing");
        // SDL keeps per-thread data (its error text, the current context)
        // that only its own threads free; this one is not SDL's.
        struct TlsCleanup {
            ~TlsCleanup() { SDL_TLSCleanup(); }
        } tlsCleanup;
        std::unique_lock<std::mutex> lock(_mutex);
        _running = SDL_GL_MakeCurrent(_window, _context) == 0;
        _started = true;
        _done.notify_all();
        if (!_running) return;
        for (;;) {
            _wake.wait(lock, [this] { return _frames > 0 || _job || _stop; });
            if (_frames > 0) {
                const int slot = _first;
                lock.unlock();
                _renderer->runTakenFrame(slot);
                SDL_GL_SwapWindow(_window);
                // The frame's list has run: its slot is free before the
                // wait for the frame before. So the main thread records the
                // next frame while this thread sleeps in that wait, not while
                // it runs the next list: where the rasteriser keeps every
                // core busy, each thread that runs beside it slows it down.
                lock.lock();
                _first = (_first + 1) % gl::Renderer::kFrameSlots;
                --_frames;
                _done.notify_all();
                lock.unlock();
                _pacing.afterSwap();
                lock.lock();
            } else if (_job) {
                lock.unlock();
                std::exception_ptr error;
                try {
                    _job(_jobData);
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                _error = error;
                _job = nullptr;
                _done.notify_all();
            } else {
                break;
            }
        }
        lock.unlock();
        _pacing.release();
        SDL_GL_MakeCurrent(_window, nullptr);
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    gl::Renderer* _renderer = nullptr;
    SwapPacing _pacing;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    // Under the mutex.
    bool _started = false;
    // Frames taken and not yet drawn, from slot _first on.
    int _frames = 0;
    int _first = 0;
    bool _stop = false;
    void (*_job)(void*) = nullptr;
    void* _jobData = nullptr;
    std::exception_ptr _error;
    // Set by the thread before start() returns, then read by the main
    // thread only.
    bool _running = false;
};

struct Application::Impl : StageHost {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInit = false;
    bool controllersStarted = false;
    Ref<Stage> stage;
    std::unique_ptr<gl::Renderer> renderer;
    DrawingThread drawing;
    // Swaps made on this thread when the drawing thread could not start.
    SwapPacing pacing;
    FrameCapture capture;
    StartupTimes startup;
    TouchPointTable touches;
    bool running = false;
    int exitCode = 0;
    std::uint64_t frames = 0;

    bool setFullscreen(bool fullscreen) override {
        if (!window) return false;
        return SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }

    bool resizeWindow(int width, int height) override {
        if (!window || width <= 0 || height <= 0) return false;
        SDL_SetWindowSize(window, width, height);
        return true;
    }

    ~Impl() override {
        // The pads go first: their removal reaches the game's listeners
        // while the game is still whole.
        if (controllersStarted) GameControllers::stop();
        // Display objects release their textures as they go, so the tree
        // goes before the renderer, the renderer before the context.
        if (stage) {
            stage->setHost(nullptr);
            stage = nullptr;
        }
        // The renderer's last GL work runs where the context is, then the
        // drawing thread lets go of it.
        if (!drawing.running() && context && window) {
            SDL_GL_MakeCurrent(window, context);
            pacing.release();
        }
        renderer.reset();
        drawing.stop();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

Application::Application() : _impl(std::make_unique<Impl>()) {
    gCurrent = this;
    tuneAllocator();
}

Application::~Application() {
    _impl.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::current() { return gCurrent; }

void Application::setMetadata(const std::string& key, const std::string& value) {
    for (auto& kv : _metadata) {
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    }
    _metadata.emplace_back(key, value);
}

std::optional<std::string> Application::metadataValue(const std::string& key) const {
    for (const auto& kv : _metadata)
        if (kv.first == key) return kv.second;
    return std::nullopt;
}

std::vector<std::string> Application::applyCommandLine(int argc, const char* const* argv, WindowAttributes& attrs) {
    static constexpr std::string_view kPrefix = "--window-";
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg.compare(0, kPrefix.size(), kPrefix) != 0) {
            rest.push_back(arg);
            continue;
        }
        std::string body = arg.substr(kPrefix.size());
        std::string name, value;
        auto eq = body.find('=');
        if (eq != std::string::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
        } else {
            name = body;
            if (i + 1 >= argc || !argv[i + 1]) badOption("--window-" + name, "a value is missing");
            value = argv[++i];
        }
        const std::string option = "--window-" + name;
        auto& table = attributes();
        auto it = std::find_if(table.begin(), table.end(), [&](const Attribute& a) { return name == a.name; });
        if (it == table.end()) badOption(option, "\"" + name + "\" is not a window attribute");
        it->set(attrs, option, value);
    }
    return rest;
}

void Application::createWindow(const WindowAttributes& attrs) {
    if (_impl->window) throw std::runtime_error("The application already has a window");
    // A finger on a touch screen is a touch only: the library would
    // otherwise also move and click the mouse with it.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
    _impl->videoInit = true;
    // Before the game object is made, so pads plugged in already are found
    // by the gamepad manager's construction. Without them the game runs on.
    _impl->controllersStarted = GameControllers::start();
    if (_impl->controllersStarted) _impl->capture.afterControllersStarted();

    const ContextAttributes& c = attrs.context;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Without hardware the engine draws in software (each camera composes its
    // pixels on the CPU), but a GL context still shows them, so the visual
    // is left at SDL's "either" rather than demanding a slow one, which a
    // desktop driver may not have.
    if (c.hardware) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    int channel = c.colorDepth == 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, c.colorDepth == 16 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.colorDepth == 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil ? 8 : 0);
    if (c.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (attrs.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attrs.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (attrs.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attrs.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attrs.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (attrs.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (attrs.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (attrs.borderless) flags |= SDL_WINDOW_BORDERLESS;
    int x = attrs.x ? *attrs.x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    int y = attrs.y ? *attrs.y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    int width = attrs.width, height = attrs.height;
    // SDL reports a fullscreen window as large as its display at once, but
    // makes the window itself at the windowed size and leaves the rest to
    // the window manager; with none (a bare X server) the window keeps that
    // size, and the stage and viewport, sized by the report, would cover an
    // area the window does not have. So a fullscreen window is made as
    // large as its display in the first place: the report and the window
    // agree from the first frame, with or without a window manager.
    SDL_Rect display{};
    const bool fullscreenBounds =
        attrs.fullscreen && SDL_GetDisplayBounds(fullscreenDisplay(attrs), &display) == 0 && display.w > 0 && display.h > 0;
    if (fullscreenBounds) {
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }

    _impl->window = SDL_CreateWindow(attrs.title.c_str(), x, y, width, height, flags);
    if (!_impl->window) throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
    // Leaving fullscreen returns to the size that was asked for.
    if (fullscreenBounds) SDL_SetWindowSize(_impl->window, attrs.width, attrs.height);
    _impl->context = SDL_GL_CreateContext(_impl->window);
    if (!_impl->context)
        throw std::runtime_error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    keepGlDriverLoaded();
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    // The loop paces itself to the stage frame rate; vsync would fight it.
    SDL_GL_SetSwapInterval(c.vsync ? 1 : 0);

    _impl->renderer = std::make_unique<gl::Renderer>();
    _impl->renderer->init();
    if (_impl->drawing.start(_impl->window, _impl->context, _impl->renderer.get()))
        _impl->renderer->setContextOwner(&_impl->drawing);

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    _impl->stage = make<Stage>(w, h);
    _impl->stage->setColor(c.background);
    _impl->stage->setContextType(c.hardware ? "opengl" : "software");
    if (attrs.frameRate) _impl->stage->setFrameRate(*attrs.frameRate);
    if (attrs.fullscreen) _impl->stage->setDisplayState(StageDisplayState::FULL_SCREEN);
    _impl->stage->setHost(_impl.get());
    _impl->running = true;
}

bool Application::hasWindow() const { return _impl->window != nullptr; }
Stage* Application::stage() const { return _impl->stage.get(); }

GLContextInfo Application::contextInfo() const {
    GLContextInfo info;
    if (!_impl->context) return info;
    auto read = [&] {
        glGetIntegerv(GL_MAJOR_VERSION, &info.major);
        glGetIntegerv(GL_MINOR_VERSION, &info.minor);
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        info.core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &info.depthBits);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &info.stencilBits);
        info.swapInterval = SDL_GL_GetSwapInterval();
        if (const GLubyte* r = glGetString(GL_RENDERER)) info.renderer = reinterpret_cast<const char*>(r);
    };
    if (_impl->drawing.running()) {
        gl::withContext(&_impl->drawing, read);
    } else {
        SDL_GL_MakeCurrent(_impl->window, _impl->context);
        read();
    }
    return info;
}

bool Application::running() const { return _impl->running; }

void Application::exit(int code) {
    _impl->exitCode = code;
    _impl->running = false;
}

bool Application::pumpEvents() {
    SDL_Event e;
    // A key-down waits for the text it typed, which follows it in the same pump.
    TypedTextJoiner joiner;
    auto deliver = [this](const WindowEvent& we) { handleWindowEvent(we); };
    while (_impl->running && SDL_PollEvent(&e)) {
        if (e.type != SDL_TEXTINPUT && e.type != SDL_KEYDOWN) joiner.flush(deliver);
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            GameControllers::onControllerAdded(e.cdevice.which);
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            GameControllers::onControllerRemoved(e.cdevice.which);
            continue;
        }
        if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
            using K = WindowEvent::Kind;
            const K kind = e.type == SDL_FINGERDOWN ? K::TouchBegin : e.type == SDL_FINGERUP ? K::TouchEnd : K::TouchMove;
            int w = 0, h = 0;
            if (_impl->window) SDL_GL_GetDrawableSize(_impl->window, &w, &h);
            WindowEvent we;
            if (_impl->touches.translate(kind, e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, w, h,
                                         we))
                handleWindowEvent(we);
            continue;
        }
        WindowEvent we;
        if (translate(e, we)) joiner.take(we, deliver);
    }
    if (_impl->running) joiner.flush(deliver);
    return _impl->running;
}

void Application::handleWindowEvent(const WindowEvent& we) {
    using K = WindowEvent::Kind;
    Stage* stage = _impl->stage.get();
    if (we.kind == K::Quit) {
        _impl->running = false;
        return;
    }
    if (!stage) return;
    switch (we.kind) {
        case K::FocusGained:
        case K::FocusLost:
            // Windowing systems repeat focus reports; the stage sends an
            // event only for a real change.
            stage->updateFocus(we.kind == K::FocusGained);
            break;
        case K::Resized: {
            int w = we.width, h = we.height;
            if (_impl->window) SDL_GL_GetDrawableSize(_impl->window, &w, &h);
            if (w == static_cast<int>(stage->stageWidth()) && h == static_cast<int>(stage->stageHeight())) break;
            stage->setStageSize(w, h);
            Event event(Event::RESIZE);
            stage->dispatchEvent(event);
            break;
        }
        default:
            dispatchInputToStage(*stage, we);
            break;
    }
}

void Application::render() {
    if (!_impl->window || !_impl->stage || !_impl->renderer) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    _impl->renderer->renderStage(*_impl->stage, w, h);
}

bool Application::frame() {
    if (!pumpEvents()) return false;
    if (_impl->stage) _impl->stage->broadcastEnterFrame();
    if (!_impl->running) return false;
    render();
    ++_impl->frames;
    _impl->capture.afterFrame(*this, _impl->frames);
    present();
    if (_impl->stage) _impl->stage->runFrameEnd();
    if (_impl->startup.afterPresent()) exit(0);
    return _impl->running;
}

int Application::run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (_impl->running) {
        if (!frame()) break;
        double fps = _impl->stage ? _impl->stage->frameRate() : 0;
        if (fps <= 0) continue;
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        next += period;
        auto now = Clock::now();
        // After a stall, start over instead of racing to catch up.
        if (next + period < now)
            next = now;
        else if (next > now)
            std::this_thread::sleep_until(next);
    }
    return _impl->exitCode;
}

void Application::present() {
    if (!_impl->window) return;
    if (!_impl->drawing.running()) {
        SDL_GL_SwapWindow(_impl->window);
        _impl->pacing.afterSwap();
        return;
    }
    _impl->drawing.submitFrame();
    // A start-up figure counts the frame once it is on the window.
    if (_impl->startup.enabled) _impl->drawing.wait();
}

std::uint64_t Application::frameCount() const { return _impl->frames; }

bool Application::drawableSize(int& w, int& h) const {
    if (!_impl->window) return false;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return true;
}

bool Application::readPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) const {
    if (!_impl->window || !_impl->context || w <= 0 || h <= 0) return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_impl->window, &dw, &dh);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    bool ok = false;
    // What render() recorded reaches the back buffer first.
    if (_impl->renderer) _impl->renderer->finish();
    gl::withContext(_impl->drawing.running() ? &_impl->drawing : nullptr, [&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        // GL counts rows from the bottom.
        glReadPixels(x, dh - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        ok = glGetError() == GL_NO_ERROR;
    });
    if (!ok) return false;
    rgba.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - r) * row, row,
                    rgba.data() + static_cast<std::size_t>(r) * row);
    return true;
}

bool Application::setFullscreen(bool fullscreen) {
    if (!_impl->stage) return false;
    _impl->stage->setDisplayState(fullscreen ? StageDisplayState::FULL_SCREEN : StageDisplayState::NORMAL);
    return (_impl->stage->displayState() != StageDisplayState::NORMAL) == fullscreen;
}

void Application::setStartupMark(std::string label, std::function<bool()> ready) {
    _impl->startup.label = std::move(label);
    _impl->startup.ready = std::move(ready);
}

}  // namespace platform
