// The two batch kinds on their own: what addQuad and addTriangles append,
// triangle culling against the camera rectangle, and reset/dispose keeping
// or dropping the storage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxImageFrame.h"
#include "engine/math/FlxMatrix.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/render/tile/FlxDrawQuadsItem.h"
#include "engine/render/tile/FlxDrawTrianglesItem.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "platform/geom/ColorTransform.h"

using namespace flx;

namespace {

// Used for coordinates that no comparison can place inside or outside a rectangle.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class FlxDrawItemsTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        graphic = FlxGraphic::fromBitmapData(bitmap(100, 50));
        image = FlxImageFrame::fromRectangle(graphic, FlxRect::get(10, 5, 20, 10));
        // The frame is the 20 by 10 part at (10, 5) of a 100 by 50 bitmap. The expected
        // rectangles, corners and texture coordinates below all follow from these numbers.
        frame = image->get_frame();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // frame without checking it.
        ASSERT_NE(frame, nullptr);
    }
    Ref<FlxGraphic> graphic;
    Ref<FlxImageFrame> image;
    FlxFrame* frame = nullptr;
};

}  // namespace

TEST_F(FlxDrawItemsTest, QuadAppendsRectMatrixAlphaAndColourByBatchKind) {
    const platform::ColorTransform tinted(0.25, 0.5, 0.75, 0.5, 10, 20, 30, 40);
    struct Case {
        const char* name;
        bool colored, offsets;
        const platform::ColorTransform* transform;
        double alpha;
        bool colourArrays;
        double mult[4];
        double offset[4];
    };
    // Alpha travels apart from colour. The tinted transform's 0.5 goes into the vertex alphas, and
    // the fourth multiplier is stored as 1 so that it is not applied twice. The alpha offset of 40
    // does stay with the offsets. Either flag alone brings in both colour arrays.
    const Case cases[] = {
        {"plain batch, no transform", false, false, nullptr, 1, false, {}, {}},
        // The transform's colour is ignored by a batch that is neither.
        {"plain batch, tinted", false, false, &tinted, 0.5, false, {}, {}},
        {"coloured, tinted", true, false, &tinted, 0.5, true, {0.25, 0.5, 0.75, 1}, {10, 20, 30, 40}},
        {"offsets only, tinted", false, true, &tinted, 0.5, true, {0.25, 0.5, 0.75, 1}, {10, 20, 30, 40}},
        {"coloured, no transform", true, false, nullptr, 1, true, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxDrawQuadsItem item;
        item.colored = c.colored;
        item.hasColorOffsets = c.offsets;
        // Six different entries, so two swapped ones would show.
        const FlxMatrix m(2, 0.5, -0.5, 3, 7, 8);
        item.addQuad(*frame, m, c.transform);
        EXPECT_EQ(std::vector<double>(item.rects.begin(), item.rects.end()), (std::vector<double>{10, 5, 20, 10}));
        EXPECT_EQ(std::vector<double>(item.transforms.begin(), item.transforms.end()),
                  (std::vector<double>{2, 0.5, -0.5, 3, 7, 8}));
        // vertexAlpha() answers 1 when no alphas are stored, so readers need not know whether the
        // batch kept a list.
        for (std::size_t v = 0; v < 4; ++v) EXPECT_EQ(item.vertexAlpha(v), c.alpha) << "vertex " << v;
        // An opaque batch keeps no per-vertex alphas.
        EXPECT_EQ(item.alphas.size(), c.alpha == 1 ? 0u : 4u);
        // Checked fatally because the optionals are dereferenced below.
        ASSERT_EQ(item.colorMultipliers.has_value(), c.colourArrays);
        ASSERT_EQ(item.colorOffsets.has_value(), c.colourArrays);
        if (c.colourArrays) {
            // One quad has 4 vertices with 4 channels each, hence 16 values; vertex v starts at 4
            // * v.
            ASSERT_EQ(item.colorMultipliers->size(), 16u);
            ASSERT_EQ(item.colorOffsets->size(), 16u);
            for (int v = 0; v < 4; ++v)
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ((*item.colorMultipliers)[4 * v + k], c.mult[k]) << "vertex " << v;
                    EXPECT_EQ((*item.colorOffsets)[4 * v + k], c.offset[k]) << "vertex " << v;
                }
        }
        // The vertex and triangle counts stay 0 for this kind even with a quad in it; only the
        // triangle batch reports them.
        EXPECT_EQ(item.numVertices(), 0);
        EXPECT_EQ(item.numTriangles(), 0);
    }
}

