// Pixel-perfect tests between sprites and against points, and the camera
// walls.
#include "engine/util/FlxCollision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxCamera.h"
#include "engine/util/FlxBitmapDataPool.h"
#include "tests/engine/render/CameraTestSupport.h"

namespace {

using flx::FlxCamera;
using flx::FlxCollision;
using flx::FlxG;
using flx::FlxSprite;
using flx::make;
using flx::Ref;

// Counts the frames it was asked to paint.
class CountingSprite : public FlxSprite {
public:
    using FlxSprite::FlxSprite;
    int frameDraws = 0;
    void drawFrame(bool force = false) override {
        ++frameDraws;
        FlxSprite::drawFrame(force);
    }
};

class FlxCollisionTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        _savedCamera = FlxG::camera;
        camera = make<FlxCamera>(0, 0, 200, 200, 1);
        FlxG::camera = camera.get();
        flx::FlxBitmapDataPool::clear();
    }
    void TearDown() override {
        for (auto& s : _sprites) s->destroy();
        _sprites.clear();
        FlxG::camera = _savedCamera;
        flx::FlxBitmapDataPool::clear();
        CameraTest::TearDown();
    }
    // A sprite at (x, y) showing the given pixels (w × h, row by row).
    CountingSprite* sprite(double x, double y, int w, int h, std::vector<std::uint32_t> argb) {
        auto s = make<CountingSprite>(x, y);
        auto b = bitmap(w, h, 0);
        for (int i = 0; i < w * h; ++i) b->setPixel32(i % w, i / w, argb[static_cast<std::size_t>(i)]);
        s->loadGraphic(b, false, 0, 0, true);
        _sprites.push_back(s);
        return s.get();
    }
    CountingSprite* solid(double x, double y, int w = 4, int h = 4, std::uint32_t argb = 0xFFFFFFFFu) {
        return sprite(x, y, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb));
    }

    Ref<FlxCamera> camera;

private:
    std::vector<Ref<FlxSprite>> _sprites;
    FlxCamera* _savedCamera = nullptr;
};

TEST_F(FlxCollisionTest, BoxesThatDoNotOverlapByAPixelPaintNothing) {
    struct Case {
        const char* name;
        double bx, by;
    };
    const Case cases[] = {{"apart", 10, 0}, {"touching an edge", 4, 0}, {"half a pixel across", 3.5, 0},
                          {"half a pixel down", 0, 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSprite* a = solid(0, 0);
        CountingSprite* b = solid(c.bx, c.by);
        EXPECT_FALSE(FlxCollision::pixelPerfectCheck(a, b, 0));
        EXPECT_EQ(a->frameDraws, 0);
        EXPECT_EQ(b->frameDraws, 0);
    }
}

TEST_F(FlxCollisionTest, AlphaToleranceTable) {
    // The one overlapping pixel is a's bottom-right and b's top-left.
    struct Case {
        const char* name;
        std::uint32_t aPixel, bPixel;
        int tolerance;
        bool hit;
    };
    const Case cases[] = {
        {"opaque", 0xFFFFFFFFu, 0xFF000000u, 1, true},
        {"transparent in a", 0x00FFFFFFu, 0xFF000000u, 1, false},
        {"transparent in b", 0xFFFFFFFFu, 0x00000000u, 1, false},
        {"tolerance 0 counts every pixel", 0x00FFFFFFu, 0x00000000u, 0, true},
        {"255 only for fully opaque", 0xFEFFFFFFu, 0xFFFFFFFFu, 255, false},
        {"254 for alpha 254", 0xFEFFFFFFu, 0xFFFFFFFFu, 254, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingSprite* a = sprite(0, 0, 2, 2, {0, 0, 0, c.aPixel});
        CountingSprite* b = sprite(1, 1, 2, 2, {c.bPixel, 0, 0, 0});
        EXPECT_EQ(FlxCollision::pixelPerfectCheck(a, b, c.tolerance), c.hit);
        EXPECT_EQ(a->frameDraws, 1);
        EXPECT_EQ(b->frameDraws, 1);
    }
    // The entry point defaults to 255, the check itself to 1.
    CountingSprite* half = solid(0, 0, 2, 2, 0x80FFFFFFu);
    CountingSprite* full = solid(1, 1, 2, 2);
    EXPECT_TRUE(FlxCollision::pixelPerfectCheck(half, full));
    EXPECT_FALSE(FlxG::pixelPerfectOverlap(half, full));
    EXPECT_TRUE(FlxG::pixelPerfectOverlap(half, full, 128));
}

// A 1 × 2 overlap whose first pixel is clear: the odd pass finds the second.
TEST_F(FlxCollisionTest, TheSecondPassReadsTheOddPixels) {
    CountingSprite* a = sprite(0, 0, 2, 2, {0, 0x00FFFFFFu, 0, 0xFFFFFFFFu});
    CountingSprite* b = solid(1, 0, 1, 2);
    EXPECT_TRUE(FlxCollision::pixelPerfectCheck(a, b));
    CountingSprite* c = sprite(0, 0, 2, 2, {0, 0x00FFFFFFu, 0, 0x00FFFFFFu});
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(c, b));
}

TEST_F(FlxCollisionTest, RotationTurnsBothBoxesIntoSquaresAboutTheOrigins) {
    // 11 px apart: the frame boxes miss each other.
    CountingSprite* a = solid(0, 0, 10, 10);
    CountingSprite* b = solid(11, 0, 10, 10);
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(a, b));
    EXPECT_EQ(a->frameDraws, 0);
    // Turned, each box is the square of side 2 × |origin| = 14.1: they meet,
    // though the turned pixels still do not.
    a->set_angle(90);
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(a, b));
    EXPECT_EQ(a->frameDraws, 1);
    EXPECT_EQ(b->frameDraws, 1);
    // Overlapping turned squares of pixels collide; the work bitmaps go back
    // to the pool each time.
    b->setPosition(5, 0);
    EXPECT_TRUE(FlxCollision::pixelPerfectCheck(a, b));
    const int pooled = flx::FlxBitmapDataPool::get_length();
    EXPECT_EQ(pooled, 2);
    EXPECT_TRUE(FlxCollision::pixelPerfectCheck(a, b));
    EXPECT_EQ(flx::FlxBitmapDataPool::get_length(), pooled);
    // An origin at the corner makes a box of size 0.
    a->origin->set(0, 0);
    b->setPosition(0, 0);
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(a, b));
    // Scale plays no part: these unscaled frames are apart.
    CountingSprite* big = solid(0, 0);
    big->scale->set(3, 3);
    CountingSprite* near = solid(6, 0);
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(big, near, 0));
}

