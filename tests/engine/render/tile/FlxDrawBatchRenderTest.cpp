// What the batches hand the display list when a camera renders them: shader,
// filter, per-batch parameter snapshots, draw-call counting and the non-finite
// vertices that must never reach GL; then, through the real GL renderer, the
// camera colour that leaves batched quads alone and a whole game frame that
// allocates nothing once warm.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxGame.h"
#include "engine/core/FlxState.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/render/tile/FlxDrawQuadsItem.h"
#include "engine/render/tile/FlxDrawTrianglesItem.h"
#include "engine/render/tile/FlxPlainQuadShader.h"
#include "platform/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/ColorTransform.h"
#include "tests/engine/render/CameraTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;
using platform::Graphics;

namespace {

// Also what uniform() returns when a name is not found: NaN compares unequal to everything, so a
// missing parameter fails an EXPECT_EQ instead of matching by chance.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Batches are rendered straight into the camera's canvas, and the tests read back the commands
// recorded there. The fixture itself opens no window and runs no GL.
class FlxDrawBatchRenderTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        cam = make<FlxCamera>(0, 0, 100, 100, 1);
        graphic = graphicOf(16, 8);
        // The counter is static and outlives each test, so it starts from zero here or the exact
        // counts below would depend on which tests ran before.
        FlxDrawBaseItem::drawCalls = 0;
    }
    void TearDown() override {
        // The camera and graphic go before the base fixture is torn down, the reverse of the order
        // in SetUp.
        cam->destroy();
        cam = nullptr;
        graphic = nullptr;
        CameraTest::TearDown();
    }
    const Graphics& canvas() const { return cam->canvas->graphics(); }
    // The commands of one kind, in recording order.
    std::vector<const Graphics::GpuCommand*> commands(Graphics::GpuKind kind) const {
        // The pointers lead into the canvas's own record. Call this after the last render of
        // interest and drop the result before the next clear().
        std::vector<const Graphics::GpuCommand*> out;
        for (const auto& c : canvas().gpu().commands)
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
    // Snapshot of a named uniform in the shader state of a quad command.
    double uniform(const Graphics::GpuCommand& c, const std::string& name) const {
        // A command holds only an index into shaderStates; the state names a run of uniform slots,
        // and each slot points at its values in uniformValues. Only the first value of the slot is
        // returned, which is enough for the scalar flags read here.
        const auto& gpu = canvas().gpu();
        const auto& st = gpu.shaderStates[c.state];
        for (std::uint32_t i = 0; i < st.uniformCount; ++i) {
            const auto& slot = gpu.uniformSlots[st.firstUniform + i];
            // A slot that recorded no values is passed over, because its first index would then
            // belong to other data or lie past the end.
            if (slot.parameter->name() == name && slot.count > 0) return gpu.uniformValues[slot.first];
        }
        return kNaN;
    }
    // Attribute value of vertex v of a quad command (offset in the vertex).
    float attribute(const Graphics::GpuCommand& c, const std::string& name, std::size_t v,
                    std::size_t component = 0) const {
        // Vertices are interleaved, so a value lies at firstFloat + v * stride + offset +
        // component. With 4 floats per vertex, vertex 2, offset 2 and component 1 give 8 + 2 + 1,
        // the float 11 places after firstFloat.
        const auto& gpu = canvas().gpu();
        const auto& st = gpu.shaderStates[c.state];
        for (std::uint32_t i = 0; i < st.attributeCount; ++i) {
            const auto& slot = gpu.attributeSlots[st.firstAttribute + i];
            if (slot.parameter->name() == name)
                return gpu.vertexData[c.firstFloat + v * st.floatsPerVertex + slot.offset + component];
        }
        return std::numeric_limits<float>::quiet_NaN();
    }

    Ref<FlxCamera> cam;
    Ref<FlxGraphic> graphic;
};

}  // namespace

