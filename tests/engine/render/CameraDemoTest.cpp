// Cameras drawn by the real GL renderer in an offscreen window: a game
// camera that is zoomed and turned, a HUD camera above it, the pixels where
// the placement formulas put them, the clips, and the draw-call count.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/render/tile/FlxDrawBaseItem.h"
#include "engine/system/CameraFrontEnd.h"
#include "platform/Application.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxCamera;
using flx::FlxDrawBaseItem;
using flx::FlxG;
using flx::FlxSprite;
using flx::make;
using flx::Ref;

constexpr int kW = 160;
constexpr int kH = 120;

class CameraDemoTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "camera demo";
        a.width = kW;
        a.height = kH;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        int w = 0, h = 0;
        app->drawableSize(w, h);
        if (w != kW || h != kH) GTEST_SKIP() << "drawable is " << w << "x" << h;
        root = make<platform::Sprite>();
        app->stage()->addChild(root);
        app->stage()->setColor(0x000000);
        _savedDefaults = FlxCamera::_defaultCameras;
        fe = std::make_unique<flx::CameraFrontEnd>();
    }
    void TearDown() override {
        for (auto& s : sprites) s->destroy();
        sprites.clear();
        if (fe)
            for (auto& c : fe->list->items) c->clearDrawStack();
        fe.reset();
        FlxCamera::_defaultCameras = _savedDefaults;
        root = nullptr;
        app.reset();
        CameraTest::TearDown();
    }

    FlxCamera* addCamera(int x, int y, int w, int h) {
        auto c = make<FlxCamera>(x, y, w, h, 1);
        fe->add(c);
        root->addChild(c->flashSprite);
        return c.get();
    }
    FlxSprite* sprite(FlxCamera* camera, double x, double y, const Ref<flx::FlxGraphic>& g) {
        auto s = make<FlxSprite>(x, y);
        s->loadGraphic(g);
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(Ref<FlxCamera>(camera));
        s->set_cameras(list.get());
        sprites.push_back(s);
        return s.get();
    }
    // One frame as the game object draws it: clear and fill, sprites,
    // render the stacks, overlays; then the renderer.
    void frame() {
        FlxDrawBaseItem::drawCalls = 0;
        fe->lock();
        for (auto& s : sprites) s->draw();
        fe->render();
        fe->unlock();
        app->render();
        ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    }
    std::uint32_t rgb(double x, double y) const {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= kW || iy >= kH) return 0xDEADBEEF;
        const std::size_t i = (static_cast<std::size_t>(iy) * kW + static_cast<std::size_t>(ix)) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    }

    // A world point of a camera in window pixels, from the placement rules
    // written out (window scale 1): the view is zoomed about its centre and
    // turned about the camera rectangle's centre.
    struct Placement {
        double x, y, w, h, zoom, angle, scrollX = 0, scrollY = 0;
        void at(double wx, double wy, double& ox, double& oy) const {
            const double cx = x + w / 2, cy = y + h / 2;
            const double px = (wx - scrollX - w / 2) * zoom, py = (wy - scrollY - h / 2) * zoom;
            const double r = angle * M_PI / 180;
            ox = cx + px * std::cos(r) - py * std::sin(r);
            oy = cy + px * std::sin(r) + py * std::cos(r);
        }
        // A point of the camera rectangle relative to its centre, in window pixels.
        void local(double lx, double ly, double& ox, double& oy) const {
            const double r = angle * M_PI / 180;
            ox = x + w / 2 + lx * std::cos(r) - ly * std::sin(r);
            oy = y + h / 2 + lx * std::sin(r) + ly * std::cos(r);
        }
    };

    std::unique_ptr<platform::Application> app;
    Ref<platform::Sprite> root;
    std::unique_ptr<flx::CameraFrontEnd> fe;
    std::vector<Ref<FlxSprite>> sprites;
    std::vector<std::uint8_t> px;

