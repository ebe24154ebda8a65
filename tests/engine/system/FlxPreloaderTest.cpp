// The default loading screen on a bare stage with a fake clock (its timing,
// layout and alpha table), through the display list's preloader (the
// "complete" / "unload" hand-over), and drawn by GL on an offscreen window
// (the overlay scan lines, read back).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/math/FlxRandom.h"
#include "engine/system/FlxPreloader.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Timer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Preloader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace flx;
namespace fs = std::filesystem;

namespace {

int gNow = 0;
int fakeClock() { return gNow; }

// Logs the progress each frame hands to update, and every "unload".
class LoggingPreloader : public FlxPreloader {
public:
    explicit LoggingPreloader(double minDisplayTime) : FlxPreloader(minDisplayTime) {
        addEventListener(platform::Event::UNLOAD, [this](platform::Event&) { unloadsAt.push_back(gNow); });
    }
    void update(double percent) override {
        updates.push_back(percent);
        FlxPreloader::update(percent);
    }
    std::vector<double> updates;
    std::vector<int> unloadsAt;
};

class FlxPreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        gNow = 5000;
        platform::setClockSource(&fakeClock);
        platform::Assets::reset();
        platform::Assets::setContentRoot(TORV_DATA_ROOT);
        stage = make<platform::Stage>(1280, 720);
    }
    void TearDown() override {
        stage = nullptr;
        platform::Assets::reset();
        platform::setClockSource(nullptr);
    }
    Ref<LoggingPreloader> show(double minDisplayTime) {
        auto p = make<LoggingPreloader>(minDisplayTime);
        stage->addChild(p);
        return p;
    }
    // A frame as the application runs it: "enterFrame", (the draw), the
    // frame-end tasks.
    void frameAt(int ms) {
        gNow = 5000 + ms;
        stage->broadcastEnterFrame();
        stage->runFrameEnd();
    }

    Ref<platform::Stage> stage;
};

}  // namespace

TEST_F(FlxPreloaderTest, WithoutMinimumTimeOneFrameAtFullProgressThenUnload) {
    auto p = show(0);
    EXPECT_TRUE(p->loaded());
    EXPECT_EQ(p->percent(), 1);
    EXPECT_EQ(stage->scaleMode(), platform::StageScaleMode::NO_SCALE);
    EXPECT_EQ(stage->align(), platform::StageAlign::TOP_LEFT);
    ASSERT_NE(p->buffer(), nullptr);
    // Held: the screen lets go of its pieces when it unloads.
    Ref<platform::Sprite> buffer(p->buffer());
    Ref<platform::Bitmap> bar(p->bar());
    Ref<platform::TextField> text(p->text());

    frameAt(16);
    ASSERT_EQ(p->updates, std::vector<double>{1.0});
    EXPECT_EQ(text->text(), "Pixmotor 4.9.0 100%");
    EXPECT_DOUBLE_EQ(bar->scaleX, 632);
    EXPECT_EQ(buffer->alpha, 0);
    EXPECT_EQ(p->unloadsAt, std::vector<int>{5016});
    // Unloaded in the same frame, and done: no more updates.
    EXPECT_TRUE(p->destroyed());
    EXPECT_EQ(p->buffer(), nullptr);
    EXPECT_EQ(p->numChildren(), 0);
    frameAt(32);
    EXPECT_EQ(p->updates.size(), 1u);
    EXPECT_EQ(p->unloadsAt.size(), 1u);
}

TEST_F(FlxPreloaderTest, MinimumTimeHoldsTheProgressToTheClock) {
    auto p = show(2);
    struct Row {
        int ms;
        double percent;
        bool unloaded;
    };
    // A clock that steps back gives 0, never a negative progress.
    const Row rows[] = {{-300, 0, false}, {500, 0.25, false}, {1000, 0.5, false},
                        {1999, 0.9995, false}, {2000, 1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ms);
        // Progress events with any counts change nothing.
        platform::ProgressEvent progress(platform::Event::PROGRESS, false, false, 999999, 1000000);
        p->dispatchEvent(progress);
        frameAt(r.ms);
        ASSERT_FALSE(p->updates.empty());
        EXPECT_DOUBLE_EQ(p->updates.back(), r.percent);
        EXPECT_EQ(p->unloadsAt.empty(), !r.unloaded);
        if (!r.unloaded) {
            EXPECT_GE(p->bar()->scaleX, 0);
        }
    }
    EXPECT_EQ(p->updates.size(), std::size(rows));
}

