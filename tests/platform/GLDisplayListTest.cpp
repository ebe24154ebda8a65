// The display list drawn by the GL renderer, read back from an offscreen
// window: exact pixels for nearest-sampled quads and clips, premultiplied
// results for alpha and blend modes, texture upkeep, and the snapshot rule of
// shader fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gl/Renderer.h"
#include "tests/support/AllocCounter.h"

using namespace platform;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

const char* kTestVertex = R"(#version 330 core
in vec4 dl_Position;
in vec2 dl_TextureCoord;
in float dl_Alpha;
in float tint;
uniform mat4 dl_Matrix;
out vec2 uv;
out float a;
out float t;
void main() {
    uv = dl_TextureCoord;
    a = dl_Alpha;
    t = tint;
    gl_Position = dl_Matrix * dl_Position;
}
)";

// Texels scaled by the object alpha; with useTint, a flat colour scaled per
// vertex (checks per-vertex attributes and reflected uniforms).
const char* kTestFragment = R"(#version 330 core
in vec2 uv;
in float a;
in float t;
uniform sampler2D bitmap;
uniform bool useTint;
uniform vec4 tintColor;
out vec4 o;
void main() {
    vec4 c = texture(bitmap, uv) * a;
    o = useTint ? tintColor * t : c;
}
)";

class TestShader : public GraphicsShader {
public:
    explicit TestShader(std::string fragment = kTestFragment) : GraphicsShader(kTestVertex, std::move(fragment)) {}
    ShaderParameter<double> tint{*this, "tint", ShaderParameterKind::ATTRIBUTE, ShaderParameterType::FLOAT};
    ShaderParameter<bool> useTint{*this, "useTint", ShaderParameterKind::UNIFORM, ShaderParameterType::BOOL};
};

struct RGBA {
    int r, g, b, a;
};

Ref<BitmapData> bitmapOf(int w, int h, std::initializer_list<std::uint32_t> argb) {
    auto b = make<BitmapData>(w, h, true, 0);
    int i = 0;
    for (std::uint32_t p : argb) {
        b->setPixel32(i % w, i / w, p);
        ++i;
    }
    return b;
}

class GLDisplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Application>();
        WindowAttributes a;
        a.title = "GL display list test";
        a.width = kW;
        a.height = kH;
        try {
            app->createWindow(a);
        } catch (const std::exception& e) {
            app.reset();
            GTEST_SKIP() << "no GL context on this machine: " << e.what();
        }
        int w = 0, h = 0;
        app->drawableSize(w, h);
        if (w != kW || h != kH) GTEST_SKIP() << "drawable is " << w << "x" << h;
        stage = app->stage();
        root = make<Sprite>();
        stage->addChild(root);
    }
    void TearDown() override {
        root = nullptr;
        app.reset();
    }

    gl::Renderer& renderer() { return *gl::Renderer::current(); }

    // Renders a frame and reads the whole window.
    void frame() {
        app->render();
        ASSERT_TRUE(app->readPixels(0, 0, kW, kH, px));
    }
    RGBA at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    std::uint32_t rgb(int x, int y) const {
        RGBA c = at(x, y);
        return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
    }

    Ref<Sprite> child(double x = 0, double y = 0) {
        auto s = make<Sprite>();
        s->x = x;
        s->y = y;
        root->addChild(s);
        return s;
    }

    std::unique_ptr<Application> app;
    Stage* stage = nullptr;
    Ref<Sprite> root;
    std::vector<std::uint8_t> px;
};

// Straight ARGB of a texel as the framebuffer shows it over opaque black.
std::uint32_t overBlack(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    auto ch = [&](int shift) { return ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return ch(16) | ch(8) | ch(0);
}

}  // namespace

// Quads of a 4 × 2 sheet placed by translation, scale and a quarter turn:
// every pixel of the window must be the texel the inverse mapping of its
// centre lands on (nearest sampling), or the background.
TEST_F(GLDisplayListTest, NearestQuadsLandOnExactPixels) {
    auto sheet = bitmapOf(4, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,  //
                                 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0x80FF8040});
    auto shader = make<TestShader>();
    shader->bitmap.input = sheet;
    struct Quad {
        double rect[4];
        Matrix m;
    };
    const Quad quads[] = {
        {{0, 0, 2, 2}, Matrix(3, 0, 0, 3, 10, 5)},
        {{2, 0, 2, 2}, Matrix(1, 0, 0, 1, 30, 20)},
        {{0, 0, 4, 2}, Matrix(0, 1, -1, 0, 50, 8)},  // a quarter turn clockwise
        {{1, 1, 3, 1}, Matrix(-2, 0, 0, 1, 40, 40)},  // mirrored, doubled
    };
    std::vector<double> rects, transforms;
    for (const Quad& q : quads) {
        rects.insert(rects.end(), q.rect, q.rect + 4);
        transforms.insert(transforms.end(), {q.m.a, q.m.b, q.m.c, q.m.d, q.m.tx, q.m.ty});
    }
    Graphics& g = child()->graphics();
    g.beginShaderFill(shader);
    g.drawQuads(rects, {}, transforms);
    frame();

    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint32_t expected = 0;
            for (const Quad& q : quads) {
                Matrix inv = q.m;
                inv.invert();
                const GeomPoint p = inv.transformPoint(x + 0.5, y + 0.5);
                if (p.x < 0 || p.y < 0 || p.x >= q.rect[2] || p.y >= q.rect[3]) continue;
                const int tx = static_cast<int>(q.rect[0] + std::floor(p.x));
                const int ty = static_cast<int>(q.rect[1] + std::floor(p.y));
                expected = overBlack(sheet->getPixel32(tx, ty));
            }
            const std::uint32_t got = rgb(x, y);
            const int dr = std::abs(static_cast<int>(got >> 16) - static_cast<int>(expected >> 16));
            ASSERT_TRUE(got == expected || (dr <= 1 && (got & 0xFFFF) == (expected & 0xFFFF)))
                << "pixel " << x << "," << y << std::hex << " got " << got << " want " << expected;
        }
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}

