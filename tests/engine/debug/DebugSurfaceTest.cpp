// The debugger's drawing surface: what it redraws, where its bitmap lies,
// and its own rectangle painter against the vector rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/debug/DebugSurface.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace {

using flx::DebugSurface;
using flx::make;
using platform::Graphics;
using platform::Matrix;

struct SurfaceOnStage {
    flx::Ref<platform::Stage> stage = make<platform::Stage>(320, 240);
    flx::Ref<platform::Sprite> overlay = make<platform::Sprite>();
    DebugSurface surface{overlay.get()};
    SurfaceOnStage() { stage->addChild(overlay); }
};

TEST(DebugSurface, RectangleOutlinesMatchTheVectorRasteriser) {
    struct Row {
        const char* what;
        Matrix m;
        double thickness;
        std::uint32_t color;
        platform::JointStyle joints;
        int tolerance;
    };
    const Row rows[] = {
        {"unscaled", Matrix(), 0.9, 0xFF0000, platform::JointStyle::ROUND, 20},
        {"zoomed out and moved", Matrix(0.9, 0, 0, 0.9, 5.25, 7.5), 0.9, 0xBB0000, platform::JointStyle::ROUND, 20},
        {"zoomed in, thick and mitred", Matrix(2, 0, 0, 1.5, -3, 2), 3, 0x00FF00, platform::JointStyle::MITER, 20},
        // Round corners a painter of square ones would show: the rasteriser's.
        {"zoomed in, thick and round", Matrix(2, 0, 0, 1.5, -3, 2), 3, 0x0000FF, platform::JointStyle::ROUND, 0},
        {"turned", Matrix(0, 1, -1, 0, 200, 10), 0.9, 0xFF0000, platform::JointStyle::ROUND, 0},
    };
    for (const Row& r : rows) {
        SurfaceOnStage s;
        auto record = [&](Graphics& g) {
            g.lineStyle(r.thickness, r.color, 1, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::ROUND,
                        r.joints);
            g.drawRect(10.3, 20.6, 30, 15);
            g.drawRect(50, 60.5, 40.25, 0.5);  // thinner than its line: solid
            g.drawRect(90, 20, -20, 30);       // a negative width
        };
        s.surface.begin();
        record(s.surface.graphics());
        s.surface.end(r.m);
        Graphics reference;
        record(reference);
        platform::BitmapData expected(320, 240, true, 0);
        expected.draw(reference, &r.m);
        int worst = 0, inked = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const std::uint32_t want = expected.getPixel32(x, y), got = s.surface.pixel(x, y);
                const int d = std::abs(static_cast<int>(want >> 24) - static_cast<int>(got >> 24));
                worst = std::max(worst, d);
                if (got >> 24) {
                    ++inked;
                    EXPECT_EQ(got & 0xFFFFFF, r.color) << r.what << " at " << x << ", " << y;
                }
            }
        // Anti-aliased coverage within a few levels of the rasteriser's.
        EXPECT_LE(worst, r.tolerance) << r.what;
        EXPECT_GT(inked, 100) << r.what;
    }
}

TEST(DebugSurface, ItRedrawsOnlyChangesAndCoversOnlyTheDrawing) {
    SurfaceOnStage s;
    auto frame = [&](double x, const Matrix& m = Matrix()) {
        s.surface.begin();
        s.surface.graphics().lineStyle(1, 0xFF0000);
        s.surface.graphics().drawRect(x, 100, 20, 20);
        s.surface.end(m);
    };
    frame(100);
    ASSERT_NE(s.surface.bitmap(), nullptr);
    EXPECT_EQ(s.overlay->getChildIndex(s.surface.bitmap()), 0);
    EXPECT_TRUE(s.surface.bitmap()->visible);
    EXPECT_EQ(s.surface.redraws(), 1);
    const platform::BitmapData* first = s.surface.bitmapData();
    EXPECT_LT(first->width() * first->height(), 320 * 240);
    EXPECT_EQ(s.surface.pixel(100, 110) >> 24, 128u);
    frame(100);
    EXPECT_EQ(s.surface.redraws(), 1) << "the same picture drawn again";
    // Moved a little: redrawn into the same bitmap, the old place cleared.
    frame(104);
    EXPECT_EQ(s.surface.redraws(), 2);
    EXPECT_EQ(s.surface.bitmapData(), first);
    EXPECT_EQ(s.surface.pixel(100, 110), 0u);
    EXPECT_NE(s.surface.pixel(104, 110), 0u);
    // The view moved: redrawn too.
    frame(104, Matrix(1, 0, 0, 1, 10, 0));
    EXPECT_EQ(s.surface.redraws(), 3);
    EXPECT_NE(s.surface.pixel(114, 110), 0u);
    // Far away: a bitmap there.
    frame(-50, Matrix(1, 0, 0, 1, 300, 0));
    EXPECT_NE(s.surface.pixel(250, 110), 0u);
    EXPECT_EQ(s.surface.pixel(114, 110), 0u);
    // Nothing: hidden, and nothing to redraw while it stays so, wherever
    // the view goes.
    s.surface.begin();
    s.surface.end(Matrix());
    EXPECT_FALSE(s.surface.bitmap()->visible);
    const int redraws = s.surface.redraws();
    s.surface.begin();
    s.surface.end(Matrix(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(s.surface.redraws(), redraws);
    EXPECT_TRUE(s.surface.blank());
}

}  // namespace