TEST_F(FlxDrawBatchRenderTest, FilterFollowsCameraOrBatchSmoothing) {
    struct Case {
        bool camera, batch;
        platform::Context3DTextureFilter expected;
    };
    // The two flags combine as a plain OR: NEAREST needs both off, and either one alone gives
    // LINEAR.
    const Case cases[] = {
        {false, false, platform::Context3DTextureFilter::NEAREST},
        {false, true, platform::Context3DTextureFilter::LINEAR},
        {true, false, platform::Context3DTextureFilter::LINEAR},
        {true, true, platform::Context3DTextureFilter::LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << ", batch " << c.batch);
        // Commands pile up on the canvas until it is cleared, and the round expects to find
        // exactly one quad command.
        cam->canvas->graphics().clear();
        cam->antialiasing = c.camera;
        FlxDrawQuadsItem item;
        item.graphics = graphic;
        item.antialiasing = c.batch;
        item.addQuad(*frameOf(graphic.get()), FlxMatrix());
        item.render(*cam);
        const auto quads = commands(Graphics::GpuKind::QUADS);
        ASSERT_EQ(quads.size(), 1u);
        const auto& gpu = canvas().gpu();
        const auto& st = gpu.shaderStates[quads[0]->state];
        ASSERT_EQ(st.inputCount, 1u);
        EXPECT_EQ(gpu.inputSlots[st.firstInput].filter, c.expected);
        EXPECT_EQ(gpu.inputSlots[st.firstInput].bitmap.get(), graphic->bitmap.get());
    }
}

TEST_F(FlxDrawBatchRenderTest, EachBatchDrawsWithItsOwnSnapshotAndShader) {
    // One graphic's shader serves two batches with different alphas and
    // colour flags; a third batch names its own shader.
    auto own = make<FlxGraphicsShader>();
    FlxFrame* f = frameOf(graphic.get());
    // Each transform marks its batch: this one changes alpha alone, the next also removes green
    // and blue, so a value read from the wrong batch shows up.
    const platform::ColorTransform half(1, 1, 1, 0.5);
    const platform::ColorTransform red(1, 0, 0, 0.25, 0, 0, 0, 0);
    struct Batch {
        bool colored;
        FlxGraphicsShader* shader;
        const platform::ColorTransform* transform;
        float alpha;
    };
    // The order matters. The first two batches write the same shader object, so the second
    // overwrites 0.5 with 0.25 while the first command must still read 0.5. The third writes only
    // to its own shader and must leave the graphic's values as the second left them.
    const Batch batches[] = {{false, nullptr, &half, 0.5f}, {true, nullptr, &red, 0.25f}, {false, own.get(), nullptr, 1}};
    std::vector<std::unique_ptr<FlxDrawQuadsItem>> items;
    for (const Batch& b : batches) {
        auto item = std::make_unique<FlxDrawQuadsItem>();
        item->graphics = graphic;
        item->colored = b.colored;
        item->shader = b.shader;
        item->addQuad(*f, FlxMatrix(1, 0, 0, 1, 10, 10), b.transform);
        items.push_back(std::move(item));
    }
    // All batches are filled before any is drawn, so the differing values can only come from what
    // each render() call records at that moment.
    for (auto& item : items) item->render(*cam);
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 3);

    const auto quads = commands(Graphics::GpuKind::QUADS);
    ASSERT_EQ(quads.size(), 3u);
    const auto& gpu = canvas().gpu();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Batch& b = batches[i];
        // A shader named by the batch wins over the one belonging to the graphic.
        FlxGraphicsShader* expected = b.shader ? b.shader : graphic->shader.get();
        EXPECT_EQ(gpu.shaderStates[quads[i]->state].shader.get(), expected);
        for (std::size_t v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(attribute(*quads[i], "alpha", v), b.alpha);
        EXPECT_EQ(uniform(*quads[i], "hasTransform"), 1);
        EXPECT_EQ(uniform(*quads[i], "hasColorTransform"), b.colored ? 1 : 0);
    }
    // Component 1 of the multiplier is green, which the red transform sets to 0. A batch drawn
    // without its colour would give 1.
    EXPECT_FLOAT_EQ(attribute(*quads[1], "colorMultiplier", 1, 1), 0.0f) << "green multiplier of the red batch";
    // The size is tested first, so the && keeps an empty list from being indexed.
    EXPECT_TRUE(graphic->shader->alpha.value.size() == 4 && graphic->shader->alpha.value[0] == 0.25)
        << "the graphic's shader holds the last batch of its own";
    // Four ones, one for each vertex of the single quad, which was added without a transform.
    EXPECT_TRUE(own->alpha.value == std::vector<double>(4, 1.0));
}

