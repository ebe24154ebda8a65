#pragma once
// Shared set-up of the camera tests: the graphics test base (tile render
// mode, empty cache) plus the globals a camera reads, saved and restored:
// game size, update rate, initial and default zoom, the scale mode's scale,
// the world bounds and the generator's seed.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxRandom.h"
#include "engine/math/FlxRect.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/Graphics.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace camtest {

class CameraTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        _w = flx::FlxG::width;
        _h = flx::FlxG::height;
        _rate = flx::FlxG::updateFramerate;
        _initialZoom = flx::FlxG::initialZoom;
        _defaultZoom = flx::FlxCamera::defaultZoom;
        _sx = flx::FlxG::scaleMode->scale->x;
        _sy = flx::FlxG::scaleMode->scale->y;
        const flx::FlxRect* wb = flx::FlxG::worldBounds;
        _wb[0] = wb->x, _wb[1] = wb->y, _wb[2] = wb->width, _wb[3] = wb->height;
        _seed = flx::FlxG::random->get_currentSeed();
        flx::FlxG::width = 1280;
        flx::FlxG::height = 720;
        flx::FlxG::updateFramerate = 144;
        flx::FlxG::initialZoom = 1;
        flx::FlxCamera::defaultZoom = 1;
        flx::FlxG::scaleMode->scale->set(1, 1);
    }
    void TearDown() override {
        flx::FlxG::width = _w;
        flx::FlxG::height = _h;
        flx::FlxG::updateFramerate = _rate;
        flx::FlxG::initialZoom = _initialZoom;
        flx::FlxCamera::defaultZoom = _defaultZoom;
        flx::FlxG::scaleMode->scale->set(_sx, _sy);
        flx::FlxG::worldBounds->set(_wb[0], _wb[1], _wb[2], _wb[3]);
        flx::FlxG::random->set_currentSeed(_seed);
        // Uncached graphics are their maker's to destroy: destroying breaks
        // the graphic <-> frame collection cycle, so their memory goes with
        // the last reference instead of staying behind after the test.
        for (auto& g : madeGraphics()) g->destroy();
        madeGraphics().clear();
        GraphicsTest::TearDown();
    }

    // An uncached graphic of w x h that outlives the sprites using it (the
    // fixture destroys it after the test), and its whole-image frame.
    static flx::Ref<flx::FlxGraphic> graphicOf(int w, int h, std::uint32_t fill = 0xFFFFFFFF) {
        auto g = flx::FlxGraphic::fromBitmapData(bitmap(w, h, fill), true, std::nullopt, false);
        g->set_destroyOnNoUse(false);
        madeGraphics().push_back(g);
        return g;
    }
    static flx::FlxFrame* frameOf(flx::FlxGraphic* g) { return g->get_imageFrame()->get_frame(); }

    // Every number the display tree of the camera would hand to GL.
    static bool treeFinite(const flx::FlxCamera& c) {
        auto ok = [](const platform::DisplayObject& o) {
            return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.scaleX) && std::isfinite(o.scaleY) &&
                   std::isfinite(o.rotation) && std::isfinite(o.alpha);
        };
        if (!ok(*c.flashSprite) || !ok(*c._scrollRect) || !ok(*c.canvas)) return false;
        const platform::Rectangle& r = *c._scrollRect->scrollRect;
        return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
    }
    static int gpuCount(const platform::Graphics& g, platform::Graphics::GpuKind kind) {
        int n = 0;
        for (const auto& c : g.gpu().commands) n += c.kind == kind;
        return n;
    }
    static bool vertexDataFinite(const platform::Graphics& g) {
        for (float f : g.gpu().vertexData)
            if (!std::isfinite(f)) return false;
        return true;
    }
    // The solid rectangles drawn on the graphics, in order, with their fill.
    struct Fill {
        std::uint32_t color;
        double alpha;
        platform::Graphics::DrawRect rect;
    };
    static std::vector<Fill> fills(const platform::Graphics& g) {
        std::vector<Fill> out;
        std::uint32_t color = 0;
        double alpha = 0;
        for (const auto& cmd : g.commands()) {
            if (auto* f = std::get_if<platform::Graphics::BeginFill>(&cmd)) color = f->color, alpha = f->alpha;
            if (auto* r = std::get_if<platform::Graphics::DrawRect>(&cmd)) out.push_back({color, alpha, *r});
        }
        return out;
    }

private:
    static std::vector<flx::Ref<flx::FlxGraphic>>& madeGraphics() {
        static std::vector<flx::Ref<flx::FlxGraphic>> made;
        return made;
    }
    int _w = 0, _h = 0, _rate = 60;
    double _initialZoom = 1, _defaultZoom = 1, _sx = 1, _sy = 1;
    double _wb[4] = {};
    int _seed = 1;
};

}  // namespace camtest
