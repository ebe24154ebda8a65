// The blit render path: every draw request lands in the camera's buffer at
// once, on the CPU. The buffer is read back directly, so these tests check
// pixels, not only the branch taken: sprites by plain copy or matrix draw,
// the background, flash and fade fills, the zoom (view offset or blit
// matrix), triangles, the buffer's upkeep on resize, the coordinate
// transforms, what reaches the displayed bitmap and the front end's lock
// and unlock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/system/CameraFrontEnd.h"
#include "platform/display/Bitmap.h"
#include "tests/engine/render/CameraTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using flx::FlxCamera;
using flx::FlxCameraList;
using flx::FlxG;
using flx::FlxPoint;
using flx::FlxRect;
using flx::FlxSprite;
using flx::make;
using flx::Ref;

constexpr std::uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class FlxCameraBlitTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        FlxG::renderBlit = true;
        FlxG::renderTile = false;
        _savedPixelPerfect = flx::FlxObject::defaultPixelPerfectPosition;
        flx::FlxObject::defaultPixelPerfectPosition = true;
        // A front end made by a test points the default camera list at its
        // own; it must not dangle once that front end is gone.
        _savedDefaults = FlxCamera::_defaultCameras;
    }
    void TearDown() override {
        FlxCamera::_defaultCameras = _savedDefaults;
        flx::FlxObject::defaultPixelPerfectPosition = _savedPixelPerfect;
        CameraTest::TearDown();
    }

    // A camera of w x h at zoom 1 with an opaque black buffer.
    static Ref<FlxCamera> blitCamera(int w = 64, int h = 48) {
        auto cam = make<FlxCamera>(0, 0, w, h, 1);
        cam->checkResize();
        cam->fill(kBlack, false);
        return cam;
    }
    // A w x h sprite of one colour drawing to the camera only.
    Ref<FlxSprite> spriteOn(FlxCamera* cam, int w, int h, std::uint32_t color, double x = 0, double y = 0) {
        auto s = make<FlxSprite>(x, y);
        s->makeGraphic(w, h, color, true);
        auto list = make<FlxCameraList>();
        list->items.push_back(cam);
        s->set_cameras(list.get());
        _lists.push_back(list);
        return s;
    }
    static std::uint32_t px(const FlxCamera& c, int x, int y) { return c.buffer->getPixel32(x, y); }

private:
    bool _savedPixelPerfect = false;
    FlxCameraList* _savedDefaults = nullptr;
    std::vector<Ref<FlxCameraList>> _lists;
};

TEST_F(FlxCameraBlitTest, ConstructionBuildsTheBufferTree) {
    auto cam = make<FlxCamera>(0, 0, 64, 48, 1);
    ASSERT_TRUE(cam->buffer);
    EXPECT_EQ(cam->buffer->width(), 64);
    EXPECT_EQ(cam->buffer->height(), 48);
    EXPECT_EQ(cam->buffer->getPixel32(0, 0), 0u) << "transparent until the first fill";
    EXPECT_EQ(cam->canvas, nullptr);
    ASSERT_TRUE(cam->_flashBitmap);
    EXPECT_EQ(cam->_flashBitmap->parent(), cam->_scrollRect.get());
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    ASSERT_TRUE(cam->screen);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer.get());
    EXPECT_EQ(cam->screen->origin->x, 0);
    EXPECT_EQ(cam->screen->origin->y, 0);
    ASSERT_TRUE(cam->_fill);
    EXPECT_EQ(cam->_fill->width(), 64);
    EXPECT_TRUE(cam->pixelPerfectRender);
    EXPECT_EQ(cam->_flashRect.width, 64);
    EXPECT_EQ(cam->_flashRect.height, 48);
}