TEST_F(FlxDrawBatchRenderTest, OpaqueUncolouredBatchesOfTheDefaultShaderDrawWithThePlainProgram) {
    // Only a batch the default program would draw as texel x alpha 1 takes
    // the plain program; anything the default program would change keeps it.
    class Derived : public FlxGraphicsShader {};
    auto own = make<FlxGraphicsShader>();
    // The frame comes from the fixture's graphic, while each case draws with a fresh one. Both are
    // 16 by 8, so the frame's rectangle fits either.
    FlxFrame* f = frameOf(graphic.get());
    const platform::ColorTransform half(1, 1, 1, 0.5);
    const platform::ColorTransform opaque(1, 1, 1, 1);
    const platform::ColorTransform offset(1, 1, 1, 1, 10, 0, 0, 0);
    struct Case {
        const char* what;
        bool colored, offsets, derived;
        FlxGraphicsShader* shader;
        std::vector<const platform::ColorTransform*> quads;
        bool plain;
    };
    // Each later row departs from the opaque first one in a single respect. The choice is made for
    // a whole batch: in the second row one quad at half alpha takes its opaque neighbour off the
    // plain program too.
    const Case cases[] = {
        {"opaque quads", false, false, false, nullptr, {nullptr, &opaque}, true},
        {"one quad at half alpha", false, false, false, nullptr, {&opaque, &half}, false},
        {"coloured batch", true, false, false, nullptr, {nullptr}, false},
        {"colour offsets", false, true, false, nullptr, {&offset}, false},
        {"the request's own shader", false, false, false, own.get(), {nullptr}, false},
        {"a derived graphic shader", false, false, true, nullptr, {nullptr}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graphic for each case keeps the derived shader assigned below from carrying over
        // into the next one.
        Ref<FlxGraphic> g = graphicOf(16, 8);
        if (c.derived) g->shader = make<Derived>();
        cam->canvas->graphics().clear();
        FlxDrawQuadsItem item;
        item.graphics = g;
        item.colored = c.colored;
        item.hasColorOffsets = c.offsets;
        item.shader = c.shader;
        for (const platform::ColorTransform* t : c.quads) item.addQuad(*f, FlxMatrix(1, 0, 0, 1, 10, 10), t);
        item.render(*cam);
        const auto quads = commands(Graphics::GpuKind::QUADS);
        ASSERT_EQ(quads.size(), 1u);
        const auto& st = canvas().gpu().shaderStates[quads[0]->state];
        // The cast gives the branches of the conditional a common pointer type. The order is that
        // of the choice itself: plain program, then the batch's shader, then the graphic's.
        platform::GraphicsShader* expected = c.plain ? static_cast<platform::GraphicsShader*>(FlxPlainQuadShader::shared())
                                             : c.shader ? c.shader
                                                        : g->shader.get();
        EXPECT_EQ(st.shader.get(), expected);
        // A batch is one command however many quads it holds, so the two opaque quads give 8
        // vertices in a single entry.
        EXPECT_EQ(quads[0]->vertexCount, 4 * c.quads.size());
        if (c.plain) {
            // Two floats of position and two of texture coordinate. Alpha is not sent, since it is
            // 1 at every vertex of such a batch.
            EXPECT_EQ(st.floatsPerVertex, 4u) << "position and texture coordinate only";
        }
    }
}

TEST_F(FlxDrawBatchRenderTest, EmptyAndUnusableBatchesDrawNothingAndCountNothing) {
    FlxDrawQuadsItem empty;
    // With the graphic set, the lack of quads is the only reason left for drawing nothing.
    empty.graphics = graphic;
    empty.render(*cam);
    FlxDrawTrianglesItem noTriangles;
    noTriangles.graphics = graphic;
    noTriangles.render(*cam);
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 0);

    // Outside the tile method a triangle batch does not draw.
    FlxDrawTrianglesItem tris;
    tris.graphics = graphic;
    tris.addQuad(*frameOf(graphic.get()), FlxMatrix());
    // This flag is global, so it is switched back straight after the one render that needs it off;
    // the render further down relies on it being on.
    FlxG::renderTile = false;
    tris.render(*cam);
    FlxG::renderTile = true;
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 0);
    EXPECT_TRUE(canvas().gpu().commands.empty());

    // The same item is drawn again without refilling. The skipped render must have left its
    // vertices and indices in place, or the six indices expected below would be gone.
    tris.render(*cam);
    EXPECT_EQ(FlxDrawBaseItem::drawCalls, 1);
    const auto fills = commands(Graphics::GpuKind::TRIANGLES);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->bitmap.get(), graphic->bitmap.get());
    EXPECT_TRUE(fills[0]->repeat) << "triangle fills repeat";
    EXPECT_EQ(fills[0]->indexCount, 6u);
}