// Position, scale, rotation, alpha, colour transform and visibility of the
// tree, on solid rectangles.
TEST_F(GLDisplayListTest, TreeTransformsAlphaAndColour) {
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    struct Case {
        const char* name;
        std::function<void(Sprite& parent, Sprite& shape)> setup;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"position", [](Sprite& p, Sprite&) { p.x = 10; p.y = 4; },
         {{10, 4, 0xFF0000}, {13, 7, 0xFF0000}, {9, 4, 0}, {14, 4, 0}, {10, 8, 0}}},
        {"scale", [](Sprite& p, Sprite&) { p.x = 2; p.y = 2; p.scaleX = 2; p.scaleY = 3; },
         {{2, 2, 0xFF0000}, {9, 13, 0xFF0000}, {10, 2, 0}, {2, 14, 0}}},
        {"rotation", [](Sprite& p, Sprite&) { p.x = 20; p.y = 10; p.rotation = 90; },
         {{19, 10, 0xFF0000}, {16, 13, 0xFF0000}, {20, 10, 0}, {15, 10, 0}, {19, 14, 0}}},
        {"alpha", [](Sprite& p, Sprite& s) { p.alpha = 0.5; s.alpha = 0.5; }, {{1, 1, 0x400000}}},
        {"colour transform", [](Sprite& p, Sprite&) { p.colorTransform = ColorTransform(0, 1, 1, 1, 0, 255, 0, 0); },
         {{1, 1, 0x00FF00}}},
        {"colour transform alpha", [](Sprite& p, Sprite&) { p.colorTransform.alphaMultiplier = 0.5; p.alpha = 0.5; },
         {{1, 1, 0x400000}}},
        {"invisible", [](Sprite& p, Sprite&) { p.visible = false; }, {{1, 1, 0}}},
        {"child hidden by parent", [](Sprite&, Sprite& s) { s.visible = false; }, {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root = make<Sprite>();
        while (stage->numChildren() > 0) stage->removeChildAt(0);
        stage->addChild(root);
        auto parent = child();
        auto shape = make<Sprite>();
        parent->addChild(shape);
        shape->graphics().beginFill(0xFF0000, 1);
        shape->graphics().drawRect(0, 0, 4, 4);
        shape->graphics().endFill();
        c.setup(*parent, *shape);
        frame();
        for (const Probe& p : c.probes) {
            const std::uint32_t got = rgb(p.x, p.y);
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((p.rgb >> shift) & 0xFF), 1)
                    << "at " << p.x << "," << p.y << std::hex << " got " << got;
        }
    }
}

// One row of cases per blend mode and alpha: a destination rectangle, then a
// texel drawn over it through a shader fill under the mode. The results are
// the premultiplied blend equations, the alpha channel included.
TEST_F(GLDisplayListTest, AlphaAndBlendTableGivesPremultipliedResults) {
    struct Case {
        const char* name;
        BlendMode mode;
        std::uint32_t dst;  // 0xRRGGBB
        double dstAlpha;
        std::uint32_t src;  // straight ARGB texel
        double objectAlpha;
    };
    const Case cases[] = {
        {"normal opaque", BlendMode::NORMAL, 0x204080, 1, 0xFFC08040, 1},
        {"normal half texel", BlendMode::NORMAL, 0x204080, 1, 0x80FF0000, 1},
        {"normal half object", BlendMode::NORMAL, 0x00FF00, 1, 0xFFFF0000, 0.5},
        {"normal over half dst", BlendMode::NORMAL, 0x0000FF, 0.5, 0x8000FF00, 1},
        {"add", BlendMode::ADD, 0x406080, 1, 0xFF808080, 1},
        {"add half", BlendMode::ADD, 0x406080, 1, 0x80FF0000, 1},
        {"multiply", BlendMode::MULTIPLY, 0x80FF40, 1, 0xFF808080, 1},
        {"multiply half", BlendMode::MULTIPLY, 0x80FF40, 1, 0x80000000, 1},
        {"screen", BlendMode::SCREEN, 0x804020, 1, 0xFF808080, 1},
        {"subtract", BlendMode::SUBTRACT, 0xC08040, 1, 0xFF406080, 1},
        {"erase", BlendMode::ERASE, 0xFF8040, 1, 0x80123456, 1},
        {"erase opaque", BlendMode::ERASE, 0xFF8040, 1, 0xFF123456, 1},
        {"alpha", BlendMode::ALPHA, 0xFF8040, 1, 0x80123456, 1},
        {"darken falls back to normal", BlendMode::DARKEN, 0x204080, 1, 0x80FF0000, 1},
        {"overlay falls back to normal", BlendMode::OVERLAY, 0x204080, 1, 0xFF00FF00, 0.5},
    };
    std::vector<Ref<TestShader>> shaders;
    int i = 0;
    for (const Case& c : cases) {
        auto cell = child((i % 8) * 8, (i / 8) * 8);
        Graphics& g = cell->graphics();
        g.beginFill(c.dst, c.dstAlpha);
        g.drawRect(0, 0, 4, 4);
        g.endFill();
        auto top = make<Sprite>();
        top->alpha = c.objectAlpha;
        cell->addChild(top);
        auto shader = make<TestShader>();
        shader->bitmap.input = bitmapOf(1, 1, {c.src});
        top->graphics().overrideBlendMode(c.mode);
        top->graphics().beginShaderFill(shader);
        const double rect[] = {0, 0, 1, 1};
        const double m[] = {4, 0, 0, 4, 0, 0};
        top->graphics().drawQuads(rect, {}, m);
        shaders.push_back(shader);
        ++i;
    }
    frame();

    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double da = c.dstAlpha;
        double d[3], s[3];
        // The destination after the rectangle went over opaque black.
        for (int k = 0; k < 3; ++k) d[k] = ((c.dst >> (16 - 8 * k)) & 0xFF) / 255.0 * da;
        const double texA = (c.src >> 24) / 255.0;
        const double sa = texA * c.objectAlpha;
        for (int k = 0; k < 3; ++k) s[k] = ((c.src >> (16 - 8 * k)) & 0xFF) / 255.0 * sa;
        double out[4];
        const double dA = 1;
        for (int k = 0; k < 3; ++k) {
            switch (c.mode) {
                case BlendMode::ADD: out[k] = s[k] + d[k]; break;
                case BlendMode::MULTIPLY: out[k] = s[k] * d[k] + d[k] * (1 - sa); break;
                case BlendMode::SCREEN: out[k] = s[k] + d[k] * (1 - s[k]); break;
                case BlendMode::SUBTRACT: out[k] = d[k] - s[k]; break;
                case BlendMode::ERASE: out[k] = d[k] * (1 - sa); break;
                case BlendMode::ALPHA: out[k] = d[k] * sa; break;
                default: out[k] = s[k] + d[k] * (1 - sa); break;
            }
        }
        switch (c.mode) {
            case BlendMode::ADD: out[3] = sa + dA; break;
            case BlendMode::ERASE: out[3] = dA * (1 - sa); break;
            case BlendMode::ALPHA: out[3] = dA * sa; break;
            default: out[3] = sa + dA * (1 - sa); break;
        }
        const RGBA got = at((i % 8) * 8 + 1, (i / 8) * 8 + 1);
        const int gotv[4] = {got.r, got.g, got.b, got.a};
        for (int k = 0; k < 4; ++k) {
            const int want = static_cast<int>(std::lround(std::clamp(out[k], 0.0, 1.0) * 255));
            EXPECT_NEAR(gotv[k], want, 2) << "channel " << k;
        }
        ++i;
    }
}

