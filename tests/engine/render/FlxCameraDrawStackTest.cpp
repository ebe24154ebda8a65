// The camera's draw stack: which requests continue the newest batch, the
// order of batches, the pools, the draw-call count, and the sprite's tile
// draw (culling, the matrix it hands over).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FlxSubState.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/render/tile/FlxDrawQuadsItem.h"
#include "engine/render/tile/FlxDrawTrianglesItem.h"
#include "engine/system/FlxBGSprite.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "tests/engine/render/CameraTestSupport.h"
#include "tests/support/AllocCounter.h"

namespace {

using flx::FlxCamera;
using flx::FlxDrawBaseItem;
using flx::FlxDrawItemType;
using flx::FlxDrawQuadsItem;
using flx::FlxDrawTrianglesItem;
using flx::FlxG;
using flx::FlxGraphic;
using flx::FlxSprite;
using flx::make;
using flx::QuadValues;
using flx::Ref;

// Copies into a plain vector so that EXPECT_EQ can compare a batch's transforms with a literal
// list. The comparison is exact, which suits the whole-number scales used here.
std::vector<double> values(const QuadValues& v) { return {v.begin(), v.end()}; }

class FlxCameraDrawStackTest : public camtest::CameraTest {
protected:
    // The draw stack in order: kind and item count (quads or triangles).
    static std::vector<std::pair<FlxDrawItemType, int>> stack(const FlxCamera& c) {
        // The list runs through `next` from the oldest batch to the newest, so the result is in
        // draw order. Quads and triangles are counted in different units: one quad request adds 1
        // to a TILES entry, while one triangle request below adds 2 to a TRIANGLES entry because
        // its square is split in two.
        std::vector<std::pair<FlxDrawItemType, int>> out;
        for (FlxDrawBaseItem* i = c._headOfDrawStack; i; i = i->next) {
            if (i->type == FlxDrawItemType::TILES)
                out.emplace_back(i->type, static_cast<FlxDrawQuadsItem*>(i)->quadCount());
            else
                out.emplace_back(i->type, i->numTriangles());
        }
        return out;
    }
};

// One request: a quad (or a triangle pair) of graphic A or B with the
// settings that decide batch continuation.
struct Request {
    // 'A' picks the first graphic and any other character the second.
    char graphic = 'A';
    // Selects drawTriangles over drawPixels. The triangle path in the table does not read
    // ownShader, offsets or multipliers, and the quad path does not read colors, so setting those
    // on the other kind changes nothing.
    bool triangles = false;
    bool smooth = false;
    bool ownShader = false;
    // Takes precedence over multipliers: a request with both set is sent with the offset transform
    // alone.
    bool offsets = false;
    bool multipliers = false;
    // Empty means that no blend mode is passed, which is a different setting from passing one.
    std::optional<platform::BlendMode> blend;
    bool colors = false;  // triangles: a non-empty colour vector

