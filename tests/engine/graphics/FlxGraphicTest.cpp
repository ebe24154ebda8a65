#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/FlxAssetLoadError.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::BitmapFrontEnd;
using flx::FlxG;
using flx::FlxGraphic;
using flx::FlxPoint;
using flx::FlxRect;
using flx::Ref;
using platform::BitmapData;

class FlxGraphicTest : public gfxtest::GraphicsTest {};

TEST_F(FlxGraphicTest, AssetKeysUniqueCopiesAndTheFirstUniqueRequest) {
    const std::string id = addImage("images/a.png", 2, 1, {0x80FF0000, 0xFF00FF00});
    // The first unique request for an id not cached yet takes the plain id.
    Ref<FlxGraphic> first = FlxGraphic::fromAssetKey(id, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, id);
    EXPECT_EQ(first->assetsKey, id);
    EXPECT_TRUE(first->unique);
    // A later plain request for that id returns this copy.
    EXPECT_EQ(FlxGraphic::fromAssetKey(id).get(), first.get());
    // A second unique request makes a new graphic keyed id + counter, with a copy of the pixels.
    Ref<FlxGraphic> second = FlxGraphic::fromAssetKey(id, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->key, id + "1");
    EXPECT_NE(second->bitmap.get(), first->bitmap.get());
    EXPECT_EQ(second->bitmap->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(second->bitmap->getPixel32(1, 0), 0xFF00FF00u);
    // A missing asset gives null, and nothing is cached.
    EXPECT_FALSE(FlxGraphic::fromAssetKey("gfxtest:images/none.png"));
    EXPECT_FALSE(FlxG::bitmap->checkCache("gfxtest:images/none.png"));
}

TEST_F(FlxGraphicTest, KeyRuleTable) {
    BitmapFrontEnd& cache = *FlxG::bitmap;
    // fromBitmapData: free "pixels", then pixels + counter.
    auto b1 = bitmap(4, 4), b2 = bitmap(4, 4), b3 = bitmap(4, 4);
    Ref<FlxGraphic> g1 = FlxGraphic::fromBitmapData(b1);
    Ref<FlxGraphic> g2 = FlxGraphic::fromBitmapData(b2);
    EXPECT_EQ(g1->key, "pixels");
    EXPECT_EQ(g2->key, "pixels1");
    // The same bitmap object again: the graphic already caching it.
    EXPECT_EQ(FlxGraphic::fromBitmapData(b1).get(), g1.get());
    // A user key that is cached wins, even over another bitmap.
    EXPECT_EQ(FlxGraphic::fromBitmapData(b3, false, std::string("pixels1")).get(), g2.get());

    // fromRectangle: width x height : signed colour.
    Ref<FlxGraphic> white = FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
    EXPECT_EQ(white->key, "16x16:-1");
    EXPECT_EQ(FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF).get(), white.get());
    Ref<FlxGraphic> whiteUnique = FlxGraphic::fromRectangle(16, 16, 0xFFFFFFFF, true);
    EXPECT_EQ(whiteUnique->key, "16x16:-12");  // the counter is shared by all bases
    EXPECT_EQ(FlxGraphic::fromRectangle(3, 2, 0x00000010)->key, "3x2:16");

    // fromGraphic: the same object without the unique flag.
    EXPECT_EQ(FlxGraphic::fromGraphic(white).get(), white.get());
    Ref<FlxGraphic> copy = FlxGraphic::fromGraphic(white, true);
    EXPECT_EQ(copy->key, "16x16:-13");
    EXPECT_TRUE(copy->unique);
    EXPECT_NE(copy->bitmap.get(), white->bitmap.get());

    // fromFrame: parent key, ":", then the name or the rectangle's debug text.
    flx::FlxFrame* whole = white->get_imageFrame()->get_frame();
    Ref<FlxGraphic> fromWhole = FlxGraphic::fromFrame(whole);
    EXPECT_EQ(fromWhole->key, "16x16:-1:(x: 0 | y: 0 | w: 16 | h: 16)");
    EXPECT_EQ(fromWhole->width, 16);
    whole->name = "named";
    EXPECT_EQ(FlxGraphic::fromFrame(whole)->key, "16x16:-1:named");
    EXPECT_EQ(FlxGraphic::fromFrame(whole)->get_imageFrame()->get_frame()->name, "named");

    // generateKey and getUniqueKey on their own.
    EXPECT_EQ(cache.generateKey(std::string("sys"), std::nullopt), "sys");
    EXPECT_EQ(cache.generateKey(std::string("sys"), std::string("user")), "user");
    EXPECT_EQ(cache.generateKey(std::nullopt, std::nullopt, false), "pixels4");
    EXPECT_EQ(cache.getUniqueKey(std::string("free")), "free");

    // Sliced-variant keys: fixed part order, "%.15g" numbers.
    FlxPoint size(16, 16.5), spacing(1, 0), border(2, 2);
    FlxRect region(0, 8, 64, 0.1);
    EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k", &size, &spacing, &border, &region),
              "k_Region:0_8_64_0.1_FrameSize:16_16.5_Spaces:1_0_Border:2_2");
    EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k", nullptr, nullptr, &border), "k_Border:2_2");
    EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k"), "k");
}