// scrollRect: an axis-aligned clip shifts and scissors; a turned parent
// clips its children to the turned rectangle (stencil), nested clips
// intersect, and drawing after a clip is not clipped.
TEST_F(GLDisplayListTest, ScrollRectClipsAlsoWhenTurned) {
    auto fillSprite = [](Sprite& s, std::uint32_t rgb, double x, double y, double w, double h) {
        s.graphics().beginFill(rgb, 1);
        s.graphics().drawRect(x, y, w, h);
        s.graphics().endFill();
    };
    // Axis-aligned: content shifted by (-2, -2), clipped to 6 × 6 at (4, 4).
    auto flat = child(4, 4);
    flat->scrollRect = Rectangle(2, 2, 6, 6);
    auto flatContent = make<Sprite>();
    fillSprite(*flatContent, 0x00FF00, -100, -100, 300, 300);
    fillSprite(*flatContent, 0xFF0000, 2, 2, 1, 1);
    flat->addChild(flatContent);

    // Turned by 30°, clipped to 12 × 12 in its own space; inside an
    // axis-aligned clip that cuts its lower part.
    auto outer = child(0, 0);
    outer->scrollRect = Rectangle(0, 0, kW, 26);
    auto turned = make<Sprite>();
    turned->x = 36;
    turned->y = 14;
    turned->rotation = 30;
    turned->scrollRect = Rectangle(0, 0, 12, 12);
    outer->addChild(turned);
    auto turnedContent = make<Sprite>();
    fillSprite(*turnedContent, 0x0000FF, -100, -100, 300, 300);
    turned->addChild(turnedContent);

    // Drawn after the clips: nothing may clip it.
    auto after = child(0, 40);
    fillSprite(*after, 0xFFFFFF, 0, 0, kW, 8);
    frame();

    const double r = 30 * 3.14159265358979323846 / 180, cs = std::cos(r), sn = std::sin(r);
    int blue = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Local coordinates in the turned sprite.
            const double lx = cs * (px - 36) + sn * (py - 14), ly = -sn * (px - 36) + cs * (py - 14);
            const double margin = 0.02;
            if (std::abs(lx) < margin || std::abs(ly) < margin || std::abs(lx - 12) < margin ||
                std::abs(ly - 12) < margin)
                continue;
            std::uint32_t want = 0;
            if (x >= 4 && x < 10 && y >= 4 && y < 10) want = (x == 4 && y == 4) ? 0xFF0000 : 0x00FF00;
            if (lx > 0 && lx < 12 && ly > 0 && ly < 12 && py < 26) want = 0x0000FF;
            if (y >= 40) want = 0xFFFFFF;
            if (want == 0x0000FF) ++blue;
            ASSERT_EQ(rgb(x, y), want) << "pixel " << x << "," << y;
        }
    EXPECT_GT(blue, 60);
}

// A frame that stopped inside a turned clip (a shader that does not
// compile) leaves that clip's mark in the stencil; the next frame's turned
// clip, elsewhere, still clips to its own rectangle alone.
TEST_F(GLDisplayListTest, TurnedClipAfterAFrameThatStoppedInsideOneClipsToItself) {
    auto turned = child(32, 8);
    turned->rotation = 30;
    turned->scrollRect = Rectangle(0, 0, 16, 16);
    auto content = make<Sprite>();
    content->graphics().beginFill(0x0000FF, 1);
    content->graphics().drawRect(-100, -100, 300, 300);
    content->graphics().endFill();
    turned->addChild(content);
    auto broken = make<TestShader>("#version 330 core\nvoid main() { this is not glsl }\n");
    broken->bitmap.input = bitmapOf(1, 1, {0xFFFFFFFF});
    auto failing = make<Sprite>();
    failing->graphics().beginShaderFill(broken);
    const double rect[] = {0, 0, 1, 1};
    failing->graphics().drawQuads(rect);
    turned->addChild(failing);
    EXPECT_THROW(app->render(), std::runtime_error);

    turned->removeChild(failing.get());
    turned->rotation = -30;
    frame();
    const double r = -30 * 3.14159265358979323846 / 180, cs = std::cos(r), sn = std::sin(r);
    int blue = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double lx = cs * (px - 32) + sn * (py - 8), ly = -sn * (px - 32) + cs * (py - 8);
            const double margin = 0.02;
            if (std::abs(lx) < margin || std::abs(ly) < margin || std::abs(lx - 16) < margin ||
                std::abs(ly - 16) < margin)
                continue;
            const bool inside = lx > 0 && lx < 16 && ly > 0 && ly < 16;
            blue += inside;
            ASSERT_EQ(rgb(x, y), inside ? 0x0000FFu : 0u) << "pixel " << x << "," << y;
        }
    EXPECT_GT(blue, 150);
}

// The stage colour fills the window under whatever the frame draws, and a
// later opaque rectangle over the whole window (or over a clip) replaces
// what lies under it, drawn or not, in the order things are drawn.
TEST_F(GLDisplayListTest, StageColourLiesUnderTheFrameAndWholeWindowRectanglesReplaceIt) {
    struct Fill {
        std::uint32_t rgb;
        double x, y, w, h;
        bool clipped;  // inside a 16 × 16 clip at (8, 8)
        bool image;    // a 2 × 2 image at (x, y) instead of a rectangle
    };
    struct Case {
        const char* what;
        std::vector<Fill> fills;
        std::uint32_t at2_2, at12_12, at40_30;
    };
    const std::uint32_t stageRgb = 0x336699;
    const Case cases[] = {
        {"nothing drawn", {}, stageRgb, stageRgb, stageRgb},
        {"small alone", {{0x00FF00, 0, 0, 4, 4, false, false}}, 0x00FF00, stageRgb, stageRgb},
        {"whole window", {{0xFF0000, 0, 0, kW, kH, false, false}}, 0xFF0000, 0xFF0000, 0xFF0000},
        {"whole clip", {{0x00FF00, -1, -1, 18, 18, true, false}}, stageRgb, 0x00FF00, stageRgb},
        {"small, then whole window over it",
         {{0x00FF00, 0, 0, 4, 4, false, false}, {0xFF0000, 0, 0, kW, kH, false, false}},
         0xFF0000,
         0xFF0000,
         0xFF0000},
        {"whole window, then small on top",
         {{0xFF0000, 0, 0, kW, kH, false, false}, {0x00FF00, 0, 0, 4, 4, false, false}},
         0x00FF00,
         0xFF0000,
         0xFF0000},
        {"an image alone", {{0xFFFFFF, 1, 1, 2, 2, false, true}}, 0xFFFFFF, stageRgb, stageRgb},
        {"an image, then the whole clip",
         {{0xFFFFFF, 11, 11, 2, 2, false, true}, {0x00FF00, -1, -1, 18, 18, true, false}},
         stageRgb,
         0x00FF00,
         stageRgb},
    };
    stage->setColor(stageRgb);
    for (const Case& c : cases) {
        while (root->numChildren() > 0) root->removeChildAt(0);
        for (const Fill& f : c.fills) {
            if (f.image) {
                auto b = make<Bitmap>(make<BitmapData>(2, 2, true, 0xFF000000u | f.rgb));
                b->x = f.x;
                b->y = f.y;
                root->addChild(b);
                continue;
            }
            auto s = f.clipped ? child(8, 8) : child();
            if (f.clipped) s->scrollRect = Rectangle(0, 0, 16, 16);
            s->graphics().beginFill(f.rgb, 1);
            s->graphics().drawRect(f.x, f.y, f.w, f.h);
            s->graphics().endFill();
        }
        frame();
        EXPECT_EQ(rgb(2, 2), c.at2_2) << c.what;
        EXPECT_EQ(rgb(12, 12), c.at12_12) << c.what;
        EXPECT_EQ(rgb(40, 30), c.at40_30) << c.what;
    }
}

