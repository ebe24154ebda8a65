/*
 * Checks how a prerotated animation turns the sprite's angle into the index of a baked frame. A
 * test sets the angle on the fake sprite and runs the controller's update, which hands the angle
 * to the animation; the frame it chooses comes back through the controller's frameIndex. The step
 * between baked frames is read at creation, so it has to be set on the sprite before
 * createPrerotated. The later tests cover angles without a frame, copying, cloning and the rank
 * against a named animation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/graphics/animation/FlxPrerotatedAnimation.h"
#include "engine/util/FlxException.h"
#include "tests/engine/graphics/animation/AnimationTestSupport.h"

namespace {

using flx::FlxPrerotatedAnimation;

class FlxPrerotatedAnimationTest : public animtest::AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        // 36 frames at 10 degrees make one full turn, so each rotation index has its own frame.
        useFrames(36);
        sprite.bakedRotationAngle = 10;
    }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The angle is floored, brought into 0 to 359, divided by the step and rounded half up, then
// wrapped by the number of rotations. -5.5 floors to -6, becomes 354, and 35.4 + 0.5 floors to 35;
// cutting it to -5 instead would give 355 and frame 0.
TEST_F(FlxPrerotatedAnimationTest, AngleChoosesTheBakedFrame) {
    struct Case {
        double angle;
        int frame;
    } cases[] = {
        {355, 0},  // 35.5 + 0.5 floors to 36, which wraps
        {-10, 35}, {14.9, 1},  // floored to 14 first
        {15.2, 2}, {4.9, 0},   {5, 1},   {359.99, 0}, {360, 0}, {725, 1}, {-350, 1}, {-725, 0}, {-5.5, 35}, {180, 18},
    };
    controller->createPrerotated();
    FlxPrerotatedAnimation* pre = controller->_prerotated.get();
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->rotations, 36);
    EXPECT_EQ(*pre->name, FlxPrerotatedAnimation::PREROTATED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        controller->set_frameIndex(17);  // something no case expects
        // The animation holds an index of its own beside the controller's. With both moved to 17,
        // neighbouring cases with the same result, such as 359.99 and 360, still have to write
        // their frame.
        pre->curIndex = 17;
        sprite.angle = c.angle;
        controller->update(0);
        EXPECT_EQ(controller->frameIndex, c.frame);
        EXPECT_EQ(sprite.shown(), c.frame);
        // The angle is stored as given, so 725 stays 725 and only the frame choice is reduced to
        // one turn.
        EXPECT_EQ(pre->angle, c.angle);
    }
}

TEST_F(FlxPrerotatedAnimationTest, CreationFollowsTheSpritesAngle) {
    struct Case {
        double baked;
        double angle;
        int rotations;
        int frameIndex;  // after creation
    } cases[] = {
        {10, 0, 36, 0},     // frame 0: the index is not touched, stays 0
        {10, 90, 36, 9},
        {22.5, 45, 16, 2},
        {7, 0, 51, 0},      // 360 / 7 = 51.4
        {240, 200, 2, 1},   // 360 / 240 = 1.5 rounds half up to 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baked);
        controller->clearPrerotated();
        // Where creation leaves the index alone, the last case's frame would remain: the 7 degree
        // case follows one that ended on 2.
        controller->set_frameIndex(0);
        sprite.bakedRotationAngle = c.baked;
        // Creation picks its first frame from this angle, so it must be set before: 200 / 240 +
        // 0.5 = 1.33 gives frame 1.
        sprite.angle = c.angle;
        controller->add("gone", std::vector<int>{0, 1});
        controller->createPrerotated();
        EXPECT_EQ(controller->getByName("gone"), nullptr) << "creation removes the animations";
        ASSERT_NE(controller->_prerotated, nullptr);
        EXPECT_EQ(controller->_prerotated->rotations, c.rotations);
        EXPECT_EQ(controller->frameIndex, c.frameIndex);
    }
}

// The frame index is taken modulo the number of rotations, so a count of 0 has to be refused. 360
// / 721 + 0.5 is just under 1 and floors to 0, while 720 gives exactly 1.
TEST_F(FlxPrerotatedAnimationTest, NoRotationFramesThrowAtCreation) {
    // A step over 720 degrees rounds to 0 rotations; 0 and NaN give none.
    for (double baked : {800.0, 721.0, 0.0, kNaN}) {
        SCOPED_TRACE(baked);
        sprite.bakedRotationAngle = baked;
        try {
            controller->createPrerotated();
            ADD_FAILURE() << "no exception";
        } catch (const flx::FlxException& e) {
            EXPECT_STREQ(e.what(), "Mod by 0 Error.");
        }
        EXPECT_EQ(controller->_prerotated, nullptr);
        controller->update(0);  // nothing left to throw later
    }
    // The constructor itself throws, even without a controller.
    EXPECT_THROW(FlxPrerotatedAnimation(nullptr, 1000), flx::FlxException);
    EXPECT_EQ(FlxPrerotatedAnimation(nullptr, 720).rotations, 1) << "0.5 rounds up";
}

TEST_F(FlxPrerotatedAnimationTest, NaNAngleKeepsFrameAndAngleWithOneWarning) {
    sprite.angle = 90;
    controller->createPrerotated();
    FlxPrerotatedAnimation* pre = controller->_prerotated.get();
    ASSERT_EQ(controller->frameIndex, 9);
    // An unchanged index alone would not reveal that the same frame was set again; this count
    // does.
    const int setsBefore = sprite.frameSets;

    struct Case {
        const char* what;
        // The cases run in order on one animation, so each also shows that the one before left
        // nothing behind.
        void (*set)(FlxPrerotatedAnimationTest&, FlxPrerotatedAnimation&);
    } cases[] = {
        {"set directly", [](FlxPrerotatedAnimationTest&, FlxPrerotatedAnimation& p) { p.set_angle(kNaN); }},
        {"through update",
         [](FlxPrerotatedAnimationTest& t, FlxPrerotatedAnimation&) {
             t.sprite.angle = kNaN;
             t.controller->update(0.016);
         }},
        {"infinite, through update",
         [](FlxPrerotatedAnimationTest& t, FlxPrerotatedAnimation&) {
             // Infinity has no remainder modulo 360, so it ends like NaN: frame 9 and angle 90
             // stay.
             t.sprite.angle = std::numeric_limits<double>::infinity();
             t.controller->update(0);
         }},
        {"again directly", [](FlxPrerotatedAnimationTest&, FlxPrerotatedAnimation& p) { p.set_angle(-kNaN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(c.set(*this, *pre));
        EXPECT_EQ(controller->frameIndex, 9);
        EXPECT_EQ(pre->curIndex, 9);
        EXPECT_EQ(pre->angle, 90);
        EXPECT_EQ(sprite.frameSets, setsBefore);
    }
    ASSERT_EQ(warnings().size(), 1u) << "one warning per sprite";
    EXPECT_EQ(warnings()[0], "angle must not be NaN");

    // A later valid angle works again, and a new prerotation on the same
    // sprite does not warn a second time.
    sprite.angle = 180;
    controller->update(0);
    EXPECT_EQ(controller->frameIndex, 18);
    controller->createPrerotated();
    // Creation made a new animation, so it is read from the controller again instead of through
    // `pre`.
    controller->_prerotated->set_angle(kNaN);
    EXPECT_EQ(warnings().size(), 1u);

    // Another sprite warns once for itself.
    animtest::FakeSprite other;
    other.frames = sprite.frames;
    other.numFrames = 36;
    other.bakedRotationAngle = 10;
    auto otherController = flx::make<flx::FlxAnimationController>(&other);
    otherController->createPrerotated();
    other.angle = kNaN;
    otherController->update(0);
    // The second update with the same NaN must add nothing: the count goes from 1 to 2, not 3.
    otherController->update(0);
    EXPECT_EQ(warnings().size(), 2u);
    otherController->destroy();
}

TEST_F(FlxPrerotatedAnimationTest, CopyFromYieldsOnlyThePrerotatedAnimation) {
    animtest::FakeSprite source;
    source.frames = sprite.frames;
    source.numFrames = 36;
    source.bakedRotationAngle = 10;
    auto other = flx::make<flx::FlxAnimationController>(&source);
    other->createPrerotated();
    // Added after createPrerotated, which would have removed it.
    other->add("spin", std::vector<int>{0, 1});
    other->set_frameIndex(7);

    // By itself 45 degrees would choose frame 5 (4.5 + 0.5), so the 7 expected below can only come
    // from the source.
    sprite.angle = 45;
    controller->copyFrom(other.get());
    EXPECT_EQ(controller->getByName("spin"), nullptr);
    ASSERT_NE(controller->_prerotated, nullptr);
    // The copy must point at the controller that received it, or the update below would not move
    // this sprite to frame 10.
    EXPECT_EQ(controller->_prerotated->parent, controller.get());
    EXPECT_EQ(controller->frameIndex, 7) << "frameIndex copied last";
    sprite.angle = 100;
    controller->update(0);
    EXPECT_EQ(controller->frameIndex, 10);
    other->destroy();
}

TEST_F(FlxPrerotatedAnimationTest, CurrentAnimationTakesPrecedence) {
    controller->createPrerotated();
    controller->add("a", std::vector<int>{3, 4}, 4);  // added after: the prerotation stays
    controller->play("a");
    sprite.angle = 200;
    controller->update(0);
    EXPECT_EQ(controller->frameIndex, 3) << "the angle is not followed while an animation plays";
    // With no current animation left, the next update follows the angle again: 200 / 10 gives
    // frame 20.
    controller->play(std::nullopt);
    controller->update(0);
    EXPECT_EQ(controller->frameIndex, 20);
}

TEST_F(FlxPrerotatedAnimationTest, CloneKeepsTheStep) {
    FlxPrerotatedAnimation pre(controller.get(), 22.5);
    flx::Ref<flx::FlxBaseAnimation> copy = pre.clone(nullptr);
    auto* clone = static_cast<FlxPrerotatedAnimation*>(copy.get());
    EXPECT_EQ(clone->baked, 22.5);
    EXPECT_EQ(clone->rotations, 16);
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(clone->angle, 0);
    // Without a parent the frame choice only updates its own index.
    clone->set_angle(90);
    EXPECT_EQ(clone->curIndex, 4);
}

}  // namespace
