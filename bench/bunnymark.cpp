// The sprite workload measured against a peer framework: N sprites of one
// 32 × 32 image, each drawn `size` × `size` pixels (the image scaled about its
// top-left corner), bounce around a 1280 × 720 drawable. Everything goes through
// the engine's real frame: the sprites live in a group of the running state,
// move by their own velocity and bounce in their own update (one pass over
// them, as the peer's loop makes); each bench frame is one game update step
// (elapsed 1/144 s), one game draw, the stage render and the buffer swap.
//
//   bunnymark [N] [frames] [size]      (defaults 10000, 300 and 32)
//
// Prints one line: bunnymark N=<n> frames=<f> size=<s> ms/frame=<x>. Timing starts
// after one untimed frame (loading, the texture upload and the shader
// compile) and ends once the last frame is rasterised. Run with
// SDL_VIDEODRIVER=offscreen.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRandom.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kImage = 32;
constexpr int kSeed = 20261216;

int gCount = 10000;
int gSize = kImage;
// The drawn sprite stays inside the drawable: x in [0, kWidth − size].
double gMaxX = kWidth - kImage;
double gMaxY = kHeight - kImage;

// 32 × 32, a transparent one-pixel border around an opaque gradient.
flx::Ref<platform::BitmapData> bunnyImage() {
    auto b = flx::make<platform::BitmapData>(32, 32, true, 0x00000000u);
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            b->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 8) << 16 |
                                    static_cast<std::uint32_t>(y * 8) << 8 | 0xA0u);
    return b;
}

class Bunny : public flx::FlxSprite {
public:
    using flx::FlxSprite::FlxSprite;

    void update(double elapsed) override {
        flx::FlxSprite::update(elapsed);
        // A sprite that stepped past an edge is put back on it, so that
        // every drawn sprite lies inside the drawable as the floor's do (a
        // corner outside sends its whole run of vertices through the
        // driver's clipper).
        if (x < 0 || x > gMaxX) {
            set_x(x < 0 ? 0 : gMaxX);
            velocity->x = -velocity->x;
        }
        if (y < 0 || y > gMaxY) {
            set_y(y < 0 ? 0 : gMaxY);
            velocity->y = -velocity->y;
        }
    }
};

class BunnyState : public flx::FlxState {
public:
    void create() override {
        flx::FlxState::create();
        flx::FlxG::random->set_initialSeed(kSeed);
        bunnies = flx::make<flx::FlxTypedGroup<Bunny>>();
        add(bunnies);
        const flx::Ref<platform::BitmapData> image = bunnyImage();
        for (int i = 0; i < gCount; ++i) {
            const double x = flx::FlxG::random->float_(0, gMaxX);
            const double y = flx::FlxG::random->float_(0, gMaxY);
            auto s = flx::make<Bunny>(x, y);
            s->loadGraphic(image);
            s->antialiasing = true;
            if (gSize != kImage) {
                s->origin->set(0, 0);
                s->scale->set(static_cast<double>(gSize) / kImage, static_cast<double>(gSize) / kImage);
            }
            s->velocity->set(flx::FlxG::random->float_(-100, 100), flx::FlxG::random->float_(-100, 100));
            bunnies->add(s);
        }
    }

    flx::Ref<flx::FlxTypedGroup<Bunny>> bunnies;
};

int positional(int argc, char** argv, int index, int fallback, long most = 10000000) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long v = std::strtol(argv[index], &end, 10);
    if (end == argv[index] || *end != '\0' || v <= 0 || v > most) {
        std::fprintf(stderr, "bunnymark: not a positive count: %s\n", argv[index]);
        std::exit(2);
    }
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    gCount = positional(argc, argv, 1, 10000);
    const int frames = positional(argc, argv, 2, 300);
    gSize = positional(argc, argv, 3, kImage, 720);
    gMaxX = kWidth - gSize;
    gMaxY = kHeight - gSize;
    try {
        flx::FlxG::boot();
        platform::Application app;
        platform::WindowAttributes attrs;
        attrs.title = "bunnymark";
        attrs.width = kWidth;
        attrs.height = kHeight;
        attrs.resizable = false;
        attrs.context.vsync = false;
        app.createWindow(attrs);
        platform::Stage* stage = app.stage();
        stage->setFrameRate(0);

        // Update and draw rates of 144: a fixed step is 1/144 s.
        auto game = flx::make<flx::FlxGame>(kWidth, kHeight, flx::FlxStateClass::of<BunnyState>(), 1, 144, 144,
                                            true);
        stage->addChild(game);
        flx::FlxG::fixedTimestep = true;

        auto frame = [&] {
            app.pumpEvents();
            game->step();
            game->draw();
            app.render();
            app.present();
        };
        frame();  // loading: the state's create, texture upload, shader compile

        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) frame();
        // A swap may only queue the frame: reading a pixel back waits until
        // the last one is rasterised.
        std::vector<std::uint8_t> pixel;
        app.readPixels(0, 0, 1, 1, pixel);
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
        std::printf("bunnymark N=%d frames=%d size=%d ms/frame=%.3f\n", gCount, frames, gSize, ms);
        std::fflush(stdout);
        game = nullptr;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bunnymark: %s\n", e.what());
        return 1;
    }
}
