// Colour and angle tweens with their shortcuts: channel arithmetic
// (truncation, clamping), what reaches the sprite, and the argument orders.
#include <gtest/gtest.h>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/tweens/MoreTweens.h"
#include "tests/engine/tweens/TweenTestObjects.h"

using namespace flx;

namespace {

class ColorAngleTweenTest : public ::testing::Test, public tweentest::ManagerFixture {
protected:
    void SetUp() override { FlxG::boot(); }
};

// A scale fixed by hand: the tween's arithmetic alone.
FlxColor blendAt(FlxColor from, FlxColor to, double scale) {
    auto t = make<ColorTween>(nullptr, nullptr);
    t->tween(1, from, to);
    t->update(0);
    // The base sets `scale` from the time; set it and recompute through an
    // ease that returns it whatever the time.
    static double fixed;
    fixed = scale;
    t->ease = [](double) { return fixed; };
    t->update(0.5);
    return t->color;
}

TEST_F(ColorAngleTweenTest, ChannelsTruncateThenClamp) {
    struct Case {
        FlxColor from, to;
        double scale;
        FlxColor expected;
    };
    const Case cases[] = {
        {0xFFFF0000u, 0x00FF0000u, 0.5, 0x7FFF0000u},    // 127.5 -> 127: red kept, alpha halved
        {0xFF000000u, 0xFF0000FFu, 0.999, 0xFF0000FEu},  // 254.745 -> 254, not rounded
        {0xFF000000u, 0xFF0000FFu, -0.005882, 0xFF000000u},  // -1.5 -> -1 -> 0
        {0xFF0000FFu, 0xFF000000u, -0.5, 0xFF0000FFu},   // 382.5 -> clamped 255
        {0x80102030u, 0x80102030u, 0.7, 0x80102030u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendAt(c.from, c.to, c.scale).value, c.expected.value) << std::hex << c.from.value << " " << c.scale;
}

TEST_F(ColorAngleTweenTest, ColorTweenWritesColourAndAlphaToItsSprite) {
    auto sprite = make<FlxSprite>();
    Ref<ColorTween> t = FlxTween::color(sprite.get(), 1, 0xFFFF0000u, 0x00FF0000u);
    step(0.5);
    EXPECT_EQ(t->color.value, 0x7FFF0000u);
    EXPECT_EQ(sprite->color.value & 0xFFFFFFu, 0xFF0000u);
    EXPECT_DOUBLE_EQ(sprite->alpha, 127 / 255.0);
    EXPECT_TRUE(t->isTweenOf(sprite.get()));
    EXPECT_TRUE(t->isTweenOf(sprite.get(), "color"));
    EXPECT_FALSE(t->isTweenOf(sprite.get(), "alpha"));
    step(0.6);
    EXPECT_EQ(sprite->alpha, 0);

    // Without a sprite only the tween's own colour moves.
    Ref<ColorTween> lone = FlxTween::color(nullptr, 1, 0xFF000000u, 0xFF0000FFu);
    step(0.5);
    EXPECT_EQ(lone->color.value, 0xFF00007Fu);
}

TEST_F(ColorAngleTweenTest, ColorShortcutDefaultsGiveAStartedOneSecondTweenInTheGlobalManager) {
    auto sprite = make<FlxSprite>();
    Ref<ColorTween> t = FlxTween::color(sprite.get());
    EXPECT_EQ(t->duration, 1);
    EXPECT_TRUE(t->active);
    ASSERT_EQ(manager->tweens().size(), 1u);
    EXPECT_EQ(manager->tweens()[0].get(), t.get());
    // Start delay: the sprite shows the start colour from the first update.
    TweenOptions delayed;
    delayed.startDelay = 1;
    Ref<ColorTween> d = FlxTween::color(sprite.get(), 1, 0xFF00FF00u, 0xFF0000FFu, &delayed);
    step(0.1);
    EXPECT_EQ(d->color.value, 0xFF00FF00u);
}

TEST_F(ColorAngleTweenTest, AngleTweenWrapsOnlyTheSpritesAngle) {
    struct Case {
        double from, to, spriteEnd, ownEnd;
    };
    for (const Case c : {Case{0, 720, 0, 720}, Case{0, -90, -90, -90}, Case{0, 370, 10, 370},
                         Case{0, -450, -90, -450}}) {
        auto sprite = make<FlxSprite>();
        // Argument order: sprite, start, end, duration.
        Ref<AngleTween> t = FlxTween::angle(sprite.get(), c.from, c.to, 2);
        EXPECT_EQ(t->duration, 2);
        step(1);
        EXPECT_DOUBLE_EQ(t->angle, (c.from + c.to) / 2);
        step(1.5);
        EXPECT_DOUBLE_EQ(t->angle, c.ownEnd);
        EXPECT_DOUBLE_EQ(sprite->angle, c.spriteEnd) << c.to;
    }
    auto sprite = make<FlxSprite>();
    Ref<AngleTween> at = FlxTween::angle(sprite.get(), 450, 0, 1);
    EXPECT_DOUBLE_EQ(sprite->angle, 90) << "the start angle is set inside the set-up";
    EXPECT_TRUE(at->isTweenOf(sprite.get(), "angle"));
    EXPECT_FALSE(at->isTweenOf(sprite.get(), "color"));
    Ref<AngleTween> lone = FlxTween::angle(nullptr, 0, 10, 1);
    step(0.5);
    EXPECT_DOUBLE_EQ(lone->angle, 5);
}

}  // namespace
