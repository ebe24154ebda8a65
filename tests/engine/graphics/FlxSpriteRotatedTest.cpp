// The pre-rotated loaders: what they bake, under which key, and that a
// refused request leaves the sprite and the graphics cache as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxException;
using flx::FlxGraphic;
using flx::FlxSprite;
using flx::make;
using flx::Ref;
using platform::BitmapData;

// Every pixel distinct and opaque: a turned copy shows where each went.
std::vector<std::uint32_t> pattern(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | static_cast<std::uint32_t>(x * 7) << 16 |
                                                     static_cast<std::uint32_t>(y * 11) << 8 | 0x40;
    return px;
}

class FlxSpriteRotatedTest : public gfxtest::GraphicsTest {
protected:
    // The baked cell of a sprite's current frame, as the frame paints it.
    static Ref<BitmapData> shown(FlxSprite& s) { return s.frame->paint(); }
    // True when the bitmap shows `image` upright, centred in a square cell.
    static bool uprightInCell(const BitmapData& cell, int w, int h, const std::vector<std::uint32_t>& image) {
        const int x0 = cell.width() / 2 - w / 2, y0 = cell.height() / 2 - h / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (cell.getPixel32(x0 + x, y0 + y) != image[static_cast<std::size_t>(y * w + x)]) return false;
        return true;
    }
};

TEST_F(FlxSpriteRotatedTest, BakesACachedSheetWhoseFrameFollowsTheAngle) {
    const auto image = pattern(32, 20);
    const std::string id = addImage("brush.png", 32, 20, image);
    auto s = make<FlxSprite>();
    s->loadRotatedGraphic(id);
    EXPECT_EQ(s->bakedRotationAngle, 22.5);
    ASSERT_TRUE(s->graphic && s->graphic->key);
    EXPECT_EQ(*s->graphic->key, id + ":16:false");
    EXPECT_EQ(s->graphic->width, 128);
    EXPECT_EQ(s->numFrames, 16);
    EXPECT_EQ(s->frameWidth, 32);

    s->set_angle(90);
    EXPECT_EQ(s->animation->frameIndex, 4);
    s->set_angle(-22.5);
    EXPECT_EQ(s->animation->frameIndex, 15);

    // Asked again, the sheet comes from the cache: no new bitmap.
    const BitmapData* sheet = s->graphic->bitmap.get();
    const std::size_t cached = flx::FlxG::bitmap->_cache.size();
    auto again = make<FlxSprite>();
    again->loadRotatedGraphic(id);
    EXPECT_EQ(again->graphic->bitmap.get(), sheet);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);

    // With the auto buffer: 48-pixel cells, the hitbox the brush's, centred.
    auto buffered = make<FlxSprite>();
    buffered->loadRotatedGraphic(id, 8, -1, false, true);
    EXPECT_EQ(*buffered->graphic->key, id + ":8:true");
    EXPECT_EQ(buffered->frameWidth, 48);
    EXPECT_EQ(buffered->get_width(), 32);
    EXPECT_EQ(buffered->get_height(), 20);
    EXPECT_EQ(buffered->offset->x, 8);
    EXPECT_EQ(buffered->offset->y, 14);
    EXPECT_EQ(buffered->bakedRotationAngle, 45);
    // Cells large enough for every angle: cell 0 is the image, untouched.
    EXPECT_TRUE(uprightInCell(*shown(*buffered), 32, 20, image));
}