TEST_F(FlxCameraBlitTest, PlainSpriteIsCopiedAtItsFlooredPositionAndATurnDrawsThroughTheMatrix) {
    auto cam = blitCamera();
    // A fractional position lands on the floor pixel.
    auto s = spriteOn(cam.get(), 4, 4, kRed, 10.7, 5.2);
    ASSERT_TRUE(s->isSimpleRender(cam.get()));
    s->draw();
    EXPECT_EQ(px(*cam, 10, 5), kRed);
    EXPECT_EQ(px(*cam, 13, 8), kRed);
    EXPECT_EQ(px(*cam, 9, 5), kBlack);
    EXPECT_EQ(px(*cam, 14, 5), kBlack);
    EXPECT_EQ(px(*cam, 10, 9), kBlack);

    // A long bar, turned 10 degrees about its centre: its right end drops
    // by more than a pixel.
    cam->fill(kBlack, false);
    auto bar = spriteOn(cam.get(), 20, 2, kRed, 10, 10);
    bar->draw();
    EXPECT_EQ(px(*cam, 29, 10), kRed);
    EXPECT_EQ(px(*cam, 29, 12), kBlack);
    cam->fill(kBlack, false);
    bar->set_angle(10);
    ASSERT_FALSE(bar->isSimpleRender(cam.get()));
    bar->draw();
    EXPECT_EQ(px(*cam, 29, 10), kBlack);
    EXPECT_EQ(px(*cam, 29, 12), kRed);
    EXPECT_EQ(px(*cam, 20, 10), kRed) << "the centre stays put";
}

TEST_F(FlxCameraBlitTest, FramePixelsAreRepaintedOnlyWhenDirty) {
    auto cam = blitCamera();
    auto s = spriteOn(cam.get(), 4, 4, kRed, 2, 2);
    s->draw();
    ASSERT_FALSE(s->dirty);
    // The graphic changes behind the sprite's back: the prepared pixels
    // still show the old frame.
    s->graphic->bitmap->fillRect(s->graphic->bitmap->rect(), kBlue);
    cam->fill(kBlack, false);
    s->draw();
    EXPECT_EQ(px(*cam, 3, 3), kRed);
    s->dirty = true;
    s->draw();
    EXPECT_EQ(px(*cam, 3, 3), kBlue);
    EXPECT_FALSE(s->dirty);
}

TEST_F(FlxCameraBlitTest, ResizeGivesANewBufferAndReleasesTheOldScreenGraphic) {
    auto cam = blitCamera(32, 16);
    Ref<flx::FlxGraphic> before = cam->screen->graphic;
    ASSERT_TRUE(before && before->key);
    const std::string key = *before->key;
    ASSERT_TRUE(FlxG::bitmap->checkCache(key));
    platform::BitmapData* oldBuffer = cam->buffer.get();
    before = nullptr;

    cam->checkResize();
    EXPECT_EQ(cam->buffer.get(), oldBuffer) << "same size: the buffer is kept";

    cam->setSize(40, 20);
    EXPECT_EQ(cam->buffer.get(), oldBuffer) << "replaced on the next checkResize, not at once";
    cam->checkResize();
    ASSERT_NE(cam->buffer.get(), oldBuffer);
    EXPECT_EQ(cam->buffer->width(), 40);
    EXPECT_EQ(cam->buffer->height(), 20);
    EXPECT_EQ(cam->_fill->width(), 40);
    EXPECT_EQ(cam->_fill->height(), 20);
    EXPECT_EQ(cam->_flashRect.width, 40);
    EXPECT_EQ(cam->_flashRect.height, 20);
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    EXPECT_EQ(cam->screen->get_pixels(), cam->buffer.get());
    EXPECT_FALSE(FlxG::bitmap->checkCache(key)) << "nothing else used the previous screen graphic";
    cam->fill(kRed, false);
    EXPECT_EQ(px(*cam, 39, 19), kRed) << "the fill covers the new size";
}

