// Stamping one sprite's frame into another's graphic.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/FlxTileFrames.h"
#include "engine/util/FlxException.h"
#include "platform/Assets.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxG;
using flx::FlxSprite;
using flx::make;
using flx::Ref;

class FlxSpriteStampTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // No default logo: a sprite without a graphic stays without one.
        _savedDefault = platform::Assets::getLibrary("default");
        platform::Assets::registerLibrary("default", make<platform::AssetLibrary>(platform::AssetManifest{}));
    }
    void TearDown() override {
        for (auto& s : _sprites) s->destroy();
        _sprites.clear();
        platform::Assets::registerLibrary("default", _savedDefault);
        FlxG::renderTile = true;
        FlxG::renderBlit = false;
        GraphicsTest::TearDown();
    }
    Ref<FlxSprite> sprite(int w = 0, int h = 0, std::uint32_t fill = 0) {
        auto s = make<FlxSprite>();
        if (w > 0) s->makeGraphic(w, h, fill, true);
        _sprites.push_back(s);
        return s;
    }

private:
    std::vector<Ref<FlxSprite>> _sprites;
    Ref<platform::AssetLibrary> _savedDefault;
};

TEST_F(FlxSpriteStampTest, NoGraphicOnEitherSideThrowsAndDrawsNothing) {
    auto dest = sprite(4, 4, 0xFF000000);
    auto bare = sprite();
    auto brush = sprite(2, 2, 0xFFFFFFFF);
    struct Case {
        FlxSprite* target;
        FlxSprite* brush;
    } cases[] = {{dest.get(), bare.get()}, {bare.get(), brush.get()}, {bare.get(), bare.get()}};
    for (const Case& c : cases) {
        try {
            c.target->stamp(c.brush);
            ADD_FAILURE() << "returned";
        } catch (const flx::FlxException& e) {
            EXPECT_STREQ(e.what(), "Cannot stamp to or from a FlxSprite with no graphics.");
        }
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dest->get_pixels()->getPixel32(x, y), 0xFF000000u);
}

// The stamp lands in the shared bitmap, offset by the target's frame
// region, and a brush in the tile mode has its pixels (tint included)
// painted for it.
TEST_F(FlxSpriteStampTest, StampChangesTheSharedGraphicAtTheFrameRegion) {
    auto sheet = bitmap(8, 4, 0xFF000000);
    auto a = sprite();
    auto b = sprite();
    a->loadGraphic(sheet, true, 4, 4);
    b->loadGraphic(sheet, true, 4, 4);
    ASSERT_EQ(a->graphic, b->graphic);
    a->animation->set_frameIndex(1);  // the right half of the sheet

    auto brush = sprite(2, 2, 0xFFFFFFFF);
    brush->set_color(0xFF0000);
    EXPECT_EQ(brush->framePixels, nullptr);
    a->stamp(brush.get(), 1, 1);
    ASSERT_TRUE(brush->framePixels);

    const platform::BitmapData* shared = b->get_pixels();
    EXPECT_EQ(shared->getPixel32(5, 1), 0xFFFF0000u);
    EXPECT_EQ(shared->getPixel32(6, 2), 0xFFFF0000u);
    EXPECT_EQ(shared->getPixel32(4, 1), 0xFF000000u);
    EXPECT_EQ(shared->getPixel32(1, 1), 0xFF000000u);  // frame 0 untouched
}

// Without pixelPerfectRender the stamp is a matrix draw that honours the
// brush's blend; with it, a plain source-over copy.
TEST_F(FlxSpriteStampTest, UnsetPixelPerfectRenderUsesTheMatrixDraw) {
    auto brush = sprite(1, 1, 0xFF000080);
    brush->set_blend(platform::BlendMode::ADD);

    auto drawn = sprite(2, 1, 0xFF000080);
    ASSERT_FALSE(drawn->pixelPerfectRender.has_value());
    drawn->stamp(brush.get());
    EXPECT_EQ(drawn->get_pixels()->getPixel32(0, 0), 0xFF0000FFu);  // 0x80 + 0x80, clamped

    auto copied = sprite(2, 1, 0xFF000080);
    copied->set_pixelPerfectRender(true);
    copied->stamp(brush.get());
    EXPECT_EQ(copied->get_pixels()->getPixel32(0, 0), 0xFF000080u);

    // The matrix draw turns the brush about its origin.
    auto bar = sprite(3, 1, 0xFFFFFFFF);
    bar->origin->set(0.5, 0.5);
    bar->set_angle(90);
    auto target = sprite(3, 3, 0xFF000000);
    target->stamp(bar.get(), 1, 0);
    EXPECT_EQ(target->get_pixels()->getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target->get_pixels()->getPixel32(1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target->get_pixels()->getPixel32(2, 0), 0xFF000000u);
}

TEST_F(FlxSpriteStampTest, BlitModeRepaintsTheTargetsPixels) {
    FlxG::renderTile = false;
    FlxG::renderBlit = true;
    auto target = sprite(4, 4, 0xFF000000);
    target->drawFrame(true);
    ASSERT_TRUE(target->framePixels);
    auto brush = sprite(1, 1, 0xFF00FF00);
    target->stamp(brush.get(), 2, 3);
    EXPECT_FALSE(target->dirty);
    EXPECT_EQ(target->framePixels->getPixel32(2, 3), 0xFF00FF00u);
}

}  // namespace
