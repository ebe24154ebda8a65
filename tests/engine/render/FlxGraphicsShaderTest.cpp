// The default batch shader: its parameters without a GL context, its place
// on every graphic, and 1-pixel renders of the four cases of flx_texture2D.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/render/FlxGraphicsShader.h"
#include "engine/system/BitmapFrontEnd.h"
#include "platform/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"

using namespace flx;
using platform::BitmapData;
using platform::ShaderParameterKind;
using platform::ShaderParameterType;

namespace {

// A game shader: its own fragment program on the default one's declarations.
class InvertShader : public FlxGraphicsShader {
public:
    // The inherited header goes in front, so the program can call flx_texture2D without declaring
    // it. That function returns premultiplied colour, hence c.a - c.rgb and not 1 - c.rgb: a
    // transparent texel stays at 0 instead of turning white.
    InvertShader()
        : FlxGraphicsShader(std::string(fragmentHeader) + R"(
void main(void) {
    vec4 c = flx_texture2D(bitmap, dl_TextureCoordv);
    dl_FragColor = vec4(c.a - c.rgb, c.a);
}
)") {}
};

}  // namespace

TEST(FlxGraphicsShaderTest, ParametersExistWithoutAContext) {
    FlxGraphicsShader s;
    struct Expect {
        const char* name;
        ShaderParameterKind kind;
        ShaderParameterType type;
    };
    // Compared by index below, so the order in which the shader lists its parameters is checked
    // along with kind and type.
    const Expect expected[] = {
        {"alpha", ShaderParameterKind::ATTRIBUTE, ShaderParameterType::FLOAT},
        {"colorMultiplier", ShaderParameterKind::ATTRIBUTE, ShaderParameterType::FLOAT4},
        {"colorOffset", ShaderParameterKind::ATTRIBUTE, ShaderParameterType::FLOAT4},
        {"hasColorTransform", ShaderParameterKind::UNIFORM, ShaderParameterType::BOOL},
        {"hasTransform", ShaderParameterKind::UNIFORM, ShaderParameterType::BOOL},
    };
    // Fatal on a mismatch, because the loop indexes parameters() up to the length of this table.
    ASSERT_EQ(s.parameters().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto* p = s.parameters()[i];
        EXPECT_EQ(p->name(), expected[i].name);
        EXPECT_EQ(p->kind(), expected[i].kind);
        EXPECT_EQ(p->type(), expected[i].type);
        // A parameter that nobody has set holds no values.
        EXPECT_EQ(p->size(), 0u);
    }
    ASSERT_EQ(s.inputs().size(), 1u);
    // The sampler is listed among the inputs, not the parameters, and the entry points at the
    // shader's own member, so setting bitmap.input is enough to bind a texture.
    EXPECT_EQ(s.inputs()[0], &s.bitmap);
    EXPECT_EQ(s.bitmap.name(), "bitmap");
    EXPECT_EQ(s.bitmap.filter, platform::Context3DTextureFilter::NEAREST);

    // The one-element bool rule: created once, then reused.
    platform::setParameterValue(s.hasTransform, true);
    // The second call must overwrite the element made by the first; appending would leave two
    // values with the old true in front.
    platform::setParameterValue(s.hasTransform, false);
    ASSERT_EQ(s.hasTransform.value.size(), 1u);
    EXPECT_FALSE(s.hasTransform.value[0]);

    // The sources declare the standard names the layer feeds.
    for (const char* name : {"dl_Position", "dl_TextureCoord", "dl_Alpha", "dl_ColorMultiplier", "dl_ColorOffset",
                             "dl_Matrix", "dl_HasColorTransform", "dl_TextureSize", "dl_Alphav",
                             "dl_ColorMultiplierv", "dl_ColorOffsetv", "dl_TextureCoordv"})
        EXPECT_NE(s.glVertexSource().find(name), std::string::npos) << name;
    EXPECT_NE(s.glFragmentSource().find("vec4 flx_texture2D(sampler2D bitmap, vec2 coord)"), std::string::npos);
}

TEST(FlxGraphicsShaderTest, DerivedShaderReplacesOnlyTheFragmentProgram) {
    FlxGraphicsShader base;
    InvertShader derived;
    EXPECT_EQ(derived.glVertexSource(), base.glVertexSource());
    EXPECT_NE(derived.glFragmentSource(), base.glFragmentSource());
    EXPECT_NE(derived.glFragmentSource().find("c.a - c.rgb"), std::string::npos);
    // The derived program declares nothing of its own, so it has the same parameter set as the
    // base and lookup by name still works.
    EXPECT_EQ(derived.parameters().size(), base.parameters().size());
    EXPECT_NE(derived.parameter("hasTransform"), nullptr);
}

