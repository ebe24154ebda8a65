// The wave shader as the GPU runs it: a 256 x 256 texture whose red channel
// holds each texel's column and green its row, drawn 1:1 with nearest
// sampling as a sprite with the shader, read back, and each pixel's decoded
// texel compared with the coordinate the pattern's formula gives for that
// fragment (within one texel).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "platform/gl/Renderer.h"
#include "source/WiggleEffect.h"
#include "tests/engine/graphics/GlReadbackSupport.h"

namespace game {
namespace {

constexpr int kSize = 256;

struct Uv {
    double x, y;
};

// The pattern table, computed here in doubles.
Uv wiggle(int type, Uv p, double time, double speed, double frequency, double amplitude) {
    const double t = time * speed;
    double dx = 0, dy = 0;
    switch (type) {
        case 0:
            p.x += std::sin(p.y * frequency + t) * amplitude;
            break;
        case 1:
            p.y += std::sin(p.x * frequency + t) * amplitude;
            break;
        case 2:
            dx = std::sin(p.x * frequency + t) * amplitude;
            break;
        case 3:
            dy = std::sin(p.y * frequency + t) * amplitude;
            break;
        case 4:
            dy = std::sin(p.y * frequency + 10 * p.x + t) * amplitude;
            dx = std::sin(p.x * frequency + 5 * p.y + t) * amplitude;
            break;
        default:
            break;
    }
    return {p.x + dx, p.y + dy};
}

// The coded texture as a sprite at the origin of a small window (its top
// left part shows; displaced fragments may sample anywhere in it).
class WiggleShaderDrawTest : public gltest::OffscreenCameraTest {
protected:
    void SetUp() override {
        OffscreenCameraTest::SetUp();
        if (!app) return;
        auto coded = gfxtest::GraphicsTest::bitmap(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                coded->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8);
        sprite = flx::make<flx::FlxSprite>(0, 0);
        sprite->loadGraphic(coded);
        sprite->antialiasing = false;
        show(sprite);
    }

    // Draws the sprite with the effect's shader; answers the pixels read
    // back (RGBA, top row first).
    const std::vector<std::uint8_t>& draw(WiggleEffect& effect, double alpha = 1) {
        sprite->shader = effect.shader;
        sprite->set_alpha(alpha);
        frame();
        return px;
    }

    // Every 4th fragment whose displaced coordinate stays inside the
    // texture must show the texel under that coordinate; answers the count
    // of such fragments that moved by more than a texel (so a case shows a
    // real displacement).
    int expectPattern(const std::vector<std::uint8_t>& shot, int type, double time, double speed, double frequency,
                      double amplitude) {
        if (shot.size() != static_cast<std::size_t>(kW * kH * 4)) {
            ADD_FAILURE() << "no read-back";
            return 0;
        }
        int moved = 0, wrong = 0;
        for (int y = 0; y < kH; y += 4)
            for (int x = 0; x < kW; x += 4) {
                const Uv p{(x + 0.5) / kSize, (y + 0.5) / kSize};
                const Uv q = wiggle(type, p, time, speed, frequency, amplitude);
                const double tx = q.x * kSize, ty = q.y * kSize;
                if (tx < 1 || ty < 1 || tx > kSize - 1 || ty > kSize - 1) continue;
                const std::uint8_t* c = &shot[(static_cast<std::size_t>(y) * kW + x) * 4];
                const double gotX = c[0] + 0.5, gotY = c[1] + 0.5;
                if (std::abs(gotX - tx) > 1 || std::abs(gotY - ty) > 1) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "fragment (" << x << ", " << y << ") shows texel (" << int(c[0]) << ", "
                                      << int(c[1]) << "), expected about (" << tx << ", " << ty << ")";
                }
                if (std::abs(tx - (x + 0.5)) > 1 || std::abs(ty - (y + 0.5)) > 1) ++moved;
            }
        EXPECT_EQ(wrong, 0);
        return moved;
    }

