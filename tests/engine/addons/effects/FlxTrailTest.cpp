// Trails of fading copies: sampling by update count, the alpha ladder, what
// each copy takes from its sample, and that the copies never disturb the
// target's own animation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/addons/effects/FlxTrail.h"
#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/graphics/GlReadbackSupport.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocCounter.h"

using namespace flx;

namespace {

class FlxTrailTest : public gfxtest::GraphicsTest {
protected:
    // A sprite of 8 frames of 10 x 10 with a looping "walk" (0..7 at 12 fps)
    // and a "hop" (0, 2, 4).
    static Ref<FlxSprite> animatedTarget() {
        auto sheet = make<platform::BitmapData>(80, 10, true, 0xFFFFFFFFu);
        auto s = make<FlxSprite>(0, 0);
        s->loadGraphic(FlxGraphicAsset(sheet), true, 10, 10);
        s->animation->add("walk", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 12, true);
        s->animation->add("hop", std::vector<int>{0, 2, 4}, 12, true);
        // At 12 fps a frame lasts 1/12 s, which is five updates of 1/60 s.
        s->animation->play(std::string_view("walk"));
        return s;
    }
};

TEST_F(FlxTrailTest, DefaultTrailKillsItsTransparentTenthCopyUntilASampleReachesIt) {
    Ref<FlxSprite> target = animatedTarget();
    auto trail = make<FlxTrail>(target);
    ASSERT_EQ(trail->get_length(), 10);
    for (int i = 0; i < 10; ++i) {
        // The ladder falls by 0.05 a copy from 0.4 and stops at zero: copy 3 has 0.25, while copy
        // 9 would come to -0.05 and gets 0.
        const double expected = std::max(0.0, 0.4 - 0.05 * i);
        EXPECT_NEAR(trail->member(i)->alpha, expected, 1e-9) << i;
        EXPECT_FALSE(trail->member(i)->exists) << i;
    }
    EXPECT_FALSE(trail->member(9)->alive) << "alpha 0: killed at creation";
    // By the ladder copy 8 is at zero too, within the tolerance above, yet it has to stay alive;
    // the kill applies to the copy after it.
    EXPECT_TRUE(trail->member(8)->alive);
    EXPECT_FALSE(trail->get_solid());

    for (int n = 0; n < 30; ++n) trail->update(1.0 / 60);  // delay 3: ten samples
    // The tenth sample reaches the last copy and makes it exist again, though its alpha is still
    // 0.
    EXPECT_TRUE(trail->member(9)->exists);
    EXPECT_EQ(trail->member(9)->alpha, 0.0);
}

TEST_F(FlxTrailTest, CopiesStandAtTheSamplesOfEveryDelayUpdatesWithTheirAlphas) {
    auto target = make<FlxSprite>(0, 0);
    target->makeGraphic(20, 20, 0xFFFF0000u);
    // Steady motion gives every update its own position, so a copy standing at the wrong sample is
    // noticed. The offset is there to show that copies stand at the position less the offset.
    target->velocity->set(30, 15);
    target->offset->set(2, 1);
    // Four copies, a sample every 24 updates, alpha from 0.3 down in steps of 0.069.
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 4, 24, 0.3, 0.069);

    std::vector<double> xs;
    std::vector<double> ys;
    for (int n = 1; n <= 96; ++n) {
        // The target moves before the trail updates, so a sample holds the position of the same
        // update. The position after update n is kept at index n - 1.
        target->update(1.0 / 60);
        xs.push_back(target->x);
        ys.push_back(target->y);
        trail->update(1.0 / 60);
        // The first sample falls on update 24; until then nothing is recorded.
        if (n < 24) {
            EXPECT_EQ(trail->recentPositions().size(), 0u) << n;
        }
    }
    const double alphas[] = {0.3, 0.231, 0.162, 0.093};
    // Samples are ordered newest first: copy 0 stands where the target was at update 96, copy 3
    // where it was at update 24.
    const int sampledAt[] = {96, 72, 48, 24};
    for (int i = 0; i < 4; ++i) {
        FlxSprite* copy = trail->member(i);
        const auto at = static_cast<std::size_t>(sampledAt[i] - 1);
        EXPECT_DOUBLE_EQ(copy->x, xs[at] - 2) << i;
        EXPECT_DOUBLE_EQ(copy->y, ys[at] - 1) << i;
        EXPECT_NEAR(copy->alpha, alphas[i], 1e-9) << i;
        EXPECT_TRUE(copy->exists);
    }
}

