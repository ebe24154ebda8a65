#pragma once
// One camera over the whole of a small offscreen window, drawn by the real
// GL renderer, and the window's pixels read back: for tests whose question
// is what a sprite looks like on screen. Skips where no GL context can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/CameraFrontEnd.h"
#include "platform/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace gltest {

class OffscreenCameraTest : public camtest::CameraTest {
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 120;

    void SetUp() override {
        CameraTest::SetUp();
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "read-back";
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
        root = flx::make<platform::Sprite>();
        app->stage()->addChild(root);
        app->stage()->setColor(0x000000);
        _savedDefaults = flx::FlxCamera::_defaultCameras;
        fe = std::make_unique<flx::CameraFrontEnd>();
        auto c = flx::make<flx::FlxCamera>(0, 0, kW, kH, 1);
        c->bgColor = 0xFF000000;
        fe->add(c);
        root->addChild(c->flashSprite);
        camera = c.get();
        cameras = flx::make<flx::FlxCameraList>();
        cameras->items.push_back(c);
    }
    void TearDown() override {
        for (auto& s : shown) s->destroy();
        shown.clear();
        cameras = nullptr;
        if (fe)
            for (auto& c : fe->list->items) c->clearDrawStack();
        fe.reset();
        flx::FlxCamera::_defaultCameras = _savedDefaults;
        root = nullptr;
        app.reset();
        CameraTest::TearDown();
    }

    // Drawn by every frame() from now on, destroyed by the fixture.
    void show(const flx::Ref<flx::FlxSprite>& s) {
        s->set_cameras(cameras.get());
        shown.push_back(s);
    }
    void hideAll() { shown.clear(); }

    // One frame as the game draws it, then the window's pixels.
    void frame() {
        fe->lock();
        for (auto& s : shown) s->draw();
        fe->render();
        fe->unlock();
        app->render();
        ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    }
    // 0xRRGGBB at a window pixel (top-left origin).
    std::uint32_t rgb(int x, int y) const {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return 0xDEADBEEF;
        const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        return static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    }

    std::unique_ptr<platform::Application> app;
    flx::Ref<platform::Sprite> root;
    std::unique_ptr<flx::CameraFrontEnd> fe;
    flx::FlxCamera* camera = nullptr;
    flx::Ref<flx::FlxCameraList> cameras;
    std::vector<flx::Ref<flx::FlxSprite>> shown;
    std::vector<std::uint8_t> px;

private:
    flx::FlxCameraList* _savedDefaults = nullptr;
};

}  // namespace gltest
