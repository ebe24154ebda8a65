/*
 * Checks angle and distance arithmetic against values worked out by hand, first on plain numbers
 * and then on sprites, the mouse and touches. The later tests share a fixture's camera and mouse,
 * set the screen position by hand and compare results in the y-down screen system, where straight
 * down is 90 degrees. Alongside the numbers they track who gives pooled points back: a weak point
 * is returned by the function that receives it, while one from get() stays with the caller until
 * put().
 */
#include <gtest/gtest.h>

#include "tests/engine/math/MotionTestSupport.h"

#include <cmath>
#include <numbers>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/input/mouse/FlxMouse.h"
#include "engine/input/touch/FlxTouch.h"
#include "engine/math/FlxAngle.h"
#include "engine/math/FlxMath.h"
#include "engine/render/FlxCamera.h"

using namespace flx;
using flx::testsupport::TestSprite;

namespace {

constexpr double kPi = std::numbers::pi;

using FlxAngleTest = testsupport::CameraAndMouseFixture;

TEST(FlxAngleConversions, Constants) {
    EXPECT_DOUBLE_EQ(FlxAngle::get_TO_DEG(), 57.29577951308232);
    EXPECT_DOUBLE_EQ(FlxAngle::get_TO_RAD(), 0.017453292519943295);
    EXPECT_DOUBLE_EQ(FlxAngle::asDegrees(kPi), 180);
    EXPECT_DOUBLE_EQ(FlxAngle::asRadians(90), kPi / 2);
}

TEST(FlxAngleConversions, WrapAngle) {
    const struct {
        double in, out;
    } cases[] = {{190, -170}, {-190, 170}, {540, 180}, {-540, -180}, {180, 180},
                 {-180, -180}, {0, 0},     {720, 0},   {359, -1},    {181, -179}};
    for (const auto& c : cases) EXPECT_EQ(FlxAngle::wrapAngle(c.in), c.out) << c.in;
}

TEST(FlxAngleConversions, AngleFromFacing) {
    // Each direction is one bit, and a sum of two neighbours gives the angle halfway between them:
    // 4112 is 4096 + 16, so 90 and 0 give 45. Opposite bits (17), no bits, all four bits (4369)
    // and -1 give 0.
    const struct {
        int facing;
        double degrees;
    } cases[] = {{1, 180},     {16, 0},     {256, -90}, {4096, 90}, {257, -135}, {272, -45},
                 {4097, 135}, {4112, 45},  {17, 0},    {0, 0},     {4369, 0},   {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FlxAngle::angleFromFacing(c.facing, true), c.degrees) << c.facing;
        EXPECT_DOUBLE_EQ(FlxAngle::angleFromFacing(c.facing), FlxAngle::get_TO_RAD() * c.degrees) << c.facing;
    }
    EXPECT_DOUBLE_EQ(FlxAngle::angleFromFacing(4112), kPi / 4);
}

TEST(FlxAngleConversions, CartesianAndPolar) {
    // Called without a point, the function supplies one, which the test reuses for the later calls
    // and returns at the end.
    FlxPoint* p = FlxAngle::getCartesianCoords(10, 90);
    // A tolerance is needed because the cosine of 90 degrees does not come out as exactly 0 in
    // floating point.
    EXPECT_NEAR(p->x, 0, 1e-9);
    EXPECT_NEAR(p->y, 10, 1e-9);
    EXPECT_EQ(FlxAngle::getPolarCoords(0, -5, p), p);
    // In polar form x holds the length and y the angle in degrees.
    EXPECT_DOUBLE_EQ(p->x, 5);
    EXPECT_DOUBLE_EQ(p->y, -90);
    FlxAngle::getPolarCoords(-3, 0, p);
    EXPECT_DOUBLE_EQ(p->x, 3);
    EXPECT_DOUBLE_EQ(p->y, 180);
    FlxAngle::getCartesianCoords(2, 180, p);
    EXPECT_NEAR(p->x, -2, 1e-9);
    EXPECT_NEAR(p->y, 0, 1e-9);
    p->put();
}

TEST_F(FlxAngleTest, AngleBetweenSpritesAndPoints) {
    Ref<TestSprite> a = make<TestSprite>(10, 10);
    const struct {
        // The anchor is position plus origin, so the case (0, 0) with origin (10, 50) aims at the
        // same spot as (10, 50) without one.
        double bx, by, ox, oy, radians;
    } cases[] = {{10, 50, 0, 0, kPi / 2}, {-5, 10, 0, 0, kPi}, {50, 10, 0, 0, 0}, {10, -20, 0, 0, -kPi / 2},
                 {0, 0, 10, 50, kPi / 2}, {20, 20, 0, 0, kPi / 4}};
    for (const auto& c : cases) {
        Ref<TestSprite> b = make<TestSprite>(c.bx, c.by, c.ox, c.oy);
        EXPECT_DOUBLE_EQ(FlxAngle::angleBetween(a.get(), b.get()), c.radians);
        EXPECT_DOUBLE_EQ(FlxAngle::angleBetween(a.get(), b.get(), true), FlxAngle::get_TO_DEG() * c.radians);
        // Made anew for each case because the call gives it back to the pool, which the check on
        // _inPool confirms.
        FlxPoint* target = FlxPoint::weak(c.bx + c.ox, c.by + c.oy);
        EXPECT_DOUBLE_EQ(FlxAngle::angleBetweenPoint(a.get(), target), c.radians);
        EXPECT_TRUE(target->_inPool);
    }
    // The sprite's own origin moves its anchor.
    Ref<TestSprite> anchored = make<TestSprite>(0, 0, 10, 10);
    FlxPoint* kept = FlxPoint::get(10, 20);
    // The sprite's anchor is (10, 10), so (10, 20) lies straight below it.
    EXPECT_DOUBLE_EQ(FlxAngle::angleBetweenPoint(anchored.get(), kept, true), 90);
    EXPECT_FALSE(kept->_inPool);
    kept->put();
}

TEST_F(FlxAngleTest, MouseAndTouchUseTheScreenPosition) {
    Ref<FlxObject> o = make<FlxObject>(110, 10);
    camera->scroll.set(100, 0);  // on screen at (10, 10)
    // From (10, 10) on screen to (10, 60) is straight down. Had the object's world x of 110 been
    // used, the angle would not be a right angle.
    mouse->screenX = 10;
    mouse->screenY = 60;
    const int before = FlxPoint::get_pool().get_length();
    EXPECT_DOUBLE_EQ(FlxAngle::angleBetweenMouse(o.get()), kPi / 2);
    EXPECT_DOUBLE_EQ(FlxAngle::angleBetweenMouse(o.get(), true), 90);
    Ref<FlxTouch> touch = make<FlxTouch>();
    touch->screenX = 0;
    touch->screenY = 10;
    EXPECT_DOUBLE_EQ(FlxAngle::angleBetweenTouch(o.get(), touch.get()), kPi);
    // The screen point went back each time; a null object touches nothing.
    EXPECT_GE(FlxPoint::get_pool().get_length(), before);
    // A null object must return 0 before taking a point, so here the pool length has to match
    // exactly.
    const int afterCalls = FlxPoint::get_pool().get_length();
    EXPECT_EQ(FlxAngle::angleBetweenMouse(nullptr), 0);
    EXPECT_EQ(FlxPoint::get_pool().get_length(), afterCalls);
}

TEST_F(FlxAngleTest, DistanceForms) {
    Ref<TestSprite> a = make<TestSprite>(0, 0);
    Ref<TestSprite> b = make<TestSprite>(3, 4);
    Ref<TestSprite> c = make<TestSprite>(0, 0, 3.9, 3.9);  // anchor 5.51 from the origin
    EXPECT_EQ(FlxMath::distanceBetween(a.get(), b.get()), 5);
    EXPECT_EQ(FlxMath::distanceBetween(a.get(), c.get()), 5);  // truncated
    const struct {
        // The real distance is 5, so a limit of 5 is the edge case: it counts as within only when
        // include is true.
        double distance;
        bool include, within;
    } cases[] = {{5, false, false}, {5, true, true}, {5.01, false, true}, {4.99, true, false}};
    for (const auto& k : cases) {
        EXPECT_EQ(FlxMath::isDistanceWithin(a.get(), b.get(), k.distance, k.include), k.within) << k.distance;
        // A fresh weak point is needed each time round, since the call below uses it up.
        FlxPoint* p = FlxPoint::weak(3, 4);
        EXPECT_EQ(FlxMath::isDistanceToPointWithin(a.get(), p, k.distance, k.include), k.within);
        EXPECT_TRUE(p->_inPool);
        mouse->screenX = 3;
        mouse->screenY = 4;
        EXPECT_EQ(FlxMath::isDistanceToMouseWithin(a.get(), k.distance, k.include), k.within);
        Ref<FlxTouch> t = make<FlxTouch>();
        t->screenX = 3;
        t->screenY = 4;
        EXPECT_EQ(FlxMath::isDistanceToTouchWithin(a.get(), t.get(), k.distance, k.include), k.within);
    }
    FlxPoint* kept = FlxPoint::get(-6, -8);
    EXPECT_EQ(FlxMath::distanceToPoint(a.get(), kept), 10);
    EXPECT_FALSE(kept->_inPool);
    kept->put();
    mouse->screenX = 0;
    mouse->screenY = 7;
    EXPECT_EQ(FlxMath::distanceToMouse(b.get()), 4);  // sqrt(9 + 9) = 4.24
    Ref<FlxTouch> t = make<FlxTouch>();
    t->screenX = 13;
    t->screenY = 4;
    EXPECT_EQ(FlxMath::distanceToTouch(b.get(), t.get()), 10);
}

TEST_F(FlxAngleTest, MouseInFlxRect) {
    // The mouse's fields come from its pointer: the screen position is the
    // global one on this zoom-1 camera, the world one adds the scroll and is
    // truncated toward zero.
    struct Row {
        int globalX;
        double scrollX;
        bool screenInside, worldInside;
    };
    const Row rows[] = {
        {10, 0.9, true, true},    // world 10.9 -> 10: the right edge is inside
        {11, 0.2, false, false},  // 11 is past it
        {0, -0.5, true, true},    // world -0.5 -> 0, not -1
        {0, -1.5, true, false},   // world -1.5 -> -1
    };
    FlxRect* r = FlxRect::get(0, 0, 10, 10);
    for (const Row& row : rows) {
        camera->scroll.set(row.scrollX, 0);
        mouse->_globalScreenX = row.globalX;
        mouse->_globalScreenY = 3;
        // Derives the screen and world positions from the global fields set above; without it the
        // mouse would keep the previous row's position.
        mouse->updatePositions();
        EXPECT_EQ(FlxMath::mouseInFlxRect(false, r), row.screenInside) << row.globalX << " " << row.scrollX;
        EXPECT_EQ(FlxMath::mouseInFlxRect(true, r), row.worldInside) << row.globalX << " " << row.scrollX;
    }
    // A null rectangle counts as containing the mouse.
    EXPECT_TRUE(FlxMath::mouseInFlxRect(true, nullptr));
    // The rectangle is not given back by the calls, so one serves all rows and the test returns
    // it.
    EXPECT_FALSE(r->_inPool);
    r->put();
}

}  // namespace