TEST_F(FlxGraphicTest, UseCountsAndCacheFlags) {
    struct Case {
        bool persist;
        bool destroyOnNoUse;
        bool removed;
    };
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "persist " << c.persist << " destroyOnNoUse " << c.destroyOnNoUse);
        Ref<FlxGraphic> g = FlxGraphic::fromRectangle(2, 2, 0xFF123456, true);
        const std::string key = *g->key;
        g->set_useCount(1);  // first: switching destroyOnNoUse on at count 0 removes at once
        g->persist = c.persist;
        g->set_destroyOnNoUse(c.destroyOnNoUse);
        EXPECT_EQ(FlxG::bitmap->get(key), g.get());
        g->set_useCount(0);
        EXPECT_EQ(FlxG::bitmap->get(key) == nullptr, c.removed);
        EXPECT_EQ(g->destroyed(), c.removed);
        EXPECT_EQ(g->get_useCount(), 0);
    }

    // destroyOnNoUse switched on at count 0 removes a cached graphic, but
    // not one made with caching off (no key).
    Ref<FlxGraphic> cached = FlxGraphic::fromRectangle(3, 3, 0xFF000000);
    cached->set_destroyOnNoUse(false);
    cached->set_destroyOnNoUse(true);
    EXPECT_TRUE(cached->destroyed());
    Ref<FlxGraphic> loose = FlxGraphic::fromBitmapData(bitmap(3, 3), false, std::nullopt, false);
    EXPECT_FALSE(loose->key);
    loose->set_destroyOnNoUse(false);
    loose->set_destroyOnNoUse(true);
    EXPECT_FALSE(loose->destroyed());
    loose->destroy();

    // clearCache keeps used and persistent graphics; clearUnused also spares
    // those with destroyOnNoUse off; reset destroys everything.
    Ref<FlxGraphic> used = FlxGraphic::fromRectangle(4, 4, 1);
    used->set_useCount(1);
    Ref<FlxGraphic> kept = FlxGraphic::fromRectangle(4, 4, 2);
    kept->persist = true;
    Ref<FlxGraphic> exempt = FlxGraphic::fromRectangle(4, 4, 3);
    exempt->set_destroyOnNoUse(false);
    Ref<FlxGraphic> idle = FlxGraphic::fromRectangle(4, 4, 4);
    FlxG::bitmap->clearUnused();
    EXPECT_TRUE(idle->destroyed());
    EXPECT_FALSE(exempt->destroyed());
    FlxG::bitmap->clearCache();
    EXPECT_TRUE(exempt->destroyed());
    EXPECT_FALSE(used->destroyed());
    EXPECT_FALSE(kept->destroyed());
    FlxG::bitmap->reset();
    EXPECT_TRUE(used->destroyed());
    EXPECT_TRUE(kept->destroyed());
    EXPECT_TRUE(FlxG::bitmap->_cache.empty());
}