TEST_F(FlxDrawBatchRenderTest, NonFiniteVerticesNeverReachTheVertexStream) {
    FlxFrame* f = frameOf(graphic.get());
    struct Case {
        const char* name;
        FlxMatrix matrix;
    };
    // The entries spoil coordinates in different ways. In the second, a corner at 0 times infinity
    // gives NaN while one at 16 times infinity stays infinite, so a check for NaN alone would not
    // be enough.
    const Case cases[] = {
        {"NaN translation", FlxMatrix(1, 0, 0, 1, kNaN, 0)},
        {"infinite scale", FlxMatrix(INFINITY, 0, 0, 1, 0, 0)},
        {"NaN rotation entries", FlxMatrix(kNaN, kNaN, kNaN, kNaN, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->canvas->graphics().clear();
        // Straight into the batches, past the camera's own checks.
        FlxDrawQuadsItem quads;
        quads.graphics = graphic;
        quads.addQuad(*f, c.matrix);
        // A finite quad shares the batch with the spoilt one. Dropping the whole batch would lose
        // it, so the filter has to work quad by quad.
        quads.addQuad(*f, FlxMatrix(1, 0, 0, 1, 5, 5));
        quads.render(*cam);
        FlxDrawTrianglesItem tris;
        tris.graphics = graphic;
        tris.addQuad(*f, c.matrix);
        tris.addQuad(*f, FlxMatrix(1, 0, 0, 1, 5, 5));
        tris.render(*cam);
        EXPECT_TRUE(vertexDataFinite(canvas()));
        const auto q = commands(Graphics::GpuKind::QUADS);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0]->vertexCount, 4u) << "only the finite quad";
        const auto t = commands(Graphics::GpuKind::TRIANGLES);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]->indexCount, 6u) << "only the finite quad's two triangles";
        for (std::size_t i = 0; i < t[0]->indexCount; ++i) {
            // The spoilt quad was added first and owns vertices 0 to 3, the finite one 4 to 7.
            // Dropping a triangle takes away its indices without renumbering, so any index below 4
            // would draw from the spoilt quad.
            const std::uint32_t v = canvas().gpu().indexData[t[0]->firstIndex + i];
            EXPECT_GE(v, 4u) << "no index names a non-finite vertex";
        }
    }
}

