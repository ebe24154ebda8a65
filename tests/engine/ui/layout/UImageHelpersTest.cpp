#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/core/FlxSpriteGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/util/FlxException.h"
#include "tests/engine/ui/WidgetBaseTestSupport.h"

using namespace flx;

namespace {

using UImageTest = uitest::WidgetBaseTest;

TEST(UImagePaths, TheImagePathRuleAndItsFolders) {
    const struct {
        const char* what;
        std::string got;
        const char* want;
    } rows[] = {
        {"a short id", U::get_gfx("box"), "assets/gfx/box.png"},
        {"a jpg keeps its kind", U::get_gfx("photo.jpg"), "assets/gfx/photo.jpg"},
        {"raw: drops the folder", U::get_gfx("raw:ui/bg.png"), "ui/bg.png"},
        {"RAW: too, without lower-casing", U::get_gfx("RAW:Img/A"), "Img/A.png"},
        {"an id under the folder keeps its path", U::get_gfx("assets/gfx/x"), "assets/gfx/x.png"},
        {"the last four characters go when the text holds the extension", U::get_gfx("a.png.bak"),
         "assets/gfx/a.png.png"},
        {"a stitch list keeps its own extension", U::get_gfx("map.stitch.txt"), "assets/gfx/map.stitch.txt"},
        {"gfx lower-cases first", U::gfx("RAW:Img/A"), "img/a.png"},
        {"gfx makes dashes underscores", U::gfx("Big-Button"), "assets/gfx/big_button.png"},
        {"but not in a raw: id", U::gfx("raw:a-b"), "a-b.png"},
        {"folders up to the first empty one", U::gfx("icon", "ui", "", "menus"), "assets/gfx/ui/icon.png"},
        {"two folders", U::gfx("icon", "ui", "menus"), "assets/gfx/ui/menus/icon.png"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(UImagePaths, ApplyResizeKeepsTheRatioOnItsAxisAndAtLeastOnePixel) {
    const struct {
        double ratio;
        int axis;
        double w, h;
        double wantW, wantH;
    } rows[] = {
        {2, 0, 100, 100, 200, 100},  // axis X: the width from the height
        {2, 1, 100, 100, 100, 50},   // axis Y: the height from the width
        {-1, 0, 0.2, 30, 1, 30},     // no ratio; a side below 1 becomes 1
        {2, 1, 100, 50.00001, 100, 50.00001},
        {0, 1, 0.5, 0.9, 1, 1},
    };
    for (const auto& r : rows) {
        FlxPoint* p = U::applyResize(r.ratio, r.axis, r.w, r.h);
        EXPECT_DOUBLE_EQ(p->x, r.wantW) << r.ratio << " " << r.axis << " " << r.w << " " << r.h;
        EXPECT_DOUBLE_EQ(p->y, r.wantH) << r.ratio << " " << r.axis << " " << r.w << " " << r.h;
        p->put();
    }
    // A given point is the one filled.
    FlxPoint* mine = FlxPoint::get();
    EXPECT_EQ(U::applyResize(-1, 1, 5, 6, mine), mine);
    mine->put();
}

TEST_F(UImageTest, LoadScaledImageCachesOneCopyPerWholeSize) {
    gfxImage("assets/gfx/pic.png", 40, 30, 0xFF112233);
    // The image's own size answers its path and caches nothing.
    EXPECT_EQ(U::loadScaledImage("pic", -1, 30), "assets/gfx/pic.png");
    EXPECT_FALSE(FlxG::bitmap->checkCache("assets/gfx/pic.png_40x30"));

    const std::optional<std::string> key = U::loadScaledImage("PIC", 80, 30);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "assets/gfx/pic.png_80x30");
    FlxGraphic* first = FlxG::bitmap->get(*key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bitmap->width(), 80);
    EXPECT_EQ(first->bitmap->getPixel32(79, 29), 0xFF112233u);
    // A second call finds the cached copy and draws nothing new.
    EXPECT_EQ(U::loadScaledImage("pic", 80.7, 30.2), key);
    EXPECT_EQ(FlxG::bitmap->get(*key), first);
    // A side of -1 keeps the image's own; a raw: id names the file itself.
    EXPECT_EQ(U::loadScaledImage("pic", 20, -1), "assets/gfx/pic.png_20x30");
    EXPECT_EQ(U::loadScaledImage("raw:assets/gfx/pic.png", 10, 10), "assets/gfx/pic.png_10x10");

    EXPECT_EQ(U::loadScaledImage("nothing", 10, 10), std::nullopt);
}

TEST_F(UImageTest, GetBmpTakesEveryKindOfHandle) {
    gfxImage("assets/gfx/pic.png", 4, 3);
    auto own = gfxtest::GraphicsTest::bitmap(2, 2);
    EXPECT_EQ(U::getBmp(own).get(), own.get());

    // An asset not in the cache: the library's image, and it stays uncached.
    Ref<platform::BitmapData> loaded = U::getBmp(std::string("assets/gfx/pic.png"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 4);
    EXPECT_FALSE(FlxG::bitmap->checkCache("assets/gfx/pic.png"));

    // A cached graphic answers by its key, and as itself.
    Ref<FlxGraphic> g = FlxG::bitmap->add(gfxtest::GraphicsTest::bitmap(5, 5), false, std::string("made"));
    EXPECT_EQ(U::getBmp(std::string("made")).get(), g->bitmap.get());
    EXPECT_EQ(U::getBmp(g).get(), g->bitmap.get());

    EXPECT_FALSE(U::getBmp(std::string("no/such/image.png")));
    EXPECT_FALSE(U::getBmp(FlxGraphicAsset()));
}


TEST_F(UImageTest, MonoScaledImagesAreCachedOncePerScale) {
    gfxImage("assets/gfx/pic.png", 40, 30, 0xFF112233);
    // Within 0.001 of 1: the plain path, the source cached under it.
    EXPECT_EQ(U::loadMonoScaledImage("pic", 1.0005), "assets/gfx/pic.png");
    EXPECT_TRUE(FlxG::bitmap->checkCache("assets/gfx/pic.png"));

    const std::optional<std::string> key = U::loadMonoScaledImage("pic", 0.5);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "assets/gfx/pic.png_ScaleX0.5");
    FlxGraphic* half = FlxG::bitmap->get(*key);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->bitmap->width(), 20);
    EXPECT_EQ(half->bitmap->height(), 15);
    EXPECT_EQ(U::loadMonoScaledImage("pic", 0.5), key);
    EXPECT_EQ(FlxG::bitmap->get(*key), half);

    // The height rule: 60 of 30 is scale 2.
    const std::optional<std::string> tall = U::loadImageScaleToHeight("pic", 60);
    ASSERT_TRUE(tall);
    EXPECT_EQ(*tall, "assets/gfx/pic.png_ScaleX2");
    EXPECT_EQ(FlxG::bitmap->get(*tall)->bitmap->height(), 60);
    // No image: scale 1 of nothing.
    EXPECT_EQ(U::loadImageScaleToHeight("nothing", 60), std::nullopt);

    // A missing image answers null before the scale is looked at; an
    // existing one refuses a scale that is not above 0.
    EXPECT_EQ(U::loadMonoScaledImage("nothing", 0), std::nullopt);
    try {
        U::loadMonoScaledImage("pic", 0);
        FAIL() << "no error";
    } catch (const FlxException& e) {
        EXPECT_STREQ(e.what(), "Error! Scale must be positive & > 0! (Scale was = 0)");
    }
    // A scale no bitmap can hold is refused with the image named, not built.
    testing::internal::CaptureStderr();
    EXPECT_EQ(U::loadMonoScaledImage("pic", 1000), std::nullopt);
    EXPECT_EQ(U::scaleTileBmp("assets/gfx/pic.png", 1000, 10, 10), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] assets/gfx/pic.png: cannot be scaled to 40000 x 30000"), std::string::npos) << err;
    EXPECT_NE(err.find("[WARNING] assets/gfx/pic.png: cannot be scaled to tiles of 10000 x 10000"), std::string::npos)
        << err;
    // From the cache only: nothing cached under the path of another image.
    gfxImage("assets/gfx/other.png", 4, 4);
    EXPECT_EQ(U::loadMonoScaledImage("other", 2, true, true), std::nullopt);
}

TEST_F(UImageTest, BlackBackingDarkensPartlyTransparentPixelsAndKeepsTheirAlpha) {
    image("assets/gfx/glow.png", 2, 2, {0x80FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x80FFFFFF});
    const std::optional<std::string> key = U::loadMonoScaledImage("glow", 2, false, false, true);
    ASSERT_TRUE(key);
    const platform::BitmapData& b = *FlxG::bitmap->get(*key)->bitmap;
    ASSERT_EQ(b.width(), 4);
    const std::uint32_t half = b.getPixel32(0, 0);
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 0x80, 2);  // white over black, half covered
    EXPECT_EQ(b.getPixel32(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(0, 2) >> 24, 0u);
}

// A sheet of cols x rows tiles, each filled with its own opaque colour.
std::vector<std::uint32_t> tileSheet(int cols, int rows, int tw, int th) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(cols * tw * rows * th));
    for (int y = 0; y < rows * th; ++y)
        for (int x = 0; x < cols * tw; ++x)
            px[static_cast<std::size_t>(y * cols * tw + x)] =
                0xFF000000u | static_cast<std::uint32_t>(((x / tw) * 60 + 20) << 16 | ((y / th) * 90 + 30) << 8);
    return px;
}