TEST_F(FlxDrawItemsTest, FirstTranslucentQuadFillsInTheOpaqueOnesBeforeIt) {
    const platform::ColorTransform half(1, 1, 1, 0.5);
    FlxDrawQuadsItem item;
    // The casts give every element of the braced list one type; a bare nullptr beside a pointer
    // would not let it be deduced.
    for (const platform::ColorTransform* t : {static_cast<const platform::ColorTransform*>(nullptr), &half,
                                              static_cast<const platform::ColorTransform*>(nullptr), &half})
        item.addQuad(*frame, FlxMatrix(), t);
    // Once one quad is translucent the list must cover them all, or its entries would no longer
    // line up with the vertices. The second quad puts four ones in front of its own 0.5 values,
    // and the opaque third still adds ones: 4 quads * 4 vertices = 16.
    ASSERT_EQ(item.alphas.size(), 16u);
    const double expected[] = {1, 0.5, 1, 0.5};
    for (std::size_t v = 0; v < 16; ++v) EXPECT_EQ(item.vertexAlpha(v), expected[v / 4]) << "vertex " << v;
    item.reset();
    item.addQuad(*frame, FlxMatrix());
    EXPECT_TRUE(item.alphas.empty()) << "a reset batch is opaque again";
    EXPECT_EQ(item.vertexAlpha(3), 1);
}

TEST_F(FlxDrawItemsTest, ResetKeepsStorageAndDisposeDropsIt) {
    FlxDrawQuadsItem quads;
    quads.colored = true;
    quads.graphics = graphic;
    quads.antialiasing = true;
    for (int i = 0; i < 64; ++i) quads.addQuad(*frame, FlxMatrix());
    // The addresses are kept to compare after the refill. The same number of quads fits the old
    // capacity, so a changed address would mean the storage had been dropped.
    const double* rects = quads.rects.data();
    const double* mults = quads.colorMultipliers->data();
    FlxDrawBaseItem other;
    // Both links are set so that reset can be seen to cut them; a batch that kept them would drag
    // an old neighbour into the next list.
    quads.next = quads.nextTyped = &other;
    quads.reset();
    EXPECT_TRUE(quads.rects.empty() && quads.transforms.empty() && quads.alphas.empty());
    EXPECT_TRUE(quads.colorMultipliers->empty() && quads.colorOffsets->empty());
    EXPECT_EQ(quads.graphics, nullptr);
    EXPECT_FALSE(quads.antialiasing);
    EXPECT_EQ(quads.next, nullptr);
    EXPECT_EQ(quads.nextTyped, nullptr);
    EXPECT_TRUE(quads.colored) << "the camera sets the flags again";
    for (int i = 0; i < 64; ++i) quads.addQuad(*frame, FlxMatrix());
    EXPECT_EQ(quads.rects.data(), rects) << "the next frame reuses the storage";
    EXPECT_EQ(quads.colorMultipliers->data(), mults);
    // Unlike reset, this gives up the memory itself: capacity falls to zero and the optional
    // arrays cease to exist.
    quads.dispose();
    EXPECT_EQ(quads.rects.capacity(), 0u);
    EXPECT_FALSE(quads.colorMultipliers.has_value());

    FlxDrawTrianglesItem tris;
    tris.addQuad(*frame, FlxMatrix());
    const double* verts = tris.vertices.data();
    tris.reset();
    EXPECT_EQ(tris.numVertices(), 0);
    EXPECT_EQ(tris.verticesPosition, 0);
    EXPECT_EQ(tris.indicesPosition, 0);
    tris.addQuad(*frame, FlxMatrix());
    EXPECT_EQ(tris.vertices.data(), verts);
    EXPECT_EQ(tris.indices, (std::vector<int>{0, 1, 2, 2, 3, 0})) << "indices start at 0 again after reset";
    tris.dispose();
    EXPECT_EQ(tris.bounds, nullptr);
}

TEST_F(FlxDrawItemsTest, TriangleBatchGivesItsBoxBackToThePool) {
    // Warm the pool so the batch takes its box from it, not a new one.
    FlxRect::get()->put();
    const int before = FlxRect::get_pool().get_length();
    {
        FlxDrawTrianglesItem tris;
        // The constructor takes one box from the pool, so the count falls by one as soon as the
        // batch exists.
        EXPECT_EQ(FlxRect::get_pool().get_length(), before - 1);
        // Kept aside because dispose clears the member. The box can still be read afterwards,
        // since the pool goes on holding it.
        FlxRect* box = tris.bounds;
        tris.dispose();
        EXPECT_EQ(FlxRect::get_pool().get_length(), before);
        EXPECT_TRUE(box->_inPool);
        tris.dispose();  // twice: nothing is given back twice
        EXPECT_EQ(FlxRect::get_pool().get_length(), before);
    }
    EXPECT_EQ(FlxRect::get_pool().get_length(), before) << "a disposed batch's destructor gives nothing";
    { FlxDrawTrianglesItem undisposed; }
    EXPECT_EQ(FlxRect::get_pool().get_length(), before) << "nor does one dropped without dispose leak its box";
}