// Solid rectangles over a grey window inside a 16 × 16 clip at (8, 8): an
// opaque one that covers the whole clip replaces what lies under it there
// and nothing outside; every other kind blends as drawn, and a rectangle
// short of a clip edge by a fraction of a pixel leaves that column alone.
TEST_F(GLDisplayListTest, SolidRectanglesOverAClipReplaceOrBlendAsDrawn) {
    struct Rect {
        std::uint32_t rgb;
        double alpha, x, y, w, h;
    };
    struct Case {
        const char* what;
        BlendMode mode;
        std::vector<Rect> rects;  // in the clipped sprite's space
        std::uint32_t inside;     // at (12, 12)
        std::uint32_t leftColumn;  // at (8, 12)
    };
    const Case cases[] = {
        {"opaque, covering", BlendMode::NORMAL, {{0xFF0000, 1, -1, -1, 18, 18}}, 0xFF0000, 0xFF0000},
        {"half alpha, covering", BlendMode::NORMAL, {{0xFF0000, 0.5, -1, -1, 18, 18}}, 0xA02020, 0xA02020},
        {"opaque, covering, added", BlendMode::ADD, {{0xFF0000, 1, -1, -1, 18, 18}}, 0xFF4040, 0xFF4040},
        {"opaque, short of the left edge", BlendMode::NORMAL, {{0xFF0000, 1, 0.6, 0, 16, 16}}, 0xFF0000, 0x404040},
        {"covering rectangle between two others",
         BlendMode::NORMAL,
         {{0x00FF00, 1, 2, 2, 4, 4}, {0x0000FF, 1, 0, 0, 16, 16}, {0xFF0000, 1, 4, 4, 1, 1}},
         0xFF0000,
         0x0000FF},
    };
    for (const Case& c : cases) {
        while (root->numChildren() > 0) root->removeChildAt(0);
        auto back = child();
        back->graphics().beginFill(0x404040, 1);
        back->graphics().drawRect(0, 0, kW, kH);
        back->graphics().endFill();
        auto clipped = child(8, 8);
        clipped->scrollRect = Rectangle(0, 0, 16, 16);
        Graphics& g = clipped->graphics();
        g.overrideBlendMode(c.mode);
        for (const Rect& r : c.rects) {
            g.beginFill(r.rgb, r.alpha);
            g.drawRect(r.x, r.y, r.w, r.h);
        }
        g.endFill();
        frame();
        auto within1 = [](std::uint32_t got, std::uint32_t want) {
            for (int shift : {16, 8, 0})
                if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 1) return false;
            return true;
        };
        EXPECT_PRED2(within1, rgb(12, 12), c.inside) << c.what;
        EXPECT_PRED2(within1, rgb(8, 12), c.leftColumn) << c.what;
        for (auto [ox, oy] : {std::pair{7, 12}, std::pair{24, 12}, std::pair{12, 7}, std::pair{12, 24}})
            EXPECT_EQ(rgb(ox, oy), 0x404040u) << c.what << " outside the clip at " << ox << "," << oy;
    }
}

// Vector shapes GL cannot draw as rectangles go through the CPU rasteriser
// into a texture: once per change of the drawing or of its on-screen scale,
// never for a move or a fade, with hard edges (every pixel is one of the
// fills or the background), rectangles of the same drawing included.
TEST_F(GLDisplayListTest, VectorShapesAreRasterisedOnceAndDrawnFromTheirTexture) {
    auto back = child();
    back->graphics().beginFill(0x000000, 1);
    back->graphics().drawRect(0, 0, kW, kH);
    back->graphics().endFill();
    auto shape = child(8, 8);
    Graphics& g = shape->graphics();
    g.beginFill(0xFF0000, 1);
    g.moveTo(0, 0);
    g.lineTo(20, 0);
    g.lineTo(0, 20);
    g.lineTo(0, 0);
    g.endFill();
    g.beginFill(0x0000FF, 1);
    g.drawRect(24, 0, 8, 8);
    g.endFill();
    ASSERT_TRUE(g.hasCpuOnlyShapes());

    auto onlyFillColours = [&] {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t c = rgb(x, y);
                if (c != 0 && c != 0xFF0000 && c != 0x0000FF) return false;
            }
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int rasters;
        std::pair<int, int> red, blue, black;
    };
    const Step steps[] = {
        {"first draw", [] {}, 1, {10, 10}, {34, 12}, {26, 26}},
        {"unchanged", [] {}, 0, {10, 10}, {34, 12}, {26, 26}},
        {"moved by a fraction", [&] { shape->x = 13.25; }, 0, {15, 10}, {39, 12}, {31, 26}},
        {"faded out", [&] { shape->alpha = 0; }, 0, {-1, -1}, {-1, -1}, {15, 10}},
        {"faded in", [&] { shape->alpha = 1; }, 0, {15, 10}, {39, 12}, {31, 26}},
        {"scaled", [&] { shape->x = 0, shape->y = 0, shape->scaleX = shape->scaleY = 1.5; }, 1, {10, 10},
         {42, 6}, {28, 28}},
        {"a shape added", [&] {
             g.beginFill(0x0000FF, 1);
             g.drawCircle(10, 24, 4);
             g.endFill();
         }, 1, {10, 10}, {15, 36}, {28, 28}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        frame();
        EXPECT_EQ(renderer().stats().vectorRasters, st.rasters);
        if (st.red.first >= 0) {
            EXPECT_EQ(rgb(st.red.first, st.red.second), 0xFF0000u);
        }
        if (st.blue.first >= 0) {
            EXPECT_EQ(rgb(st.blue.first, st.blue.second), 0x0000FFu);
        }
        EXPECT_EQ(rgb(st.black.first, st.black.second), 0u);
        EXPECT_TRUE(onlyFillColours());
    }
    // Cleared to rectangles only, the drawing goes back to the GL path.
    g.clear();
    g.beginFill(0x00FF00, 1);
    g.drawRect(0, 0, 4, 4);
    g.endFill();
    EXPECT_FALSE(g.hasCpuOnlyShapes());
    frame();
    EXPECT_EQ(renderer().stats().vectorRasters, 0);
    EXPECT_EQ(rgb(2, 2), 0x00FF00u);
}