TEST_F(UImageTest, TileSheetsScaleTileByTile) {
    image("assets/gfx/sheet.png", 64, 32, tileSheet(4, 2, 16, 16));
    const struct {
        double scale;
        int scaledW, scaledH;
        int wantW, wantH;  // the result
        int tileW, tileH;  // one slot of it
    } rows[] = {
        {1.5, -1, -1, 96, 48, 24, 24},
        {1.3, -1, -1, 80, 40, 20, 20},  // tiles 20 x 20, drawn at 20 / 16 = 1.25
        {1.5, -1, 20, 96, 40, 24, 20},  // a given height keeps the scale: the upper part shows
    };
    const std::vector<std::uint32_t> src = tileSheet(4, 2, 16, 16);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scale);
        Ref<platform::BitmapData> out = U::scaleTileBmp("assets/gfx/sheet.png", r.scale, 16, 16, r.scaledW, r.scaledH);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), r.wantW);
        EXPECT_EQ(out->height(), r.wantH);
        // Every pixel is its own tile's colour, even beside a tile edge,
        // with smoothing on: nothing bleeds across.
        int wrong = 0;
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < out->width(); ++x) {
                const std::uint32_t want = src[static_cast<std::size_t>((y / r.tileH) * 16 * 64 + (x / r.tileW) * 16)];
                wrong += out->getPixel32(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
    Ref<platform::BitmapData> same = U::scaleTileBmp("assets/gfx/sheet.png", 1.0004, 16, 16);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width(), 64);
    EXPECT_EQ(U::scaleTileBmp("assets/gfx/none.png", 2, 16, 16), nullptr);

    const std::string key = U::scaleAndStoreTileset("assets/gfx/sheet.png", 1.5, 16, 16);
    EXPECT_EQ(key, "assets/gfx/sheet.png_x1.5");
    FlxGraphic* stored = FlxG::bitmap->get(key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->bitmap->width(), 96);
    EXPECT_EQ(U::scaleAndStoreTileset("assets/gfx/sheet.png", 1.5, 16, 16), key);
    EXPECT_EQ(FlxG::bitmap->get(key), stored);
}