    // The with... helpers return a changed copy and leave the request they are called on alone, so
    // calls can be chained on a temporary inside the table.
    Request withSmooth() const { Request r = *this; r.smooth = true; return r; }
    Request withShader() const { Request r = *this; r.ownShader = true; return r; }
    Request withOffsets() const { Request r = *this; r.offsets = true; return r; }
    Request withMultipliers() const { Request r = *this; r.multipliers = true; return r; }
    Request withBlend(platform::BlendMode b) const { Request r = *this; r.blend = b; return r; }
    Request withColors() const { Request r = *this; r.colors = true; return r; }
};
Request quad(char g = 'A') {
    Request r;
    r.graphic = g;
    return r;
}
Request tri(char g = 'A') {
    Request r = quad(g);
    r.triangles = true;
    return r;
}

// Sends a short series of requests to a camera and compares the resulting batches. A request joins
// the newest batch or opens a new one; it does not search further back. That is why A, B, A gives
// three batches of one quad although the first and last share a graphic.
TEST_F(FlxCameraDrawStackTest, BatchContinuationTable) {
    using T = FlxDrawItemType;
    const platform::BlendMode add = platform::BlendMode::ADD;
    struct Case {
        const char* what;
        std::vector<Request> requests;
        std::vector<std::pair<T, int>> expected;
    } cases[] = {
        {"same graphic twice", {quad(), quad()}, {{T::TILES, 2}}},
        {"interleaved graphics", {quad('A'), quad('B'), quad('A')}, {{T::TILES, 1}, {T::TILES, 1}, {T::TILES, 1}}},
        {"smoothing differs", {quad(), quad().withSmooth()}, {{T::TILES, 1}, {T::TILES, 1}}},
        {"shader differs", {quad(), quad().withShader()}, {{T::TILES, 1}, {T::TILES, 1}}},
        {"colour offsets differ", {quad(), quad().withOffsets()}, {{T::TILES, 1}, {T::TILES, 1}}},
        {"multipliers differ", {quad(), quad().withMultipliers()}, {{T::TILES, 1}, {T::TILES, 1}}},
        {"blend differs", {quad(), quad().withBlend(add)}, {{T::TILES, 1}, {T::TILES, 1}}},
        {"same blend", {quad().withBlend(add), quad().withBlend(add)}, {{T::TILES, 2}}},
        {"quad after triangles", {quad(), tri(), quad()}, {{T::TILES, 1}, {T::TRIANGLES, 2}, {T::TILES, 1}}},
        {"triangles continue", {tri(), tri()}, {{T::TRIANGLES, 4}}},
        {"triangles ignore blend", {tri(), tri().withBlend(add)}, {{T::TRIANGLES, 4}}},
        {"triangles colour differs", {tri(), tri().withColors()}, {{T::TRIANGLES, 2}, {T::TRIANGLES, 2}}},
        {"triangles graphic differs", {tri('A'), tri('B')}, {{T::TRIANGLES, 2}, {T::TRIANGLES, 2}}},
    };
    auto gA = graphicOf(16, 16), gB = graphicOf(16, 16);
    auto own = make<flx::FlxGraphicsShader>();
    // Four corners of a square from (10, 10) to (20, 20), inside the 100 x 100 view. The six
    // indices split it along a diagonal, so two continued requests give 4 triangles.
    const std::vector<double> verts = {10, 10, 20, 10, 20, 20, 10, 20};
    const std::vector<int> idx = {0, 1, 2, 2, 3, 0};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    // One colour per vertex. The table compares passing this vector with passing null; the colours
    // themselves play no part in the expected result.
    const std::vector<std::int32_t> colors = {-1, -1, -1, -1};
    // The multipliers stay at 1 and the fifth argument adds an offset of 10, while `tinted` has a
    // multiplier of 0.5 and no offset. Each transform thus differs from the plain request in a
    // single respect, and a split batch can be traced to it.
    platform::ColorTransform withOffsets(1, 1, 1, 1, 10);
    platform::ColorTransform tinted(0.5, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new camera per case starts with an empty stack, so the first request cannot continue a
        // batch left by the case before.
        auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
        for (const Request& r : c.requests) {
            FlxGraphic* g = r.graphic == 'A' ? gA.get() : gB.get();
            if (r.triangles) {
                cam->drawTriangles(g, verts, idx, uv, r.colors ? &colors : nullptr, nullptr, r.blend, false,
                                   r.smooth);
                continue;
            }
            // Null stands for a request without a colour transform, the plain setting the other
            // two are compared with.
            const platform::ColorTransform* t = r.offsets ? &withOffsets : r.multipliers ? &tinted : nullptr;
            flx::FlxMatrix m;
            cam->drawPixels(frameOf(g), nullptr, m, t, r.blend, r.smooth, r.ownShader ? own.get() : nullptr);
        }
        EXPECT_EQ(stack(*cam), c.expected);
        // Hands the batches back to the pool, which is static and therefore outlives this camera.
        cam->clearDrawStack();
    }
}

// Follows two batches from the stack into the pool and back. The pool is a static list linked
// through nextTyped, so the test compares addresses to show that an object is reused and not
// created again.
TEST_F(FlxCameraDrawStackTest, ClearingPoolsTheBatchesAndReusesTheOldestFirst) {
    auto gA = graphicOf(8, 8), gB = graphicOf(8, 8);
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    flx::FlxMatrix m;
    // Different graphics force two batches. The first is read from the head of the stack and the
    // second from the current item, the two ends of the list.
    cam->drawPixels(frameOf(gA.get()), nullptr, m);
    FlxDrawBaseItem* first = cam->_headOfDrawStack;
    cam->drawPixels(frameOf(gB.get()), nullptr, m);
    FlxDrawBaseItem* second = cam->_currentDrawItem;
    ASSERT_NE(first, second);

    cam->clearDrawStack();
    EXPECT_EQ(cam->_headOfDrawStack, nullptr);
    EXPECT_EQ(cam->_currentDrawItem, nullptr);
    EXPECT_EQ(cam->_headTiles, nullptr);
    // Pushed newest first, so the pool's head is the oldest batch.
    EXPECT_EQ(FlxCamera::_storageTilesHead, first);
    EXPECT_EQ(first->nextTyped, second);
    // A pooled batch must be empty and must have let go of its graphic. Otherwise its next user
    // would draw old quads, and the pool would keep the graphic referenced.
    EXPECT_EQ(static_cast<FlxDrawQuadsItem*>(first)->quadCount(), 0);
    EXPECT_EQ(first->graphics, nullptr);

    // The batch last used for graphic A now serves B: the pool hands out its head whatever graphic
    // it held before. The head then moves on to `second`.
    FlxDrawQuadsItem* again = cam->startQuadBatch(gB.get(), false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->graphics.get(), gB.get());
    EXPECT_EQ(FlxCamera::_storageTilesHead, second);
    cam->clearDrawStack();
}

TEST_F(FlxCameraDrawStackTest, CopyPixelsPlacesTheFrameAtItsTrimOffset) {
    auto g = graphicOf(8, 8);
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    flx::FlxFrame* f = frameOf(g.get());
    // The trim offset is changed on the frame itself, so the old values are kept and put back
    // right after the call.
    const double ox = f->offset->x, oy = f->offset->y;
    f->offset->set(2, 3);
    cam->copyPixels(f, nullptr, platform::Rectangle(0, 0, 8, 8), platform::Point(5, 7));
    f->offset->set(ox, oy);
    ASSERT_NE(cam->_headTiles, nullptr);
    const QuadValues& t = cam->_headTiles->transforms;
    // Six numbers make one quad: a, b, c, d, tx, ty. The last two are the destination plus the
    // trim offset, 5 + 2 = 7 and 7 + 3 = 10.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[4], 7);
    EXPECT_EQ(t[5], 10);
    // A request without a frame has no graphic to batch under.
    cam->copyPixels(nullptr, nullptr, platform::Rectangle(), platform::Point());
    // The batch still holds the one quad from the first call, so the request without a frame
    // neither added to it nor failed.
    EXPECT_EQ(cam->_headTiles->quadCount(), 1);
    cam->clearDrawStack();
}

TEST_F(FlxCameraDrawStackTest, RenderCountsOnlyBatchesThatDraw) {
    auto gA = graphicOf(8, 8), gB = graphicOf(8, 8);
    auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
    auto idle = make<FlxCamera>(0, 0, 100, 100, 1);
    flx::FlxMatrix m;
    // Three requests but two batches, since the second quad of B continues the first. The
    // draw-call count below must follow batches, not quads.
    cam->drawPixels(frameOf(gA.get()), nullptr, m);
    cam->drawPixels(frameOf(gB.get()), nullptr, m);
    cam->drawPixels(frameOf(gB.get()), nullptr, m);
    // The counter is static and shared by the cameras. It is reset after queueing, and the idle
    // camera renders first, so a count from an empty stack would show up before the busy camera
    // adds its own.
    FlxDrawBaseItem::drawCalls = 0;
    idle->render();
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 0);
    cam->render();
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 2);
    // The canvas must have recorded as many quad commands as the counter claims.
    EXPECT_EQ(gpuCount(cam->canvas->graphics(), platform::Graphics::GpuKind::QUADS), 2);
    cam->clearDrawStack();
    idle->clearDrawStack();
}