namespace {

// A camera of the game size drawn through the real renderer, read back.
class FlxDrawBatchPixelTest : public camtest::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "batch pixels";
        a.width = 64;
        a.height = 64;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            // A null app is what the test bodies check for. TearDown still runs after a skip, and
            // resetting an empty pointer does nothing.
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        // The game size equals the window's, so a position in camera space is also the pixel to
        // read back.
        FlxG::width = 64;
        FlxG::height = 64;
    }
    void TearDown() override {
        app.reset();
        CameraTest::TearDown();
    }
    std::array<int, 3> read(int x, int y) {
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(app->readPixels(x, y, 1, 1, px));
        // EXPECT_TRUE does not stop the function, so a failed read can arrive here with an empty
        // buffer. No channel can be -1, so the caller's comparison then fails too instead of
        // reading past the end.
        if (px.size() < 4) return {-1, -1, -1};
        return {px[0], px[1], px[2]};
    }
    std::unique_ptr<platform::Application> app;
};

}  // namespace

TEST_F(FlxDrawBatchPixelTest, CameraColourLeavesBatchedQuadsUnchanged) {
    if (!app) GTEST_SKIP();
    auto g = graphicOf(16, 16, 0xFF808080u);
    auto cam = make<FlxCamera>(0, 0, 64, 64, 1);
    app->stage()->addChild(cam->flashSprite);
    const platform::ColorTransform halfRed(0.5, 1, 1, 1);
    struct Draw {
        const platform::ColorTransform* transform;
        int x;
        std::array<int, 3> expected;
    };
    // A plain batch and a coloured one, side by side.
    const Draw draws[] = {{nullptr, 4, {128, 128, 128}}, {&halfRed, 36, {64, 128, 128}}};
    // White is the neutral case. If the camera's red were multiplied into the quads, green and
    // blue would fall from 128 to 0; its blue would do the same to red and green.
    for (std::uint32_t color : {0xFFFFFFFFu, 0xFFFF0000u, 0xFF0000FFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << color);
        cam->set_color(color);
        // Both the queued draws and the recorded canvas are emptied, or the previous colour's
        // quads would still be there. The black fill then comes before the quads so that they lie
        // on top of it.
        cam->clearDrawStack();
        cam->canvas->graphics().clear();
        cam->fill(0x000000, false, 1);
        for (const Draw& d : draws)
            cam->drawPixels(frameOf(g.get()), nullptr, FlxMatrix(1, 0, 0, 1, d.x, 4), d.transform);
        // Two stages: the camera turns its queued draws into canvas commands, then the application
        // draws the stage through GL. Pixels read before the second call would not show this
        // round.
        cam->render();
        app->render();
        for (const Draw& d : draws) {
            // The centre of the 16 by 16 quad placed at (x, 4), well away from its edges; for the
            // second draw that is (44, 12).
            const auto px = read(d.x + 8, 12);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], d.expected[k], 1) << "x " << d.x << " channel " << k;
        }
    }
    // The sprite leaves the stage before its camera is destroyed, so the stage does not keep a
    // child whose owner is gone.
    app->stage()->removeChild(cam->flashSprite.get());
    cam->destroy();
}

