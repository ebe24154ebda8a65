/*
 * Runs animations on a real sprite cut from a strip of tiles, where a tile's position is its frame
 * index. Expected frames are compared with the frame object the sprite holds, not with the
 * controller's own index. One test advances by elapsed time, the other by angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "tests/engine/graphics/animation/AnimationTestSupport.h"

namespace {

using flx::FlxSprite;

// The controller driven by a real sprite: the frames it shows and the angle
// path that reaches a prerotated animation from the sprite's own setter.
class FlxSpriteAnimationTest : public animtest::AnimationTest {
protected:
    // The sprite goes before the base fixture is torn down; the check covers a test that never
    // called strip.
    void TearDown() override {
        if (_sprite) _sprite->destroy();
        _sprite = nullptr;
        AnimationTest::TearDown();
    }
    // A strip of `count` 4 x 4 tiles.
    FlxSprite* strip(int count) {
        // Call this once in a test, since TearDown destroys only the sprite held last.
        _sprite = flx::make<FlxSprite>();
        _sprite->loadGraphic(bitmap(4 * count, 4), true, 4, 4);
        return _sprite.get();
    }
    int shown() const { return _sprite->frames->getFrameIndex(_sprite->frame.get()); }

private:
    flx::Ref<FlxSprite> _sprite;
};

TEST_F(FlxSpriteAnimationTest, UpdateStepsTheSpritesFrame) {
    FlxSprite* s = strip(4);
    ASSERT_EQ(s->numFrames, 4);
    s->animation->add("walk", std::vector<int>{3, 2, 1}, 4, false);
    s->animation->play("walk");
    EXPECT_EQ(shown(), 3);
    const std::vector<int> expected = {2, 1, 1};
    for (int frame : expected) {
        // At 4 frames a second a frame lasts 0.25, so each 0.26 advances by one. The third update
        // finds no next frame and finishes on tile 1.
        s->update(0.26);
        EXPECT_EQ(shown(), frame);
    }
    EXPECT_TRUE(s->animation->get_finished());
}

TEST_F(FlxSpriteAnimationTest, NaNAngleThroughTheSpriteNeverThrows) {
    FlxSprite* s = strip(36);
    s->bakedRotationAngle = 10;
    s->animation->createPrerotated();
    // The setter changes the frame at once, with no update between.
    s->set_angle(90);
    ASSERT_EQ(shown(), 9);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(s->set_angle(nan));
    EXPECT_NO_THROW(s->update(0.016));
    EXPECT_NO_THROW(s->update(0.016));
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(s->animation->_prerotated->angle, 90);
    EXPECT_EQ(warnings().size(), 1u);

    // A valid angle is followed again after NaN: -10 becomes 350, and 35.5 floors to 35.
    s->set_angle(-10);
    EXPECT_EQ(shown(), 35);
}

}  // namespace