// An object's blend mode applies to its bitmaps, text and rasterised vector
// drawing and to descendants left at normal. Overlay composes over a copy of
// the destination: d < 0.5 gives 2sd, else 1 - 2(1 - s)(1 - d), laid over
// with the source alpha; screen is the fixed-function s + d(1 - s).
TEST_F(GLDisplayListTest, ObjectBlendModesOverlayAndScreen) {
    enum class Source { Bitmap, Vector, ChildOfBlendedParent };
    struct Case {
        const char* name;
        BlendMode mode;
        Source source;
        std::uint32_t dst;  // 0xRRGGBB, opaque
        std::uint32_t src;  // straight ARGB
        double objectAlpha;
    };
    const Case cases[] = {
        {"overlay, dark and light channels", BlendMode::OVERLAY, Source::Bitmap, 0x2080C0, 0xFF80FF40, 1},
        {"overlay, white over dark at 0.25", BlendMode::OVERLAY, Source::Bitmap, 0x00345E, 0xFFFFFFFF, 0.25},
        {"overlay, black over dark at 0.25", BlendMode::OVERLAY, Source::Bitmap, 0x00345E, 0xFF000000, 0.25},
        {"overlay, half texel", BlendMode::OVERLAY, Source::Bitmap, 0x40C080, 0x80FF0000, 1},
        {"overlay, vector drawing", BlendMode::OVERLAY, Source::Vector, 0x2080C0, 0xFF80FF40, 0.5},
        {"overlay from the parent", BlendMode::OVERLAY, Source::ChildOfBlendedParent, 0xC04010, 0xFF3090E0, 1},
        {"screen, bitmap", BlendMode::SCREEN, Source::Bitmap, 0x804020, 0xFF808080, 1},
        {"screen, vector drawing", BlendMode::SCREEN, Source::Vector, 0x804020, 0xFF40C0FF, 0.5},
    };
    std::vector<Ref<DisplayObject>> keep;
    int i = 0;
    for (const Case& c : cases) {
        auto cell = child((i % 8) * 8, (i / 8) * 8);
        cell->graphics().beginFill(c.dst, 1);
        cell->graphics().drawRect(0, 0, 6, 6);
        cell->graphics().endFill();
        Ref<DisplayObject> top;
        if (c.source == Source::Vector) {
            auto s = make<Sprite>();
            s->graphics().beginFill(c.src & 0xFFFFFF, (c.src >> 24) / 255.0);
            s->graphics().drawCircle(3, 3, 3);
            s->graphics().endFill();
            top = s;
        } else {
            auto b = make<Bitmap>(bitmapOf(1, 1, {c.src}));
            b->scaleX = b->scaleY = 6;
            top = b;
        }
        top->alpha = c.objectAlpha;
        if (c.source == Source::ChildOfBlendedParent) {
            auto parent = make<Sprite>();
            parent->blendMode = c.mode;
            parent->addChild(top);
            cell->addChild(parent);
        } else {
            top->blendMode = c.mode;
            cell->addChild(top);
        }
        keep.push_back(top);
        ++i;
    }
    frame();

    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = (c.src >> 24) / 255.0 * c.objectAlpha;
        const RGBA got = at((i % 8) * 8 + 3, (i / 8) * 8 + 3);
        const int gotv[3] = {got.r, got.g, got.b};
        for (int k = 0; k < 3; ++k) {
            const double d = ((c.dst >> (16 - 8 * k)) & 0xFF) / 255.0;
            const double sv = ((c.src >> (16 - 8 * k)) & 0xFF) / 255.0;
            double out;
            if (c.mode == BlendMode::OVERLAY) {
                const double o = d < 0.5 ? 2 * sv * d : 1 - 2 * (1 - sv) * (1 - d);
                out = d + a * (o - d);
            } else {
                out = sv * a + d * (1 - sv * a);
            }
            EXPECT_NEAR(gotv[k], out * 255, 1.5) << "channel " << k;
        }
        ++i;
    }
}