TEST(FlxGraphicsShaderTest, EveryGraphicOwnsOneUntilDestroyed) {
    FlxG::boot();
    auto a = FlxGraphic::fromRectangle(2, 2, 0xFFFF0000, true);
    auto b = FlxGraphic::fromRectangle(2, 2, 0xFF00FF00, true);
    ASSERT_TRUE(a->shader);
    ASSERT_TRUE(b->shader);
    EXPECT_NE(a->shader.get(), b->shader.get());
    // This second reference keeps the shader alive once the graphic lets go of its own, so it can
    // still be examined after the removal.
    Ref<FlxGraphicsShader> held = a->shader;
    FlxG::bitmap->remove(a.get());  // leaving the cache destroys it
    EXPECT_TRUE(a->destroyed());
    EXPECT_FALSE(a->shader);
    EXPECT_EQ(held->parameters().size(), 5u);
    FlxG::bitmap->remove(b.get());
}

namespace {

// One texel drawn as one pixel per case, through the real shader, over black
// and then over white: black gives the premultiplied colour, white adds
// 1 - alpha to every channel, so the pair yields the output alpha as well.
class FlxGraphicsShaderRenderTest : public ::testing::Test {
protected:
    // Without a window the test is skipped, not failed. The test body then does not run, but
    // TearDown still does, with canvas never set and app already reset.
    void SetUp() override {
        app = std::make_unique<platform::Application>();
        platform::WindowAttributes a;
        a.title = "shader test";
        a.width = 32;
        a.height = 8;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        canvas = make<platform::Sprite>();
        app->stage()->addChild(canvas);
    }
    void TearDown() override {
        // The fixture's reference to the sprite goes first, while the application that renders it
        // still exists.
        canvas = nullptr;
        app.reset();
    }
    // Reads pixel (x, 0) as 0..1 channels.
    std::array<double, 3> read(int x) {
        std::vector<std::uint8_t> px;
        // A failed read is recorded without stopping the test, and the size check below then
        // returns black instead of indexing a short buffer. The fourth byte is dropped, since
        // alpha is worked out from two backgrounds.
        EXPECT_TRUE(app->readPixels(x, 0, 1, 1, px));
        if (px.size() < 4) return {0, 0, 0};
        return {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0};
    }

    std::unique_ptr<platform::Application> app;
    Ref<platform::Sprite> canvas;
};

}  // namespace

TEST_F(FlxGraphicsShaderRenderTest, FourCasesOfTheFragmentStage) {
    struct Case {
        const char* name;
        std::uint32_t texel;  // straight ARGB
        bool hasTransform;
        bool hasColorTransform;
        double alpha;
        std::array<double, 4> multiplier;
        // On the 0..255 scale, unlike the multipliers, so 255 adds a full 1.0 to a channel.
        std::array<double, 4> offset;
        std::array<double, 4> expected;  // premultiplied output
    };
    // 0x80 is 128/255, about 0.5. With red replaced by its offset, red is 1 * 0 + 255/255 = 1,
    // then times alpha gives 0.5; adding the offset after premultiplying would give 1. With the
    // alpha multiplier, 1 * 0.5 * 0.5 = 0.25. In the clamp row, red is 0.5 + 2 = 2.5 and becomes
    // 1, while blue is 0 - 300/255 and becomes 0. The first row carries extreme values that must
    // all be ignored while hasTransform is false.
    const Case cases[] = {
        {"no transform: texel unchanged", 0x80FF0000, false, true, 0.25, {0, 0, 0, 0}, {255, 255, 255, 255},
         {0.5, 0, 0, 0.5}},
        {"alpha 0 stays transparent under offsets", 0x00FF0000, true, true, 1, {1, 1, 1, 1}, {255, 255, 255, 255},
         {0, 0, 0, 0}},
        {"no colour transform: scaled by alpha", 0x80FF0000, true, false, 0.5, {0, 0, 0, 0}, {255, 0, 0, 0},
         {0.25, 0, 0, 0.25}},
        {"identity colour transform", 0x80FF0000, true, true, 1, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.5, 0, 0, 0.5}},
        {"red replaced by its offset before premultiplying", 0x80FF0000, true, true, 1, {0, 1, 1, 1},
         {255, 0, 0, 0}, {0.5, 0, 0, 0.5}},
        {"multiplier on alpha, then the alpha factor", 0xFFFF0000, true, true, 0.5, {1, 1, 1, 0.5}, {0, 0, 0, 0},
         {0.25, 0, 0, 0.25}},
        {"offsets clamp at 1", 0xFF800000, true, true, 1, {1, 1, 1, 1}, {510, 600, -300, 0}, {1, 1, 0, 1}},
        {"alpha driven to 0 gives transparent", 0xFFFF0000, true, true, 1, {1, 1, 1, 1}, {0, 0, 0, -255},
         {0, 0, 0, 0}},
    };
    // Keeps a reference to each bitmap until both renders are done, as the next case replaces the
    // shader's input.
    std::vector<Ref<BitmapData>> bitmaps;
    // Sharing it means the rows pass only if each fill keeps the values the shader held when that
    // fill began, not those of the last row.
    auto shader = make<FlxGraphicsShader>();  // one shader for every fill
    platform::Graphics& g = canvas->graphics();
    int x = 0;
    for (const Case& c : cases) {
        auto bmp = make<BitmapData>(1, 1, true, c.texel);
        bitmaps.push_back(bmp);
        shader->bitmap.input = bmp;
        // Attributes hold one entry per vertex and a quad has four: 4 floats for alpha, 16 each
        // for the multiplier and the offset.
        shader->alpha.value.assign(4, c.alpha);
        // The loop below appends, so without clearing, the values of the first case would stay in
        // front and be used again.
        shader->colorMultiplier.value.clear();
        shader->colorOffset.value.clear();
        for (int v = 0; v < 4; ++v) {
            shader->colorMultiplier.value.insert(shader->colorMultiplier.value.end(), c.multiplier.begin(),
                                                 c.multiplier.end());
            shader->colorOffset.value.insert(shader->colorOffset.value.end(), c.offset.begin(), c.offset.end());
        }
        platform::setParameterValue(shader->hasTransform, c.hasTransform);
        platform::setParameterValue(shader->hasColorTransform, c.hasColorTransform);
        g.beginShaderFill(shader);
        const double rect[] = {0, 0, 1, 1};
        // The fifth element is the horizontal translation, which moves the unit quad to column x.
        const double m[] = {1, 0, 0, 1, static_cast<double>(x), 0};
        g.drawQuads(rect, {}, m);
        // Leaves an empty column between quads; the reads below use the same spacing, 2 * i, and
        // the eight cases end at column 14 of 32.
        x += 2;
    }
    app->stage()->setColor(0x000000);
    app->render();
    std::vector<std::array<double, 3>> black;
    for (std::size_t i = 0; i < std::size(cases); ++i) black.push_back(read(static_cast<int>(2 * i)));
    // Only the background changes; the recorded quads are drawn a second time as they are. The
    // black pixels had to be read before this render.
    app->stage()->setColor(0xFFFFFF);
    app->render();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto white = read(static_cast<int>(2 * i));
        // The tolerance of one and a half 8-bit steps covers rounding, such as 128/255 standing
        // for 0.5.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(black[i][k], c.expected[k], 1.5 / 255) << "channel " << k;
        // Over white a channel is colour + 1 - alpha. For half-transparent red that is 0.5 + 0.5 =
        // 1 against 0.5 over black, so alpha is 1 - (1 - 0.5) = 0.5.
        EXPECT_NEAR(1 - (white[0] - black[i][0]), c.expected[3], 1.5 / 255) << "alpha";
    }
}

