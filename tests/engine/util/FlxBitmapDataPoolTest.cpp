/*
 * Exercises the shared bitmap pool: what a request gets from it, which bitmaps are dropped when it
 * is full, and whether reuse allocates. The pool is static state, so the fixture empties it and
 * restores a bound of 8 around each test. Bitmaps go in with put and come out with get, and the
 * tests keep their own references to tell by identity which one came back or was disposed.
 */
#include "engine/util/FlxBitmapDataPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/AllocCounter.h"

namespace {

using flx::FlxBitmapDataPool;
using flx::make;
using flx::Ref;
using platform::BitmapData;

class FlxBitmapDataPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxBitmapDataPool::clear();
        FlxBitmapDataPool::set_maxLength(8);
    }
    // Leaves the pool empty and at the same bound for whatever test runs next.
    void TearDown() override { SetUp(); }
    static Ref<BitmapData> bitmap(int w, int h, bool transparent = true) {
        return make<BitmapData>(w, h, transparent, 0xFF336699u);
    }
};

TEST_F(FlxBitmapDataPoolTest, AnEmptyPoolMakesAnOpaqueWhiteBitmapOfTheSize) {
    Ref<BitmapData> b = FlxBitmapDataPool::get(7, 5);
    EXPECT_EQ(b->width(), 7);
    EXPECT_EQ(b->height(), 5);
    EXPECT_TRUE(b->transparent());
    EXPECT_EQ(b->getPixel32(6, 4), 0xFFFFFFFFu);
    EXPECT_EQ(FlxBitmapDataPool::get(2, 2, true, 0u)->getPixel32(1, 1), 0u);
}

TEST_F(FlxBitmapDataPoolTest, TheBoundDropsTheOldest) {
    std::vector<Ref<BitmapData>> given;
    // Nine bitmaps against a bound of 8: the ninth put pushes out and disposes given[0].
    for (int i = 0; i < 9; ++i) {
        given.push_back(bitmap(4, 4));
        FlxBitmapDataPool::put(given.back());
    }
    EXPECT_EQ(FlxBitmapDataPool::get_length(), 8);
    EXPECT_TRUE(given[0]->disposed());
    EXPECT_FALSE(given[1]->disposed());

    // Lowering the bound trims at once: of given[1] to given[8], the six oldest go and 7 and 8
    // remain.
    EXPECT_EQ(FlxBitmapDataPool::set_maxLength(2), 2);
    EXPECT_EQ(FlxBitmapDataPool::get_length(), 2);
    for (int i = 1; i < 7; ++i) EXPECT_TRUE(given[i]->disposed()) << i;
    // What is left is never a disposed bitmap: the newest first.
    EXPECT_EQ(FlxBitmapDataPool::get(4, 4), given[8]);
    EXPECT_EQ(FlxBitmapDataPool::get(4, 4), given[7]);
    EXPECT_EQ(FlxBitmapDataPool::get_length(), 0);

    FlxBitmapDataPool::put(given[7]);
    FlxBitmapDataPool::clear();
    EXPECT_EQ(FlxBitmapDataPool::get_length(), 0);
    EXPECT_TRUE(given[7]->disposed());
    EXPECT_NE(FlxBitmapDataPool::get(4, 4), given[7]);
}

TEST_F(FlxBitmapDataPoolTest, GetTakesTheNewestThatFits) {
    auto small = bitmap(10, 10), large = bitmap(20, 20), opaque = bitmap(30, 30, false);
    FlxBitmapDataPool::put(small);
    FlxBitmapDataPool::put(large);
    FlxBitmapDataPool::put(opaque);
    // An opaque request skips transparent bitmaps of any size.
    EXPECT_EQ(FlxBitmapDataPool::get(10, 10, false), opaque);
    // The last argument asks for an exact size, so the 10 x 10 bitmap is chosen although the
    // larger one was put in later.
    EXPECT_EQ(FlxBitmapDataPool::get(10, 10, true, std::nullopt, true), small);
    // A fill colour clears only the requested area of a larger bitmap.
    Ref<BitmapData> taken = FlxBitmapDataPool::get(10, 10, true, 0u);
    EXPECT_EQ(taken, large);
    EXPECT_EQ(taken->getPixel32(9, 9), 0u);
    EXPECT_EQ(taken->getPixel32(10, 9), 0xFF336699u);
    EXPECT_EQ(taken->getPixel32(9, 10), 0xFF336699u);
}

TEST_F(FlxBitmapDataPoolTest, AWarmPoolAllocatesNothing) {
    // This first round trip happens before counting starts, so the bitmap and any storage the pool
    // needs already exist.
    FlxBitmapDataPool::put(bitmap(8, 8));
    Ref<BitmapData> b = FlxBitmapDataPool::get(8, 8);
    FlxBitmapDataPool::put(b);
    testsupport::AllocCounter counter;
    for (int i = 0; i < 10; ++i) {
        // Asking for a fill colour as well shows that clearing a reused bitmap does not allocate
        // either.
        Ref<BitmapData> again = FlxBitmapDataPool::get(8, 8, true, 0u);
        FlxBitmapDataPool::put(again);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

}  // namespace
