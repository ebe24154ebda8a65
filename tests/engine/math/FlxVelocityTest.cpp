/*
 * Checks how velocity, acceleration and speed limits follow from targets, angles and facings.
 * Target tests place an object and a target, call a helper, then read the vectors it wrote on the
 * object. One object often serves several calls in a row, so a later expectation also shows that
 * old values were replaced or deliberately kept. The fixture supplies the global camera and mouse
 * for the target tests; the plain tests run without it. Near comparisons absorb the rounding of
 * sine and cosine.
 */
#include <gtest/gtest.h>

#include "tests/engine/math/MotionTestSupport.h"

#include <cmath>
#include <numbers>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouch.h"
#include "engine/math/FlxVelocity.h"
#include "engine/render/FlxCamera.h"

using namespace flx;
using flx::testsupport::TestSprite;

namespace {

// The part of a sprite the helpers read: an object with a rotation origin
// and a facing.
struct ComputeCase {
    // The first five fields follow computeVelocity's argument order. A max of 0 means no limit:
    // 300 stays 300.
    double velocity, acceleration, drag, max, elapsed, expected;
};

TEST(FlxVelocityTest, ComputeVelocityTable) {
    const double nan = std::nan("");
    // Drag applies only without acceleration: 100 + 20 gives 120 despite a drag of 500. Drag stops
    // at zero instead of reversing: 10 less 25 gives 0. The limit comes after drag: 150 - 50 = 100
    // already fits a max of 100, whereas limiting first would end at 50.
    const ComputeCase cases[] = {
        {100, 0, 50, 0, 0.5, 75},     {10, 0, 50, 0, 0.5, 0},      {-10, 0, 50, 0, 0.5, 0},
        {-100, 0, 50, 0, 0.5, -75},   {100, 20, 500, 0, 1, 120},   {300, 0, 0, 200, 1, 200},
        {-300, 0, 0, 200, 1, -200},   {300, 0, 0, 0, 1, 300},      {0, 0, 0, 0, 1, 0},
        {25, 0, 50, 0, 0.5, 0},       {100, -50, 0, 60, 1, 50},    {0, 100, 0, 50, 1, 50},
        {150, 0, 50, 100, 1, 100},    {5, 0, 0, 100, 0, 5},
    };
    for (const ComputeCase& c : cases) {
        EXPECT_DOUBLE_EQ(FlxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed),
                         c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max << " " << c.elapsed;
    }
    // A NaN acceleration counts as present: drag is skipped and the NaN
    // passes the bound untouched.
    EXPECT_TRUE(std::isnan(FlxVelocity::computeVelocity(100, nan, 50, 200, 1)));
}

using FlxVelocityTargets = testsupport::CameraAndMouseFixture;

TEST_F(FlxVelocityTargets, MoveTowardsObject) {
    Ref<TestSprite> source = make<TestSprite>(0, 0);
    Ref<TestSprite> below = make<TestSprite>(0, 100);
    // A positive time overrides the speed argument: 100 px in 500 ms is 200 px/s, not 60.
    FlxVelocity::moveTowardsObject(source.get(), below.get(), 60, 500);
    EXPECT_NEAR(source->velocity->x, 0, 1e-9);
    EXPECT_NEAR(source->velocity->y, 200, 1e-9);
    // With no time given, the default speed of 60 is used whatever the distance.
    FlxVelocity::moveTowardsObject(source.get(), below.get());
    EXPECT_NEAR(source->velocity->y, 60, 1e-9);
    // The distance is whole pixels and the timed speed is truncated too:
    // 10.9 px in 1000 ms is 10 px/s.
    Ref<TestSprite> near = make<TestSprite>(10.9, 0);
    FlxVelocity::moveTowardsObject(source.get(), near.get(), 60, 1000);
    EXPECT_NEAR(source->velocity->x, 10, 1e-9);
    // Anchors include the origin: the target's origin puts it straight below.
    Ref<TestSprite> shifted = make<TestSprite>(-20, 50, 20, 0);
    FlxVelocity::moveTowardsObject(source.get(), shifted.get(), 10);
    EXPECT_NEAR(source->velocity->x, 0, 1e-9);
    EXPECT_NEAR(source->velocity->y, 10, 1e-9);
    // The same spot: angle 0 and, timed, speed 0.
    Ref<TestSprite> same = make<TestSprite>(0, 0);
    FlxVelocity::moveTowardsObject(source.get(), same.get(), 60, 500);
    EXPECT_EQ(source->velocity->x, 0);
    EXPECT_EQ(source->velocity->y, 0);
}

TEST_F(FlxVelocityTargets, AccelerateTowardsObjectSplitsTheMaximum) {
    Ref<TestSprite> o = make<TestSprite>(0, 0);
    Ref<TestSprite> target = make<TestSprite>(-50, 50);  // down-left, 135 degrees
    // Starts from a non-zero velocity so that the reset to zero can be seen.
    o->velocity->set(9, 9);
    FlxVelocity::accelerateTowardsObject(o.get(), target.get(), 10, 100);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
    EXPECT_NEAR(o->acceleration->x, -7.0710678, 1e-6);
    EXPECT_NEAR(o->acceleration->y, 7.0710678, 1e-6);
    // The limit is split along the direction as magnitudes: 100 * |cos 135°| is about 70.71,
    // positive although the acceleration on x is negative.
    EXPECT_NEAR(o->maxVelocity->x, 70.710678, 1e-5);
    EXPECT_NEAR(o->maxVelocity->y, 70.710678, 1e-5);

    // accelerateFromAngle keeps the velocity when asked to.
    o->velocity->set(3, 4);
    // The angle here is in radians, as the pi / 2 below shows, whereas velocityFromAngle takes
    // degrees.
    FlxVelocity::accelerateFromAngle(o.get(), 0, 10, 100, false);
    EXPECT_EQ(o->velocity->x, 3);
    EXPECT_EQ(o->acceleration->x, 10);
    EXPECT_EQ(o->maxVelocity->x, 100);
    EXPECT_NEAR(o->maxVelocity->y, 0, 1e-12);
    // Leaving out the last argument clears the velocity, so the 3 kept above becomes 0.
    FlxVelocity::accelerateFromAngle(o.get(), std::numbers::pi / 2, 10, 100);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_NEAR(o->acceleration->y, 10, 1e-12);
}

TEST_F(FlxVelocityTargets, PointFormsGiveAWeakTargetBackOnceAtTheEnd) {
    Ref<TestSprite> o = make<TestSprite>(0, 0);
    FlxPoint* target = FlxPoint::weak(0, 100);
    FlxVelocity::moveTowardsPoint(o.get(), target, 60, 500);
    EXPECT_TRUE(target->_inPool);
    EXPECT_NEAR(o->velocity->y, 200, 1e-9);  // both reads saw the target

    // A point from get is not weak, so it survives both calls and the test must put it back
    // itself.
    FlxPoint* kept = FlxPoint::get(100, 0);
    FlxVelocity::moveTowardsPoint(o.get(), kept, 30);
    EXPECT_FALSE(kept->_inPool);
    EXPECT_NEAR(o->velocity->x, 30, 1e-9);
    FlxVelocity::accelerateTowardsPoint(o.get(), kept, 5, 50);
    EXPECT_FALSE(kept->_inPool);
    EXPECT_NEAR(o->acceleration->x, 5, 1e-12);
    kept->put();

    FlxPoint* weak = FlxPoint::weak(0, -10);
    FlxVelocity::accelerateTowardsPoint(o.get(), weak, 5, 50);
    EXPECT_TRUE(weak->_inPool);
    // The target lies above the object, and y grows downwards, so the acceleration is negative.
    EXPECT_NEAR(o->acceleration->y, -5, 1e-12);
}

TEST_F(FlxVelocityTargets, MouseAndTouchForms) {
    Ref<TestSprite> o = make<TestSprite>(10, 10);
    mouse->screenX = 10;
    // With the camera at the origin and zoom 1, the mouse is 100 px straight below the object. It
    // lies outside the camera's height of 100, yet still counts as a target.
    mouse->screenY = 110;
    FlxVelocity::moveTowardsMouse(o.get(), 60, 1000);
    EXPECT_NEAR(o->velocity->x, 0, 1e-9);
    EXPECT_NEAR(o->velocity->y, 100, 1e-9);
    FlxVelocity::accelerateTowardsMouse(o.get(), 10, 20);
    EXPECT_NEAR(o->acceleration->y, 10, 1e-9);
    EXPECT_NEAR(o->maxVelocity->y, 20, 1e-9);

    Ref<FlxTouch> touch = make<FlxTouch>();
    touch->screenX = 60;
    touch->screenY = 10;
    // The touch is 60 - 10 = 50 px to the right, and 50 px in 500 ms is 100 px/s.
    FlxVelocity::moveTowardsTouch(o.get(), touch.get(), 60, 500);
    EXPECT_NEAR(o->velocity->x, 100, 1e-9);
    EXPECT_NEAR(o->velocity->y, 0, 1e-9);
    FlxVelocity::accelerateTowardsTouch(o.get(), touch.get(), 7, 9);
    EXPECT_NEAR(o->acceleration->x, 7, 1e-9);
}

TEST(FlxVelocityTest, FromAngleAndFacing) {
    FlxPoint* p = FlxVelocity::velocityFromAngle(90, 10);
    EXPECT_NEAR(p->x, 0, 1e-9);
    EXPECT_NEAR(p->y, 10, 1e-9);
    // The result is an ordinary pooled point, so the caller has to put it back.
    EXPECT_FALSE(p->_weak);
    p->put();

    // NONE falls back to angle 0, the same as RIGHT. Combined flags give a diagonal of the same
    // total speed: 5 * cos 45° is about 3.5355 on both axes.
    const struct {
        int facing;
        double ex, ey;
    } cases[] = {{FlxObject::LEFT, -5, 0}, {FlxObject::RIGHT, 5, 0}, {FlxObject::UP, 0, -5},
                 {FlxObject::DOWN, 0, 5},  {FlxObject::NONE, 5, 0},  {FlxObject::DOWN | FlxObject::RIGHT, 3.5355339, 3.5355339}};
    Ref<TestSprite> s = make<TestSprite>();
    for (const auto& c : cases) {
        s->facing = c.facing;
        FlxPoint* v = FlxVelocity::velocityFromFacing(s.get(), 5);
        EXPECT_NEAR(v->x, c.ex, 1e-6) << c.facing;
        EXPECT_NEAR(v->y, c.ey, 1e-6) << c.facing;
        // Returned on each pass, since velocityFromFacing hands the caller a point per call.
        v->put();
    }
}

}  // namespace