TEST_F(FlxGraphicTest, DestroyKeepsTheCallersBitmapAndHeldFrames) {
    auto own = bitmap(8, 4, 0xFF336699);
    Ref<FlxGraphic> g = FlxGraphic::fromBitmapData(own);
    Ref<flx::FlxFrame> held(g->get_imageFrame()->get_frame());
    g->set_useCount(1);
    g->set_useCount(0);  // removed and destroyed at once
    EXPECT_TRUE(g->destroyed());
    EXPECT_FALSE(FlxG::bitmap->checkCache("pixels"));
    EXPECT_EQ(g->bitmap.get(), own.get());
    EXPECT_EQ(g->width, 8);
    EXPECT_FALSE(own->disposed());
    EXPECT_EQ(own->getPixel32(7, 3), 0xFF336699u);
    EXPECT_FALSE(g->frameCollections);
    // The frame still paints from the bitmap.
    auto painted = held->paint();
    EXPECT_EQ(painted->getPixel32(0, 0), 0xFF336699u);
    // A factory asked for the key again makes a new graphic.
    EXPECT_NE(FlxGraphic::fromBitmapData(own).get(), g.get());
}

TEST_F(FlxGraphicTest, ImageFrameIsLazyAndListedOnce) {
    Ref<FlxGraphic> g = FlxGraphic::fromRectangle(30, 20, 0xFF000000);
    flx::FlxImageFrame* image = g->get_imageFrame();
    EXPECT_EQ(g->get_imageFrame(), image);
    EXPECT_EQ(flx::FlxImageFrame::fromGraphic(g).get(), image);
    EXPECT_EQ(g->getFramesCollections(flx::FlxFrameCollectionType::IMAGE).size(), 1u);
    EXPECT_EQ(image->get_frame()->frame->width, 30);
    EXPECT_EQ(g->get_atlasFrames(), nullptr);
    // An empty frame of a given size; a weak size point goes back to the pool.
    auto empty = g->getEmptyFrame(FlxPoint::weak(5, 6));
    EXPECT_EQ(empty->type, flx::FlxFrameType::EMPTY);
    EXPECT_EQ(empty->sourceSize->x, 5);
    EXPECT_EQ(empty->frame->width, 0);
}

TEST_F(FlxGraphicTest, WhitePixelIsPersistentAndShared) {
    flx::FlxFrame* white = FlxG::bitmap->get_whitePixel();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(FlxG::bitmap->get_whitePixel(), white);
    FlxGraphic* g = FlxG::bitmap->get("whitePixels");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->persist);
    EXPECT_EQ(g->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    FlxG::bitmap->clearCache();
    EXPECT_TRUE(FlxG::bitmap->checkCache("whitePixels"));
}

TEST_F(FlxGraphicTest, BrokenImagesRaiseAnErrorNamingTheAsset) {
    const std::string broken = addFile("images/broken.png", "not a png at all", platform::AssetType::IMAGE);
    try {
        FlxGraphic::fromAssetKey(broken);
        FAIL() << "no error";
    } catch (const flx::FlxAssetLoadError& e) {
        EXPECT_EQ(e.assetId(), broken);
        EXPECT_NE(std::string(e.what()).find(broken), std::string::npos);
    }
    EXPECT_FALSE(FlxG::bitmap->checkCache(broken));
    // A PNG header claiming an absurd size is refused before any allocation.
    std::string huge = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                       std::string("\x00\x01\x00\x00\x00\x01\x00\x00\x08\x06\x00\x00\x00", 13) +
                       std::string("\0\0\0\0", 4);
    const std::string big = addFile("images/huge.png", huge, platform::AssetType::IMAGE);
    EXPECT_THROW(FlxGraphic::fromAssetKey(big), flx::FlxAssetLoadError);
}

TEST_F(FlxGraphicTest, ReloadFromTheAssetAfterChange) {
    const std::string id = addImage("images/r.png", 1, 1, {0xFF0000FF});
    Ref<FlxGraphic> g = FlxGraphic::fromAssetKey(id);
    ASSERT_TRUE(g);
    addImage("images/r.png", 2, 1, {0xFFFF0000, 0xFFFF0000});
    FlxG::bitmap->onAssetsReload();
    EXPECT_EQ(g->width, 2);
    EXPECT_EQ(g->bitmap->getPixel32(1, 0), 0xFFFF0000u);
    // A graphic with no origin keeps its bitmap.
    Ref<FlxGraphic> plain = FlxGraphic::fromRectangle(1, 1, 0xFF00FF00);
    plain->undump();
    EXPECT_EQ(plain->bitmap->getPixel32(0, 0), 0xFF00FF00u);
}

}  // namespace
