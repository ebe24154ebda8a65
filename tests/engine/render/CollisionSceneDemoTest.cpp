// The falling-boxes scene settled by collide and drawn through a camera by
// the real GL renderer in an offscreen window: each box's lowest row of
// pixels lies directly above the floor's top row.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/CameraFrontEnd.h"
#include "platform/Application.h"
#include "platform/display/Stage.h"
#include "tests/engine/core/FallingBoxesScene.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxCamera;
using flx::FlxG;
using flx::make;
using flx::Ref;

constexpr int kW = 160;
constexpr int kH = 120;

// Fixture that gives a test a real window and GL context plus a camera front end, and skips the
// test where the machine cannot provide them.
class CollisionSceneDemoTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "collision scene";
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
        // The pixel checks assume one drawable pixel per window unit, so a scaled display, for
        // example 320x240 for this window, skips the test.
        if (w != kW || h != kH) GTEST_SKIP() << "drawable is " << w << "x" << h;
        root = make<platform::Sprite>();
        app->stage()->addChild(root);
        app->stage()->setColor(0x000000);
        // Both globals are saved before the front end exists, because creating one points the
        // default camera list at its own.
        _savedDefaults = FlxCamera::_defaultCameras;
        _savedCamera = FlxG::camera;
        fe = std::make_unique<flx::CameraFrontEnd>();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there is no front end yet.
        if (fe)
            for (auto& c : fe->list->items) c->clearDrawStack();
        fe.reset();
        FlxCamera::_defaultCameras = _savedDefaults;
        FlxG::camera = _savedCamera;
        root = nullptr;
        app.reset();
        CameraTest::TearDown();
    }

    std::unique_ptr<platform::Application> app;
    Ref<platform::Sprite> root;
    std::unique_ptr<flx::CameraFrontEnd> fe;

private:
    flx::FlxCameraList* _savedDefaults = nullptr;
    FlxCamera* _savedCamera = nullptr;
};

TEST_F(CollisionSceneDemoTest, BoxesRestDirectlyOnTheFloor) {
    auto camera = make<FlxCamera>(0, 0, kW, kH, 1);
    camera->bgColor = 0xFF000000u;
    fe->reset(camera);
    root->addChild(camera->flashSprite);

    // Bounds reach 10 pixels past the view on each side: x from -10 to 170, y from -10 to 130.
    FlxG::worldBounds->set(-10, -10, kW + 20, kH + 20);
    FlxG::worldDivisions = 6;
    scenetest::FallingBoxes scene(kW, 100, 5, 12, 20);
    // 288 fixed steps of 1/144 s simulate two seconds without a clock, so the result does not
    // depend on machine speed.
    for (int i = 0; i < 288; ++i) scene.step(1.0 / 144);

    // Lock clears and fills the cameras, so the scene must be drawn after it; the pixels can be
    // read only once the renderer has run.
    fe->lock();
    scene.draw();
    fe->render();
    fe->unlock();
    app->render();
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    auto rgb = [&](int x, int y) {
        // Four bytes per pixel in rows of kW: (3, 2) starts at byte (2 * 160 + 3) * 4 = 1292. The
        // alpha byte is dropped, hence the 0xFFFFFF masks below.
        const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    };

    const int top = static_cast<int>(scene.floorTop);
    for (int i = 0; i < scene.boxes->length; ++i) {
        const flx::FlxSprite* box = scene.boxes->member(i);
        SCOPED_TRACE(i);
        // The middle column keeps the samples away from the box's side edges.
        const int cx = static_cast<int>(box->x + box->width / 2);
        EXPECT_EQ(rgb(cx, top - 1), scenetest::FallingBoxes::kBoxColor & 0xFFFFFFu);  // lowest box row
        EXPECT_EQ(rgb(cx, top), scenetest::FallingBoxes::kFloorColor & 0xFFFFFFu);   // floor's top row
        // With a floor top of 100 and a box 12 high, the box fills rows 88 to 99 and row 87 must
        // be background black; a gap or an overlap of a whole pixel fails one of the three checks.
        EXPECT_EQ(rgb(cx, top - 1 - static_cast<int>(box->height)), 0u);             // just above the box
    }
    scene.destroy();
}

}  // namespace