TEST_F(FlxTrailTest, SamplesCountUpdatesNotSecondsAndALengthOfZeroTakesNone) {
    Ref<FlxSprite> target = animatedTarget();
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 3, 24);
    // Very uneven frame times: a trail that added up seconds would sample at other moments than
    // one that counts updates.
    const double frameTimes[] = {0.001, 0.5, 1.0 / 60};
    int n = 0;
    for (int k = 0; k < 48; ++k) {
        trail->update(frameTimes[k % 3]);
        ++n;
        // Whole division: 0 up to update 23, 1 from 24 to 47, 2 at 48. The length of 3 is not
        // reached, so no sample is dropped.
        const std::size_t expected = static_cast<std::size_t>(n / 24);
        ASSERT_EQ(trail->recentPositions().size(), expected) << n;
    }

    // A delay of 1 makes a sample due on every update, but there is no room to keep one.
    auto empty = make<FlxTrail>(target, FlxGraphicAsset{}, 0, 1);
    for (int k = 0; k < 5; ++k) empty->update(0.1);
    EXPECT_EQ(empty->get_length(), 0);
    EXPECT_TRUE(empty->recentPositions().empty());
}

TEST_F(FlxTrailTest, WhatEachCopyTakesFollowsTheFlagsAndTheGraphicForm) {
    Ref<FlxSprite> target = animatedTarget();
    target->setPosition(5, 6);
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 2, 1);
    // As the checks below show, the first flag turns off the angles and the second x; y and scale
    // are still taken.
    trail->changeValuesEnabled(false, false);
    target->scale->set(2, 3);
    target->animation->set_frameIndex(3);
    target->set_flipX(true);
    // With a delay of 1 a single update samples at once, even when no time has passed.
    trail->update(0);
    FlxSprite* copy = trail->member(0);
    // x stays where the copy was created, at 0, instead of the target's 5.
    EXPECT_EQ(copy->x, 0) << "x disabled";
    EXPECT_EQ(copy->y, 6);
    EXPECT_EQ(copy->scale->x, 2);
    EXPECT_EQ(copy->scale->y, 3);
    EXPECT_EQ(copy->animation->frameIndex, 3);
    EXPECT_TRUE(copy->flipX);
    EXPECT_TRUE(trail->recentAngles().empty()) << "angles disabled";

    // With a graphic of its own, frames, flips and animations are neither
    // recorded nor applied.
    auto plain = make<platform::BitmapData>(4, 4, true, 0xFF00FF00u);
    auto graphicTrail = make<FlxTrail>(target, FlxGraphicAsset(plain), 2, 1);
    graphicTrail->update(0);
    EXPECT_TRUE(graphicTrail->recentFrames().empty());
    EXPECT_TRUE(graphicTrail->recentAnimations().empty());
    // The target is still flipped here, so an unflipped copy proves that the flip was not applied.
    EXPECT_FALSE(graphicTrail->member(0)->flipX);
    // The width of the trail's own graphic; the target's frames are 10 wide.
    EXPECT_EQ(graphicTrail->member(0)->frameWidth, 4);
}

// The frame index the target shows on each of `frames` updates of 1/60 s.
std::vector<int> frameSequence(FlxSprite& target, FlxTrail* trail, int frames, bool switchAnimations) {
    std::vector<int> seq;
    for (int n = 0; n < frames; ++n) {
        // Every 10 updates the target switches, to "walk" at 0, 20, 40 and to "hop" at 10, 30, 50.
        if (switchAnimations && n % 10 == 0)
            target.animation->play(std::string_view(n % 20 == 0 ? "walk" : "hop"));
        target.update(1.0 / 60);
        // The trail follows the target's update, as in a game frame; a null trail gives the run to
        // compare with.
        if (trail) trail->update(1.0 / 60);
        seq.push_back(target.animation->frameIndex);
    }
    return seq;
}