// A CPU write bumps the bitmap's version; the next frame re-uploads it at the
// same size with one sub-image update and shows the new pixel. Textures go
// with their bitmap: on dispose, and when nothing but the cache holds it.
TEST_F(GLDisplayListTest, TextureFollowsBitmapVersionAndLifetime) {
    auto bmp = bitmapOf(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto shader = make<TestShader>();
    shader->bitmap.input = bmp;
    auto s = child(0, 0);
    auto record = [&] {
        Graphics& g = s->graphics();
        g.clear();
        g.beginShaderFill(shader);
        const double rect[] = {0, 0, 2, 1};
        const double m[] = {4, 0, 0, 4, 0, 0};
        g.drawQuads(rect, {}, m);
    };
    record();
    frame();
    EXPECT_EQ(rgb(1, 1), 0xFF0000u);
    EXPECT_EQ(renderer().stats().textureUploads, 1);
    EXPECT_EQ(renderer().cachedBitmapTextures(), 1u);

    frame();
    EXPECT_EQ(renderer().stats().textureUploads, 0);
    EXPECT_EQ(renderer().stats().textureUpdates, 0);

    bmp->setPixel32(0, 0, 0xFF0000FF);
    frame();
    EXPECT_EQ(rgb(1, 1), 0x0000FFu);
    EXPECT_EQ(rgb(5, 1), 0x00FF00u);
    EXPECT_EQ(renderer().stats().textureUpdates, 1);
    EXPECT_EQ(renderer().stats().textureUploads, 0);

    // Disposed: nothing drawn, texture gone.
    bmp->dispose();
    frame();
    EXPECT_EQ(rgb(1, 1), 0u);
    EXPECT_EQ(renderer().cachedBitmapTextures(), 0u);

    // Released everywhere but in the cache: freed after the frame.
    auto other = bitmapOf(1, 1, {0xFFFFFFFF});
    shader->bitmap.input = other;
    record();
    frame();
    EXPECT_EQ(renderer().cachedBitmapTextures(), 1u);
    s->graphics().clear();
    shader->bitmap.input = nullptr;
    other = nullptr;
    frame();
    EXPECT_EQ(renderer().cachedBitmapTextures(), 0u);
}

// Frames handed to the drawing thread (present) may still be drawing while
// the next is recorded and the main thread changes what they showed: a
// write to a sheet whose pixels live in its texture reads them back after
// the frames handed over, the next frame shows the write, and an image
// whose owner went while its frame was drawing is let go without being
// drawn again.
TEST_F(GLDisplayListTest, FramesOnTheDrawingThreadKeepWhatTheyRecorded) {
    auto sheet = bitmapOf(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto shader = make<TestShader>();
    shader->bitmap.input = sheet;
    auto s = child(0, 0);
    const double rect[] = {0, 0, 2, 1};
    const double m[] = {4, 0, 0, 4, 0, 0};
    s->graphics().beginShaderFill(shader);
    s->graphics().drawQuads(rect, {}, m);
    auto image = make<Bitmap>(bitmapOf(1, 1, {0xFF0000FF}));
    image->x = 20;
    image->scaleX = image->scaleY = 4;
    root->addChild(image);

    for (int i = 0; i < 3; ++i) {
        app->render();
        app->present();
    }
    ASSERT_TRUE(sheet->pixelsAway()) << "the sheet's pixels live in its texture";
    // Written while the last frame may be drawing: the write reads the
    // texture back first, and the next frame records the new texels.
    sheet->setPixel32(0, 0, 0xFFFFFF00);
    EXPECT_FALSE(sheet->pixelsAway());
    EXPECT_EQ(sheet->getPixel32(1, 0), 0xFF00FF00u);
    app->render();
    EXPECT_EQ(renderer().stats().textureUpdates, 1);
    app->present();

    // The image goes while its last frame may be drawing.
    root->removeChild(image.get());
    image = nullptr;
    EXPECT_EQ(renderer().cachedTextures(), 0u);
    app->render();
    app->present();
    frame();
    EXPECT_EQ(rgb(1, 1), 0xFFFF00u);
    EXPECT_EQ(rgb(5, 1), 0x00FF00u);
    EXPECT_EQ(rgb(21, 1), 0u) << "the image is not drawn after it went";
}

// A sheet drawn once keeps its pixels in its texture alone when they come
// back exactly; every CPU use afterwards sees the pixels a sheet that was
// never drawn would show, and the screen shows what a write left. Each case
// runs the same use on an uploaded sheet and on its never-drawn twin and
// compares what the use gives and both sheets' pixels.
TEST_F(GLDisplayListTest, SheetPixelsAfterTheirUpload) {
    constexpr int w = 8, h = 6;
    // Opaque colours, clear pixels and partial alphas whose premultiplied
    // texels divide back to the same straight values.
    const std::uint32_t exactTexels[] = {0xFFFF0000, 0xFF00FF00, 0x00000000, 0x80FFFFFF,
                                         0xC0804020, 0x40000000, 0xFF123456, 0x00000000};
    enum class Sheet { EXACT, CLEAR_WITH_COLOUR, FAINT };
    auto makeSheet = [&](Sheet kind) {
        auto b = make<BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->setPixel32(x, y, exactTexels[(x + 3 * y) % 8]);
        // Texels that cannot give the straight pixel back: a clear pixel's
        // colour, and a colour at an alpha of 2 (premultiplied to 1).
        if (kind == Sheet::CLEAR_WITH_COLOUR) b->setPixel32(5, 4, 0x00FF8000);
        if (kind == Sheet::FAINT) b->setPixel32(2, 3, 0x02640000);
        return b;
    };
    auto stamp = bitmapOf(3, 2, {0xFF0000FF, 0x80FF0000, 0x00000000, 0x40FFFFFF, 0xFFFFFF00, 0xC0102030});
    FontRegistry::instance().registerFont("VCR OSD Mono", std::string(TORV_DATA_ROOT) + "/assets/fonts/vcr.ttf");
    auto text = make<TextField>();
    text->setFont("VCR OSD Mono");
    text->setSize(8);
    text->setTextColor(0x00FFFF);
    text->setText("Ag");

    using Use = std::function<Ref<BitmapData>(BitmapData&)>;
    auto pixelByPixel = [](BitmapData& s) {
        auto out = make<BitmapData>(s.width(), s.height(), true, 0);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) out->setPixel32(x, y, s.getPixel32(x, y));
        return out;
    };
    struct Case {
        const char* name;
        Sheet sheet;
        bool closeWindowFirst;
        bool writes;
        Use use;
    };
    const Case cases[] = {
        {"getPixel32", Sheet::EXACT, false, false, pixelByPixel},
        {"bulk read of data()", Sheet::EXACT, false, false,
         [](BitmapData& s) {
             auto out = make<BitmapData>(s.width(), s.height(), true, 0);
             std::copy_n(s.data(), s.width() * s.height(), out->mutableData());
             return out;
         }},
        {"copyPixels from it, merged over a background", Sheet::EXACT, false, false,
         [](BitmapData& s) {
             auto out = make<BitmapData>(s.width() + 2, s.height() + 2, true, 0xFF203040);
             out->copyPixels(s, s.rect(), Point(1, 1), nullptr, nullptr, true);
             return out;
         }},
        {"clone", Sheet::EXACT, false, false, [](BitmapData& s) { return s.clone(); }},
        {"a stamp onto it", Sheet::EXACT, false, true,
         [&](BitmapData& s) {
             s.copyPixels(*stamp, stamp->rect(), Point(4, 3), nullptr, nullptr, true);
             return Ref<BitmapData>(&s);
         }},
        {"a bitmap drawn onto it, scaled", Sheet::EXACT, false, true,
         [&](BitmapData& s) {
             const Matrix m(2, 0, 0, 2, 1, 0);
             s.draw(*stamp, &m, nullptr, BlendMode::NORMAL, nullptr, true);
             return Ref<BitmapData>(&s);
         }},
        {"text drawn onto it", Sheet::EXACT, false, true,
         [&](BitmapData& s) {
             const Matrix m(1, 0, 0, 1, 0, -1);
             s.draw(*text, &m);
             return Ref<BitmapData>(&s);
         }},
        {"single pixels and a rectangle written", Sheet::EXACT, false, true,
         [](BitmapData& s) {
             s.setPixel32(7, 5, 0xFF00FF00);
             s.setPixel(0, 5, 0x0000FF);
             s.fillRect(Rectangle(1, 1, 2, 2), 0x80FF00FF);
             return Ref<BitmapData>(&s);
         }},
        {"a rectangle over all of it", Sheet::EXACT, false, true,
         [](BitmapData& s) {
             s.fillRect(Rectangle(-1, -1, w + 2, h + 2), 0x80FF00FF);
             s.setPixel32(1, 1, 0xFF00FF00);
             return Ref<BitmapData>(&s);
         }},
        {"inexact: a clear pixel with a colour", Sheet::CLEAR_WITH_COLOUR, false, false, pixelByPixel},
        {"inexact: a colour at a faint alpha", Sheet::FAINT, false, false, pixelByPixel},
        {"read after the window closed", Sheet::EXACT, true, false, pixelByPixel},
        {"written after the window closed", Sheet::EXACT, true, true,
         [](BitmapData& s) {
             s.fillRect(Rectangle(0, 0, 3, 1), 0xFF0000FF);
             return Ref<BitmapData>(&s);
         }},
    };

    auto samePixels = [](const BitmapData& got, const BitmapData& want) {
        if (got.width() != want.width() || got.height() != want.height()) return testing::AssertionFailure() << "size";
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (got.getPixel32(x, y) != want.getPixel32(x, y))
                    return testing::AssertionFailure() << "pixel " << x << "," << y << std::hex << " is "
                                                       << got.getPixel32(x, y) << ", not " << want.getPixel32(x, y);
        return testing::AssertionSuccess();
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!app) SetUp();
        ASSERT_TRUE(app) << "no window for the next case";
        auto sheet = makeSheet(c.sheet);
        auto twin = makeSheet(c.sheet);
        auto shader = make<TestShader>();
        shader->bitmap.input = sheet;
        auto s = child();
        const double rect[] = {0, 0, w, h};
        const double m[] = {2, 0, 0, 2, 0, 0};
        s->graphics().beginShaderFill(shader);
        s->graphics().drawQuads(rect, {}, m);
        frame();
        EXPECT_EQ(renderer().stats().textureUploads, 1);
        EXPECT_EQ(sheet->pixelsAway(), c.sheet == Sheet::EXACT) << "one copy exactly when the texture gives it back";

        if (c.closeWindowFirst) {
            s = nullptr;
            shader = nullptr;
            TearDown();
        }
        const std::uint64_t version = sheet->version();
        Ref<BitmapData> got = c.use(*sheet);
        Ref<BitmapData> want = c.use(*twin);
        EXPECT_TRUE(samePixels(*got, *want));
        EXPECT_TRUE(samePixels(*sheet, *twin));
        EXPECT_FALSE(sheet->pixelsAway());
        EXPECT_EQ(sheet->version() != version, c.writes);
        if (c.closeWindowFirst) continue;

        // Drawn again: a read uploads nothing, a write goes up as one update.
        frame();
        EXPECT_EQ(renderer().stats().textureUploads, 0);
        EXPECT_EQ(renderer().stats().textureUpdates, c.writes ? 1 : 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t expected = overBlack(twin->getPixel32(x, y));
                const std::uint32_t shown = rgb(2 * x + 1, 2 * y + 1);
                for (int shift : {16, 8, 0})
                    ASSERT_LE(std::abs(static_cast<int>(shown >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)), 1)
                        << "texel " << x << "," << y << std::hex << " shows " << shown << ", not " << expected;
            }
        s->graphics().clear();
        root->removeChild(s.get());
    }
    FontRegistry::instance().clear();
}