TEST_F(FlxDrawBatchPixelTest, PlainProgramGivesTheDefaultProgramsPixels) {
    if (!app) GTEST_SKIP();
    // A translucent texture on a turned, scaled, smoothed quad under a
    // camera at alpha 0.6: once through the plain program (no shader of its
    // own), once through the default program (the request names a shader).
    auto g = graphicOf(16, 16, 0x80FF8040u);
    auto own = make<FlxGraphicsShader>();
    auto cam = make<FlxCamera>(0, 0, 64, 64, 1);
    cam->set_alpha(0.6);
    app->stage()->addChild(cam->flashSprite);
    std::vector<std::uint8_t> shots[2];
    for (int pass = 0; pass < 2; ++pass) {
        cam->clearDrawStack();
        cam->canvas->graphics().clear();
        cam->fill(0x203040, false, 1);
        FlxMatrix m(1.5, 0, 0, 1.5, 0, 0);
        // Scale, turn and move are applied in that order. Moving first would swing the offset
        // around the origin as well and put the quad elsewhere.
        m.rotate(0.4);
        m.translate(20, 6);
        // Everything but the last argument is the same in both passes, so any difference between
        // the shots comes from the program alone.
        cam->drawPixels(frameOf(g.get()), nullptr, m, nullptr, std::nullopt, true, pass == 0 ? nullptr : own.get());
        cam->render();
        app->render();
        ASSERT_TRUE(app->readPixels(0, 0, 64, 64, shots[pass]));
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    int differing = 0, covered = 0;
    // Four bytes per pixel, of which the first three are compared. A difference of one step is
    // allowed as rounding, since the two programs compute the colour in different ways.
    for (std::size_t i = 0; i + 3 < shots[0].size(); i += 4) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(shots[0][i + k]) - int(shots[1][i + k])) > 1) ++differing;
        // The fill's red is 0x20. The scaled quad spans 24 by 24, about 576 pixels, so a floor of
        // 100 is easily met and only rules out two equal shots with no quad in them.
        if (shots[0][i] > 0x40) ++covered;  // redder than the background
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(covered, 100) << "the quad was drawn";
    app->stage()->removeChild(cam->flashSprite.get());
    cam->destroy();
}

// The plain program's vertex stage writes depth 0 and w 1 itself instead of
// taking them from the matrix product; the window projection gives those
// values anyway, so every pixel matches the full product's, bit for bit, at
// fractional, turned, scaled and mirrored placements and both alphas.
TEST_F(FlxDrawBatchPixelTest, PlainVertexStageDrawsWhatTheFullMatrixProductDraws) {
    if (!app) GTEST_SKIP();
    const char* fullProduct = R"(#version 330 core
in vec2 dl_Position;
in vec2 dl_TextureCoord;
out vec2 dl_TextureCoordv;
uniform mat4 dl_Matrix;
void main(void) {
    dl_TextureCoordv = dl_TextureCoord;
    gl_Position = dl_Matrix * vec4(dl_Position, 0.0, 1.0);
}
)";
    FlxPlainQuadShader* plain = FlxPlainQuadShader::shared();
    // The reference borrows the plain program's fragment source, so the vertex stage is the only
    // thing that differs between the two.
    auto reference = make<platform::GraphicsShader>(fullProduct, plain->glFragmentSource());
    auto bitmap = make<platform::BitmapData>(8, 8, true, 0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap->setPixel32(x, y, 0x80000000u | static_cast<std::uint32_t>(x * 32) << 16 |
                                         static_cast<std::uint32_t>(y * 32) << 8 | 0x60u);
    // Placements: a fractional offset, a turn with scale, a mirror, a shear.
    std::vector<double> transforms;
    // Six numbers for each quad, in the order a, b, c, d, tx, ty.
    auto add = [&](FlxMatrix m) { transforms.insert(transforms.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty}); };
    add(FlxMatrix(1, 0, 0, 1, 3.37, 2.61));
    FlxMatrix turned(2.3, 0, 0, 1.7, 0, 0);
    turned.rotate(0.7);
    turned.translate(40.25, 5.5);
    add(turned);
    add(FlxMatrix(-1.5, 0, 0, 1.25, 30.8, 40.1));
    add(FlxMatrix(1, 0.3, -0.6, 1, 44.45, 36.9));
    // Four rectangles of x, y, width and height. The indices below pair them one to one with the
    // four transforms.
    const double rects[] = {0, 0, 8, 8, 1, 1, 6, 6, 0, 2, 8, 5, 2, 0, 5, 8};
    const int indices[] = {0, 1, 2, 3};

    auto holder = make<platform::Sprite>();
    app->stage()->addChild(holder);
    for (double alpha : {1.0, 0.55}) {
        SCOPED_TRACE(testing::Message() << "alpha " << alpha);
        holder->alpha = alpha;
        std::vector<std::uint8_t> shots[2];
        platform::GraphicsShader* shaders[2] = {plain, reference.get()};
        for (int pass = 0; pass < 2; ++pass) {
            // Both shaders get the same texture and filter on every pass, since these fields
            // belong to the shader and not to the fill.
            shaders[pass]->bitmap.input = bitmap;
            shaders[pass]->bitmap.filter = platform::Context3DTextureFilter::LINEAR;
            Graphics& g = holder->graphics();
            g.clear();
            g.beginShaderFill(Ref<platform::GraphicsShader>(shaders[pass]));
            g.drawQuads(rects, indices, transforms);
            g.endFill();
            app->render();
            ASSERT_TRUE(app->readPixels(0, 0, 64, 64, shots[pass]));
        }
        ASSERT_EQ(shots[0].size(), shots[1].size());
        EXPECT_TRUE(shots[0] == shots[1]);
        int covered = 0;
        // A pixel counts when red or green is set. The quads cover about 64 + 141 + 75 + 47 = 327
        // pixels, so if any one of them were missing the total would fall below 300.
        for (std::size_t i = 0; i + 3 < shots[0].size(); i += 4) covered += shots[0][i] | shots[0][i + 1] ? 1 : 0;
        EXPECT_GT(covered, 300) << "the quads were drawn";
    }
    // The plain shader is a shared instance that outlives this test, so it must not go on holding
    // the bitmap.
    plain->bitmap.input = nullptr;
    app->stage()->removeChild(holder.get());
}

