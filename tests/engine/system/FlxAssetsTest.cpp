/*
 * Checks the version text, the logo drawn into a bitmap, and how a graphic asset given as a
 * bitmap, a path or nothing resolves to a key and to pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/system/FlxAssets.h"
#include "engine/system/FlxVersion.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

using namespace flx;

namespace {

TEST(FlxVersion, TextWithAndWithoutRevisionTag) {
    struct Row {
        int major, minor, patch;
        const char* sha;
        const char* text;
    };
    const Row rows[] = {{4, 9, 0, "", "Pixmotor 4.9.0"},
                        {1, 2, 3, "0123456789", "Pixmotor 1.2.3@0123456"},
                        {1, 2, 3, "abc", "Pixmotor 1.2.3@abc"}};
    for (const Row& r : rows) {
        FlxVersion::sha = r.sha;
        EXPECT_EQ(FlxVersion(r.major, r.minor, r.patch).toString(), r.text);
    }
    // The tag is static, so a leftover value would show up in the version text of later tests.
    FlxVersion::sha.clear();
}

TEST(FlxAssets, LogoFillsTheDiamondAndTheFourCorners) {
    platform::Graphics g;
    FlxAssets::drawLogo(g);
    auto bmp = make<platform::BitmapData>(100, 100, true, 0);
    bmp->draw(g);
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    // The centre, then a point 4 pixels in from each corner; 95 mirrors 4 because pixels run from
    // 0 to 99.
    const Probe probes[] = {{50, 50, 0x00B922}, {4, 4, 0xFFC132}, {95, 4, 0xF5274E}, {4, 95, 0x3641FF},
                            {95, 95, 0x04CDFB}};
    for (const Probe& p : probes) {
        std::uint32_t px = bmp->getPixel32(p.x, p.y);
        // The bitmap starts fully transparent, so a spot the logo missed would read 0 here.
        EXPECT_EQ(px, 0xFF000000u | p.rgb) << p.x << "," << p.y << " got " << std::hex << px;
    }
}

TEST(FlxAssets, ResolveKeyAndBitmap) {
    auto bmp = make<platform::BitmapData>(2, 2, true, 0);
    // A bitmap has no key of its own; an explicit key supplies one.
    EXPECT_FALSE(FlxAssets::resolveKey(FlxGraphicAsset(bmp)).has_value());
    EXPECT_EQ(FlxAssets::resolveKey(FlxGraphicAsset(bmp), std::string("mine")), "mine");
    EXPECT_EQ(FlxAssets::resolveKey(FlxGraphicAsset("assets/images/a.png")), "assets/images/a.png");
    EXPECT_FALSE(FlxAssets::resolveKey(FlxGraphicAsset()).has_value());

    // The same object comes back, not a copy.
    EXPECT_EQ(FlxAssets::resolveBitmapData(FlxGraphicAsset(bmp)).get(), bmp.get());
    EXPECT_EQ(FlxAssets::resolveBitmapData(FlxGraphicAsset("no/such/image.png")), nullptr);
    EXPECT_EQ(FlxAssets::resolveBitmapData(FlxGraphicAsset()), nullptr);
}

}  // namespace