// The filter is chosen per fill: the same shader and bitmap drawn nearest
// and then linear in one frame, magnified 8 times.

// A sheet larger than one upload band (600 × 1000 pixels) goes up in bands:
// rows on both sides of every band edge, and the last partial band, show
// their own premultiplied texels, after the first upload and after a
// same-size update.
TEST_F(GLDisplayListTest, LargeSheetUploadsEveryBandInPlace) {
    constexpr int w = 600, h = 1000;
    auto sheet = make<BitmapData>(w, h, true, 0);
    auto texel = [](int x, int y, int salt) {
        const std::uint32_t a = (y % 3 == 0) ? 0xFF : 0x80 + static_cast<std::uint32_t>(y % 50);
        return a << 24 | static_cast<std::uint32_t>((y * 7 + salt) & 0xFF) << 16 |
               static_cast<std::uint32_t>(y >> 2 & 0xFF) << 8 | static_cast<std::uint32_t>((x + salt) & 0xFF);
    };
    auto fill = [&](int salt) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sheet->setPixel32(x, y, texel(x, y, salt));
    };
    fill(0);
    auto shader = make<TestShader>();
    shader->bitmap.input = sheet;
    // Rows 435..438 straddle the first edge (436 rows a band), 871..874 the
    // second, 996..999 end the last band; each 4 × 4 block drawn 4 times big.
    const int tops[] = {434, 870, 996};
    std::vector<double> rects, transforms;
    for (int i = 0; i < 3; ++i) {
        rects.insert(rects.end(), {100.0, static_cast<double>(tops[i]), 4, 4});
        transforms.insert(transforms.end(), {4, 0, 0, 4, 16.0 * i, 0});
    }
    Graphics& g = child()->graphics();
    g.beginShaderFill(shader);
    g.drawQuads(rects, {}, transforms);
    auto check = [&](int salt) {
        for (int i = 0; i < 3; ++i)
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const std::uint32_t want = overBlack(texel(100 + dx, tops[i] + dy, salt));
                    const std::uint32_t got = rgb(16 * i + dx * 4 + 1, dy * 4 + 1);
                    for (int shift : {16, 8, 0})
                        ASSERT_LE(std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)), 1)
                            << "row " << tops[i] + dy << " column " << 100 + dx << std::hex << " got " << got
                            << " want " << want;
                }
    };
    frame();
    EXPECT_EQ(renderer().stats().textureUploads, 1);
    check(0);
    fill(90);
    frame();
    EXPECT_EQ(renderer().stats().textureUpdates, 1);
    EXPECT_EQ(renderer().stats().textureUploads, 0);
    check(90);
}
TEST_F(GLDisplayListTest, FilterIsChosenPerFill) {
    auto shader = make<TestShader>();
    shader->bitmap.input = bitmapOf(2, 1, {0xFF000000, 0xFFFFFFFF});
    auto s = child();
    const double rect[] = {0, 0, 2, 1};
    const double nearest[] = {8, 0, 0, 8, 0, 0};
    const double linear[] = {8, 0, 0, 8, 0, 16};
    shader->bitmap.filter = Context3DTextureFilter::NEAREST;
    s->graphics().beginShaderFill(shader);
    s->graphics().drawQuads(rect, {}, nearest);
    shader->bitmap.filter = Context3DTextureFilter::LINEAR;
    s->graphics().beginShaderFill(shader);
    s->graphics().drawQuads(rect, {}, linear);
    frame();
    // Pixel centres 6.5 and 9.5 sit at texel coordinates 0.8125 and 1.1875:
    // nearest reads one texel, linear weighs the right texel 0.3125 and 0.6875.
    EXPECT_EQ(rgb(6, 2), 0u);
    EXPECT_EQ(rgb(9, 2), 0xFFFFFFu);
    const int left = static_cast<int>(rgb(6, 18) & 0xFF), right = static_cast<int>(rgb(9, 18) & 0xFF);
    EXPECT_NEAR(left, 80, 2);
    EXPECT_NEAR(right, 175, 2);
    EXPECT_EQ(rgb(2, 18), 0u);  // clamped at the edge: pure black
}

// Bitmap-filled triangles with uv beyond 1 repeat the bitmap (nearest), or
// clamp to its edge; a triangle naming a missing vertex is dropped.
TEST_F(GLDisplayListTest, TriangleFillRepeatsAndClamps) {
    auto checker = bitmapOf(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    const std::uint32_t colours[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
    struct Case {
        const char* name;
        bool repeat;
        double x;
    };
    const Case cases[] = {{"repeat", true, 4}, {"clamp", false, 36}};
    for (const Case& c : cases) {
        Graphics& g = child(c.x, 8)->graphics();
        g.beginBitmapFill(checker, nullptr, c.repeat, false);
        const double v[] = {0, 0, 16, 0, 0, 16, 16, 16};
        const int idx[] = {0, 1, 2, 1, 3, 2, 0, 1, 99};
        const double uv[] = {0, 0, 2, 0, 0, 2, 2, 2};
        g.drawTriangles(v, idx, uv);
        g.endFill();
    }
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                int tx = i / 4, ty = j / 4;  // 4 pixels per texel at uv × 2
                if (c.repeat) {
                    tx %= 2;
                    ty %= 2;
                } else {
                    tx = std::min(tx, 1);
                    ty = std::min(ty, 1);
                }
                ASSERT_EQ(rgb(static_cast<int>(c.x) + i, 8 + j), colours[ty][tx]) << i << "," << j;
            }
    }
    EXPECT_EQ(renderer().stats().drawCalls, 2);
}

// One shader object serving several fills of a frame: each draws with the
// values it had when recorded. Uniforms the class did not declare are found
// in the compiled program; per-vertex attribute values follow the quads.
TEST_F(GLDisplayListTest, EachFillKeepsItsOwnShaderValues) {
    auto shader = make<TestShader>();
    shader->bitmap.input = bitmapOf(1, 1, {0xFFFFFFFF});
    EXPECT_EQ(shader->parameter("tintColor"), nullptr);
    auto s = child();
    const double rect[] = {0, 0, 1, 1};
    const double m[] = {4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 8, 0};
    s->graphics().beginShaderFill(shader);
    s->graphics().drawQuads(rect, {}, std::span<const double>(m, 6));
    frame();  // compiles the program and finds tintColor

    auto* tintColor = dynamic_cast<ShaderParameter<double>*>(shader->parameter("tintColor"));
    ASSERT_NE(tintColor, nullptr);
    EXPECT_EQ(tintColor->kind(), ShaderParameterKind::UNIFORM);
    EXPECT_EQ(tintColor->type(), ShaderParameterType::FLOAT4);

    Graphics& g = s->graphics();
    g.clear();
    setParameterValue(shader->useTint, true);
    tintColor->value = {1, 0, 0, 1};
    shader->tint.value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
    g.beginShaderFill(shader);
    const int twice[] = {0, 0};
    g.drawQuads(rect, twice, m);  // the same rect at two places
    tintColor->value = {0, 1, 0, 1};
    shader->tint.value = {1, 1, 1, 1};
    g.beginShaderFill(shader);
    const double m2[] = {4, 0, 0, 4, 16, 0};
    g.drawQuads(rect, {}, m2);
    shader->useTint.value[0] = false;  // after recording: no effect on this frame
    frame();
    EXPECT_EQ(rgb(1, 1), 0xFF0000u);
    EXPECT_NEAR(static_cast<int>(rgb(9, 1) >> 16), 128, 1);
    EXPECT_EQ(rgb(17, 1), 0x00FF00u);
    EXPECT_EQ(renderer().stats().drawCalls, 2);
}