TEST_F(FlxPreloaderTest, LayoutAtHalfTheStage) {
    auto p = show(2);
    EXPECT_EQ(p->drawWidth(), 640);
    EXPECT_EQ(p->drawHeight(), 360);
    platform::Sprite* buffer = p->buffer();
    EXPECT_EQ(buffer->scaleX, 2);
    EXPECT_EQ(buffer->scaleY, 2);
    // Background, halo, bar, text, logo, glow, corners, scan lines.
    ASSERT_EQ(buffer->numChildren(), 8);
    auto bitmapAt = [&](int i) { return dynamic_cast<platform::Bitmap*>(buffer->getChildAt(i)); };

    platform::Bitmap* background = bitmapAt(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bitmapData->getPixel32(320, 180), 0xFF00345Eu);

    platform::Bitmap* halo = bitmapAt(1);
    ASSERT_NE(halo, nullptr);
    EXPECT_DOUBLE_EQ(halo->width(), 360);
    EXPECT_DOUBLE_EQ(halo->height(), 360);
    EXPECT_DOUBLE_EQ(halo->x, 140);
    EXPECT_TRUE(halo->smoothing);

    platform::Bitmap* bar = p->bar();
    EXPECT_EQ(bar, bitmapAt(2));
    EXPECT_EQ(bar->x, 4);
    EXPECT_EQ(bar->y, 349);
    EXPECT_EQ(bar->bitmapData->width(), 1);
    EXPECT_EQ(bar->bitmapData->height(), 7);
    EXPECT_EQ(bar->bitmapData->getPixel32(0, 3), 0xFF5F6AFFu);

    platform::TextField* text = p->text();
    EXPECT_EQ(text, buffer->getChildAt(3));
    EXPECT_EQ(text->x, 2);
    EXPECT_EQ(text->y, 338);
    EXPECT_EQ(text->width(), 200);
    EXPECT_EQ(text->textColor(), 0x5F6AFFu);
    EXPECT_EQ(text->size(), 8);
    EXPECT_FALSE(text->selectable());

    for (platform::Sprite* logo : {p->logo(), p->logoGlow()}) {
        EXPECT_DOUBLE_EQ(logo->scaleX, 1.8);
        EXPECT_DOUBLE_EQ(logo->scaleY, 1.8);
        EXPECT_DOUBLE_EQ(logo->x, 230);
        EXPECT_DOUBLE_EQ(logo->y, 90);
    }
    EXPECT_EQ(p->logo(), buffer->getChildAt(4));
    EXPECT_EQ(p->logoGlow(), buffer->getChildAt(5));
    EXPECT_EQ(p->logo()->blendMode, platform::BlendMode::NORMAL);
    EXPECT_EQ(p->logoGlow()->blendMode, platform::BlendMode::SCREEN);

    platform::Bitmap* corners = bitmapAt(6);
    ASSERT_NE(corners, nullptr);
    EXPECT_DOUBLE_EQ(corners->width(), 640);
    EXPECT_DOUBLE_EQ(corners->height(), 360);

    platform::Bitmap* lines = bitmapAt(7);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->blendMode, platform::BlendMode::OVERLAY);
    EXPECT_DOUBLE_EQ(lines->alpha, 0.25);
    const platform::BitmapData& l = *lines->bitmapData;
    ASSERT_EQ(l.width(), 640);
    ASSERT_EQ(l.height(), 360);
    for (int y = 0; y < 360; ++y)
        for (int x : {0, 333, 639})
            ASSERT_EQ(l.getPixel32(x, y), y % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
}

// The alpha table: glow, logo and buffer by progress; "unchanged" rows keep
// the values of the frame before, and the flicker rows draw from the
// screen's own seeded generator.
TEST_F(FlxPreloaderTest, AlphaTable) {
    auto p = show(2);
    p->random = FlxRandom(1234);
    FlxRandom expected(1234);
    constexpr double kKeep = -9;  // "unchanged": the sentinel stays
    struct Row {
        double percent;
        double glow, logo, buffer;
        bool randomGlow = false, randomLogo = false;
    };
    const Row rows[] = {
        {0.05, 0, 0, kKeep},
        {0.12, kKeep, 0, kKeep, true},
        {0.17, 0, 0, kKeep},
        {0.22, 0, kKeep, kKeep, false, true},
        {0.3, (0.3 - 0.45) / 0.45, 1, kKeep},
        {0.5, 0.05 / 0.45, 1, kKeep},
        {0.75, kKeep, kKeep, kKeep},
        {0.8, kKeep, kKeep, kKeep},
        {0.85, 0.5, 0, kKeep},
        {0.9, kKeep, kKeep, kKeep},
        {0.95, kKeep, kKeep, 0.5},
        {1.0, kKeep, kKeep, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.percent);
        p->logoGlow()->alpha = p->logo()->alpha = p->buffer()->alpha = kKeep;
        p->update(r.percent);
        const double glow = r.randomGlow ? expected.float_() : r.glow;
        const double logo = r.randomLogo ? expected.float_() : r.logo;
        EXPECT_NEAR(p->logoGlow()->alpha, glow, 1e-12);
        EXPECT_NEAR(p->logo()->alpha, logo, 1e-12);
        EXPECT_NEAR(p->buffer()->alpha, r.buffer, 1e-12);
        if (r.randomGlow) {
            EXPECT_TRUE(glow >= 0 && glow < 1);
        }
        EXPECT_DOUBLE_EQ(p->bar()->scaleX, 632 * r.percent);
    }
    p->update(0.5);
    EXPECT_NEAR(p->logoGlow()->alpha, 0.1111111, 1e-6);
    EXPECT_EQ(p->text()->text(), "Pixmotor 4.9.0 50%");
}