private:
    flx::FlxCameraList* _savedDefaults = nullptr;
};

constexpr std::uint32_t kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGreen = 0x00FF00, kBlack = 0;

TEST_F(CameraDemoTest, ZoomedTurnedGameCameraAndHud) {
    FlxCamera* game = addCamera(20, 10, 100, 80);
    game->set_zoom(1.3);
    game->set_angle(10);
    game->scroll.set(5, -5);
    game->bgColor = 0xFF0000FF;
    // The camera's tint leaves batched quads as they are.
    game->set_color(0xFF00FFFF);
    FlxCamera* hud = addCamera(0, 95, 80, 25);
    hud->bgColor = 0;  // transparent: no fill at all

    auto white = graphicOf(12, 10, 0xFFFFFFFF);
    auto notes = graphicOf(20, 10, 0xFF00FF00);
    sprite(game, 60, 20, white);
    // Two notes of one sheet on the HUD, the second cut by the HUD's right edge.
    sprite(hud, 10, 5, notes);
    sprite(hud, 70, 5, notes);

    frame();
    const Placement g{20, 10, 100, 80, 1.3, 10, 5, -5};

    // Sprite centre and corners (2 world pixels inside and outside each).
    double ox, oy;
    g.at(66, 25, ox, oy);
    EXPECT_EQ(rgb(ox, oy), kWhite);
    struct Corner {
        double x, y, dx, dy;
    } corners[] = {{60, 20, 1, 1}, {72, 20, -1, 1}, {60, 30, 1, -1}, {72, 30, -1, -1}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        g.at(c.x + 2 * c.dx, c.y + 2 * c.dy, ox, oy);
        EXPECT_EQ(rgb(ox, oy), kWhite);
        g.at(c.x - 2 * c.dx, c.y - 2 * c.dy, ox, oy);
        EXPECT_EQ(rgb(ox, oy), kBlue);
    }
    // The turned clip: background just inside each side, stage just outside.
    struct Edge {
        double lx, ly;
    } edges[] = {{47, 0}, {-47, 0}, {0, -37}, {20, 37}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(std::to_string(e.lx) + "," + std::to_string(e.ly));
        g.local(e.lx, e.ly, ox, oy);
        EXPECT_EQ(rgb(ox, oy), kBlue);
        const double fx = e.lx == 0 ? 0 : (e.lx > 0 ? 6 : -6), fy = e.ly == 0 ? 0 : (e.ly > 0 ? 6 : -6);
        g.local(e.lx + fx, e.ly + fy, ox, oy);
        EXPECT_EQ(rgb(ox, oy), kBlack);
    }

    // HUD: notes where they are, nothing past the scissor at x = 80.
    EXPECT_EQ(rgb(15, 102), kGreen);
    EXPECT_EQ(rgb(75, 102), kGreen);
    EXPECT_EQ(rgb(79, 102), kGreen);
    EXPECT_NE(rgb(81, 102), kGreen);
    EXPECT_NE(rgb(88, 102), kGreen);

    // One batch per camera: the two notes share theirs.
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 2);
    EXPECT_EQ(platform::gl::Renderer::current()->stats().drawCalls, 2);
}

// A camera whose zoom is not a number shows its background and nothing else,
// and the frame still renders.
TEST_F(CameraDemoTest, NaNZoomShowsOnlyTheBackground) {
    FlxCamera* cam = addCamera(10, 10, 60, 40);
    cam->bgColor = 0xFF0000FF;
    auto white = graphicOf(10, 10);
    sprite(cam, 20, 10, white);
    frame();
    EXPECT_EQ(rgb(35, 25), kWhite);
    cam->set_zoom(std::nan(""));
    frame();
    EXPECT_EQ(rgb(35, 25), kBlue);
    EXPECT_EQ(rgb(12, 12), kBlue);
    EXPECT_EQ(rgb(75, 25), kBlack);
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 0);
}

}  // namespace
