/*
 * Feeds global positions to a pointer and checks the screen, world and camera-view coordinates it
 * derives, the integers it stores and the objects or groups it overlaps. The tests share a fixture
 * that puts a 640 by 480 camera and a scale mode behind the engine's globals. Order matters: the
 * integer fields are computed when the position is set, so camera and scale changes must come
 * first, while the getters read the camera at the time of the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/core/FlxObject.h"
#include "engine/input/FlxPointer.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/system/scaleModes/BaseScaleMode.h"

using namespace flx;

namespace {

// A default camera and a 1:1 scale mode behind FlxG for one test.
class FlxPointerTest : public ::testing::Test {
protected:
    // The globals are saved after boot and before they are replaced, so that TearDown can put back
    // what boot left there. FlxG holds plain pointers to the fixture's camera and mode.
    void SetUp() override {
        FlxG::boot();
        savedCamera = FlxG::camera;
        savedMode = FlxG::scaleMode;
        FlxG::scaleMode = &mode;
        mode.scale->set(1, 1);
        camera = make<FlxCamera>(0, 0, 640, 480, 1);
        FlxG::camera = camera.get();
    }
    // Runs before the fixture's members are destroyed. Without it the globals would keep pointing
    // at a dead camera and scale mode when the next test starts.
    void TearDown() override {
        FlxG::camera = savedCamera;
        FlxG::scaleMode = savedMode;
    }
    BaseScaleMode mode;
    BaseScaleMode* savedMode = nullptr;
    Ref<FlxCamera> camera;
    FlxCamera* savedCamera = nullptr;
    FlxPointer pointer;
};

// Screen x is (global - camera x + width / 2 * (zoom - initialZoom)) / zoom, and world x adds the
// scroll. In the third row (30 - 10) / 2 is 10, and a scroll of 5.5 gives 15.5, stored as 15.
// Truncation goes toward zero, so -2.75 is stored as -2.
TEST_F(FlxPointerTest, ScreenAndWorldPositionsFollowTheCamera) {
    struct Row {
        int width;
        double camX, zoom, initialZoom, scrollX;
        int globalX;
        double screenX, worldX;
        int intScreenX, intWorldX;
    };
    const Row rows[] = {
        // Zoomed about the centre: (1 * 320 + 0) / 2.
        {640, 0, 2, 1, 0, 0, 160, 160, 160, 160},
        {640, 0, 1, 1, 0, 37, 37, 37, 37, 37},
        {640, 10, 2, 2, 5.5, 30, 10, 15.5, 10, 15},
        // Left of the camera: -0.5 becomes 0, never -1.
        {640, 1, 2, 2, 0, 0, -0.5, -0.5, 0, 0},
        {640, 0, 1, 1, -3.75, 1, 1, -2.75, 1, -2},
    };
    for (const Row& r : rows) {
        camera->width = r.width;
        camera->x = r.camX;
        camera->zoom = r.zoom;
        camera->initialZoom = r.initialZoom;
        camera->scroll.set(r.scrollX, 0);
        // Must follow the camera changes, since this call refreshes the integer screenX and x that
        // are checked below.
        pointer.setGlobalScreenPositionUnsafe(r.globalX, 0);
        SCOPED_TRACE(testing::Message() << "global " << r.globalX << " zoom " << r.zoom);
        FlxPoint* s = pointer.getScreenPosition();
        FlxPoint* w = pointer.getWorldPosition();
        EXPECT_DOUBLE_EQ(s->x, r.screenX);
        EXPECT_DOUBLE_EQ(w->x, r.worldX);
        EXPECT_EQ(pointer.screenX, r.intScreenX);
        EXPECT_EQ(pointer.x, r.intWorldX);
        s->put();
        w->put();
    }
}

// Dividing by a zero scale gives infinity, which is clamped to the largest 32-bit integer; 0 / 0
// is NaN and becomes 0. A plain cast of either value to int would be undefined behaviour.
TEST_F(FlxPointerTest, TheGlobalPositionIsDividedByTheScaleAndTruncated) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double scaleX;
        double newX;
        int globalX;
    };
    const Row rows[] = {
        {1.5, 299.9, 199},  // 199.93
        {1.5, -1.4, 0},     // -0.93
        {0.5, 10, 20},
        // An unmeasured or degenerate scale gives defined values.
        {0, 10, std::numeric_limits<std::int32_t>::max()},
        {0, 0, 0},  // 0 / 0
        {inf, 10, 0},
    };
    for (const Row& r : rows) {
        mode.scale->set(r.scaleX, 1);
        pointer.setGlobalScreenPositionUnsafe(r.newX, 0);
        EXPECT_EQ(pointer._globalScreenX, r.globalX) << r.scaleX << " " << r.newX;
    }
}

TEST_F(FlxPointerTest, PositionsGoIntoTheGivenPointOrANewOne) {
    pointer.setGlobalScreenPositionUnsafe(7, 9);
    camera->scroll.set(0.5, 0.25);
    FlxPoint* mine = FlxPoint::get();
    EXPECT_EQ(pointer.getScreenPosition(nullptr, mine), mine);
    EXPECT_EQ(pointer.getWorldPosition(nullptr, mine), mine);
    EXPECT_DOUBLE_EQ(mine->x, 7.5);
    EXPECT_EQ(pointer.getPositionInCameraView(nullptr, mine), mine);
    // The stored integers were taken before the scroll moved.
    EXPECT_EQ(pointer.getPosition(mine), mine);
    EXPECT_EQ(mine->x, 7);
    EXPECT_EQ(mine->y, 9);
    // With no point passed in, the caller gets one of its own: neither the pointer's shared
    // scratch point nor one still marked as pooled. The caller gives it back with put().
    FlxPoint* fresh = pointer.getScreenPosition();
    EXPECT_NE(fresh, mine);
    EXPECT_NE(fresh, FlxPointer::_cachedPoint());
    EXPECT_FALSE(fresh->_inPool);
    fresh->put();
    mine->put();
}

// The expected value is 20 / 2 + 3 = 13. With the centring term of getScreenPosition, 320 more
// would go into the division and the result would be 173.
TEST_F(FlxPointerTest, CameraViewHasNoCentreCorrection) {
    camera->x = 10;
    camera->zoom = 2;
    camera->initialZoom = 1;
    camera->viewOffsetX = 3;
    pointer.setGlobalScreenPositionUnsafe(30, 0);
    FlxPoint* p = pointer.getPositionInCameraView();
    EXPECT_DOUBLE_EQ(p->x, (30 - 10) / 2.0 + 3);
    p->put();
}

TEST_F(FlxPointerTest, OverlapsObjectsAndExistingGroupMembers) {
    pointer.setGlobalScreenPositionUnsafe(15, 15);
    Ref<FlxObject> hit = make<FlxObject>(10, 10, 10, 10);
    Ref<FlxObject> miss = make<FlxObject>(100, 100, 10, 10);
    EXPECT_TRUE(pointer.overlaps(hit.get()));
    EXPECT_FALSE(pointer.overlaps(miss.get()));

    Ref<FlxGroup> empty = make<FlxGroup>();
    EXPECT_FALSE(pointer.overlaps(empty.get()));

    Ref<FlxGroup> group = make<FlxGroup>();
    // The missing object goes in first, so the search has to carry on past a member that does not
    // overlap.
    group->add(miss);
    group->add(hit);
    EXPECT_TRUE(pointer.overlaps(group.get()));
    hit->exists = false;
    EXPECT_FALSE(pointer.overlaps(group.get()));
    hit->exists = true;

    Ref<FlxGroup> outer = make<FlxGroup>();
    outer->add(group);
    EXPECT_TRUE(pointer.overlaps(outer.get()));
}

TEST_F(FlxPointerTest, ToStringListsTheWorldPosition) {
    pointer.setGlobalScreenPositionUnsafe(5, 7);
    EXPECT_EQ(pointer.toString(), "(x: 5 | y: 7)");
}

}  // namespace