TEST_F(FlxCameraBlitTest, FillsBlendThroughTheScratchBitmapOrReplace) {
    struct Case {
        const char* name;
        std::uint32_t color;
        bool blendAlpha;
        std::uint32_t expected;  // over opaque blue
    } cases[] = {
        {"opaque blended", kRed, true, kRed},
        {"half red blended", 0x80FF0000u, true, 0xFF80007Fu},
        {"transparent blended", 0x00FF0000u, true, kBlue},
        {"half red replaces", 0x80FF0000u, false, 0x80FF0000u},
        {"transparent replaces", 0u, false, 0u},
    };
    auto cam = blitCamera(8, 8);
    for (const Case& c : cases) {
        cam->fill(kBlue, false);
        cam->fill(c.color, c.blendAlpha, 0.0);  // FxAlpha has no effect here
        EXPECT_EQ(px(*cam, 0, 0), c.expected) << c.name;
        EXPECT_EQ(px(*cam, 7, 7), c.expected) << c.name;
    }
}

TEST_F(FlxCameraBlitTest, FlashAndFadeOverlaysLandInTheBuffer) {
    struct Case {
        const char* name;
        std::uint32_t flash;  // 0: none
        std::uint32_t fade;   // 0: none
        double fadeAlpha;
        std::uint32_t expected;  // over opaque black
    } cases[] = {
        {"white flash", kWhite, 0, 0, kWhite},
        {"zero alpha byte counts as opaque", 0x00FF0000u, 0, 0, kRed},
        {"half fade to white", 0, kWhite, 0.5, 0xFF7F7F7Fu},
        {"half-transparent colour gives half strength", 0, 0x80FFFFFFu, 1.0, 0xFF808080u},
        {"fade drawn over the flash", kRed, kBlue, 1.0, kBlue},
    };
    for (const Case& c : cases) {
        auto cam = blitCamera(8, 8);
        if (c.flash) cam->flash(c.flash);
        if (c.fade) {
            cam->fade(c.fade);
            cam->_fxFadeAlpha = c.fadeAlpha;
        }
        cam->drawFX();
        EXPECT_EQ(px(*cam, 4, 4), c.expected) << c.name;
    }
}

TEST_F(FlxCameraBlitTest, ZoomPicksTheViewOffsetCopyOrTheBlitMatrix) {
    auto bmp = gfxtest::GraphicsTest::bitmap(2, 2, kRed);
    const platform::Rectangle all(0, 0, 2, 2);
    const platform::ColorTransform greenOnly(0, 1, 0, 1);

    // At or above the initial zoom: a plain copy at the position less the
    // truncated view offset (zoom 3 on 64 x 48: 21.33 and 16).
    auto cam = blitCamera();
    cam->set_zoom(3);
    cam->checkResize();
    EXPECT_FALSE(cam->_useBlitMatrix);
    cam->copyPixels(nullptr, bmp.get(), all, platform::Point(30, 30), &greenOnly);
    EXPECT_EQ(px(*cam, 9, 14), kRed) << "a copy: no colour transform";
    EXPECT_EQ(px(*cam, 10, 15), kRed);
    EXPECT_EQ(px(*cam, 8, 14), kBlack);
    EXPECT_EQ(px(*cam, 11, 14), kBlack);

    // Below it: through the blit matrix, colour transform and blend ignored.
    // Zoom 0.5 on 64 x 48: offsets -32 and -24, then halved.
    auto out = blitCamera();
    out->set_zoom(0.5);
    out->checkResize();
    EXPECT_TRUE(out->_useBlitMatrix);
    out->copyPixels(nullptr, bmp.get(), all, platform::Point(10, 10), &greenOnly, platform::BlendMode::ADD);
    EXPECT_EQ(px(*out, 21, 17), kRed);
    EXPECT_EQ(px(*out, 22, 17), kBlack) << "two pixels at half size cover one";
    EXPECT_EQ(px(*out, 21, 18), kBlack);

    // drawPixels the same way: translated by the view offset at zoom 1.
    auto flat = blitCamera();
    flx::FlxMatrix m;
    m.translate(5, 6);
    flat->drawPixels(nullptr, bmp.get(), m, &greenOnly);
    EXPECT_EQ(px(*flat, 5, 6), kRed) << "the colour transform is baked into the pixels, not passed";
    EXPECT_EQ(px(*flat, 6, 7), kRed);
    EXPECT_EQ(px(*flat, 7, 7), kBlack);
}

