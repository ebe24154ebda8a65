// Text sprites stamped on a run-time atlas: what they show, on screen too,
// and that the atlas is never drawn into by a later rendering.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/atlas/FlxAtlas.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/math/FlxPoint.h"
#include "platform/Fonts.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxAtlas;
using flx::FlxText;
using flx::make;
using flx::Ref;
using platform::BitmapData;

const std::string kPixel = "Nokia Cellphone FC Small";
const std::string kFonts = std::string(TORV_DATA_ROOT) + "/assets/fonts/";

void registerFonts() {
    platform::FontRegistry& r = platform::FontRegistry::instance();
    r.clear();
    r.registerFont(kPixel, kFonts + "nokiafc22.ttf");
}

// The picture a text sprite shows, painted from its current frame.
std::vector<std::uint32_t> picture(FlxText& t) {
    t.regenGraphic();
    auto b = t.frame->paint();
    std::vector<std::uint32_t> px;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) px.push_back(b->getPixel32(x, y));
    return px;
}

class FlxTextAtlasTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        gfxtest::GraphicsTest::SetUp();
        registerFonts();
    }
    void TearDown() override {
        platform::FontRegistry::instance().clear();
        gfxtest::GraphicsTest::TearDown();
    }
};

TEST_F(FlxTextAtlasTest, StampedTextShowsItsPictureFromTheAtlas) {
    auto atlas = make<FlxAtlas>("texts");
    auto t = make<FlxText>(0, 0, 0, std::string("Stamp"), 16);
    const std::vector<std::uint32_t> alone = picture(*t);
    const int w = t->frameWidth, h = t->frameHeight;

    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    EXPECT_EQ(t->graphic.get(), atlas->get_graphic());
    EXPECT_EQ(t->graphic->bitmap, atlas->bitmapData);
    EXPECT_FALSE(t->regen());
    EXPECT_EQ(t->frameWidth, w);
    EXPECT_EQ(t->frameHeight, h);
    EXPECT_EQ(picture(*t), alone);
    // Stamped again on the same atlas: nothing to do.
    EXPECT_TRUE(t->stampOnAtlas(atlas.get()));
    EXPECT_EQ(atlas->get_nodes().size(), 1u);

    // A second text gets the first one's freed graphic key; it still shows
    // its own picture, not the one the atlas holds under that key.
    auto u = make<FlxText>(0, 0, 0, std::string("Other"), 16);
    const std::vector<std::uint32_t> other = picture(*u);
    ASSERT_TRUE(u->stampOnAtlas(atlas.get()));
    EXPECT_EQ(atlas->get_nodes().size(), 2u);
    EXPECT_EQ(picture(*u), other);
    EXPECT_EQ(picture(*t), alone);

    // A changed text renders into a graphic of its own, and stamped again
    // shows the new picture.
    t->set_text("Changed");
    const std::vector<std::uint32_t> changed = picture(*t);
    EXPECT_NE(t->graphic.get(), atlas->get_graphic());
    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    EXPECT_EQ(picture(*t), changed);

    EXPECT_FALSE(t->stampOnAtlas(nullptr));
    // An atlas too small for the text takes no node; the text keeps its own graphic.
    const flx::FlxPoint tiny(8, 8);
    auto small = make<FlxAtlas>("small", false, 1, false, &tiny, &tiny);
    t->set_text("Too wide for it");
    EXPECT_FALSE(t->stampOnAtlas(small.get()));
    EXPECT_NE(t->graphic.get(), atlas->get_graphic());
}

TEST_F(FlxTextAtlasTest, RenderingAfterAStampNeverDrawsIntoTheAtlas) {
    // A fixed-width, one-line text fills an atlas of exactly its size, so
    // the atlas graphic is as large as the next rendering of the text.
    auto t = make<FlxText>(0, 0, 100, std::string("first"), 8);
    t->regenGraphic();
    const flx::FlxPoint size(t->graphic->width, t->graphic->height);
    auto atlas = make<FlxAtlas>("exact", false, 0, false, &size, &size);
    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    ASSERT_EQ(atlas->get_graphic()->width, 100);
    const Ref<BitmapData> before = atlas->bitmapData->clone();

    t->set_text("second");
    t->regenGraphic();
    EXPECT_NE(t->graphic.get(), atlas->get_graphic());
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x)
            ASSERT_EQ(atlas->bitmapData->getPixel32(x, y), before->getPixel32(x, y)) << x << "," << y;
}

// On screen: the stamped text draws the same pixels as the text alone.
class FlxTextAtlasRenderTest : public gltest::OffscreenCameraTest {
protected:
    void SetUp() override {
        gltest::OffscreenCameraTest::SetUp();
        registerFonts();
    }
    void TearDown() override {
        platform::FontRegistry::instance().clear();
        gltest::OffscreenCameraTest::TearDown();
    }
};

TEST_F(FlxTextAtlasRenderTest, StampedTextLooksTheSame) {
    auto atlas = make<FlxAtlas>("screen");
    // Something packed first, so the text's frame is not at the atlas origin.
    ASSERT_TRUE(atlas->addNode(make<BitmapData>(30, 30, true, 0xFFFF0000), std::string("block")));
    auto t = make<FlxText>(10, 10, 0, std::string("Read back"), 16);
    t->set_color(0xFFFFFF00);
    show(t);
    frame();
    const std::vector<std::uint8_t> alone = px;
    bool drawn = false;
    for (int y = 10; y < 40 && !drawn; ++y)
        for (int x = 10; x < 150 && !drawn; ++x) drawn = rgb(x, y) != 0;
    ASSERT_TRUE(drawn);

    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    ASSERT_EQ(t->graphic.get(), atlas->get_graphic());
    EXPECT_GT(t->frame->frame->x + t->frame->frame->y, 0);
    frame();
    EXPECT_EQ(px, alone);
}

}  // namespace