TEST_F(FlxTrailTest, CopiesShowTheTargetsAnimationWithoutPlayingOrAdvancingIt) {
    // A twin without a trail goes through the same updates and gives the sequence the trailed
    // target has to show.
    Ref<FlxSprite> alone = animatedTarget();
    const std::vector<int> expected = frameSequence(*alone, nullptr, 120, true);

    Ref<FlxSprite> target = animatedTarget();
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 4, 3);
    const std::vector<int> seen = frameSequence(*target, trail.get(), 120, true);
    EXPECT_EQ(seen, expected) << "the trail changed the target's animation";

    for (int i = 0; i < 4; ++i) {
        FlxSprite* copy = trail->member(i);
        ASSERT_NE(copy->animation->_curAnim, nullptr);
        // Pointers are compared: the copy holds the very animation object that was sampled, not
        // one of its own.
        EXPECT_EQ(copy->animation->_curAnim.get(), trail->recentAnimations()[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(copy->animation->frameIndex, trail->recentFrames()[static_cast<std::size_t>(i)]);
    }
    const auto name = trail->member(0)->animation->get_name();
    ASSERT_TRUE(name.has_value());
    // The last switch came at n = 110 and the newest sample at the 120th update, so copy 0 already
    // has the target's present animation.
    EXPECT_EQ(*name, *target->animation->get_name());

    // Copies hold still between samples: their own update advances nothing.
    const int held = trail->member(1)->animation->frameIndex;
    trail->member(1)->update(1.0);
    EXPECT_EQ(trail->member(1)->animation->frameIndex, held);

    // Whatever is asked of a copy's controller leaves the borrowed
    // animation running as the target drives it.
    for (int i = 0; i < 4; ++i) {
        // Each call is one that could pause, end, turn round or rewind the shared animation if the
        // copy's controller passed it on.
        FlxAnimationController* c = trail->member(i)->animation.get();
        c->pause();
        c->set_paused(true);
        c->stop();
        c->finish();
        c->reverse();
        c->reset();
    }
    trail->member(3)->animation->randomFrame();
    EXPECT_FALSE(target->animation->get_paused());
    EXPECT_FALSE(target->animation->get_finished());
    // Both sprites stand where their 120 updates left them, so a further 60 compare like with
    // like, switches included.
    EXPECT_EQ(frameSequence(*target, trail.get(), 60, true), frameSequence(*alone, nullptr, 60, true))
        << "a copy's controller reached the target's animation";

    // Destroying the trail leaves the target's animations alive.
    trail->destroy();
    // Drops the test's own reference, so the animations below are played after the trail is gone.
    trail = nullptr;
    target->animation->play(std::string_view("hop"), true);
    // One frame's duration and a hair more, so that rounding cannot leave the step just short.
    // From its first frame "hop" moves to index 2, and "walk" below to 1.
    target->update(1.0 / 12 + 1e-9);
    EXPECT_EQ(target->animation->frameIndex, 2);
    target->animation->play(std::string_view("walk"), true);
    target->update(1.0 / 12 + 1e-9);
    EXPECT_EQ(target->animation->frameIndex, 1);
}

TEST_F(FlxTrailTest, AFilledTrailUpdatesWithoutAllocating) {
    Ref<FlxSprite> target = animatedTarget();
    target->velocity->set(10, 0);
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 4, 2);
    // Four samples at a delay of 2 fill the trail after 8 updates; 20 leave it full and its
    // storage grown before counting starts.
    for (int n = 0; n < 20; ++n) {
        target->update(1.0 / 60);
        trail->update(1.0 / 60);
    }
    testsupport::AllocCounter counter;
    // Ten updates take five more samples, each pushing out an old one.
    for (int n = 0; n < 10; ++n) {
        target->update(1.0 / 60);
        trail->update(1.0 / 60);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

}  // namespace

namespace {

class FlxTrailOnScreenTest : public gltest::OffscreenCameraTest {};

// Four copies of a red square, a sample every 24 updates, far enough apart
// not to overlap: each is drawn over the black background by the alpha-blend
// rule, so its red is its alpha of 255 and nothing else.
TEST_F(FlxTrailOnScreenTest, EachCopyIsBlendedOverTheBackgroundByItsAlpha) {
    auto target = make<FlxSprite>(0, 40);
    target->makeGraphic(20, 20, 0xFFFF0000u);
    target->velocity->set(60, 0);  // a pixel per update at 60 updates a second
    auto trail = make<FlxTrail>(target, FlxGraphicAsset{}, 4, 24, 0.3, 0.069);
    for (int n = 1; n <= 96; ++n) {
        // After 96 updates the copies start at about x 96, 72, 48 and 24. Each is 20 wide, which
        // leaves gaps of 4 pixels.
        target->update(1.0 / 60);
        trail->update(1.0 / 60);
    }
    show(trail);
    frame();

    const double alphas[] = {0.3, 0.231, 0.162, 0.093};
    for (int i = 0; i < 4; ++i) {
        FlxSprite* copy = trail->member(i);
        // Half the side of 20 leads to the middle of the square, away from its edges.
        const int cx = static_cast<int>(copy->x) + 10, cy = static_cast<int>(copy->y) + 10;
        const std::uint32_t seen = rgb(cx, cy);
        // Copy 1, for example, has 255 * 0.231 = 58.9, so a red of 59; the tolerance of 1 allows
        // for rounding in the blend.
        const int expectedRed = static_cast<int>(std::lround(255 * alphas[i]));
        EXPECT_NEAR(static_cast<int>(seen >> 16), expectedRed, 1) << "copy " << i << " at " << cx;
        EXPECT_EQ(seen & 0xFFFFu, 0u) << "copy " << i;
    }
    // Copy 1 covers 72..91, so 72 + 22 = 94 lies in the gap before copy 0 at 96; y 50 runs through
    // the middle of the squares.
    EXPECT_EQ(rgb(static_cast<int>(trail->member(1)->x) + 22, 50), 0u) << "between two copies: the background";
}

}  // namespace