namespace {

constexpr int kGameSprites = 200;

class SpriteFieldState : public FlxState {
public:
    void create() override {
        FlxState::create();
        sprites = make<FlxTypedGroup<FlxSprite>>();
        add(sprites);
        // One image serves all the sprites, so batches split on smoothing and colour and not on
        // the texture.
        auto image = make<platform::BitmapData>(32, 32, true, 0xFF40C080u);
        for (int i = 0; i < kGameSprites; ++i) {
            // x runs from 0 to 1194 and y stays below 600, so the whole field starts inside the
            // 1280 by 720 game.
            auto s = make<FlxSprite>(i * 6.0, (i * 37) % 600);
            s->loadGraphic(image);
            s->antialiasing = (i % 2) == 0;  // two batches per pair: many batches
            // Constant motion gives every frame new positions, so the measured frames do not
            // merely repeat one picture. The turned and tinted sprites below bring the rotation
            // and colour paths into the measurement.
            s->velocity->set(50, -30);
            if (i % 5 == 0) s->angle = 30;
            if (i % 7 == 0) s->set_color(0xFF8000u);
            sprites->add(s);
        }
    }
    Ref<FlxTypedGroup<FlxSprite>> sprites;
};

}  // namespace

TEST(FlxDrawBatchFrameTest, WarmGameFrameAllocatesNothing) {
    FlxG::boot();
    auto app = std::make_unique<platform::Application>();
    platform::WindowAttributes a;
    a.title = "frame allocations";
    a.width = 320;
    a.height = 180;
    try {
        app->createWindow(a);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no GL context on this machine: " << e.what();
    }
    // A global setting, saved here and put back at the end for the tests that follow.
    const bool fixed = FlxG::fixedTimestep;
    FlxG::fixedTimestep = true;
    auto game = make<FlxGame>(1280, 720, FlxStateClass::of<SpriteFieldState>(), 1, 144, 144, true);
    app->stage()->addChild(game);
    // One full frame in order: update the state, record the cameras' batches, draw the stage, show
    // the window.
    auto frame = [&] {
        game->step();
        game->draw();
        app->render();
        app->present();
    };
    // The first frames may allocate while pools and buffers grow to the size the scene needs. Only
    // frames after these have to be free of it.
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_GT(FlxDrawBaseItem::drawCalls, 10) << "the field draws in many batches";
    // Created after the warm-up and the assertion above, so neither is counted. The total is read
    // before the game is taken down for the same reason.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(counter.allocations(), 0u);
    app->stage()->removeChild(game.get());
    // The game is released while the application still exists, and only then does the application
    // go.
    game = nullptr;
    app.reset();
    FlxG::fixedTimestep = fixed;
}