// A tint on the display object under the batches (the camera's canvas) does
// not reach quads drawn without a colour transform of their own; its alpha
// does. A batch's own colour transform replaces the canvas's.
TEST_F(FlxGraphicsShaderRenderTest, CanvasTintDoesNotReachBatchedQuads) {
    // If this tint leaked into the white quad, the first case would read 0, 0.5, 1 instead of 1,
    // 1, 1.
    canvas->colorTransform.redMultiplier = 0;
    canvas->colorTransform.greenMultiplier = 0.5;
    auto shader = make<FlxGraphicsShader>();
    shader->bitmap.input = make<BitmapData>(1, 1, true, 0xFFFFFFFF);
    struct Case {
        double canvasAlpha;
        bool batchColored;
        std::array<double, 3> expected;
    };
    const Case cases[] = {{1, false, {1, 1, 1}}, {0.5, false, {0.5, 0.5, 0.5}}, {1, true, {0, 0, 1}}};
    for (const Case& c : cases) {
        canvas->alpha = c.canvasAlpha;
        platform::Graphics& g = canvas->graphics();
        // All cases draw on the same pixel, so the previous quad has to go or it would show
        // through the half-transparent one.
        g.clear();
        shader->alpha.value.assign(4, 1.0);
        shader->colorMultiplier.value.clear();
        shader->colorOffset.value.clear();
        for (int v = 0; v < 4; ++v) {
            // Filled in for every case, even with the flag off: the first two must still read red
            // as 1 although the multiplier here is 0, which shows that hasColorTransform decides.
            shader->colorMultiplier.value.insert(shader->colorMultiplier.value.end(), {0, 0, 1, 1});
            shader->colorOffset.value.insert(shader->colorOffset.value.end(), {0, 0, 0, 0});
        }
        platform::setParameterValue(shader->hasTransform, true);
        platform::setParameterValue(shader->hasColorTransform, c.batchColored);
        g.beginShaderFill(shader);
        const double rect[] = {0, 0, 1, 1};
        g.drawQuads(rect);
        // Over black the pixel equals the premultiplied colour, so a canvas alpha of 0.5 turns
        // white into 0.5 in each channel.
        app->stage()->setColor(0);
        app->render();
        const auto got = read(0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1.5 / 255) << "channel " << k;
    }
    // Changing flags, values or canvas alpha between renders must reuse the one compiled program
    // and not build another.
    EXPECT_EQ(platform::gl::Renderer::current()->shaderProgramCount(), 1u);
}
