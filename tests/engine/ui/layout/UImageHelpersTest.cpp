#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/layout/U.h"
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

}  // namespace