TEST_F(FlxCameraBlitTest, CopyWithoutPixelsPaintsTheFrameOrNothing) {
    auto cam = blitCamera(8, 8);
    auto g = graphicOf(2, 2, kRed);
    cam->copyPixels(nullptr, nullptr, platform::Rectangle(0, 0, 2, 2), platform::Point(3, 3));
    EXPECT_EQ(px(*cam, 3, 3), kBlack);
    cam->copyPixels(frameOf(g.get()), nullptr, platform::Rectangle(0, 0, 2, 2), platform::Point(3, 3));
    EXPECT_EQ(px(*cam, 3, 3), kRed);
    EXPECT_EQ(px(*cam, 4, 4), kRed);
    EXPECT_EQ(px(*cam, 5, 5), kBlack);
    g->destroy();  // the graphic and its image frame hold each other
}

TEST_F(FlxCameraBlitTest, TrianglesDrawTheTextureOrNothingOutsideTheView) {
    // A 2 x 2 texture of four colours.
    auto bmp = make<platform::BitmapData>(2, 2, true, 0);
    const std::uint32_t tex[4] = {kRed, 0xFF00FF00u, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) bmp->setPixel32(i % 2, i / 2, tex[i]);
    auto g = flx::FlxGraphic::fromBitmapData(bmp, true, std::nullopt, false);
    const std::vector<int> quad = {0, 1, 2, 2, 3, 0};

    auto cam = blitCamera(16, 16);
    // A quad over (4, 4)-(8, 8) at position (0, 0): 2 x 2 screen pixels per texel.
    const std::vector<double> verts = {4, 4, 8, 4, 8, 8, 4, 8};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    cam->drawTriangles(g.get(), verts, quad, uv);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(px(*cam, x, y), tex[(y - 4) / 2 * 2 + (x - 4) / 2]) << x << "," << y;
    EXPECT_EQ(px(*cam, 3, 4), kBlack);
    EXPECT_EQ(px(*cam, 8, 8), kBlack);
    EXPECT_EQ(FlxCamera::drawVertices, verts);

    // The position moves the set; a repeating fill wraps uv beyond 1.
    auto wrap = blitCamera(16, 16);
    FlxPoint* at = FlxPoint::get(8, 0);
    const std::vector<double> uv2 = {0, 0, 2, 0, 2, 2, 0, 2};
    wrap->drawTriangles(g.get(), {0, 0, 4, 0, 4, 4, 0, 4}, quad, uv2, nullptr, at, std::nullopt, true);
    at->put();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(*wrap, 8 + x, y), tex[(y % 2) * 2 + x % 2]) << x << "," << y;
    EXPECT_EQ(px(*wrap, 7, 0), kBlack);

    // Entirely outside the view: nothing drawn, no vertices kept.
    auto outside = blitCamera(16, 16);
    const std::vector<double> far = {20, 4, 24, 4, 24, 8, 20, 8};
    outside->drawTriangles(g.get(), far, quad, uv);
    EXPECT_TRUE(FlxCamera::drawVertices.empty());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(px(*outside, x, y), kBlack);
    // Touching the edge only (strict overlap) counts as outside too.
    outside->drawTriangles(g.get(), {16, 0, 20, 0, 20, 4, 16, 4}, quad, uv);
    EXPECT_TRUE(FlxCamera::drawVertices.empty());
}