// The sprite's cull test at 45 degrees with the origin at the frame's centre:
// a square of side 2r about the origin, r = sqrt(2) x half the larger side.
TEST_F(FlxCameraDrawStackTest, CullingAtFortyFiveDegrees) {
    auto g = graphicOf(20, 20);
    // Half of the 20-pixel side is 10, so r is about 14.14. With the sprite at x = -10 - r - 0.05
    // its centre is at -r - 0.05 and the square ends at -0.05, just outside; adding 0.1 brings it
    // to 0.05, just inside.
    const double r = 1.41421356237 * 10;
    struct Case {
        double x, y, angle;
        bool drawn;
    } cases[] = {
        {-10 - r - 0.05, 50, 45, false}, {-10 - r + 0.05, 50, 45, true},   // left edge
        {90 + r - 0.05, 50, 45, true},   {90 + r + 0.05, 50, 45, false},   // right edge
        {50, -10 - r - 0.05, 45, false}, {50, 90 + r + 0.05, 45, false},   // top, bottom
        {-20, 50, 0, false},             {-19.9, 50, 0, true},             // unrotated box, edge contact
        {100, 50, 0, false},             {99.9, 50, 0, true},
    };
    // At angle 0 the plain box is used: x = -20 puts its right edge exactly on 0 and x = 100 its
    // left edge exactly on 100. Touching an edge does not count as visible.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " @" + std::to_string(c.angle));
        auto cam = make<FlxCamera>(0, 0, 100, 100, 1);
        // The sprite gets a camera list of its own, so its draw goes to this camera and not to the
        // default ones.
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(cam);
        auto s = make<FlxSprite>(c.x, c.y);
        s->loadGraphic(g);
        s->set_cameras(list.get());
        s->angle = c.angle;
        // The query and the draw are checked separately, since both must agree: a sprite reported
        // off screen must leave no batch behind.
        EXPECT_EQ(s->isOnScreen(cam.get()), c.drawn);
        s->draw();
        EXPECT_EQ(cam->_headTiles != nullptr, c.drawn);
        cam->clearDrawStack();
        s->destroy();
    }
}