// Through the display list's preloader: the screen cancels "complete", so
// the application starts only when the screen unloads on a frame, once.
TEST_F(FlxPreloaderTest, CompleteIsCancelledAndTheScreenUnloadsOnItsFrame) {
    for (double minimum : {0.0, 2.0}) {
        SCOPED_TRACE(minimum);
        gNow = 5000;
        auto screen = make<LoggingPreloader>(minimum);
        int starts = 0;
        platform::Preloader pre(*stage, screen);
        pre.onComplete = [&] { ++starts; };
        pre.load();
        EXPECT_EQ(screen->stage(), stage.get());
        EXPECT_TRUE(pre.loaded());
        EXPECT_FALSE(pre.unloaded());
        EXPECT_EQ(starts, 0);
        // A "complete" sent again is cancelled too, at most once listened to.
        platform::Event complete(platform::Event::COMPLETE, false, true);
        screen->dispatchEvent(complete);
        frameAt(1000);
        EXPECT_EQ(starts, minimum > 0 ? 0 : 1);
        frameAt(2000);
        frameAt(2016);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(screen->unloadsAt.size(), 1u);
        EXPECT_EQ(screen->stage(), nullptr);
        EXPECT_EQ(stage->numChildren(), 0);
    }
}

// A screen built while its images are missing uses empty bitmaps in their
// places, and the asset layer names each once.
TEST_F(FlxPreloaderTest, MissingImagesLeaveEmptyBitmaps) {
    char tmpl[] = "/tmp/torv-preloader-root-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    platform::Assets::setContentRoot(tmpl);
    testing::internal::CaptureStderr();
    auto p = show(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARNING] flx/images/logo/light.png: asset not found"), std::string::npos) << err;
    EXPECT_NE(err.find("[WARNING] flx/images/logo/corners.png: asset not found"), std::string::npos) << err;
    auto* halo = dynamic_cast<platform::Bitmap*>(p->buffer()->getChildAt(1));
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->bitmapData->width(), 0);
    frameAt(16);
    EXPECT_EQ(p->unloadsAt.size(), 1u);
    fs::remove_all(tmpl);
}

// Drawn by GL at 1280 x 720 with a minimum time of 2 s, 0.5 s in: a buffer
// pixel away from the halo, logo, bar and text, where the corners image is
// transparent, shows the background under the overlay scan lines.
TEST_F(FlxPreloaderTest, OverlayScanLinesOnTheOffscreenWindow) {
    auto app = std::make_unique<platform::Application>();
    platform::WindowAttributes a;
    a.title = "preloader test";
    a.width = 1280;
    a.height = 720;
    try {
        app->createWindow(a);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    int dw = 0, dh = 0;
    app->drawableSize(dw, dh);
    if (dw != 1280 || dh != 720) GTEST_SKIP() << "drawable is " << dw << "x" << dh;
    platform::Stage* s = app->stage();
    auto screen = make<LoggingPreloader>(2);
    s->addChild(screen);
    gNow = 5500;
    s->broadcastEnterFrame();
    ASSERT_EQ(screen->updates, std::vector<double>{0.25});
    app->render();

    // A transparent corners pixel left of the halo, clear of everything.
    Ref<platform::BitmapData> cornersImage = platform::BitmapData::fromPngFile(
        (fs::path(TORV_DATA_ROOT) / "assets" / GraphicLogoCorners::kAsset).string());
    ASSERT_EQ(cornersImage->width(), 640);
    int odd = -1, even = -1, column = 100;
    for (int y = 120; y < 240 && (odd < 0 || even < 0); ++y) {
        if (cornersImage->getPixel32(column, y) >> 24) continue;
        (y % 2 ? odd : even) = y;
    }
    ASSERT_GE(odd, 0);
    ASSERT_GE(even, 0);

    // Expected from the overlay formula on the background 0x00345E: white
    // (odd rows) doubles a dark channel, black (even rows) clears it; the
    // result is laid over with alpha 0.25.
    auto expect = [](double dst, double src) {
        const double d = dst / 255, sv = src / 255;
        const double o = d < 0.5 ? 2 * sv * d : 1 - 2 * (1 - sv) * (1 - d);
        return (d + 0.25 * (o - d)) * 255;
    };
    const double bg[3] = {0x00, 0x34, 0x5E};
    for (int row : {odd, even}) {
        const double src = row % 2 ? 255 : 0;
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(app->readPixels(2 * column, 2 * row, 2, 2, px));
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(px[static_cast<std::size_t>(k * 4 + c)], expect(bg[c], src), 1.0)
                    << "buffer row " << row << ", screen pixel " << k << ", channel " << c;
    }
    // The worked values, for the record: odd rows (0, 65, 117.5), even
    // rows (0, 39, 70.5); normal blending would give (63.75, 102.75, 134.25).
    EXPECT_NEAR(expect(0x34, 255), 65, 1e-9);
    EXPECT_NEAR(expect(0x5E, 255), 117.5, 1e-9);
    EXPECT_NEAR(expect(0x34, 0), 39, 1e-9);
    EXPECT_NEAR(expect(0x5E, 0), 70.5, 1e-9);
    s->removeChild(screen.get());
}
