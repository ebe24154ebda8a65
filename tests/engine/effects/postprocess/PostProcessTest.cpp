// A post-processing pass does nothing: made with any shader name, updated,
// rendered, chained, added and removed, it leaves the frame as it was.
#include "engine/effects/postprocess/PostProcess.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxG;
using flx::make;
using flx::PostProcess;
using flx::Ref;

class PostProcessTest : public camtest::CameraTest {};

TEST_F(PostProcessTest, APassChangesNoPixelOfTheFrame) {
    // In blit mode the camera paints into its own buffer, which the lambda below reads without a
    // window.
    FlxG::renderBlit = true;
    FlxG::renderTile = false;
    // This static default outlives the test, so it is saved here and restored on the last line.
    const bool savedPixelPerfect = flx::FlxObject::defaultPixelPerfectPosition;
    flx::FlxObject::defaultPixelPerfectPosition = true;
    {
        auto cam = make<flx::FlxCamera>(0, 0, 32, 24, 1);
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(cam);
        auto s = make<flx::FlxSprite>(3.5, 4);
        s->makeGraphic(10, 6, 0x80FF8000u, true);
        s->set_cameras(list.get());
        // Repaints the whole picture on each call. The fill is opaque, so every call starts from
        // the same background; without it the half-transparent sprite would blend over its own
        // earlier picture and two frames would differ for that reason alone.
        auto frame = [&] {
            cam->checkResize();
            cam->fill(0xFF102030u, false);
            s->draw();
            cam->drawFX();
            const platform::BitmapData& b = *cam->buffer;
            // The pixels are copied out because the next call paints into the same buffer.
            return std::vector<std::uint32_t>(b.data(), b.data() + b.width() * b.height());
        };
        const std::vector<std::uint32_t> before = frame();

        // A shader name that names no file is fine: nothing is loaded.
        auto pass = make<PostProcess>("no/such/shader.frag");
        auto next = make<PostProcess>("");
        // The setter gives back null even for a live pass.
        EXPECT_EQ(pass->set_to(next.get()), nullptr);
        pass->setUniform("uTime", 1.5);
        pass->enable(next.get());
        pass->capture();
        pass->rebuild();
        EXPECT_EQ(FlxG::addPostProcess(pass.get()), pass.get());
        pass->update(0.016);
        pass->render(platform::Rectangle(0, 0, 32, 24));
        // Compared once while the pass is registered and once more after its removal.
        EXPECT_EQ(frame(), before);
        FlxG::removePostProcess(pass.get());
        EXPECT_EQ(frame(), before);
        // The sprite lets go of the camera list before it is destroyed.
        s->set_cameras(nullptr);
        s->destroy();
    }
    flx::FlxObject::defaultPixelPerfectPosition = savedPixelPerfect;
}

// The same in the tile mode, read back from the window the GL renderer drew.
class PostProcessWindowTest : public gltest::OffscreenCameraTest {};

TEST_F(PostProcessWindowTest, TheWindowReadBackIsUnchanged) {
    auto s = make<flx::FlxSprite>(20, 16);
    s->makeGraphic(40, 30, 0x80FF8000u, true);
    show(s);
    frame();
    // A copy, because px is compared again after later frames.
    const std::vector<std::uint8_t> before = px;
    // Guards against two equal but empty frames. The sprite covers x 20 to 59 and y 16 to 45, so
    // (30, 20) lies on it and (5, 5) on the background.
    ASSERT_NE(rgb(30, 20), rgb(5, 5)) << "the sprite shows";

    auto pass = make<PostProcess>("shaders/none.frag");
    EXPECT_EQ(FlxG::addPostProcess(pass.get()), pass.get());
    pass->update(0.016);
    pass->render(platform::Rectangle(0, 0, kW, kH));
    frame();
    EXPECT_EQ(px, before);
    FlxG::removePostProcess(pass.get());
    frame();
    EXPECT_EQ(px, before);
}

}  // namespace