    flx::Ref<flx::FlxSprite> sprite;
};

TEST_F(WiggleShaderDrawTest, ANewEffectDrawsTheTextureUnmoved) {
    if (!app) GTEST_SKIP();
    WiggleEffect effect;
    EXPECT_EQ(expectPattern(draw(effect), 0, 0, 0, 0, 0), 0);
}

TEST_F(WiggleShaderDrawTest, EachPatternDisplacesAsItsFormulaSays) {
    if (!app) GTEST_SKIP();
    struct Row {
        WiggleEffectType type;
        double time, speed, frequency, amplitude;
    };
    const Row rows[] = {
        // At texture x 0.157 this samples y + 0.01 x sin(1.57).
        {WiggleEffectType::WAVY, 0, 1, 10, 0.01},
        {WiggleEffectType::DREAMY, 0, 1, 12, 0.04},
        {WiggleEffectType::DREAMY, 2.5, 0.6, 12, 0.04},
        {WiggleEffectType::FLAG, 0, 1, 9, 0.03},
        {WiggleEffectType::FLAG, 1.7, 2, 9, 0.03},
        {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 0.4, 1, 15, 0.02},
        {WiggleEffectType::HEAT_WAVE_VERTICAL, 0.4, 1, 15, 0.02},
    };
    for (const Row& r : rows) {
        const int type = static_cast<int>(r.type);
        SCOPED_TRACE(testing::Message() << "pattern " << type << " at time " << r.time);
        WiggleEffect effect;
        effect.set_effectType(r.type);
        effect.set_waveSpeed(r.speed);
        effect.set_waveFrequency(r.frequency);
        effect.set_waveAmplitude(r.amplitude);
        effect.update(r.time);
        EXPECT_GT(expectPattern(draw(effect), type, r.time, r.speed, r.frequency, r.amplitude), 100);
    }
    // The worked example: the fragment whose x is 0.157 samples y + 0.01 x sin(1.57).
    WiggleEffect wavy;
    wavy.set_effectType(WiggleEffectType::WAVY);
    wavy.set_waveSpeed(1);
    wavy.set_waveFrequency(10);
    wavy.set_waveAmplitude(0.01);
    const std::vector<std::uint8_t>& shot = draw(wavy);
    const int x = 40, y = 100;  // (40 + 0.5) / 256 = 0.158
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(kW * kH * 4));
    const double expectedY = ((y + 0.5) / kSize + 0.01 * std::sin((x + 0.5) / kSize * 10)) * kSize;
    EXPECT_NEAR(shot[(y * kW + x) * 4 + 1] + 0.5, expectedY, 1);
    EXPECT_NEAR(shot[(y * kW + x) * 4 + 0] + 0.5, x + 0.5, 1);
}

TEST_F(WiggleShaderDrawTest, AnUnknownPatternNumberMovesNothing) {
    if (!app) GTEST_SKIP();
    for (int type : {5, -1, 99}) {
        SCOPED_TRACE(type);
        WiggleEffect effect;
        effect.set_waveSpeed(1);
        effect.set_waveFrequency(10);
        effect.set_waveAmplitude(0.05);
        effect.shader->effectType.value = {type};
        EXPECT_EQ(expectPattern(draw(effect), type, 0, 1, 10, 0.05), 0);
    }
}

TEST_F(WiggleShaderDrawTest, TheSampleIgnoresTheSpritesAlpha) {
    if (!app) GTEST_SKIP();
    WiggleEffect effect;
    draw(effect, 0.5);
    for (int y = 8; y < kH; y += 37)
        for (int x = 8; x < kW; x += 41) EXPECT_EQ(rgb(x, y), static_cast<std::uint32_t>(x << 16 | y << 8)) << x << ", " << y;
}

TEST_F(WiggleShaderDrawTest, EveryEffectSharesOneProgram) {
    if (!app) GTEST_SKIP();
    WiggleEffect a;
    draw(a);
    platform::gl::Renderer* renderer = platform::gl::Renderer::current();
    ASSERT_NE(renderer, nullptr);
    const std::size_t programs = renderer->shaderProgramCount();
    for (int i = 0; i < 3; ++i) {
        WiggleEffect another;
        draw(another);
        EXPECT_EQ(renderer->stats().programsCompiled, 0);
    }
    EXPECT_EQ(renderer->shaderProgramCount(), programs);
}

}  // namespace
}  // namespace game