TEST(UPixelLayers, OneValuePerPixelRowsFromTheTop) {
    platform::BitmapData b(3, 2, true, 0x00000000);
    b.setPixel32(0, 0, 0xFF00FF00);
    b.setPixel32(2, 1, 0x0000FF00);  // alpha is not looked at
    b.setPixel32(1, 1, 0xFF00FF01);
    EXPECT_EQ(U::bmpToArrayIntLayer(0x00FF00, b), (std::vector<int>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(U::bmpToCSVLayer(0x00FF00, b), "1, 0, 0\n0, 0, 1");
}

TEST_F(UImageTest, SetButtonLabelReachesTextButtonsAndSpriteGroupLabels) {
    auto button = make<FlxUIButton>(0, 0, std::string("Old"), nullptr, false, true);
    U::setButtonLabel(button.get(), "New");
    EXPECT_EQ(button->getLabel()->text, "New");
    // Another toolkit button whose label is a sprite group: its first text.
    auto pictured = make<FlxUITypedButton>(0, 0);
    auto group = make<FlxSpriteGroup>();
    group->add(make<FlxSprite>());
    auto first = make<FlxText>(0, 0, 0, std::string("a"));
    auto second = make<FlxText>(0, 0, 0, std::string("b"));
    group->add(first);
    group->add(second);
    pictured->set_label(group);
    U::setButtonLabel(pictured.get(), "picked");
    EXPECT_EQ(first->text, "picked");
    EXPECT_EQ(second->text, "b");
    // Anything else, and nothing, is left alone.
    auto plain = make<FlxSprite>();
    U::setButtonLabel(plain.get(), "x");
    U::setButtonLabel(nullptr, "x");
    button->destroy();
    pictured->destroy();
}
}  // namespace