TEST_F(FlxDrawItemsTest, TriangleQuadCornersUvAndColour) {
    const platform::ColorTransform half(1, 0.5, 0, 0.5);
    struct Case {
        const char* name;
        bool colored;
        const platform::ColorTransform* transform;
        std::vector<std::int32_t> colors;
    };
    // A packed colour has alpha on top, then red, green and blue: alpha 0.5 gives 80, red 1 gives
    // FF, green 0.5 gives 80 and blue 0 gives 00. An uncoloured batch ignores the transform and
    // stores no colours.
    const Case cases[] = {
        {"not coloured", false, &half, {}},
        {"coloured without transform: opaque white", true, nullptr,
         std::vector<std::int32_t>(4, static_cast<std::int32_t>(0xFFFFFFFFu))},
        // Channels rounded half up: 0.5 × 255 + 0.5 → 128.
        {"coloured with transform", true, &half, std::vector<std::int32_t>(4, static_cast<std::int32_t>(0x80FF8000u))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxDrawTrianglesItem item;
        item.colored = c.colored;
        item.addQuad(*frame, FlxMatrix(1, 0, 0, 1, 100, 200), c.transform);
        // Corners run from the top left through top right and bottom right to bottom left. The
        // frame's place in its bitmap does not shift them: only its size counts, so x goes from
        // 100 to 100 + 20.
        EXPECT_EQ(item.vertices, (std::vector<double>{100, 200, 120, 200, 120, 210, 100, 210}));
        // The frame's edges divided by the bitmap's size: 10 / 100, 5 / 50, 30 / 100 and 15 / 50.
        const double l = 0.1, t = 0.1, r = 0.3, b = 0.3;
        const std::vector<double> uv{l, t, r, t, r, b, l, b};
        ASSERT_EQ(item.uvtData.size(), uv.size());
        for (std::size_t i = 0; i < uv.size(); ++i) EXPECT_DOUBLE_EQ(item.uvtData[i], uv[i]) << i;
        EXPECT_EQ(item.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
        EXPECT_EQ(item.numVertices(), 4);
        EXPECT_EQ(item.numTriangles(), 2);
        EXPECT_EQ(item.colors, c.colors);
        EXPECT_EQ(item.colorsPosition, static_cast<int>(c.colors.size()));
        EXPECT_EQ(item.verticesPosition, 8);
        EXPECT_EQ(item.indicesPosition, 6);
    }
}

TEST_F(FlxDrawItemsTest, AddTrianglesCullsAgainstTheCameraRectangle) {
    // Camera rectangle (0, 0, 100, 100); a triangle set moved by `at`.
    const std::vector<int> tri{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    struct Case {
        const char* name;
        std::vector<double> vertices;
        bool kept;
    };
    // The set's bounding box has to overlap the camera strictly, so touching an edge is not
    // enough. A box without size still counts when it lies inside. In the last row the left edge
    // is minus infinity and the width infinity, whose sum is NaN, and so the set is dropped.
    const Case cases[] = {
        {"inside", {10, 10, 20, 10, 10, 20}, true},
        {"overlapping the left edge", {-5, 10, 5, 10, -5, 20}, true},
        {"wholly left", {-30, 10, -20, 10, -30, 20}, false},
        {"right edge touches x = 0", {-10, 10, 0, 10, -10, 20}, false},
        {"left edge touches x = 100", {100, 10, 110, 10, 100, 20}, false},
        {"below", {10, 100, 20, 100, 10, 110}, false},
        {"one point strictly inside", {50, 50, 50, 50, 50, 50}, true},
        {"one point on the edge", {0, 50, 0, 50, 0, 50}, false},
        // Every comparison with NaN is false: such a box is never visible.
        {"NaN first vertex", {kNaN, 10, 20, 10, 10, 20}, false},
        {"infinite extent", {-INFINITY, 10, INFINITY, 10, 10, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlxDrawTrianglesItem item;
        item.colored = true;
        const std::vector<std::int32_t> colors{1, 2, 3};
        // Taken with get(), so the call must not release it and the test returns it itself at the
        // end of the round.
        FlxRect* camera = FlxRect::get(0, 0, 100, 100);
        item.addTriangles(c.vertices, tri, uv, &colors, nullptr, camera);
        if (c.kept) {
            EXPECT_EQ(item.vertices, c.vertices);
            EXPECT_EQ(item.indices, tri);
            EXPECT_EQ(item.uvtData, uv);
            EXPECT_EQ(item.colors, colors);
        } else {
            EXPECT_TRUE(item.vertices.empty());
            EXPECT_TRUE(item.indices.empty() && item.uvtData.empty() && item.colors.empty());
        }
        // The position counters must match the arrays in both outcomes: a culled set may not move
        // them forward without adding data.
        EXPECT_EQ(item.verticesPosition, static_cast<int>(item.vertices.size()));
        EXPECT_EQ(item.indicesPosition, static_cast<int>(item.indices.size()));
        EXPECT_EQ(item.colorsPosition, static_cast<int>(item.colors.size()));
        EXPECT_FALSE(camera->_inPool) << "a non-weak rectangle stays the caller's";
        camera->put();
    }
}

TEST_F(FlxDrawItemsTest, AddTrianglesShiftsIndicesOffsetsAndReleasesWeakArguments) {
    FlxDrawTrianglesItem item;
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    FlxRect view(0, 0, 100, 100);  // the caller's, as a camera's view is
    item.addTriangles({1, 1, 5, 1, 1, 5}, {0, 1, 2}, uv, nullptr, nullptr, &view);
    // The second set is offset by (10, 20) and its index 0 is its own first vertex.
    FlxPoint* offset = FlxPoint::weak(10, 20);
    FlxRect* camera = FlxRect::weak(0, 0, 100, 100);
    // The batch already holds three vertices, so each index grows by 3 and {2, 1, 0} becomes {5,
    // 4, 3}. The reversed order shows that indices are shifted one by one and not numbered afresh.
    item.addTriangles({1, 1, 5, 1, 1, 5}, {2, 1, 0}, uv, nullptr, offset, camera);
    EXPECT_EQ(item.vertices, (std::vector<double>{1, 1, 5, 1, 1, 5, 11, 21, 15, 21, 11, 25}));
    EXPECT_EQ(item.indices, (std::vector<int>{0, 1, 2, 5, 4, 3}));
    EXPECT_TRUE(item.colors.empty()) << "an uncoloured batch takes no colours";
    // Weak arguments are released by the call, so they must not be passed on or used as live
    // values after it.
    EXPECT_TRUE(offset->_inPool);
    EXPECT_TRUE(camera->_inPool);

    // An empty set keeps the last box: added only when that box is visible.
    FlxDrawTrianglesItem fresh;
    fresh.addTriangles({}, {0, 1, 2}, uv, nullptr, nullptr, &view);
    EXPECT_TRUE(fresh.indices.empty()) << "the fresh box (0, 0, 0, 0) does not overlap";
    // There are six vertices by now and none is added, so index 0 becomes 6.
    item.addTriangles({}, {0}, {}, nullptr, nullptr, &view);
    EXPECT_EQ(item.indices.back(), 6) << "the previous box (11, 21, 4, 4) is visible";
}

TEST_F(FlxDrawItemsTest, InflateBoundsGrowsInEachDirection) {
    struct Case {
        double x, y;
        double expect[4];
    };
    // The start box spans 0 to 10 both ways. A point beyond the near side moves the origin and
    // widens the box so that the far edge stays: x = -5 gives width 10 + 5 = 15. One beyond the
    // far side changes only the size, one inside changes nothing, and NaN fails both comparisons
    // and leaves that axis alone.
    const Case cases[] = {
        {5, 5, {0, 0, 10, 10}},    {-5, 5, {-5, 0, 15, 10}}, {5, -5, {0, -5, 10, 15}},
        {20, 5, {0, 0, 20, 10}},   {5, 30, {0, 0, 10, 30}},  {-1, 12, {-1, 0, 11, 12}},
        {kNaN, 5, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        FlxRect* r = FlxRect::get(0, 0, 10, 10);
        // The rectangle is grown in place and the same pointer comes back, so no second one has to
        // be released.
        EXPECT_EQ(FlxDrawTrianglesItem::inflateBounds(r, c.x, c.y), r);
        EXPECT_EQ(r->x, c.expect[0]);
        EXPECT_EQ(r->y, c.expect[1]);
        EXPECT_EQ(r->width, c.expect[2]);
        EXPECT_EQ(r->height, c.expect[3]);
        r->put();
    }
}
