/*
 * Drives the application layer on a window and checks what comes out: events arriving at the
 * stage, pixels read back, and the loop's exit code and frame count. Input goes in either directly
 * through handleWindowEvent or through the windowing library's queue, which pumpEvents empties;
 * listeners on the stage record what arrives. The font registry, the environment and the clock
 * source are shared by the whole process, so the code that changes them also clears or resets
 * them. A test that needs a window is skipped when createWindow throws.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <limits>

#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Multitouch.h"
#include "platform/Timer.h"
#include "platform/WindowEventQueue.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FPS.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sets the title alone, so the 1280 x 720 size and the context settings checked below are the
// defaults of WindowAttributes.
WindowAttributes gameWindow() {
    WindowAttributes a;
    a.title = "Window test";
    return a;
}

// An application with a window on the offscreen driver. The driver makes
// the GL context through EGL; if this machine cannot, GL tests are skipped.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is a singleton, so fonts left by an earlier test go before the one these
        // tests name is registered.
        FontRegistry::instance().clear();
        FontRegistry::instance().registerFont("VCR OSD Mono", std::string(TORV_DATA_ROOT) + "/assets/fonts/vcr.ttf");
        app = std::make_unique<Application>();
        try {
            app->createWindow(gameWindow());
        } catch (const std::exception& e) {
            // A skip in SetUp keeps the test body from running, but TearDown still runs; its reset
            // of the already empty pointer does nothing.
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
    }
    void TearDown() override {
        // The application goes before the fonts, so they stay registered for as long as its stage
        // exists.
        app.reset();
        FontRegistry::instance().clear();
    }

    // Fraction of pixels in the box whose brightest channel is above 200.
    double lightShare(int x, int y, int w, int h) {
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(app->readPixels(x, y, w, h, px));
        int light = 0;
        // Pixels are four bytes each and the fourth is not looked at. The i + 3 bound stops at the
        // last whole pixel.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            if (std::max({px[i], px[i + 1], px[i + 2]}) > 200) ++light;
        // An empty read gives 0 instead of dividing by zero. Callers that expect 0 are not fooled
        // by a failed read, because the check above has already reported it.
        return px.empty() ? 0 : static_cast<double>(light) / (px.size() / 4);
    }

    std::unique_ptr<Application> app;
};

// Resident memory of this process in KiB.
long residentKb() {
    // The first two numbers in statm are total and resident size in pages, hence the scaling: with
    // 4096-byte pages, 1000 resident pages are 4000 KiB. If the file cannot be read the result is
    // 0.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Holds an environment variable for the length of a scope. The destructor removes it and does not
// bring back an earlier value. The name is kept as a bare pointer, so it must outlive the object,
// as a literal does; setenv copies the value, so that may be a temporary.
struct EnvVar {
    EnvVar(const char* n, const std::string& v) : name(n) { setenv(n, v.c_str(), 1); }
    ~EnvVar() { unsetenv(name); }
    const char* name;
};

}  // namespace

TEST_F(ApplicationTest, WindowHasACoreContextWithDepthAndStencilAndNoVsync) {
    GLContextInfo info = app->contextInfo();
    // Folds the version into one number: 3.3 gives 33 and passes, 3.2 gives 32 and fails.
    EXPECT_GT(info.major * 10 + info.minor, 32) << info.major << "." << info.minor;
    EXPECT_TRUE(info.core);
    EXPECT_GE(info.depthBits, 24);
    EXPECT_GE(info.stencilBits, 8);
    EXPECT_EQ(info.swapInterval, 0);
    ASSERT_NE(app->stage(), nullptr);
    EXPECT_EQ(app->stage()->stageWidth(), 1280);
    EXPECT_EQ(app->stage()->stageHeight(), 720);
    EXPECT_EQ(Stage::current(), app->stage());
}

TEST(ApplicationContextTest, WithoutHardwareTheStageReportsASoftwareContext) {
    // The context type decides the engine's render mode: "software" gives
    // the blit mode. A GL context is made either way, since it shows the
    // camera buffers.
    for (const bool hardware : {false, true}) {
        // Made anew on each pass and destroyed at its end, so the two windows never exist
        // together. The skip below leaves the whole test, not just the pass.
        Application app;
        WindowAttributes a = gameWindow();
        a.context.hardware = hardware;
        try {
            app.createWindow(a);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        EXPECT_EQ(app.stage()->contextType(), hardware ? "opengl" : "software");
        EXPECT_TRUE(app.contextInfo().core) << hardware;
    }
}

TEST_F(ApplicationTest, RepeatedFocusReportsSendOneEventPerChange) {
    std::vector<std::string> seen;
    Stage* stage = app->stage();
    stage->addEventListener(Event::ACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    stage->addEventListener(Event::DEACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    using K = WindowEvent::Kind;
    // Six reports make three changes: the second of each pair repeats the state and sends nothing.
    // That the very first FocusLost counts shows that a new stage starts out active.
    for (K k : {K::FocusLost, K::FocusLost, K::FocusGained, K::FocusGained, K::FocusLost, K::FocusLost}) {
        WindowEvent e;
        e.kind = k;
        app->handleWindowEvent(e);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
}

TEST_F(ApplicationTest, ResizeKeysAndMouseReachTheStage) {
    Stage* stage = app->stage();
    int resizes = 0;
    std::vector<std::uint32_t> keys;
    std::vector<std::string> mouse;
    stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        keys.push_back(static_cast<KeyboardEvent&>(e).keyCode);
    });
    // Position and type go into one string, so a single comparison covers kind, order and
    // coordinates.
    auto onMouse = [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        mouse.push_back(e.type + "@" + std::to_string(static_cast<int>(m.stageX)) + "," +
                        std::to_string(static_cast<int>(m.stageY)));
    };
    stage->addEventListener(MouseEvent::MOUSE_DOWN, onMouse);
    stage->addEventListener(MouseEvent::RIGHT_MOUSE_UP, onMouse);

    WindowEvent r;
    r.kind = WindowEvent::Kind::Resized;
    r.width = 1280;
    r.height = 720;
    app->handleWindowEvent(r);  // same size: nothing changed
    EXPECT_EQ(resizes, 0);

    WindowEvent k;
    // The key code is given in the display list's own numbering here; translation from the
    // windowing library's codes is tested separately below.
    k.kind = WindowEvent::Kind::KeyDown;
    k.keyCode = 65;
    app->handleWindowEvent(k);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{65}));

    WindowEvent m;
    m.kind = WindowEvent::Kind::MouseDown;
    m.x = 12;
    m.y = 34;
    app->handleWindowEvent(m);
    // The event is reused, so the position stays 12,34. The default button gave a plain mouseDown;
    // button 2 turns the release into rightMouseUp.
    m.kind = WindowEvent::Kind::MouseUp;
    m.button = 2;
    app->handleWindowEvent(m);
    EXPECT_EQ(mouse, (std::vector<std::string>{"mouseDown@12,34", "rightMouseUp@12,34"}));
}

// Fingers and the mouse put into the windowing library's queue arrive at the
// stage through the application's own pump, as the user's do.
TEST_F(ApplicationTest, QueuedFingersAndMouseReachTheStage) {
    Stage* stage = app->stage();
    int w = 0, h = 0;
    // Fingers are queued as fractions of the window, so the expected stage positions have to be
    // worked out from its real size.
    ASSERT_TRUE(app->drawableSize(w, h));
    std::vector<std::string> seen;
    auto onTouch = [&](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        seen.push_back(e.type + "#" + std::to_string(t.touchPointID) + "@" + std::to_string(static_cast<int>(t.stageX)) +
                       "," + std::to_string(static_cast<int>(t.stageY)));
    };
    auto onMouse = [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        seen.push_back(e.type + "@" + std::to_string(static_cast<int>(m.stageX)) + "," +
                       std::to_string(static_cast<int>(m.stageY)) + " " + std::to_string(m.delta));
    };
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END})
        stage->addEventListener(type, onTouch);
    for (const char* type : {MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP,
                             MouseEvent::MOUSE_WHEEL, MouseEvent::MOUSE_LEAVE})
        stage->addEventListener(type, onMouse);
    // Empties the queue of whatever making the window put there, so that only the events pushed
    // below are counted.
    app->pumpEvents();
    seen.clear();

    using K = WindowEvent::Kind;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The queued finger ids are large, but the stage sees small numbers: 1000 becomes 0 and 2000
    // becomes 1. Once 1000 has lifted, its number is free again and finger 4000 gets 0. The NaN
    // move and the infinite begin are accepted by the queue but produce no event, and finger 3000
    // takes no number.
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchBegin, 1000, 0.5f, 0.25f));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchBegin, 2000, 0.25f, 0.5f));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchMove, 1000, nan, 0.5f));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchBegin, 3000, std::numeric_limits<float>::infinity(), 0));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchMove, 1000, 0.75f, 0.5f));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchEnd, 1000, 0.75f, 0.5f));
    ASSERT_TRUE(pushWindowTouchEvent(K::TouchBegin, 4000, 0, 0));
    ASSERT_TRUE(pushWindowMouseEvent(K::MouseMove, 12, 34));
    ASSERT_TRUE(pushWindowMouseEvent(K::MouseDown, 12, 34, 0));
    ASSERT_TRUE(pushWindowMouseEvent(K::MouseUp, 13, 35, 2));
    ASSERT_TRUE(pushWindowMouseEvent(K::MouseWheel, 14, 36, 0, -2));
    ASSERT_TRUE(pushWindowMouseEvent(K::MouseLeave));
    // Pushes that make no sense are refused before they reach the queue: a key kind sent as a
    // mouse event, button 3, and a mouse kind sent as a touch.
    EXPECT_FALSE(pushWindowMouseEvent(K::KeyDown));
    EXPECT_FALSE(pushWindowMouseEvent(K::MouseDown, 0, 0, 3));
    EXPECT_FALSE(pushWindowTouchEvent(K::MouseMove, 1, 0, 0));
    app->pumpEvents();
    // Cuts to a whole number just as the listeners do, so both sides round alike: a width of 1280
    // at 0.25 gives 320.
    auto at = [](double v) { return std::to_string(static_cast<int>(v)); };
    // The wheel's -2 arrives as delta, which is 0 for the other mouse events. mouseLeave was
    // queued without a position and reports the last one known, 14,36 from the wheel.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "touchBegin#0@" + at(w * 0.5) + "," + at(h * 0.25),
                        "touchBegin#1@" + at(w * 0.25) + "," + at(h * 0.5),
                        "touchMove#0@" + at(w * 0.75) + "," + at(h * 0.5),
                        "touchEnd#0@" + at(w * 0.75) + "," + at(h * 0.5),
                        "touchBegin#0@0,0",
                        "mouseMove@12,34 0",
                        "mouseDown@12,34 0",
                        "rightMouseUp@13,35 0",
                        "mouseWheel@14,36 -2",
                        "mouseLeave@14,36 0",
                    }));
    EXPECT_FALSE(Multitouch::touchesMoveTheMouse()) << "a finger must not also be the mouse";
}

// A key-down and the text it typed, queued as the windowing library
// reports them, reach the stage as one key-down carrying the character; a
// second character of the same report comes as a key-down of its own that
// the key manager must not count.
TEST_F(ApplicationTest, QueuedKeysCarryTheTextTheyTyped) {
    Stage* stage = app->stage();
    std::vector<std::string> seen;
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        // Each entry reads keyCode:typedChar, with a plus sign when the event exists for its text
        // alone.
        seen.push_back(std::to_string(k.keyCode) + ":" + std::to_string(k.typedChar) + (k.typedOnly ? "+" : ""));
    });
    app->pumpEvents();
    seen.clear();
    using K = WindowEvent::Kind;
    ASSERT_TRUE(pushWindowKeyEvent(K::KeyDown, 'a'));
    // Two characters in UTF-8: A (65) joins the key-down before it, giving 65:65, and the accented
    // e (U+00E9, 233) follows as 65:233+.
    ASSERT_TRUE(pushWindowTextEvent("A\xc3\xa9"));
    ASSERT_TRUE(pushWindowKeyEvent(K::KeyUp, 'a'));
    ASSERT_TRUE(pushWindowKeyEvent(K::KeyDown, '\r'));  // types nothing
    // Although a key-down for Return comes just before it, the z is not attached to that key: it
    // arrives as 0:122+, with key code 0.
    ASSERT_TRUE(pushWindowTextEvent("z"));             // typed without a key of its own
    // A key-down may have to wait for the text that follows it. With nothing behind it in the
    // queue, it must still come out in the same pump, as 66:0.
    ASSERT_TRUE(pushWindowKeyEvent(K::KeyDown, 'b'));  // the pump's last report
    EXPECT_FALSE(pushWindowTextEvent(""));
    EXPECT_FALSE(pushWindowTextEvent(std::string(32, 'x')));
    app->pumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"65:65", "65:233+", "13:0", "0:122+", "66:0"}));
}

TEST_F(ApplicationTest, WindowKeyCodesMapToDisplayListCodes) {
    struct Row {
        std::int32_t windowKey;  // the windowing library's key codes
        std::uint32_t code;
        int location;
    };
    // Letters map to their capital's code, so 'a' (97) gives 65. Location is 0 for ordinary keys,
    // 1 and 2 for the left and right of a pair, and 3 for the keypad, which also has codes apart
    // from the digit row: 0 is 48 there and 96 here. An unknown key gives 0.
    const Row rows[] = {
        {'a', 65, 0},        {'z', 90, 0},        {'0', 48, 0},        {'9', 57, 0},        {' ', 32, 0},
        {'\r', 13, 0},       {27, 27, 0},         {0x40000050, 37, 0},  // left
        {0x40000052, 38, 0},  // up
        {0x4000004F, 39, 0},  // right
        {0x40000051, 40, 0},  // down
        {0x4000003A, 112, 0},  // F1
        {0x40000045, 123, 0},  // F12
        {0x40000062, 96, 3},   // keypad 0
        {0x40000059, 97, 3},   // keypad 1
        {0x400000E1, 16, 1},   // left shift
        {0x400000E5, 16, 2},   // right shift
        {0x12345, 0, 0},
    };
    for (const Row& r : rows) {
        // Starts at a value no row expects, so a location of 0 proves that the function wrote it.
        int loc = -1;
        EXPECT_EQ(keyCodeFromWindowKey(r.windowKey, &loc), r.code) << std::hex << r.windowKey;
        EXPECT_EQ(loc, r.location) << std::hex << r.windowKey;
    }
}

TEST_F(ApplicationTest, TextFieldIsDrawnInsideItsBox) {
    Stage* stage = app->stage();
    auto field = make<TextField>();
    field->setFont("VCR OSD Mono");
    field->setSize(24);
    field->setTextColor(0xFFFFFF);
    // The box fits itself to the text, so the width and height read below bound what is drawn.
    field->setAutoSize(TextFieldAutoSize::LEFT);
    field->setText("FPS: 144");
    field->x = 100;
    field->y = 50;
    stage->addChild(field);

    app->render();
    int w = static_cast<int>(field->width()), h = static_cast<int>(field->height());
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 10);
    EXPECT_GT(lightShare(100, 50, w, h), 0.05);
    // Nothing light outside the box.
    EXPECT_EQ(lightShare(100 + w + 5, 50, 200, h), 0);
    EXPECT_EQ(lightShare(0, 0, 90, 40), 0);

    // Hidden: nothing drawn.
    field->visible = false;
    // The pixels change only with a new frame, so hiding the field needs another render before the
    // check.
    app->render();
    EXPECT_EQ(lightShare(100, 50, w, h), 0);
}

// The offscreen driver's swap only queues the frame for its rasteriser. Each
// frame here is 6,000 quads of 32 x 32 pixels: recorded in far less time than
// they take to rasterise, so frames left to queue would pile up, each with
// its binned geometry (about a megabyte), and the picture would fall ever
// further behind the game.
TEST_F(ApplicationTest, FramesRecordedFasterThanDrawnDoNotPileUp) {
    auto shader = make<GraphicsShader>(R"(#version 330 core
in vec4 dl_Position;
in vec2 dl_TextureCoord;
uniform mat4 dl_Matrix;
out vec2 uv;
void main() {
    uv = dl_TextureCoord;
    gl_Position = dl_Matrix * dl_Position;
}
)",
                                       R"(#version 330 core
in vec2 uv;
uniform sampler2D bitmap;
out vec4 o;
void main() { o = texture(bitmap, uv); }
)");
    // Light grey, 0xE0 or 224 in each channel, so that drawn quads pass lightShare's limit of 200.
    shader->bitmap.input = make<BitmapData>(32, 32, true, 0xFFE0E0E0u);
    auto sprite = make<Sprite>();
    app->stage()->addChild(sprite);
    const std::vector<double> rect{0, 0, 32, 32};
    std::vector<int> indices;
    std::vector<double> transforms;
    for (int i = 0; i < 6000; ++i) {
        indices.push_back(0);
        // Each quad uses rectangle 0 with six numbers: an identity matrix and a position. The
        // remainders keep it on the window, as 1248 + 32 = 1280 and 688 + 32 = 720. Quad 40 lands
        // at 1480 % 1248 + 0.5 = 232.5 and 2120 % 688 + 0.25 = 56.25.
        transforms.insert(transforms.end(), {1, 0, 0, 1, (i * 37) % 1248 + 0.5, (i * 53) % 688 + 0.25});
    }
    Graphics& g = sprite->graphics();
    g.beginShaderFill(shader);
    g.drawQuads(rect, indices, transforms);
    g.endFill();
    auto frame = [&] {
        app->render();
        app->present();
    };
    // A few frames first, so that memory taken once at the start is already in the baseline.
    for (int i = 0; i < 5; ++i) frame();
    const long before = residentKb();
    for (int i = 0; i < 60; ++i) frame();
    const long grown = residentKb() - before;
    // At about a megabyte a frame, 60 queued frames would add some 60 MiB, well past this limit of
    // 16 MiB, which still leaves room for ordinary noise.
    EXPECT_LT(grown, 16 * 1024) << "resident memory grew by " << grown << " KiB over 60 frames";
    // What is on the window is the last frame.
    EXPECT_GT(lightShare(0, 0, 1280, 720), 0.0);
}

TEST_F(ApplicationTest, ExitEndsTheLoopWithItsCode) {
    int frames = 0;
    app->stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // Called from inside the third frame; the count below shows that no fourth one starts.
        if (++frames == 3) app->exit(7);
    });
    app->stage()->setFrameRate(0);
    EXPECT_EQ(app->run(), 7);
    EXPECT_EQ(frames, 3);
}

TEST(ApplicationHooksTest, QuitAfterFramesClosesLikeAUserAndCaptureWritesAPng) {
    // The process id keeps runs side by side apart, and removing the file first means that finding
    // it later proves this run wrote it.
    fs::path png = fs::temp_directory_path() / ("torv-capture-" + std::to_string(getpid()) + ".png");
    fs::remove(png);
    // These are set before the application is made and, being declared first, are removed only
    // after it is destroyed.
    EnvVar quit("TORV_QUIT_AFTER_FRAMES", "4");
    EnvVar capture("TORV_CAPTURE_FRAME", png.string());
    EnvVar after("TORV_CAPTURE_AFTER", "2");
    Application app;
    try {
        app.createWindow(gameWindow());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    app.stage()->setFrameRate(0);
    app.stage()->setColor(0x204060);
    EXPECT_EQ(app.run(), 0);
    // The close is posted after frame 4 and seen before frame 5 starts.
    EXPECT_EQ(app.frameCount(), 4u);
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    fs::remove(png);
}

TEST(FPSTest, CountsTheFramesOfTheLastSecond) {
    FPS counter(10, 3, 0xFFFFFF);
    EXPECT_EQ(counter.x, 10);
    EXPECT_EQ(counter.y, 3);
    EXPECT_EQ(counter.textColor(), 0xFFFFFFu);
    EXPECT_EQ(counter.text().rfind("FPS: ", 0), 0u);
    // 60 frames spread over one second, then a pause.
    for (int i = 0; i < 60; ++i) counter.tick(1000 + i * 16);
    EXPECT_EQ(counter.currentFPS(), 60);
    EXPECT_EQ(counter.text(), "FPS: 60");
    // Half a second later only the frames of its last second count: those
    // at 1448..1944 and this one.
    counter.tick(1000 + 59 * 16 + 500);
    EXPECT_EQ(counter.currentFPS(), 33);
    counter.tick(5000);  // everything older than a second is gone
    EXPECT_EQ(counter.currentFPS(), 1);
    EXPECT_EQ(counter.text(), "FPS: 1");
}

namespace {
// The clock source is a plain function pointer, which cannot carry state, so the time it reports
// lives in a global.
int gFakeNow = 0;
int fakeClock() { return gFakeNow; }
}  // namespace

TEST(TimerTest, ClockSourceCanBeReplaced) {
    int real = getTimer();
    EXPECT_GE(real, 0);
    setClockSource(&fakeClock);
    gFakeNow = 123456;
    EXPECT_EQ(getTimer(), 123456);
    setClockSource(nullptr);
    EXPECT_GE(getTimer(), real);
    // Passing null brings the real clock back. The upper bound shows that the replaced time was
    // not added to it.
    EXPECT_LT(getTimer(), 123456 + real);
}