TEST_F(FlxCameraBlitTest, TransformsMoveByTheViewOffsetAndScaleOnlyWithTheBlitMatrix) {
    struct Case {
        double zoom;
        FlxRect rect;    // of (10, 10, 4, 4)
        FlxPoint point;  // of (10, 10)
        FlxPoint vector; // of (4, 6)
    };
    // 64 x 48: zoom 2 offsets (16, 12); zoom 0.5 offsets (-32, -24).
    const Case cases[] = {
        {1, FlxRect(10, 10, 4, 4), FlxPoint(10, 10), FlxPoint(4, 6)},
        {2, FlxRect(-6, -2, 4, 4), FlxPoint(-6, -2), FlxPoint(4, 6)},
        {0.5, FlxRect(21, 17, 2, 2), FlxPoint(21, 17), FlxPoint(2, 3)},
    };
    for (const Case& c : cases) {
        auto cam = blitCamera();
        cam->set_zoom(c.zoom);
        FlxRect r(10, 10, 4, 4);
        FlxPoint p(10, 10), v(4, 6);
        EXPECT_EQ(cam->transformRect(&r), &r);
        cam->transformPoint(&p);
        cam->transformVector(&v);
        EXPECT_DOUBLE_EQ(r.x, c.rect.x) << c.zoom;
        EXPECT_DOUBLE_EQ(r.y, c.rect.y) << c.zoom;
        EXPECT_DOUBLE_EQ(r.width, c.rect.width) << c.zoom;
        EXPECT_DOUBLE_EQ(r.height, c.rect.height) << c.zoom;
        EXPECT_DOUBLE_EQ(p.x, c.point.x) << c.zoom;
        EXPECT_DOUBLE_EQ(p.y, c.point.y) << c.zoom;
        EXPECT_DOUBLE_EQ(v.x, c.vector.x) << c.zoom;
        EXPECT_DOUBLE_EQ(v.y, c.vector.y) << c.zoom;
    }
}

TEST_F(FlxCameraBlitTest, TheDisplayedBitmapFollowsZoomSmoothingAlphaAndColour) {
    flx::FlxG::scaleMode->scale->set(2, 2);
    auto cam = make<FlxCamera>(0, 0, 64, 48, 1);
    platform::Bitmap& shown = *cam->_flashBitmap;
    EXPECT_EQ(shown.scaleX, 2) << "zoom 1 at window scale 2";
    cam->set_zoom(3);
    EXPECT_EQ(shown.scaleX, 6) << "zoomed in: the buffer is magnified";
    EXPECT_EQ(shown.scaleY, 6);
    cam->set_zoom(0.5);
    EXPECT_EQ(shown.scaleX, 2) << "zoomed out: the drawing is scaled, the buffer shown at the initial zoom";
    EXPECT_EQ(shown.x, 0);
    EXPECT_EQ(shown.y, 0);

    EXPECT_FALSE(shown.smoothing);
    cam->set_antialiasing(true);
    EXPECT_TRUE(shown.smoothing);
    cam->set_alpha(0.25);
    EXPECT_EQ(shown.alpha, 0.25);
    cam->set_color(0x80FF8000u);
    EXPECT_EQ(shown.colorTransform.redMultiplier, 1);
    EXPECT_DOUBLE_EQ(shown.colorTransform.greenMultiplier, 128 / 255.0);
    EXPECT_EQ(shown.colorTransform.blueMultiplier, 0);
    EXPECT_EQ(shown.colorTransform.alphaMultiplier, 1) << "the alpha byte is not used";
}

TEST_F(FlxCameraBlitTest, DestroyReleasesScreenBufferAndFill) {
    auto cam = blitCamera(16, 16);
    const std::string key = *cam->screen->graphic->key;
    Ref<platform::BitmapData> fill = cam->_fill;
    Ref<platform::Bitmap> shown = cam->_flashBitmap;
    cam->destroy();
    EXPECT_EQ(cam->screen, nullptr);
    EXPECT_EQ(cam->buffer, nullptr);
    EXPECT_EQ(cam->_fill, nullptr);
    EXPECT_EQ(cam->_flashBitmap, nullptr);
    EXPECT_TRUE(fill->disposed());
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_FALSE(FlxG::bitmap->checkCache(key));
    // Drawing into a destroyed camera does nothing.
    cam->fill(kRed, false);
    cam->drawFX();
}