// The matrix a sprite hands over: frame placement, origin, scale, rotation,
// then the screen position less the camera's scroll times the scroll factor.
TEST_F(FlxCameraDrawStackTest, SpriteMatrixReachesTheBatch) {
    auto g = graphicOf(20, 10);
    struct Case {
        double angle, sx, sy;
        bool flipX;
        double scrollFactor;
    } cases[] = {{0, 1, 1, false, 1}, {90, 1, 1, false, 1}, {30, 2, 0.5, false, 0}, {0, 1, 1, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto cam = make<FlxCamera>(0, 0, 200, 200, 1);
        // The scroll differs in x and y, so swapped axes or a missing scroll factor would show in
        // the translation.
        cam->scroll.set(10, 20);
        auto list = make<flx::FlxCameraList>();
        list->items.push_back(cam);
        auto s = make<FlxSprite>(50, 60);
        s->loadGraphic(g);
        s->set_cameras(list.get());
        s->angle = c.angle;
        s->scale->set(c.sx, c.sy);
        s->flipX = c.flipX;
        s->scrollFactor->set(c.scrollFactor, c.scrollFactor);
        s->draw();
        ASSERT_NE(cam->_headTiles, nullptr);
        const QuadValues& t = cam->_headTiles->transforms;
        ASSERT_EQ(t.size(), 6u);
        // The frame's centre (the origin) lands at position - scroll * factor + origin.
        const double cx = t[0] * 10 + t[2] * 5 + t[4];
        // Applies the matrix to the frame's centre (10, 5). Scale, rotation and flip turn about
        // that point, so it depends on position and scroll alone. With a factor of 0.5 it lands at
        // x = 50 - 5 + 10 = 55 and y = 60 - 10 + 5 = 55.
        const double cy = t[1] * 10 + t[3] * 5 + t[5];
        EXPECT_NEAR(cx, 50 - 10 * c.scrollFactor + 10, 1e-9);
        EXPECT_NEAR(cy, 60 - 20 * c.scrollFactor + 5, 1e-9);
        const double rad = c.angle * M_PI / 180;
        // The first column shows that scaling comes before rotation. At 30 degrees with scale (2,
        // 0.5), t[1] is 2 x 0.5 = 1; rotating first would give 0.5 x 0.5 = 0.25.
        EXPECT_NEAR(t[0], (c.flipX ? -1 : 1) * c.sx * std::cos(rad), 1e-9);
        EXPECT_NEAR(t[1], (c.flipX ? -1 : 1) * c.sx * std::sin(rad), 1e-9);
        cam->clearDrawStack();
        s->destroy();
    }
}

TEST_F(FlxCameraDrawStackTest, WarmSpriteDrawAllocatesNothing) {
    auto g = graphicOf(16, 16);
    auto cam = make<FlxCamera>(0, 0, 200, 200, 1);
    auto list = make<flx::FlxCameraList>();
    list->items.push_back(cam);
    std::vector<Ref<FlxSprite>> sprites;
    // The last sprite sits at (147, 98), so the 50 sprites stay inside the 200 x 200 view and none
    // is culled. The varied angles send them through the rotation path as well.
    for (int i = 0; i < 50; ++i) {
        auto s = make<FlxSprite>(i * 3.0, i * 2.0);
        s->loadGraphic(g);
        s->set_cameras(list.get());
        s->angle = i * 7.0;
        sprites.push_back(s);
    }
    // One complete frame. The stack is cleared first, which returns the previous frame's batches
    // to the pool for the draws that follow.
    auto frame = [&] {
        cam->clearDrawStack();
        cam->canvas->graphics().clear();
        cam->fill(0, false, 1);
        for (auto& s : sprites) s->draw();
        cam->render();
        cam->drawFX();
    };
    // Two warm-up frames: the first has to create and grow buffers, and the second is the first to
    // draw with what its own clear put back in the pool. The third is measured.
    frame();
    frame();
    testsupport::AllocCounter counter;
    frame();
    EXPECT_EQ(counter.allocations(), 0u);
    cam->clearDrawStack();
    for (auto& s : sprites) s->destroy();
}

// The background sprite stretches its pixel over the camera's view size.
TEST_F(FlxCameraDrawStackTest, BGSpriteStretchesOverEachCamera) {
    auto bg = make<flx::FlxBGSprite>();
    ASSERT_NE(bg->graphic, nullptr);
    // The first background sprite gets the plain key. The second must get another key and another
    // graphic, or painting one background would recolour the other.
    EXPECT_EQ(bg->graphic->key, "bg_graphic_");
    EXPECT_EQ(bg->scrollFactor->x, 0);
    auto second = make<flx::FlxBGSprite>();
    EXPECT_NE(second->graphic->key, "bg_graphic_");
    EXPECT_NE(second->graphic.get(), bg->graphic.get());

    auto a = make<FlxCamera>(0, 0, 100, 50, 1);
    auto b = make<FlxCamera>(0, 0, 1280, 720, 1);
    // Zoom 2 halves the view of a camera created at zoom 1, so the pixel is stretched to 640 x 360
    // and not to the camera's full 1280 x 720.
    b->set_zoom(2);
    b->set_visible(false);
    auto list = make<flx::FlxCameraList>();
    list->items.push_back(a);
    list->items.push_back(b);
    bg->set_cameras(list.get());
    bg->draw();
    ASSERT_NE(a->_headTiles, nullptr);
    EXPECT_EQ(values(a->_headTiles->transforms), (std::vector<double>{100, 0, 0, 50, 0, 0}));
    EXPECT_EQ(b->_headTiles, nullptr);  // invisible: skipped
    b->set_visible(true);
    // Camera a was not cleared and receives a second quad here, so only b is compared, whose stack
    // was still empty.
    bg->draw();
    ASSERT_NE(b->_headTiles, nullptr);
    EXPECT_EQ(values(b->_headTiles->transforms), (std::vector<double>{640, 0, 0, 360, 0, 0}));
    a->clearDrawStack();
    b->clearDrawStack();
    bg->destroy();
    second->destroy();
}

// In the tile path a sub-state paints its colour into its background
// sprite's pixel and draws that sprite over its cameras before its members.
TEST_F(FlxCameraDrawStackTest, SubStateBackgroundIsItsOwnPixel) {
    auto cam = make<FlxCamera>(0, 0, 64, 48, 1);
    auto list = make<flx::FlxCameraList>();
    list->items.push_back(cam);
    flx::FlxCameraList* saved = FlxCamera::_defaultCameras;
    // Sub-states without cameras of their own draw to the default list. It is a static raw
    // pointer, so `list` must stay alive until the saved value is put back at the end.
    FlxCamera::_defaultCameras = list.get();
    auto a = make<flx::FlxSubState>(0x80FF0000u);
    auto b = make<flx::FlxSubState>(0xFF00FF00u);
    a->draw();
    ASSERT_NE(cam->_headTiles, nullptr);
    FlxGraphic* pixelA = cam->_headTiles->graphics.get();
    EXPECT_EQ(values(cam->_headTiles->transforms), (std::vector<double>{64, 0, 0, 48, 0, 0}));
    EXPECT_EQ(pixelA->bitmap->getPixel32(0, 0), 0x80FF0000u);
    // Repaints the existing bitmap. The pointer taken before the change sees the new colour
    // without another draw.
    a->set_bgColor(0xFF0000FFu);
    EXPECT_EQ(pixelA->bitmap->getPixel32(0, 0), 0xFF0000FFu);
    // The stack is not cleared in between. _headTiles points at the newest tile batch, unlike
    // _headOfDrawStack, so it now shows the graphic of b.
    b->draw();
    EXPECT_NE(cam->_headTiles->graphics.get(), pixelA);  // never a shared pixel
    cam->clearDrawStack();
    a->destroy();
    b->destroy();
    FlxCamera::_defaultCameras = saved;
}

}  // namespace
