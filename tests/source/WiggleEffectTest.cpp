// The wave effect's settings reach the shader's uniforms as one-element
// lists, and its time only grows by what update is given.
#include <gtest/gtest.h>

#include <vector>

#include "source/WiggleEffect.h"

namespace game {
namespace {

// The fields start as DREAMY and 0, but their uniforms stay empty until a setter runs, so field
// and uniform agree only after that setter's first call.
TEST(WiggleEffectTest, NewEffectSetsOnlyTheTime) {
    WiggleEffect e;
    // Stops the test here on null, because the checks below dereference the shader.
    ASSERT_NE(e.shader, nullptr);
    EXPECT_EQ(e.shader->uTime.value, (std::vector<double>{0}));
    EXPECT_TRUE(e.shader->effectType.value.empty());
    EXPECT_TRUE(e.shader->uSpeed.value.empty());
    EXPECT_TRUE(e.shader->uFrequency.value.empty());
    EXPECT_TRUE(e.shader->uWaveAmplitude.value.empty());
    EXPECT_EQ(e.effectType, WiggleEffectType::DREAMY);
    EXPECT_EQ(e.waveSpeed, 0);
    EXPECT_EQ(e.waveFrequency, 0);
    EXPECT_EQ(e.waveAmplitude, 0);
}

TEST(WiggleEffectTest, UpdateSumsIntoTheTime) {
    struct Row {
        std::vector<double> steps;
        double expected;
    };
    // No steps leave the initial 0, and a negative step is subtracted: 0.25 - 0.5 + 1 = 0.75. The
    // last row needs double precision, since a float near 1e9 would lose the added 1.
    const Row rows[] = {
        {{600, 600, 600}, 1800},
        {{}, 0},
        {{0.25, -0.5, 1}, 0.75},
        {{1e9, 1}, 1e9 + 1},
    };
    for (const Row& r : rows) {
        WiggleEffect e;
        for (double s : r.steps) e.update(s);
        // Guards the index below and shows that update replaces the single element instead of
        // appending one per call.
        ASSERT_EQ(e.shader->uTime.value.size(), 1u);
        EXPECT_DOUBLE_EQ(e.shader->uTime.value[0], r.expected);
    }
    // A cleared time list starts again from 0.
    WiggleEffect e;
    e.shader->uTime.value.clear();
    e.update(5);
    EXPECT_EQ(e.shader->uTime.value, (std::vector<double>{5}));
}

TEST(WiggleEffectTest, PatternSetterSendsItsPosition) {
    struct Row {
        WiggleEffectType type;
        int position;
    };
    // FLAG comes first because DREAMY is already the field's starting value; the DREAMY row must
    // then replace a 4 with 0.
    const Row rows[] = {
        {WiggleEffectType::FLAG, 4},
        {WiggleEffectType::DREAMY, 0},
        {WiggleEffectType::WAVY, 1},
        {WiggleEffectType::HEAT_WAVE_HORIZONTAL, 2},
        {WiggleEffectType::HEAT_WAVE_VERTICAL, 3},
    };
    WiggleEffect e;  // one effect through the rows: each setting replaces the last
    for (const Row& r : rows) {
        EXPECT_EQ(e.set_effectType(r.type), r.type);
        EXPECT_EQ(e.effectType, r.type);
        EXPECT_EQ(e.shader->effectType.value, (std::vector<int>{r.position}));
    }
}

TEST(WiggleEffectTest, WaveSettersFillTheirOwnUniform) {
    WiggleEffect e;
    EXPECT_EQ(e.set_waveAmplitude(0.01), 0.01);
    EXPECT_EQ(e.shader->uWaveAmplitude.value, (std::vector<double>{0.01}));
    // Speed is set last, so its uniform can be checked for stray writes after both the amplitude
    // and the frequency setter.
    EXPECT_TRUE(e.shader->uSpeed.value.empty());
    EXPECT_TRUE(e.shader->uFrequency.value.empty());
    EXPECT_EQ(e.set_waveFrequency(10), 10);
    EXPECT_EQ(e.shader->uFrequency.value, (std::vector<double>{10}));
    EXPECT_TRUE(e.shader->uSpeed.value.empty());
    EXPECT_EQ(e.set_waveSpeed(1), 1);
    EXPECT_EQ(e.shader->uSpeed.value, (std::vector<double>{1}));
    // A second call must leave one element, not two, and a negative speed passes through
    // unclamped.
    EXPECT_EQ(e.set_waveSpeed(-2.5), -2.5);
    EXPECT_EQ(e.shader->uSpeed.value, (std::vector<double>{-2.5}));
    // Read after all the setters, so a setter that overwrote another's field would show here.
    EXPECT_EQ(e.waveSpeed, -2.5);
    EXPECT_EQ(e.waveFrequency, 10);
    EXPECT_EQ(e.waveAmplitude, 0.01);
    // The time is left alone by the settings.
    EXPECT_EQ(e.shader->uTime.value, (std::vector<double>{0}));
}

}  // namespace
}  // namespace game