TEST_F(FlxCameraBlitTest, FrontEndLockFillsAndUnlockAddsTheEffects) {
    flx::CameraFrontEnd fe;
    auto cam = make<FlxCamera>(0, 0, 8, 8, 1);
    auto hidden = make<FlxCamera>(0, 0, 8, 8, 1);
    fe.add(cam);
    fe.add(hidden);
    cam->bgColor = kBlue;
    hidden->bgColor = kBlue;
    hidden->set_visible(false);
    cam->setSize(10, 6);
    cam->screen->dirty = false;

    fe.lock();
    EXPECT_EQ(cam->buffer->width(), 10) << "lock runs checkResize first";
    EXPECT_EQ(px(*cam, 9, 5), kBlue);
    EXPECT_TRUE(cam->screen->dirty);
    EXPECT_EQ(px(*hidden, 0, 0), 0u) << "an invisible camera is not filled";

    cam->screen->dirty = false;
    cam->flash(kRed);
    fe.render();  // nothing to render in the blit path
    EXPECT_EQ(px(*cam, 0, 0), kBlue);
    fe.unlock();
    EXPECT_EQ(px(*cam, 0, 0), kRed);
    EXPECT_TRUE(cam->screen->dirty);

    // A half-transparent background blends when asked.
    cam->bgColor = 0x80FF0000u;
    cam->useBgAlphaBlending = true;
    cam->fill(kBlue, false);
    fe.lock();
    EXPECT_EQ(px(*cam, 0, 0), 0xFF80007Fu);
    cam->useBgAlphaBlending = false;
    fe.lock();
    EXPECT_EQ(px(*cam, 0, 0), 0x80FF0000u);
    fe.remove(cam.get());
    fe.remove(hidden.get());
}

// A steady blit frame as the game draws it, with every kind of request:
// plain copies, a turned and scaled sprite whose colour changes each frame
// (its frame pixels repainted), triangles, a flash over a half-transparent
// blended background, on two cameras, one zoomed out.
TEST_F(FlxCameraBlitTest, ASteadyFrameAllocatesNothing) {
    flx::CameraFrontEnd fe;
    auto main = make<FlxCamera>(0, 0, 96, 64, 1);
    auto far = make<FlxCamera>(0, 0, 48, 32, 1);
    far->set_zoom(0.5);
    fe.add(main);
    fe.add(far);
    far->bgColor = 0x80204060u;
    far->useBgAlphaBlending = true;
    auto both = make<FlxCameraList>();
    both->items = {main, far};

    std::vector<Ref<FlxSprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        auto s = make<FlxSprite>(8.5 * i, 4 * i);
        s->makeGraphic(12, 10, i % 2 ? kRed : 0x80FFFFFFu, true);
        s->set_cameras(both.get());
        sprites.push_back(s);
    }
    sprites[3]->set_angle(15);
    sprites[3]->scale->set(1.5, 0.75);
    auto texture = make<platform::BitmapData>(4, 4, true, kBlue);
    auto graphic = flx::FlxGraphic::fromBitmapData(texture, true, std::nullopt, false);
    const std::vector<double> verts = {40, 10, 60, 10, 60, 30, 40, 30};
    const std::vector<int> quad = {0, 1, 2, 2, 3, 0};
    const std::vector<double> uv = {0, 0, 2, 0, 2, 2, 0, 2};

    auto frame = [&](int i) {
        main->flash(kWhite, 10, nullptr, false);
        main->update(1.0 / 144);
        fe.lock();
        sprites[3]->set_color(i % 2 ? 0xFFFF8000u : 0xFF00FF80u);
        sprites[3]->set_angle(15 + i % 5);
        for (auto& s : sprites) s->draw();
        main->drawTriangles(graphic.get(), verts, quad, uv, nullptr, nullptr, std::nullopt, true);
        far->drawTriangles(graphic.get(), verts, quad, uv);
        fe.render();
        fe.unlock();
    };
    for (int i = 0; i < 8; ++i) frame(i);
    testsupport::AllocCounter counter;
    for (int i = 0; i < 200; ++i) frame(i);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_NE(px(*main, 45, 15), kBlack) << "the frame was drawn";

    for (auto& s : sprites) s->destroy();
    fe.remove(main.get());
    fe.remove(far.get());
}

}  // namespace
