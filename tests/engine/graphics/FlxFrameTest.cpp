/*
 * Checks frames, the regions cut from a graphic's bitmap, against figures worked out by hand:
 * texture coordinates, matrices, painted pixels, cuts, sort order, collection lookups and image
 * frames. The tests wrap a bitmap in a graphic, build an atlas, collection or image frame on it,
 * and read the resulting frame back. Where placement matters, the bitmap is a pattern whose
 * colours encode coordinates, so a wrong shift, turn or mirror yields a wrong pixel. The bitmap
 * cache and the blit flag behind `FlxG` are global, so the order of steps inside a test matters
 * wherever they are used.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/graphics/FlxAtlasFrames.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFrameType.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace {

using flx::FlxAtlasFrames;
using flx::FlxFrame;
using flx::FlxFramesCollection;
using flx::FlxG;
using flx::FlxGraphic;
using flx::FlxImageFrame;
using flx::FlxMatrix;
using flx::FlxPoint;
using flx::FlxRect;
using flx::make;
using flx::Ref;
using platform::BitmapData;

// The helpers are static and keep no state, so what a test shares between its steps is what it
// builds itself or what sits behind `FlxG`.
class FlxFrameTest : public gfxtest::GraphicsTest {
protected:
    // A bitmap whose every pixel tells where it is.
    static Ref<BitmapData> pattern(int w, int h) {
        auto b = make<BitmapData>(w, h, true, 0u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->setPixel32(x, y, px(x, y));
        return b;
    }
    // Alpha is full, x sits in bits 8 to 15 and y in the low eight bits: px(3, 2) is 0xFF000302.
    // Both coordinates must stay below 256 or they run into the neighbouring bits. Full alpha also
    // keeps px(0, 0) distinct from a cleared pixel, which is 0.
    static std::uint32_t px(int x, int y) { return 0xFF000000u | (static_cast<std::uint32_t>(x) << 8) | y; }

    // The values come in the order a, b, c, d, tx, ty. A point maps to x' = a·x + c·y + tx and y'
    // = b·x + d·y + ty.
    static void expectMatrix(const platform::Matrix& m, std::array<double, 6> v) {
        EXPECT_DOUBLE_EQ(m.a, v[0]);
        EXPECT_DOUBLE_EQ(m.b, v[1]);
        EXPECT_DOUBLE_EQ(m.c, v[2]);
        EXPECT_DOUBLE_EQ(m.d, v[3]);
        EXPECT_DOUBLE_EQ(m.tx, v[4]);
        EXPECT_DOUBLE_EQ(m.ty, v[5]);
    }

    // Takes the region, then the offset, then the source size; `addAtlasFrame` wants the size
    // before the offset, so the two pairs swap places in the call. The returned pointer holds no
    // reference, so the collection must outlive its use. A name already in the collection gives
    // back the earlier frame, whatever region is passed.
    static FlxFrame* atlasFrame(FlxFramesCollection& c, double x, double y, double w, double h, double ox, double oy,
                                double sw, double sh, int angle = 0, bool flipX = false,
                                std::optional<std::string> name = std::nullopt) {
        return c.addAtlasFrame(FlxRect::get(x, y, w, h), FlxPoint::get(sw, sh), FlxPoint::get(ox, oy),
                               std::move(name), angle, flipX);
    }
};

TEST_F(FlxFrameTest, UvAndCachedMatrices) {
    auto g = FlxGraphic::fromBitmapData(bitmap(100, 200));
    auto atlas = make<FlxAtlasFrames>(g);
    FlxFrame* f = atlasFrame(*atlas, 10, 20, 30, 40, 0, 0, 30, 40);
    // The `width` and `height` of `uv` hold the right and bottom edges, not sizes. On a 100 × 200
    // bitmap the left edge is 10/100 = 0.1 and the right (10 + 30)/100 = 0.4; the top is 20/200 =
    // 0.1 and the bottom (20 + 40)/200 = 0.3.
    EXPECT_DOUBLE_EQ(f->uv->x, 0.1);
    EXPECT_DOUBLE_EQ(f->uv->y, 0.1);
    EXPECT_DOUBLE_EQ(f->uv->width, 0.4);
    EXPECT_DOUBLE_EQ(f->uv->height, 0.3);

    // A region stored at -90: bitmap pixel (x, y) shows at (y, 20 - x).
    FlxFrame* turned = atlasFrame(*atlas, 0, 0, 20, 10, 0, 0, 10, 20, -90);
    FlxMatrix m;
    expectMatrix(turned->fillBlitMatrix(m), {0, -1, 1, 0, 0, 20});
    // Must stop the test when the matrix is absent, because the next line dereferences it.
    ASSERT_TRUE(turned->tileMatrix);
    EXPECT_EQ(*turned->tileMatrix, (FlxFrame::Matrix6{0, -1, 1, 0, 0, 20}));
    // A +90 region at (5, 6) with an offset.
    FlxFrame* plus = atlasFrame(*atlas, 5, 6, 4, 8, 1, 2, 10, 10, 90);
    // Here x' = 15 - y and y' = x - 3. The stored rows 6 to 14 land on 9 down to 1, and the
    // columns 5 to 9 on 2 to 6, so the 4 × 8 block shows as 8 × 4 with its corner at the offset
    // (1, 2).
    expectMatrix(plus->fillBlitMatrix(m), {0, 1, -1, 0, 6 + 8 + 1, -5 + 2});
}

// Mirroring and turning act on the whole 12 × 24 source image, not on the 10 × 20 block, so the
// offset takes part. A requested flip counts against the flip the frame was stored with: equal
// flags cancel out, different ones mirror.
TEST_F(FlxFrameTest, PrepareMatrixTurnsAndMirrorsRelativeToTheStoredFlips) {
    auto g = FlxGraphic::fromBitmapData(bitmap(64, 64));
    auto atlas = make<FlxAtlasFrames>(g);
    FlxFrame* plain = atlasFrame(*atlas, 5, 6, 10, 20, 1, 2, 12, 24);
    FlxFrame* stored = atlasFrame(*atlas, 5, 6, 10, 20, 1, 2, 12, 24, 0, true, std::string("mirrored"));
    struct Case {
        FlxFrame* frame;
        int rotation;
        bool flipX, flipY;
        std::array<double, 6> expected;
    };
    // A flip in x gives tx = 12 - 1 = 11, and one in y gives ty = 24 - 2 = 22. At +90 a block
    // point (x, y) first gets the offset, (x + 1, y + 2), then turns to (24 - (y + 2), x + 1) =
    // (22 - y, x + 1). Mirroring that by 24 gives (y + 2, x + 1), the sixth row.
    const Case cases[] = {
        {plain, 0, false, false, {1, 0, 0, 1, 1, 2}},
        {plain, 0, true, false, {-1, 0, 0, 1, 11, 2}},
        {plain, 0, false, true, {1, 0, 0, -1, 1, 22}},
        {plain, 90, false, false, {0, 1, -1, 0, 22, 1}},
        {plain, -90, false, false, {0, -1, 1, 0, 2, 11}},
        {plain, 90, true, false, {0, 1, 1, 0, 2, 1}},  // mirrored by the turned width (24)
        {stored, 0, true, false, {1, 0, 0, 1, 1, 2}},  // asked as stored: drawn as stored
        {stored, 0, false, false, {-1, 0, 0, 1, 11, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " flipX " << c.flipX << " flipY " << c.flipY
                                        << " stored " << c.frame->flipX);
        // The sevens would show through in any component that `prepareMatrix` left unset or merely
        // multiplied.
        FlxMatrix m(7, 7, 7, 7, 7, 7);
        expectMatrix(c.frame->prepareMatrix(m, c.rotation, c.flipX, c.flipY), c.expected);
    }
    // With blitting on, `prepareMatrix` resets the matrix to identity and ignores the angle and
    // flips asked for. The flag is global, so it is raised only after the table has run.
    FlxG::renderBlit = true;
    FlxMatrix m(2, 0, 0, 2, 5, 5);
    expectMatrix(plain->prepareMatrix(m, 90, true, true), {1, 0, 0, 1, 0, 0});
}

TEST_F(FlxFrameTest, PaintMatchesPixelByPixel) {
    auto g = FlxGraphic::fromBitmapData(pattern(8, 6));
    auto atlas = make<FlxAtlasFrames>(g);

    // Unturned and trimmed: the block lands at its offset, the rest is clear.
    FlxFrame* trimmed = atlasFrame(*atlas, 2, 1, 3, 2, 1, 1, 5, 4);
    auto out = trimmed->paint();
    ASSERT_EQ(out->width(), 5);
    ASSERT_EQ(out->height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // The block starts at (2, 1) in the bitmap and lands at (1, 1), so an output pixel
            // reads from (x - 1 + 2, y - 1 + 1) = (x + 1, y).
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(out->getPixel32(x, y), inside ? px(x + 1, y) : 0u) << x << "," << y;
        }

    // Stored at -90: a 2 × 3 block shows upright as 3 × 2.
    FlxFrame* turned = atlasFrame(*atlas, 2, 1, 2, 3, 0, 0, 3, 2, -90);
    out = turned->paint();
    ASSERT_EQ(out->width(), 3);
    ASSERT_EQ(out->height(), 2);
    // Stored rows become columns, and stored columns become rows from the bottom up. Output (0, 0)
    // comes from px(3, 1), the top right pixel of the stored block, and (2, 1) from px(2, 3), its
    // bottom left.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(out->getPixel32(x, y), px(3 - y, 1 + x)) << x << "," << y;

    // Into a given bitmap at a point: only the frame's area is cleared first.
    auto target = make<BitmapData>(10, 10, true, 0xFFABCDEFu);
    platform::Point at(4, 5);
    trimmed->paint(target, &at);
    EXPECT_EQ(target->getPixel32(0, 0), 0xFFABCDEFu);
    // The frame's own (0, 0) lies in the trimmed margin, so it is cleared to 0 instead of keeping
    // the old colour. The block begins one pixel further in, at (5, 6).
    EXPECT_EQ(target->getPixel32(4, 5), 0u);
    EXPECT_EQ(target->getPixel32(5, 6), px(2, 1));

    // Mirrored on request.
    auto mirrored = trimmed->paintRotatedAndFlipped(nullptr, nullptr, 0, true, false);
    auto upright = trimmed->paint();
    // The mirror axis is the middle of the full width of 5, margin included: column 0 swaps with
    // column 4.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(mirrored->getPixel32(x, y), upright->getPixel32(4 - x, y));
    // Turned +90 on request: a 5 × 4 image becomes 4 × 5.
    auto quarter = trimmed->paintRotatedAndFlipped(nullptr, nullptr, 90);
    ASSERT_EQ(quarter->width(), 4);
    ASSERT_EQ(quarter->height(), 5);
    // The bottom left pixel of the upright image, (0, 3), moves to the top left, and the top row
    // becomes the right column.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(quarter->getPixel32(x, y), upright->getPixel32(y, 3 - x));

    // An empty frame paints a clear bitmap of its truncated source size; with
    // dispose-if-not-equal a wrong-sized bitmap is disposed and replaced.
    FlxFramesCollection plainList(g);
    FlxRect size(0, 0, 6.9, 3.2);
    FlxFrame* empty = plainList.addEmptyFrame(&size);
    auto wrong = make<BitmapData>(2, 2, true, 0xFFFFFFFFu);
    auto fresh = empty->paint(wrong, nullptr, false, true);
    EXPECT_TRUE(wrong->disposed());
    EXPECT_EQ(fresh->width(), 6);
    EXPECT_EQ(fresh->height(), 3);
    EXPECT_EQ(fresh->getPixel32(0, 0), 0u);
}

TEST_F(FlxFrameTest, SubFrameClipAndCopyLeaveTheCallersRectangle) {
    auto g = FlxGraphic::fromBitmapData(pattern(40, 40));
    auto atlas = make<FlxAtlasFrames>(g);
    // In the 20 × 20 source image this block covers x 2 to 12 and y 3 to 13. The cuts below are
    // given in source coordinates and have to be shifted by that offset to reach the bitmap.
    FlxFrame* f = atlasFrame(*atlas, 10, 10, 10, 10, 2, 3, 20, 20, 0, false, std::string("f"));

    FlxRect r(0, 0, 8, 8);
    Ref<FlxFrame> sub = f->subFrameTo(&r);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(sub->type, flx::FlxFrameType::REGULAR);
    EXPECT_EQ(sub->sourceSize->x, 8);
    // i = (0,0,10,10) ∩ (-2,-3,8,8) = (0,0,6,5); offset = i - r + offset.
    EXPECT_EQ(sub->offset->x, 2);
    EXPECT_EQ(sub->offset->y, 3);
    EXPECT_EQ(sub->frame->x, 10);
    // Two columns and three rows of the 8 × 8 cut fall on the trimmed margin, which leaves 8 - 2 =
    // 6 by 8 - 3 = 5 of real pixels.
    EXPECT_EQ(sub->frame->width, 6);
    EXPECT_EQ(sub->frame->height, 5);
    EXPECT_FALSE(sub->name);

    FlxRect clip(5, 5, 100, 100);
    Ref<FlxFrame> clipped = f->clipTo(&clip);
    EXPECT_EQ(clip.x, 5);
    EXPECT_EQ(clip.y, 5);
    // Unlike `subFrameTo`, which takes the size of the rectangle and drops the name, `clipTo`
    // keeps the source size and name and only shrinks the visible block.
    EXPECT_EQ(clipped->sourceSize->x, 20);
    EXPECT_EQ(clipped->name, "f");
    EXPECT_EQ(clipped->offset->x, 5);
    EXPECT_EQ(clipped->offset->y, 5);
    // The clip starts at 5, which is 5 - 2 = 3 columns and 5 - 3 = 2 rows into the block. So the
    // region moves to (13, 12) and keeps 10 - 3 = 7 by 10 - 2 = 8; the far edge of the clip lies
    // beyond the block and cuts nothing.
    EXPECT_EQ(clipped->frame->x, 13);
    EXPECT_EQ(clipped->frame->y, 12);
    EXPECT_EQ(clipped->frame->width, 7);
    EXPECT_EQ(clipped->frame->height, 8);

    FlxRect miss(15, 15, 3, 3);
    // Passing `clipped` makes the call overwrite that frame, so its earlier values must be checked
    // before this line. The region and offset must be reset too, or the old 7 × 8 cut would
    // survive.
    Ref<FlxFrame> none = f->clipTo(&miss, clipped);  // reused
    EXPECT_EQ(none.get(), clipped.get());
    EXPECT_EQ(none->type, flx::FlxFrameType::EMPTY);
    EXPECT_EQ(none->frame->width, 0);
    EXPECT_EQ(none->offset->x, 0);
    EXPECT_EQ(none->sourceSize->x, 20);
    EXPECT_EQ(none->name, "f");
    EXPECT_EQ(miss.x, 15);

    Ref<FlxFrame> copy = f->copyTo();
    // The copy needs a rectangle of its own; with a shared one, changing the copy's region would
    // move the original's.
    EXPECT_NE(copy->frame, f->frame);
    EXPECT_EQ(copy->frame->x, 10);
    EXPECT_EQ(copy->name, "f");
    EXPECT_EQ(*copy->tileMatrix, *f->tileMatrix);

    FlxPoint border(2, 3);
    FlxFrame* wide = atlasFrame(*atlas, 0, 0, 20, 10, 0, 0, 20, 10, 0, false, std::string("wide"));
    Ref<FlxFrame> inset = wide->setBorderTo(&border);
    // The border comes off both sides: 20 - 2·2 = 16 and 10 - 2·3 = 4.
    EXPECT_EQ(inset->sourceSize->x, 16);
    EXPECT_EQ(inset->sourceSize->y, 4);
    EXPECT_EQ(inset->name, "wide");

    // A negative offset counts as 0 when clipping, and is kept.
    FlxFrame* shifted = atlasFrame(*atlas, 0, 20, 10, 10, -4, 0, 10, 10);
    FlxRect all(0, 0, 10, 10);
    Ref<FlxFrame> s = shifted->subFrameTo(&all);
    // Shifting the rectangle by the -4 would move it to 4 to 14 and leave only 6 columns of the
    // block.
    EXPECT_EQ(s->frame->width, 10);
    EXPECT_EQ(s->offset->x, -4);

    // A turned frame maps the cut back to its stored block.
    FlxFrame* turned = atlasFrame(*atlas, 30, 0, 4, 6, 0, 0, 6, 4, -90);
    FlxRect left(0, 0, 2, 4);  // the left third of the upright 6 × 4 image
    Ref<FlxFrame> part = turned->subFrameTo(&left);
    // The upright column is the stored row, so the two left columns are the first two stored rows:
    // full width 4, height 2.
    EXPECT_EQ(part->frame->x, 30);
    EXPECT_EQ(part->frame->y, 0);
    EXPECT_EQ(part->frame->width, 4);
    EXPECT_EQ(part->frame->height, 2);
    EXPECT_EQ(turned->getDrawFrameRect(FlxMatrix()).x, 30);
    // The result refers to the frame's own `rect`, not to anything in the temporary matrix, so it
    // stays valid after the statement but only as long as the frame does.
    EXPECT_EQ(&turned->getDrawFrameRect(FlxMatrix()), &turned->rect);
}

TEST_F(FlxFrameTest, SortByNameReadsTheNumberBetweenPrefixAndPostfix) {
    auto g = FlxGraphic::fromBitmapData(bitmap(4, 4));
    // These frames are made outside any collection, so names may repeat or be absent without a
    // lookup getting in the way.
    auto named = [&](std::optional<std::string> name) {
        auto f = make<FlxFrame>(g);
        f->name = std::move(name);
        return f;
    };
    struct Case {
        const char* a;
        const char* b;
        int prefix, postfix;
        int expected;
    };
    // The result is the difference of the two numbers, not just its sign: "0003" against "0010"
    // gives 3 - 10 = -7, and the hexadecimal "0x1A" against "0" gives 26. Text without a leading
    // number counts as 0, as do cuts that run past the name. A negative prefix cuts nothing, so
    // "ab5" is read from its "a" and counts as 0. In "a-3" the minus belongs to the number, giving
    // -3 - 4 = -7.
    const Case cases[] = {
        {"idle0003", "idle0010", 4, 0, -7}, {"idleA", "idle0", 4, 0, 0},     {"idle0x1A", "idle0", 4, 0, 26},
        {"walk7.png", "walk12.png", 4, 4, -5}, {"x", "y", 9, 9, 0},          {"a-3", "a 4", 1, 0, -7},
        {"ab5", "ab2", -3, 0, 0},               {"run12", "run2", 10, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        auto fa = named(c.a), fb = named(c.b);
        EXPECT_EQ(FlxFrame::sortByName(fa.get(), fb.get(), c.prefix, c.postfix), c.expected);
    }
    // A frame without a name counts as 0, so 0 - 9 = -9.
    auto nul = named(std::nullopt), nine = named("f9");
    EXPECT_EQ(FlxFrame::sortByName(nul.get(), nine.get(), 1, 0), -9);

    // Stable: equal numbers keep their order.
    std::vector<Ref<FlxFrame>> list = {named("s10"), named("s7"), named("s07"), named("s2"), named("s007")};
    // The addresses are taken before sorting, since the entries move within the list while the
    // frames stay where they are. The names "s7", "s07" and "s007" all read as 7, so only identity
    // can show whether their order held.
    FlxFrame* firstSeven = list[1].get();
    FlxFrame* secondSeven = list[2].get();
    FlxFrame* thirdSeven = list[4].get();
    FlxFrame::sort(list, 1, 0);
    EXPECT_EQ(*list[0]->name, "s2");
    EXPECT_EQ(list[1].get(), firstSeven);
    EXPECT_EQ(list[2].get(), secondSeven);
    EXPECT_EQ(list[3].get(), thirdSeven);
    EXPECT_EQ(*list[4]->name, "s10");
}

TEST_F(FlxFrameTest, CheckFrameClampsInPlace) {
    auto g = FlxGraphic::fromBitmapData(bitmap(10, 10));
    FlxFramesCollection c(g);
    struct Case {
        std::array<double, 4> in, out;
    };
    // Each edge is clamped on its own, so a rectangle sticking out is cut, not moved: 8 to 13
    // becomes 8 to 10, width 2. One wholly outside collapses onto the nearest border: 12 to 16
    // becomes 10 to 10, width 0, while its height of 4 stays.
    const Case cases[] = {
        {{-5, -5, 20, 20}, {0, 0, 10, 10}}, {{2, 3, 4, 5}, {2, 3, 4, 5}},   {{8, 8, 5, 5}, {8, 8, 2, 2}},
        {{12, 0, 4, 4}, {10, 0, 0, 4}},     {{-9, -9, 3, 3}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        FlxRect r(k.in[0], k.in[1], k.in[2], k.in[3]);
        EXPECT_EQ(c.checkFrame(&r), &r);
        EXPECT_EQ((std::array<double, 4>{r.x, r.y, r.width, r.height}), k.out);
    }
    // The caller's rectangle becomes the frame's region; the source size follows the clamp.
    FlxRect* region = FlxRect::get(-5, -5, 20, 20);
    FlxFrame* f = c.addSpriteSheetFrame(region);
    // The frame holds this very object, so the caller must not reuse the rectangle for something
    // else afterwards.
    EXPECT_EQ(f->frame, region);
    EXPECT_EQ(region->width, 10);
    EXPECT_EQ(f->sourceSize->x, 10);
    EXPECT_EQ(f->sourceSize->y, 10);
    // A region clamped to nothing stays as an empty-sized frame, never read outside.
    FlxFrame* outside = c.addSpriteSheetFrame(FlxRect::get(50, 50, 5, 5));
    EXPECT_EQ(outside->frame->width, 0);
    EXPECT_EQ(outside->paint()->width(), 0);
}

TEST_F(FlxFrameTest, CollectionLookups) {
    auto g = FlxGraphic::fromBitmapData(bitmap(30, 20));
    auto atlas = make<FlxAtlasFrames>(g);
    FlxFrame* a = atlasFrame(*atlas, 0, 0, 5, 5, 0, 0, 5, 5, 0, false, std::string("a"));
    // The same name again: the frame held returns and nothing is added.
    EXPECT_EQ(atlasFrame(*atlas, 9, 9, 1, 1, 0, 0, 1, 1, 0, false, std::string("a")), a);
    auto other = make<FlxFrame>(g);
    other->name = "a";
    // Names decide here, not objects: the name is taken, so `other` stays out although it is a
    // different frame. That is why its index is -1 further down.
    EXPECT_EQ(atlas->pushFrame(other), a);
    EXPECT_EQ(atlas->get_numFrames(), 1);
    FlxFrame* unnamed = atlasFrame(*atlas, 1, 1, 2, 2, 0, 0, 2, 2);
    EXPECT_EQ(atlas->getByName("a"), a);
    EXPECT_EQ(atlas->getByName("b"), nullptr);
    EXPECT_EQ(atlas->getByIndex(-1), nullptr);
    EXPECT_EQ(atlas->getByIndex(2), nullptr);
    EXPECT_EQ(atlas->getByIndex(1), unnamed);
    // No name matches the first unnamed frame instead of reporting a miss.
    EXPECT_EQ(atlas->getIndexByName(std::nullopt), 1);
    EXPECT_EQ(atlas->getIndexByName("a"), 0);
    EXPECT_EQ(atlas->getFrameIndex(unnamed), 1);
    EXPECT_EQ(atlas->getFrameIndex(other.get()), -1);

    FlxFramesCollection base(g);
    FlxPoint border(1, 1);
    try {
        base.addBorder(&border);
        // `FAIL` returns from the test, so it is reached only when `addBorder` did not throw.
        FAIL();
    } catch (const flx::FlxException& e) {
        EXPECT_STREQ(e.what(), "To be overriden in subclasses");
    }
    // An untyped collection is not listed.
    EXPECT_TRUE(g->getFramesCollections(flx::FlxFrameCollectionType::USER("x")).empty());
}

TEST_F(FlxFrameTest, ImageFrameFactoriesFindWhatIsRegistered) {
    auto g = FlxGraphic::fromBitmapData(bitmap(30, 20));
    // This is a reference to the graphic's live list, so the sizes read below follow each frame
    // made or found.
    const auto& images = g->getFramesCollections(flx::FlxFrameCollectionType::IMAGE);

    auto whole1 = FlxImageFrame::fromGraphic(g);
    auto whole2 = FlxImageFrame::fromGraphic(g);
    EXPECT_EQ(whole1.get(), whole2.get());
    EXPECT_EQ(images.size(), 1u);

    // A zero-size region is widened after the search, so it cuts again.
    auto z1 = FlxImageFrame::fromGraphic(g, FlxRect::get(0, 0, 0, 0));
    auto z2 = FlxImageFrame::fromGraphic(g, FlxRect::get(0, 0, 0, 0));
    EXPECT_EQ(z1->get_frame()->frame->width, 30);
    EXPECT_NE(z1.get(), z2.get());
    // One for the whole graphic and one for each zero-size request. Although those end up covering
    // the whole graphic too, the search compared the rectangle while it was still 0 × 0.
    EXPECT_EQ(images.size(), 3u);

    // Empty frames are found by size alone and never by region.
    FlxRect s1(5, 5, 8, 6), s2(0, 0, 8, 6), zero(0, 0, 0, 0);
    auto e1 = FlxImageFrame::fromEmptyFrame(g, &s1);
    EXPECT_EQ(FlxImageFrame::fromEmptyFrame(g, &s2).get(), e1.get());
    EXPECT_EQ(FlxImageFrame::findEmptyFrame(g.get(), &s2), e1.get());
    // An empty frame has a 0 × 0 region, so comparing regions alone would wrongly match it here.
    EXPECT_NE(FlxImageFrame::findFrame(g.get(), &zero), e1.get());
    EXPECT_EQ(FlxImageFrame::findEmptyFrame(g.get(), &zero), nullptr);

    // fromFrame keeps only the stored region.
    auto atlas = make<FlxAtlasFrames>(g);
    FlxFrame* turned = atlas->addAtlasFrame(FlxRect::get(2, 2, 4, 6), FlxPoint::get(6, 4), FlxPoint::get(0, 0),
                                            std::string("t"), -90);
    auto fromTurned = FlxImageFrame::fromFrame(turned);
    // The angle is dropped and the region stays 4 × 6 as stored, so the new frame shows the block
    // lying on its side, not as the upright 6 × 4 image.
    EXPECT_EQ(fromTurned->get_frame()->angle, 0);
    EXPECT_EQ(fromTurned->get_frame()->frame->height, 6);
    EXPECT_FALSE(fromTurned->get_frame()->name);

    // USER types: equal names share a list.
    EXPECT_EQ(&g->getFramesCollections(flx::FlxFrameCollectionType::USER("a")),
              &g->getFramesCollections(flx::FlxFrameCollectionType::USER("a")));
    EXPECT_NE(&g->getFramesCollections(flx::FlxFrameCollectionType::USER("a")),
              &g->getFramesCollections(flx::FlxFrameCollectionType::USER("b")));

    // addBorder cuts the border off a new image frame; the old one is unchanged.
    auto square = FlxGraphic::fromBitmapData(bitmap(20, 20));
    auto image = FlxImageFrame::fromGraphic(square);
    FlxPoint two(2, 2);
    auto bordered = image->addBorder(&two);
    // A borrowed pointer into `bordered`, which has to stay alive while it is used. The cast is
    // needed because `addBorder` hands back the general collection type.
    auto* b = static_cast<FlxImageFrame*>(bordered.get());
    EXPECT_NE(b, image.get());
    EXPECT_EQ(b->get_frame()->frame->x, 2);
    EXPECT_EQ(b->get_frame()->frame->width, 16);
    EXPECT_EQ(b->get_frame()->sourceSize->x, 16);
    EXPECT_EQ(b->border->x, 2);
    EXPECT_EQ(image->get_frame()->frame->width, 20);
    FlxRect whole(0, 0, 20, 20);
    EXPECT_TRUE(image->equals(&whole, nullptr));
    // The border is part of the identity: the same region with another border is another image
    // frame.
    EXPECT_FALSE(image->equals(&whole, &two));
}

TEST_F(FlxFrameTest, DestroyedCollectionLeavesItsGraphicsLists) {
    auto g = FlxGraphic::fromBitmapData(bitmap(16, 16));
    auto image = FlxImageFrame::fromGraphic(g, FlxRect::get(0, 0, 8, 8));
    const auto& images = g->getFramesCollections(flx::FlxFrameCollectionType::IMAGE);
    ASSERT_EQ(images.size(), 1u);
    image->destroy();
    EXPECT_TRUE(images.empty());
    // The searches meet no frameless collection, and a new request cuts again.
    FlxRect r(0, 0, 8, 8), size(0, 0, 8, 8);
    EXPECT_EQ(FlxImageFrame::findFrame(g.get(), &r), nullptr);
    EXPECT_EQ(FlxImageFrame::findEmptyFrame(g.get(), &size), nullptr);
    auto again = FlxImageFrame::fromGraphic(g, FlxRect::get(0, 0, 8, 8));
    // `image` still holds the destroyed object, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(again.get(), image.get());
    EXPECT_EQ(again->get_numFrames(), 1);
}

TEST_F(FlxFrameTest, SpacedAndBorderedImageFrameIsMadeOnce) {
    auto g = FlxGraphic::fromBitmapData(pattern(20, 10), false, std::string("plate"));
    FlxPoint border(2, 1);
    auto image = FlxImageFrame::fromBitmapAddSpacesAndBorders(g, &border);
    ASSERT_TRUE(image);
    // The bordered bitmap is cached as a graphic of its own, under the source key with the border
    // appended. Its size is 20 + 2·2 = 24 by 10 + 2·1 = 12, and the frame points at the inner 20 ×
    // 10 starting at (2, 1).
    FlxGraphic* bordered = FlxG::bitmap->get("plate_Border:2_1");
    ASSERT_TRUE(bordered);
    EXPECT_EQ(image->parent.get(), bordered);
    EXPECT_EQ(bordered->width, 24);
    EXPECT_EQ(bordered->height, 12);
    const FlxFrame* f = image->get_frame();
    EXPECT_EQ(f->frame->x, 2);
    EXPECT_EQ(f->frame->y, 1);
    EXPECT_EQ(f->frame->width, 20);
    EXPECT_EQ(f->frame->height, 10);
    EXPECT_EQ(image->border->x, 2);
    EXPECT_EQ(image->border->y, 1);
    // The border repeats the image's edges; the corners its corners.
    const BitmapData& b = *bordered->bitmap;
    // Rows 1 to 10 hold the image. Both left border columns repeat image column 0, and the last
    // column, 23, repeats image column 19.
    for (int y = 1; y < 11; ++y) {
        EXPECT_EQ(b.getPixel32(0, y), px(0, y - 1));
        EXPECT_EQ(b.getPixel32(1, y), px(0, y - 1));
        EXPECT_EQ(b.getPixel32(23, y), px(19, y - 1));
    }
    EXPECT_EQ(b.getPixel32(0, 0), px(0, 0));
    EXPECT_EQ(b.getPixel32(23, 11), px(19, 9));

    const std::size_t cached = FlxG::bitmap->_cache.size();
    auto again = FlxImageFrame::fromBitmapAddSpacesAndBorders(g, &border);
    EXPECT_EQ(again->parent.get(), bordered);
    EXPECT_EQ(FlxG::bitmap->_cache.size(), cached);
    // The size of the cache alone would not reveal a bitmap rebuilt under the same key; the
    // unchanged address does.
    EXPECT_EQ(FlxG::bitmap->get("plate_Border:2_1")->bitmap.get(), &b);
    EXPECT_TRUE(again->equals(f->frame, &border));

    // A region of the image only, keyed by it.
    FlxRect region(5, 0, 10, 10);
    auto part = FlxImageFrame::fromBitmapAddSpacesAndBorders(g, &border, &region);
    ASSERT_TRUE(part);
    EXPECT_TRUE(FlxG::bitmap->get("plate_Region:5_0_10_10_Border:2_1"));
    EXPECT_EQ(part->parent->width, 14);
    // The first pixel inside the border is the first one of the region, px(5, 0), not of the whole
    // image.
    EXPECT_EQ(part->parent->bitmap->getPixel32(2, 1), px(5, 0));

    // A trimmed, turned frame is painted upright before it is bordered.
    auto atlas = make<FlxAtlasFrames>(g);
    FlxFrame* trimmed = atlasFrame(*atlas, 4, 2, 6, 3, 1, 1, 8, 5, 0, false, std::string("trimmed"));
    auto painted = FlxImageFrame::fromFrameAddSpacesAndBorders(trimmed, &border);
    ASSERT_TRUE(painted);
    // The border goes around the full 8 × 5 source size, trim included: 8 + 2·2 = 12 by 5 + 2·1 =
    // 7. The block's first pixel then sits at border plus offset, (3, 2).
    EXPECT_EQ(painted->parent->width, 12);
    EXPECT_EQ(painted->parent->height, 7);
    EXPECT_EQ(painted->parent->bitmap->getPixel32(2 + 1, 1 + 1), px(4, 2));
    EXPECT_EQ(painted->parent->bitmap->getPixel32(2, 1), 0u);  // the trim stays transparent

    // An asset that cannot be found gives a null result here, not an exception, so callers have to
    // test it before use.
    EXPECT_FALSE(FlxImageFrame::fromBitmapAddSpacesAndBorders(std::string("gfxtest:none.png"), &border));
}

}  // namespace