TEST_F(FlxCollisionTest, TheCamerasScrollTimesTheScrollFactor) {
    // a ignores the scroll; b at 200 is seen at 100 under a scroll of 100.
    CountingSprite* a = solid(100, 0);
    a->scrollFactor->set(0, 0);
    CountingSprite* b = solid(200, 0);
    camera->scroll.set(100, 0);
    EXPECT_TRUE(FlxCollision::pixelPerfectCheck(a, b));  // FlxG::camera
    auto still = make<FlxCamera>(0, 0, 200, 200, 1);
    EXPECT_FALSE(FlxCollision::pixelPerfectCheck(a, b, 1, still.get()));
}

TEST_F(FlxCollisionTest, PointCheckReadsTheFramePixels) {
    CountingSprite* s = solid(0, 0, 10, 10);
    struct Case {
        int x, y, tolerance;
        bool hit;
    };
    const Case cases[] = {
        {5, 5, 255, true},  {0, 0, 1, true},
        // The right edge is inside the box but outside the bitmap: colour 0.
        {10, 5, 1, false}, {10, 5, 0, true}, {11, 5, 0, false}, {5, -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlxCollision::pixelPerfectPointCheck(c.x, c.y, s, c.tolerance), c.hit)
            << c.x << "," << c.y << " tolerance " << c.tolerance;
    // On the tile path the sprite's alpha scales the pixel's once more:
    // the painted frame already carries it (255 × 0.5 → 127, × 0.5 → 63).
    s->set_alpha(0.5);
    EXPECT_TRUE(FlxCollision::pixelPerfectPointCheck(5, 5, s, 63));
    EXPECT_FALSE(FlxCollision::pixelPerfectPointCheck(5, 5, s, 64));
}

TEST_F(FlxCollisionTest, CameraWallsTable) {
    auto cam = make<FlxCamera>(0, 0, 1280, 720, 1);
    struct Wall {
        double x, y, w, h;
    };
    struct Case {
        const char* name;
        bool outside;
        Wall walls[4];
        Wall bounds;
    };
    const Case cases[] = {
        {"outside",
         true,
         {{-10, 10, 10, 700}, {1280, 10, 10, 700}, {-10, -10, 1300, 10}, {-10, 720, 1300, 10}},
         {-10, -10, 1300, 740}},
        {"inside",
         false,
         {{0, 10, 10, 700}, {1270, 10, 10, 700}, {0, 0, 1280, 10}, {0, 710, 1280, 10}},
         {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxG::worldBounds->set(1, 2, 3, 4);
        auto walls = FlxCollision::createCameraWall(cam.get(), c.outside, 10);
        EXPECT_EQ(FlxG::worldBounds->x, 1);  // untouched without the flag
        ASSERT_EQ(walls->length, 4);
        for (int i = 0; i < 4; ++i) {
            const flx::FlxTileblock* block = walls->member(i);
            SCOPED_TRACE(i);  // left, right, top, bottom
            EXPECT_EQ(block->x, c.walls[i].x);
            EXPECT_EQ(block->y, c.walls[i].y);
            EXPECT_EQ(block->width, c.walls[i].w);
            EXPECT_EQ(block->height, c.walls[i].h);
            EXPECT_TRUE(block->immovable);
            EXPECT_FALSE(block->active);
        }
        walls->destroy();
        walls = FlxCollision::createCameraWall(cam.get(), c.outside, 10, true);
        EXPECT_EQ(FlxG::worldBounds->x, c.bounds.x);
        EXPECT_EQ(FlxG::worldBounds->y, c.bounds.y);
        EXPECT_EQ(FlxG::worldBounds->width, c.bounds.w);
        EXPECT_EQ(FlxG::worldBounds->height, c.bounds.h);
        walls->destroy();
    }
}

}  // namespace
