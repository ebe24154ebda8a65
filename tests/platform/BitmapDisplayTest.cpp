#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/AllocCounter.h"

using namespace platform;

namespace {

// A window on the offscreen driver; skipped where no GL context can be made.
class BitmapDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Application>();
        try {
            WindowAttributes a;
            a.title = "Bitmap test";
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
    }
    void TearDown() override { app.reset(); }

    // Share of the box's pixels that are mostly of one channel (0 red,
    // 1 green, 2 blue in the RGBA read-back).
    double share(int channel, int x, int y, int w, int h) {
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(app->readPixels(x, y, w, h, px));
        int hits = 0;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            bool only = px[i + static_cast<std::size_t>(channel)] > 200;
            for (int c = 0; c < 3; ++c)
                if (c != channel && px[i + static_cast<std::size_t>(c)] >= 60) only = false;
            if (only) ++hits;
        }
        return px.empty() ? 0 : static_cast<double>(hits) / (px.size() / 4);
    }
    double greenShare(int x, int y, int w, int h) { return share(1, x, y, w, h); }

    std::unique_ptr<Application> app;
};

TEST_F(BitmapDisplayTest, ShowsItsPixelsScaledInsideItsContainerAndFollowsChanges) {
    Ref<BitmapData> pixels = make<BitmapData>(10, 10, true, 0xFF00FF00u);
    Ref<Sprite> container = make<Sprite>();
    container->x = 100;
    container->y = 50;
    Ref<Bitmap> bitmap = make<Bitmap>(pixels);
    bitmap->scaleX = bitmap->scaleY = 2;
    container->addChild(bitmap);
    app->stage()->addChild(container);

    app->render();
    EXPECT_GT(greenShare(102, 52, 16, 16), 0.95);
    EXPECT_EQ(greenShare(125, 50, 40, 20), 0);
    EXPECT_EQ(greenShare(0, 0, 95, 45), 0);

    // New pixels show at the next frame (the texture is uploaded again).
    pixels->fillRect(pixels->rect(), 0xFFFF0000u);
    app->render();
    EXPECT_EQ(greenShare(102, 52, 16, 16), 0);
    EXPECT_GT(share(0, 102, 52, 16, 16), 0.95);  // red stays red: ARGB goes up as RGBA

    // A disposed bitmap draws nothing, and a hidden container hides it.
    bitmap->bitmapData = make<BitmapData>(10, 10, true, 0xFF00FF00u);
    container->visible = false;
    app->render();
    EXPECT_EQ(greenShare(102, 52, 16, 16), 0);
    container->visible = true;
    bitmap->bitmapData->dispose();
    app->render();
    EXPECT_EQ(greenShare(102, 52, 16, 16), 0);
}

// A camera-sized bitmap that changes every frame goes up once per frame
// into the texture it already has: showing it allocates nothing.
TEST_F(BitmapDisplayTest, AChangingBitmapShownEveryFrameAllocatesNothing) {
    Ref<BitmapData> pixels = make<BitmapData>(320, 180, true, 0xFF000000u);
    Ref<Bitmap> bitmap = make<Bitmap>(pixels);
    app->stage()->addChild(bitmap);
    const Rectangle band(0, 0, 320, 20);
    auto frame = [&](int i) {
        pixels->fillRect(band, i % 2 ? 0xFF00FF00u : 0xFF0000FFu);
        app->render();
    };
    for (int i = 0; i < 4; ++i) frame(i);
    testsupport::AllocCounter counter;
    for (int i = 0; i < 60; ++i) frame(i);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_GT(greenShare(0, 0, 320, 20), 0.95) << "the last frame's green band shows";
}

}  // namespace
