#include "engine/util/FlxSpriteUtil.h"

#include <gtest/gtest.h>

#include "engine/graphics/FlxSprite.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxSprite;
using flx::FlxSpriteUtil;
using flx::make;

class FlxSpriteUtilTest : public gfxtest::GraphicsTest {};

TEST_F(FlxSpriteUtilTest, FillReplacesEveryPixelOfTheGraphic) {
    auto s = make<FlxSprite>();
    s->makeGraphic(3, 2, 0xFF123456u, true);
    auto sharing = make<FlxSprite>();
    sharing->loadGraphic(s->graphic);
    s->dirty = false;
    EXPECT_EQ(FlxSpriteUtil::fill(s.get(), 0x80FF0000u), s.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(sharing->get_pixels()->getPixel32(x, y), 0x80FF0000u);
    EXPECT_TRUE(s->dirty);  // its prepared pixels are another bitmap

    // A sprite without a graphic is left alone.
    auto bare = make<FlxSprite>();
    EXPECT_EQ(FlxSpriteUtil::fill(bare.get(), 0xFFFFFFFFu), bare.get());
    EXPECT_EQ(bare->get_pixels(), nullptr);
    sharing->destroy();
    s->destroy();
}

}  // namespace