TEST_F(FlxSpriteRotatedTest, OneTileOfAStrip) {
    // Four 16 x 16 tiles; index 5 is tile 1 (5 mod 4).
    const auto strip = pattern(64, 16);
    const std::string id = addImage("strip.png", 64, 16, strip);
    auto s = make<FlxSprite>();
    s->loadRotatedGraphic(id, 4, 5);
    EXPECT_EQ(*s->graphic->key, id + ":1:4:false");
    std::vector<std::uint32_t> tile(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tile[static_cast<std::size_t>(y * 16 + x)] = strip[static_cast<std::size_t>(y * 64 + 16 + x)];
    EXPECT_TRUE(uprightInCell(*shown(*s), 16, 16, tile));
    EXPECT_EQ(s->bakedRotationAngle, 90);
}

TEST_F(FlxSpriteRotatedTest, RefusedRequestsLeaveSpriteAndCache) {
    const std::string tall = addImage("tall.png", 10, 20, pattern(10, 20));
    auto s = make<FlxSprite>();
    s->makeGraphic(8, 8, 0xFF00FF00);
    const Ref<FlxGraphic> before = s->graphic;
    const std::size_t cached = flx::FlxG::bitmap->_cache.size();

    struct Case {
        const char* what;
        flx::FlxGraphicAsset source;
        int rotations;
        int index;
        const char* message;  // null: any FlxException
    };
    const Case cases[] = {
        {"a strip narrower than tall holds no tile", tall, 16, 0, "Mod by 0 Error."},
        {"no rotations", tall, 0, -1, "Mod by 0 Error."},
        {"negative rotations", tall, -4, -1, nullptr},
        {"a sheet past the size cap", make<BitmapData>(16384, 1, true, 0xFFFFFFFF), 16, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            s->loadRotatedGraphic(c.source, c.rotations, c.index);
            ADD_FAILURE() << "no throw";
        } catch (const FlxException& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_EQ(s->graphic, before);
        EXPECT_EQ(s->bakedRotationAngle, 0);
        EXPECT_EQ(s->frameWidth, 8);
        EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
    }

    // A missing asset is no error: nothing changes.
    s->loadRotatedGraphic(std::string("gfxtest:missing.png"));
    EXPECT_EQ(s->graphic, before);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
}

TEST_F(FlxSpriteRotatedTest, RotatedFrameIsPaintedOnceUnderItsName) {
    // A 12 x 6 image stored in an atlas turned a quarter clockwise (6 x 12
    // at (4, 2)), as a frame of angle -90.
    const auto image = pattern(12, 6);
    auto sheet = make<BitmapData>(20, 20, true, 0u);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 12; ++i) sheet->setPixel32(4 + (6 - 1 - j), 2 + i, image[static_cast<std::size_t>(j * 12 + i)]);
    auto g = FlxGraphic::fromBitmapData(sheet, false, std::string("turned-sheet"));
    auto atlas = make<flx::FlxAtlasFrames>(g);
    flx::FlxFrame* turned = atlas->addAtlasFrame(flx::FlxRect::get(4, 2, 6, 12), flx::FlxPoint::get(12, 6),
                                                 flx::FlxPoint::get(0, 0), std::string("arrow"), -90);
    flx::FlxFrame* unnamed = atlas->addAtlasFrame(flx::FlxRect::get(0, 0, 4, 4), flx::FlxPoint::get(4, 4),
                                                  flx::FlxPoint::get(0, 0));

    auto s = make<FlxSprite>();
    s->loadRotatedFrame(turned, 4);
    EXPECT_TRUE(flx::FlxG::bitmap->get("turned-sheet:arrow"));
    EXPECT_EQ(*s->graphic->key, "turned-sheet:arrow:4:false");
    EXPECT_TRUE(uprightInCell(*shown(*s), 12, 6, image));

    const std::size_t cached = flx::FlxG::bitmap->_cache.size();
    const BitmapData* painted = flx::FlxG::bitmap->get("turned-sheet:arrow")->bitmap.get();
    auto again = make<FlxSprite>();
    again->loadRotatedFrame(turned, 4);
    EXPECT_EQ(flx::FlxG::bitmap->_cache.size(), cached);
    EXPECT_EQ(flx::FlxG::bitmap->get("turned-sheet:arrow")->bitmap.get(), painted);
    EXPECT_EQ(again->graphic, s->graphic);

    // A frame without a name is keyed by its rectangle's debug text.
    s->loadRotatedFrame(unnamed, 4);
    EXPECT_TRUE(flx::FlxG::bitmap->get("turned-sheet:" + unnamed->frame->toString()));
}

// On screen: the baked frame of a sprite turned 90 degrees shows what the
// turned quad of the plain image shows.
class FlxSpriteRotatedRenderTest : public gltest::OffscreenCameraTest {};

TEST_F(FlxSpriteRotatedRenderTest, BakedFrameMatchesTheTurnedDraw) {
    const auto image = pattern(32, 20);
    const std::string id = addImage("brush.png", 32, 20, image);
    auto baked = make<FlxSprite>(20, 20);
    baked->loadRotatedGraphic(id);
    baked->set_angle(90);
    ASSERT_EQ(baked->animation->frameIndex, 4);
    // The plain image turned about its centre (16, 10) covers the 32 x 32
    // square whose top-left is 6 above its own.
    auto turned = make<FlxSprite>(100, 26);
    turned->loadGraphic(id);
    turned->set_angle(90);
    show(baked);
    show(turned);
    frame();

    auto colour = [&](int i, int j) { return image[static_cast<std::size_t>(j * 32 + i)] & 0xFFFFFFu; };
    // Clockwise: the image's pixel (i, j) lands at (25 - j, i) in the cell.
    EXPECT_EQ(rgb(20 + 25 - 0, 20 + 0), colour(0, 0));
    EXPECT_EQ(rgb(20 + 25 - 7, 20 + 13), colour(13, 7));
    EXPECT_EQ(rgb(20 + 25 - 19, 20 + 31), colour(31, 19));
    EXPECT_EQ(rgb(20 + 3, 20 + 10), 0u);  // beside the turned brush

    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t a = rgb(20 + x, 20 + y), b = rgb(100 + x, 20 + y);
            if (a == b) continue;
            ++differing;
            // Away from the edge the two must agree exactly.
            const bool edge = rgb(20 + x - 1, 20 + y) == 0 || rgb(20 + x + 1, 20 + y) == 0 ||
                              rgb(20 + x, 20 + y - 1) == 0 || rgb(20 + x, 20 + y + 1) == 0 || a == 0 || b == 0;
            EXPECT_TRUE(edge) << x << "," << y << ": " << std::hex << a << " vs " << b;
        }
    }
    EXPECT_LE(differing, 2 * (20 + 32));
}

}  // namespace