// Programs are compiled lazily, once per distinct source pair; broken
// sources fail the frame with GL's log.
TEST_F(GLDisplayListTest, OneProgramPerSourcePairCompiledOnFirstDraw) {
    auto bitmap = bitmapOf(1, 1, {0xFFFFFFFF});
    std::vector<Ref<TestShader>> shaders;
    for (int i = 0; i < 3; ++i) {
        shaders.push_back(make<TestShader>());
        shaders.back()->bitmap.input = bitmap;
    }
    EXPECT_EQ(renderer().shaderProgramCount(), 0u);
    frame();
    EXPECT_EQ(renderer().shaderProgramCount(), 0u);  // nothing drawn yet
    for (const auto& sh : shaders) {
        Graphics& g = child()->graphics();
        g.beginShaderFill(sh);
        const double rect[] = {0, 0, 1, 1};
        g.drawQuads(rect);
    }
    frame();
    EXPECT_EQ(renderer().shaderProgramCount(), 1u);
    EXPECT_EQ(renderer().stats().programsCompiled, 1);
    EXPECT_EQ(renderer().stats().drawCalls, 3);

    auto broken = make<TestShader>("#version 330 core\nvoid main() { this is not glsl }\n");
    broken->bitmap.input = bitmap;
    Graphics& g = child()->graphics();
    g.beginShaderFill(broken);
    const double rect[] = {0, 0, 1, 1};
    g.drawQuads(rect);
    try {
        app->render();
        ADD_FAILURE() << "a broken shader rendered";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Fragment shader compilation failed"), std::string::npos) << e.what();
    }
}

// Content that would read outside the arrays or send non-finite vertices is
// dropped at recording; the rest draws.
TEST_F(GLDisplayListTest, BadQuadInputIsSkipped) {
    auto shader = make<TestShader>();
    shader->bitmap.input = bitmapOf(1, 1, {0xFFFFFFFF});
    Graphics& g = child()->graphics();
    g.beginShaderFill(shader);
    const double rects[] = {0, 0, 1, 1, 0, 0, NAN, 1};
    const int indices[] = {0, -1, 7, 1, 0};
    const double nan = std::nan("");
    const double m[] = {2, 0, 0, 2, 0, 0,  1, 0, 0, 1, 0, 0,  1, 0, 0, 1, 0, 0,
                        1, 0, 0, 1, 0, 0,  2, 0, 0, 2, nan, 0};
    g.drawQuads(rects, indices, m);
    ASSERT_EQ(g.gpu().commands.size(), 1u);
    EXPECT_EQ(g.gpu().commands[0].vertexCount, 4u);
    frame();
    EXPECT_EQ(rgb(1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb(2, 2), 0u);

    // Placed quads without indices: a non-finite rect or matrix entry drops
    // that quad alone.
    const double inf = INFINITY;
    const double rects2[] = {0, 0, 1, 1, 0, 0, inf, 1, nan, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    const double m2[] = {1, 0, 0, 1, 10, 0,  0, 0, 0, 1, 12, 0,  1, 0, 0, 1, 14, 0,
                         1, 0, inf, 1, 16, 0,  1, 0, 0, 1, 18, 0};
    Graphics& g2 = child()->graphics();
    g2.beginShaderFill(shader);
    g2.drawQuads(rects2, {}, m2);
    ASSERT_EQ(g2.gpu().commands.size(), 1u);
    EXPECT_EQ(g2.gpu().commands[0].vertexCount, 8u) << "the first and the last quad";
    frame();
    EXPECT_EQ(rgb(10, 0), 0xFFFFFFu);
    EXPECT_EQ(rgb(18, 0), 0xFFFFFFu);
    for (int x : {12, 14, 16}) EXPECT_EQ(rgb(x, 0), 0u) << x;
}

// A shader's registered variant for a display alpha of 1 draws the fill
// while the object's concatenated alpha is exactly 1; at any other alpha the
// shader itself does.
TEST_F(GLDisplayListTest, AlphaOneVariantDrawsOnlyAtAlphaOne) {
    auto shader = make<TestShader>();
    shader->bitmap.input = bitmapOf(1, 1, {0xFFFFFFFF});
    const char* green = R"(#version 330 core
uniform sampler2D bitmap;
out vec4 o;
void main() { o = vec4(0.0, texture(bitmap, vec2(0.5)).g, 0.0, 1.0); }
)";
    gl::Renderer::setAlphaOneVariant(shader, make<GraphicsShader>(kTestVertex, green));
    auto s = child();
    const double rect[] = {0, 0, 1, 1};
    const double m[] = {8, 0, 0, 8, 0, 0};
    struct Case {
        double rootAlpha, alpha;
        std::uint32_t want;
    };
    const Case cases[] = {{1, 1, 0x00FF00u}, {1, 0.5, 0x808080u}, {0.5, 1, 0x808080u}, {0.5, 2, 0x00FF00u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rootAlpha << " x " << c.alpha);
        root->alpha = c.rootAlpha;
        s->alpha = c.alpha;
        Graphics& g = s->graphics();
        g.clear();
        g.beginShaderFill(shader);
        g.drawQuads(rect, {}, m);
        frame();
        const std::uint32_t got = rgb(3, 3);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(c.want >> shift & 0xFF), 1)
                << std::hex << got;
    }
}

// A warm frame of recording 2,000 quads and rendering them allocates nothing.
TEST_F(GLDisplayListTest, WarmQuadFrameAllocatesNothing) {
    auto shader = make<TestShader>();
    shader->bitmap.input = bitmapOf(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    auto s = child();
    std::vector<double> rects, transforms;
    for (int i = 0; i < 2000; ++i) {
        rects.insert(rects.end(), {static_cast<double>(i % 2), 0, 1, 1});
        transforms.insert(transforms.end(), {1, 0, 0, 1, static_cast<double>(i % kW), static_cast<double>(i % kH)});
    }
    shader->tint.value.assign(8000, 1.0);
    auto once = [&] {
        Graphics& g = s->graphics();
        g.clear();
        setParameterValue(shader->useTint, false);
        g.overrideBlendMode(BlendMode::NORMAL);
        g.beginShaderFill(shader);
        g.drawQuads(rects, {}, transforms);
        g.endFill();
        app->render();
        // Handed to the drawing thread, as the game's frames are.
        app->present();
    };
    for (int i = 0; i < 3; ++i) once();
    testsupport::AllocCounter allocs;
    for (int i = 0; i < 20; ++i) once();
    EXPECT_EQ(allocs.allocations(), 0u);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}
