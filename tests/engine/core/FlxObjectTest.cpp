/*
 * Checks a game object's construction, motion step, touch flags, overlap and screen tests, path
 * link, camera lists and named properties. Tests build objects inside a fixture that installs its
 * own 100 by 100 camera and an empty default camera list, then puts the globals back. One table of
 * motion cases drives x, y and rotation alike, while small subclasses count setter calls or record
 * what reaches a path or a tilemap. Several tests compare the length of the shared point pool
 * before and after a call, so points they take must be put back for the counts to hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/core/FlxPath.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/render/FlxCamera.h"
#include "support/AllocCounter.h"

using namespace flx;

namespace {

// Gives each test a known camera and default camera list in place of the global ones, so scroll
// and size are fixed numbers: the view covers 0 to 100 on both axes until a test scrolls it.
class FlxObjectTest : public ::testing::Test {
protected:
    // The engine is booted first, and the globals are saved before any of them is replaced; saving
    // later would make TearDown restore the fixture's own values.
    void SetUp() override {
        FlxG::boot();
        savedCamera = FlxG::camera;
        savedDefaults = FlxCamera::_defaultCameras;
        camera = make<FlxCamera>(0, 0, 100, 100, 1);
        FlxG::camera = camera.get();
        // The list starts empty. A test that needs a default camera adds one itself.
        defaults = make<FlxCameraList>();
        FlxCamera::_defaultCameras = defaults.get();
        savedPixelPerfect = FlxObject::defaultPixelPerfectPosition;
        // Snapping is off by default, so fractional positions such as 10.5 come through unrounded
        // unless a test turns it on.
        FlxObject::defaultPixelPerfectPosition = false;
    }
    // Runs while the fixture's references still hold the camera and the list, so the globals stop
    // pointing at both before they are freed.
    void TearDown() override {
        FlxG::camera = savedCamera;
        FlxCamera::_defaultCameras = savedDefaults;
        FlxObject::defaultPixelPerfectPosition = savedPixelPerfect;
    }

    // These two references keep the objects alive for the length of the test, since the globals
    // receive only the raw pointers. The saved pointers below own nothing and are just written
    // back.
    Ref<FlxCamera> camera;
    Ref<FlxCameraList> defaults;
    FlxCamera* savedCamera = nullptr;
    FlxCameraList* savedDefaults = nullptr;
    bool savedPixelPerfect = false;
};

TEST_F(FlxObjectTest, ConstructionDefaults) {
    // Set before the object is made: the object takes the default over at construction, which the
    // check of pixelPerfectPosition below relies on.
    FlxObject::defaultPixelPerfectPosition = true;
    Ref<FlxObject> o = make<FlxObject>(10, 20, 3, 4);
    EXPECT_EQ(o->flxType, 1);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->width, 3);
    EXPECT_EQ(o->height, 4);
    EXPECT_EQ(o->last->x, 10);
    EXPECT_EQ(o->last->y, 20);
    EXPECT_EQ(o->scrollFactor->x, 1);
    EXPECT_EQ(o->scrollFactor->y, 1);
    EXPECT_EQ(o->maxVelocity->x, 10000);
    EXPECT_EQ(o->maxVelocity->y, 10000);
    // All four direction bits: 1 + 16 + 256 + 4096 = 4369.
    EXPECT_EQ(o->allowCollisions, 4369);
    EXPECT_TRUE(o->pixelPerfectPosition);
    EXPECT_FALSE(o->pixelPerfectRender.has_value());
    EXPECT_EQ(o->health, 1);
    EXPECT_EQ(o->mass, 1);
    EXPECT_EQ(o->maxAngular, 10000);
    EXPECT_TRUE(o->collisonXDrag);
    EXPECT_FALSE(o->path);
}

// Each direction has a bit of its own, so they combine by addition or OR: WALL is LEFT + RIGHT = 1
// + 16 = 17. CEILING and FLOOR are second names for UP and DOWN.
TEST_F(FlxObjectTest, DirectionBits) {
    EXPECT_EQ(FlxObject::LEFT, 1);
    EXPECT_EQ(FlxObject::RIGHT, 16);
    EXPECT_EQ(FlxObject::UP, 256);
    EXPECT_EQ(FlxObject::DOWN, 4096);
    EXPECT_EQ(FlxObject::CEILING, FlxObject::UP);
    EXPECT_EQ(FlxObject::FLOOR, FlxObject::DOWN);
    EXPECT_EQ(FlxObject::WALL, 17);
    EXPECT_EQ(FlxObject::ANY, 4369);
}

// One update step on one axis; the same row runs on x and on y.
struct MotionCase {
    // `moved` is the distance from the start, not the end position, so the same row fits objects
    // that start at different places.
    const char* name;
    double velocity, acceleration, drag, max, elapsed;
    double moved, endVelocity;
};

const MotionCase kMotion[] = {
    {"constant velocity", 100, 0, 0, 10000, 0.5, 50, 100},
    {"acceleration moves by the mean", 0, 100, 0, 10000, 1, 50, 100},
    {"drag", 100, 0, 50, 10000, 1, 75, 50},
    {"drag stops at rest", 10, 0, 50, 10000, 0.5, 2.5, 0},
    {"drag from below stops at rest", -10, 0, 50, 10000, 0.5, -2.5, 0},
    {"acceleration ignores drag", 100, 20, 500, 10000, 1, 110, 120},
    {"bounded by max", 0, 20000, 0, 10000, 1, 5000, 10000},
    {"max 0 means unbounded", 0, 20000, 0, 0, 1, 10000, 20000},
    {"max 0 with drag", 100, 0, 50, 0, 1, 75, 50},
};

// Starting at 5 and 7 lets a mix-up of the axes show: while one axis moves, the other must keep
// its own start value.
TEST_F(FlxObjectTest, HalfStepMotionOnBothAxes) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        Ref<FlxObject> ox = make<FlxObject>(5, 7);
        ox->velocity->set(c.velocity, 0);
        ox->acceleration->set(c.acceleration, 0);
        ox->drag->set(c.drag, 0);
        ox->maxVelocity->set(c.max, 10000);
        ox->update(c.elapsed);
        EXPECT_DOUBLE_EQ(ox->x - 5, c.moved);
        EXPECT_DOUBLE_EQ(ox->velocity->x, c.endVelocity);
        EXPECT_EQ(ox->y, 7);
        // `last` holds the position from before the move, which is what makes the step's
        // displacement x − last.x available afterwards.
        EXPECT_EQ(ox->last->x, 5);

        Ref<FlxObject> oy = make<FlxObject>(5, 7);
        oy->velocity->set(0, c.velocity);
        oy->acceleration->set(0, c.acceleration);
        oy->drag->set(0, c.drag);
        oy->maxVelocity->set(10000, c.max);
        oy->update(c.elapsed);
        EXPECT_DOUBLE_EQ(oy->y - 7, c.moved);
        EXPECT_DOUBLE_EQ(oy->velocity->y, c.endVelocity);
        EXPECT_EQ(oy->x, 5);
    }
}

// The angle starts at 0, so it can be compared directly with the distance in the row. Rotation has
// its own fields for drag and bound but must give the same numbers as the axes.
TEST_F(FlxObjectTest, RotationUsesTheSameHalfStep) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        Ref<FlxObject> o = make<FlxObject>();
        o->angularVelocity = c.velocity;
        o->angularAcceleration = c.acceleration;
        o->angularDrag = c.drag;
        o->maxAngular = c.max;
        o->update(c.elapsed);
        EXPECT_DOUBLE_EQ(o->angle, c.moved);
        EXPECT_DOUBLE_EQ(o->angularVelocity, c.endVelocity);
    }
}

// Counts the virtual setter calls a motion step makes.
class CountingObject : public FlxObject {
public:
    int xWrites = 0;
    int yWrites = 0;
    int angleWrites = 0;
    // Passes the value on to the base setter, so counting changes nothing about the motion itself.
    double set_x(double v) override {
        ++xWrites;
        return FlxObject::set_x(v);
    }
    double set_y(double v) override {
        ++yWrites;
        return FlxObject::set_y(v);
    }
    double set_angle(double v) override {
        ++angleWrites;
        return FlxObject::set_angle(v);
    }
};

// Subclasses that override a setter depend on motion going through it. A write made inside the
// base constructor would not be counted, because virtual calls there do not reach the derived
// class; the counts start with the first update.
TEST_F(FlxObjectTest, MotionWritesThroughTheVirtualSetters) {
    Ref<CountingObject> o = make<CountingObject>();
    o->velocity->set(10, 10);
    o->update(1);
    EXPECT_EQ(o->xWrites, 1);
    EXPECT_EQ(o->yWrites, 1);
    // No angular velocity was set, yet the angle is written once as well.
    EXPECT_EQ(o->angleWrites, 1);
    // With moves off the second update skips the motion, so the count stays at 1.
    o->set_moves(false);
    o->update(1);
    EXPECT_EQ(o->xWrites, 1);
}

// Only the motion depends on `moves`. The update still copies the current position into `last`,
// here from 1 to 30, and still shifts the touch bits, so collision tests see a resting object as
// having no displacement.
TEST_F(FlxObjectTest, MovesFalseStillShiftsTouchingAndSetsLast) {
    Ref<FlxObject> o = make<FlxObject>(1, 2);
    o->velocity->set(100, 100);
    o->set_moves(false);
    o->x = 30;  // moved by something else since construction
    o->touching = FlxObject::FLOOR;
    o->update(1);
    EXPECT_EQ(o->x, 30);
    EXPECT_EQ(o->y, 2);
    EXPECT_EQ(o->last->x, 30);
    EXPECT_EQ(o->last->y, 2);
    EXPECT_EQ(o->wasTouching, FlxObject::FLOOR);
    EXPECT_EQ(o->touching, FlxObject::NONE);
}

// Each update shifts `touching` into `wasTouching` and clears it, so the flags must be set after
// the update, as the loop does. A contact is new when its bit is set now and was not set a step
// earlier: the second row fails because the floor bit was there before, and the fourth passes
// again after the gap in the third.
TEST_F(FlxObjectTest, JustTouchedOnlyInTheFirstStepOfAContact) {
    Ref<FlxObject> o = make<FlxObject>();
    // touching as the collision tests leave it after each step's update.
    const struct {
        int touching;
        bool just, touchingFloor;
    } steps[] = {{FlxObject::FLOOR, true, true},
                 {FlxObject::FLOOR, false, true},
                 {FlxObject::NONE, false, false},
                 {FlxObject::FLOOR | FlxObject::LEFT, true, true}};
    for (const auto& s : steps) {
        o->update(0);
        o->touching = s.touching;
        EXPECT_EQ(o->justTouched(FlxObject::FLOOR), s.just);
        EXPECT_EQ(o->isTouching(FlxObject::FLOOR), s.touchingFloor);
    }
    // The last row left FLOOR | LEFT. One shared bit is enough, so LEFT alone satisfies WALL.
    EXPECT_TRUE(o->isTouching(FlxObject::WALL));
    EXPECT_FALSE(o->isTouching(FlxObject::CEILING));
}

// `sfx` and `sfy` are the scroll factors per axis; `ex` and `ey` are the expected screen position.
struct ScreenCase {
    const char* name;
    double x, y;
    double sfx, sfy;
    bool pixelPerfect;
    double scrollX, scrollY;
    double ex, ey;
};

// Screen position is the world position minus scroll times scroll factor: 10 − 100 × 0.5 = −40 and
// 20 − 40 × 0.25 = 10. Snapping rounds the world position down, not toward zero, and leaves the
// scroll fraction alone: −0.5 becomes −1, and −1 − 0.25 = −1.25.
TEST_F(FlxObjectTest, ScreenPositionWithScrollFactorAndSnapping) {
    const ScreenCase cases[] = {
        {"no scroll", 10.5, 20.25, 1, 1, false, 0, 0, 10.5, 20.25},
        {"full scroll", 10, 20, 1, 1, false, 100, 50, -90, -30},
        {"scroll factor 0 ignores the scroll", 10, 20, 0, 0, false, 100, 50, 10, 20},
        {"half scroll factor", 10, 20, 0.5, 0.25, false, 100, 40, -40, 10},
        {"snapping floors before the scroll", 10.7, -0.5, 1, 1, true, 0.5, 0.25, 9.5, -1.25},
        {"snapping without scroll", 10.7, -0.5, 1, 1, true, 0, 0, 10, -1},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxObject> o = make<FlxObject>(c.x, c.y, 5, 5);
        o->scrollFactor->set(c.sfx, c.sfy);
        o->pixelPerfectPosition = c.pixelPerfect;
        camera->scroll.set(c.scrollX, c.scrollY);
        // Called without arguments it uses the global camera and hands out a pooled point, which
        // the caller puts back below.
        FlxPoint* p = o->getScreenPosition();
        EXPECT_DOUBLE_EQ(p->x, c.ex);
        EXPECT_DOUBLE_EQ(p->y, c.ey);
        // The target given is filled and handed back, not replaced.
        FlxPoint* target = FlxPoint::get();
        EXPECT_EQ(o->getScreenPosition(target, camera.get()), target);
        EXPECT_DOUBLE_EQ(target->x, c.ex);
        p->put();
        target->put();
    }
}

// An object 10 wide shows in a view of 100 while −10 < x < 100. At −10 its right edge lies exactly
// on the view's left edge, which does not count; at −9.5 half a pixel is inside.
TEST_F(FlxObjectTest, IsOnScreenEdgesAreStrict) {
    const struct {
        double x, y;
        bool on;
    } cases[] = {{-10, 0, false}, {-9.5, 0, true}, {100, 0, false}, {99.5, 0, true},
                 {0, -10, false}, {0, 99.5, true}, {0, 100, false}, {40, 40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Ref<FlxObject> o = make<FlxObject>(c.x, c.y, 10, 10);
        EXPECT_EQ(o->isOnScreen(), c.on);
        EXPECT_EQ(o->isOnScreen(camera.get()), c.on);
    }
    // Scrolled: the world position 200 lands inside a camera scrolled to 150.
    Ref<FlxObject> far = make<FlxObject>(200, 0, 10, 10);
    EXPECT_FALSE(far->isOnScreen());
    camera->scroll.set(150, 0);
    // 200 − 150 = 50, well inside the view, although the object itself has not moved.
    EXPECT_TRUE(far->isOnScreen());
}

// Compares the pool's length around ten rounds, so a point that is taken and not given back lowers
// the final count.
TEST_F(FlxObjectTest, ScreenTestsTakeNothingFromThePool) {
    Ref<FlxObject> a = make<FlxObject>(0, 0, 10, 10);
    Ref<FlxObject> b = make<FlxObject>(5, 5, 10, 10);
    // Warm the pool so a take shows as a drop in its length.
    FlxPoint* warm = FlxPoint::get();
    warm->put();
    const int before = FlxPoint::get_pool().get_length();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(a->isOnScreen());
        EXPECT_TRUE(a->overlaps(b.get(), true));
        EXPECT_TRUE(a->overlapsAt(50, 50, b.get(), true));
        // The weak point comes out of the pool here and is handed back by the screen-space test,
        // so each round balances.
        EXPECT_TRUE(a->overlapsPoint(FlxPoint::weak(1, 1), true));
        a->getBoundingBox(camera.get());
    }
    EXPECT_EQ(FlxPoint::get_pool().get_length(), before);
}

TEST_F(FlxObjectTest, PerStepPathsAllocateNothing) {
    Ref<FlxObject> a = make<FlxObject>(0, 0, 10, 10);
    Ref<FlxObject> b = make<FlxObject>(5, 5, 10, 10);
    a->velocity->set(10, 5);
    a->acceleration->set(1, 0);
    a->drag->set(0, 3);
    a->angularVelocity = 30;
    // One frame's work for a moving object: motion with acceleration, drag and rotation, then the
    // three screen-space queries.
    auto step = [&] {
        a->update(1.0 / 144);
        a->isOnScreen(camera.get());
        a->overlaps(b.get(), true, camera.get());
        a->getBoundingBox(camera.get());
    };
    step();  // the first screen-space test may fill an empty point pool
    // Created after the warm-up step, so an allocation made to fill the pool does not count
    // against the hundred steps that follow.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(counter.allocations(), 0u);
}

struct OverlapCase {
    const char* name;
    double bx, by, bw, bh;
    bool overlaps;
};

// The first object covers 0 to 10 on both axes. Comparisons are strict, so a box starting at 10
// only touches while one at 9.9 overlaps. A box of zero size still overlaps when it lies strictly
// inside, as 0 < 5 < 10.
TEST_F(FlxObjectTest, OverlapsInWorldSpaceTouchingEdgesDoNot) {
    const OverlapCase cases[] = {
        {"right edge touches", 10, 0, 10, 10, false}, {"just inside right", 9.9, 0, 10, 10, true},
        {"left edge touches", -10, 0, 10, 10, false}, {"bottom edge touches", 0, 10, 10, 10, false},
        {"top edge touches", 0, -10, 10, 10, false},  {"inside", 2, 2, 2, 2, true},
        {"corner touches", 10, 10, 5, 5, false},      {"zero size inside", 5, 5, 0, 0, true},
    };
    Ref<FlxObject> a = make<FlxObject>(0, 0, 10, 10);
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FlxObject> b = make<FlxObject>(c.bx, c.by, c.bw, c.bh);
        EXPECT_EQ(a->overlaps(b.get()), c.overlaps);
        // overlapsAt with the object's own position is the same test.
        EXPECT_EQ(a->overlapsAt(0, 0, b.get()), c.overlaps);
        // Moved far away it overlaps nothing.
        EXPECT_FALSE(a->overlapsAt(1000, 1000, b.get()));
        // Imagined at b's place it overlaps b (unless b has no area).
        EXPECT_EQ(a->overlapsAt(c.bx, c.by, b.get()), c.bw > 0 && c.bh > 0);
    }
}

// A scroll factor of 0 pins `hud` to screen position 0 whatever the scroll, while the world object
// shifts by the full scroll: 100 − 95 = 5 lies within the 10 px of `hud`.
TEST_F(FlxObjectTest, OverlapsInScreenSpaceUsesScrollFactors) {
    Ref<FlxObject> hud = make<FlxObject>(0, 0, 10, 10);
    hud->scrollFactor->set(0, 0);
    Ref<FlxObject> world = make<FlxObject>(100, 0, 10, 10);
    EXPECT_FALSE(hud->overlaps(world.get()));
    EXPECT_FALSE(hud->overlaps(world.get(), true));
    camera->scroll.set(95, 0);
    // World positions are unchanged; on screen the world object is at 5.
    EXPECT_FALSE(hud->overlaps(world.get()));
    EXPECT_TRUE(hud->overlaps(world.get(), true));
    EXPECT_TRUE(hud->overlaps(world.get(), true, camera.get()));
    // In screen space the imagined position plays no part.
    EXPECT_TRUE(hud->overlapsAt(5000, 5000, world.get(), true));
    camera->scroll.set(90, 0);  // screen x 10: touching edges
    EXPECT_FALSE(hud->overlaps(world.get(), true));
}

// The left and top edges belong to the object, the right and bottom do not, so a point on the
// border of two adjacent boxes falls in just one of them. With no scroll, both spaces agree.
TEST_F(FlxObjectTest, OverlapsPointLeftTopInsideRightBottomOutside) {
    Ref<FlxObject> o = make<FlxObject>(0, 0, 10, 10);
    const struct {
        double px, py;
        bool in;
    } cases[] = {{0, 0, true}, {10, 0, false}, {0, 10, false}, {9.99, 9.99, true}, {-0.01, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        FlxPoint* p = FlxPoint::get(c.px, c.py);
        EXPECT_EQ(o->overlapsPoint(p), c.in);
        EXPECT_EQ(o->overlapsPoint(p, true), c.in);
        EXPECT_FALSE(p->_inPool);  // not weak: never given back
        p->put();
    }
    // Screen space treats the point as scrolling with the world.
    Ref<FlxObject> hud = make<FlxObject>(0, 0, 10, 10);
    hud->scrollFactor->set(0, 0);
    camera->scroll.set(100, 0);
    FlxPoint* worldPoint = FlxPoint::get(105, 5);
    EXPECT_FALSE(hud->overlapsPoint(worldPoint));
    // The point is at 105 − 100 = 5 on screen, inside the fixed object, though at 105 in the world
    // it is far outside.
    EXPECT_TRUE(hud->overlapsPoint(worldPoint, true));
    worldPoint->put();
    // A weak point goes back to the pool in screen space only.
    FlxPoint* w = FlxPoint::weak(1, 1);
    // World space leaves the weak point with the caller, which is why the same point can be used
    // for the second call.
    EXPECT_TRUE(o->overlapsPoint(w));
    EXPECT_FALSE(w->_inPool);
    o->overlapsPoint(w, true, camera.get());
    EXPECT_TRUE(w->_inPool);
}

// A group has no box of its own here; its members are asked one by one, and nested groups in turn.
// The inner group starts empty, so the result turns true only once `near` is added to it, without
// any change to the outer group.
TEST_F(FlxObjectTest, OverlapsGroupsRecursivelyAndSkipsWhatHasNoBox) {
    Ref<FlxObject> a = make<FlxObject>(0, 0, 10, 10);
    Ref<FlxTypedGroup<FlxBasic>> outer = make<FlxTypedGroup<FlxBasic>>();
    Ref<FlxTypedGroup<FlxBasic>> inner = make<FlxTypedGroup<FlxBasic>>();
    Ref<FlxObject> far = make<FlxObject>(500, 500, 10, 10);
    Ref<FlxObject> near = make<FlxObject>(5, 5, 10, 10);
    outer->add(make<FlxBasic>());  // no position: never overlaps
    outer->add(far);
    outer->add(inner);
    EXPECT_FALSE(a->overlaps(outer.get()));
    EXPECT_FALSE(a->overlaps(nullptr));
    inner->add(near);
    EXPECT_TRUE(a->overlaps(outer.get()));
    EXPECT_TRUE(a->overlaps(inner.get()));
    // overlapsAt passes the imagined position down to the members.
    EXPECT_TRUE(a->overlapsAt(495, 495, outer.get()));
    EXPECT_FALSE(a->overlapsAt(200, 200, outer.get()));
    // An emptied slot is skipped.
    inner->remove(near.get());
    EXPECT_FALSE(a->overlaps(outer.get()));
}

// A tilemap answers overlap tests itself; the object hands them over.
class FakeTilemap : public FlxObject {
public:
    // The base constructor leaves flxType at 1, so the tilemap's value has to be set afterwards,
    // in the body.
    FakeTilemap() : FlxObject(100, 200, 50, 50) { flxType = 3; }
    int calls = 0;
    double askedX = 0, askedY = 0;
    // This override answers true and overlapsAt answers false, so the result alone shows which of
    // the two was asked. The boxes really lie apart, so a true cannot come from a plain box test.
    bool overlaps(FlxBasic*, bool, FlxCamera*) override {
        ++calls;
        return true;
    }
    bool overlapsAt(double ax, double ay, FlxBasic*, bool, FlxCamera*) override {
        ++calls;
        askedX = ax;
        askedY = ay;
        return false;
    }
};

// The map can imagine only itself elsewhere, so the object's shift is handed over in reverse.
// Moving the object from (10, 20) to (30, 60) is a shift of (20, 40), and the map is asked about
// (100 − 20, 200 − 40) = (80, 160), which keeps the relative position the same.
TEST_F(FlxObjectTest, TilemapsAnswerOverlapTests) {
    Ref<FlxObject> a = make<FlxObject>(10, 20, 5, 5);
    Ref<FakeTilemap> map = make<FakeTilemap>();
    EXPECT_TRUE(a->overlaps(map.get()));
    EXPECT_FALSE(a->overlapsAt(30, 60, map.get()));
    EXPECT_EQ(map->calls, 2);
    EXPECT_EQ(map->askedX, 100 - (30 - 10));
    EXPECT_EQ(map->askedY, 200 - (60 - 20));
}

// Records its update and steers the object as the real path does.
class RecordingPath : public FlxPath {
public:
    std::vector<double> steps;
    // −1 stands for "no object was linked"; a linked object at rest gives 0, so the two cases can
    // be told apart.
    double velocityAtUpdate = -1;
    void update(double elapsed) override {
        steps.push_back(elapsed);
        velocityAtUpdate = object ? object->velocity->x : -1;
        if (object) object->velocity->set(100, 0);
    }
};

// The path must run before the motion for its velocity to count in the same step: it sees velocity
// 0, sets 100, and the object then moves 100 × 0.5 = 50. In the opposite order x would still be 0.
TEST_F(FlxObjectTest, ActivePathSteersBeforeTheMotionStep) {
    Ref<FlxObject> o = make<FlxObject>();
    Ref<RecordingPath> path = make<RecordingPath>();
    o->set_path(path);
    o->update(0.5);
    EXPECT_TRUE(path->steps.empty());  // inactive
    EXPECT_EQ(o->x, 0);
    path->active = true;
    o->update(0.5);
    ASSERT_EQ(path->steps.size(), 1u);
    EXPECT_EQ(path->steps[0], 0.5);
    EXPECT_EQ(path->velocityAtUpdate, 0);
    EXPECT_EQ(o->x, 50);  // the velocity it set applied in the same step
}

// The link runs both ways: the object holds a reference to its path, and the path points back at
// the object. Setting another path or null must clear the old path's pointer, or it would go on
// steering an object that no longer uses it.
TEST_F(FlxObjectTest, SetPathRelinksBothPaths) {
    Ref<FlxObject> a = make<FlxObject>();
    Ref<FlxObject> b = make<FlxObject>();
    Ref<FlxPath> p1 = make<FlxPath>();
    Ref<FlxPath> p2 = make<FlxPath>();

    EXPECT_EQ(a->set_path(p1), p1.get());
    EXPECT_EQ(p1->object, a.get());
    a->set_path(p2);
    EXPECT_EQ(p1->object, nullptr);
    EXPECT_EQ(p2->object, a.get());
    EXPECT_EQ(a->path, p2);
    a->set_path(p2);  // the same path: nothing changes
    EXPECT_EQ(p2->object, a.get());
    EXPECT_EQ(a->set_path(nullptr), nullptr);
    EXPECT_EQ(p2->object, nullptr);
    EXPECT_FALSE(a->path);

    // A path handed on to another object follows it; the first object's
    // end then leaves the new link alone.
    a->set_path(p1);
    // `a` still holds p1 after this, but p1 now points back at `b`. When `a` goes, it may clear
    // the pointer only if that still names `a`.
    b->set_path(p1);
    EXPECT_EQ(p1->object, b.get());
    a->destroy();
    a = nullptr;
    EXPECT_EQ(p1->object, b.get());
}

// Destroying an object and freeing its memory are separate stages. The path keeps its link through
// the first, and loses it in the second, when a pointer left behind would dangle.
TEST_F(FlxObjectTest, PathOutlivingItsDestroyedObjectIsReleasedCleanly) {
    Ref<RecordingPath> path = make<RecordingPath>();
    path->active = true;
    {
        Ref<FlxObject> o = make<FlxObject>();
        o->set_path(path);
        // One reference is the test's, the other the object's; the second is gone once the inner
        // block ends.
        EXPECT_EQ(path->refCount(), 2u);
        o->destroy();
        // destroy() leaves the path as it is ...
        EXPECT_EQ(o->path.get(), path.get());
        EXPECT_EQ(path->object, o.get());
    }
    // ... and when the memory goes the path no longer points at it; the
    // path still runs (ASan reports any touch of the freed object).
    EXPECT_EQ(path->refCount(), 1u);
    EXPECT_EQ(path->object, nullptr);
    path->update(0.1);
    EXPECT_EQ(path->velocityAtUpdate, -1);

    // The path as the object's last holder goes with it.
    Ref<FlxObject> o = make<FlxObject>();
    // No variable keeps this path, so the object's reference is the only one, and freeing the
    // object frees the path too.
    o->set_path(make<FlxPath>());
    o->destroy();
    o = nullptr;
}

TEST_F(FlxObjectTest, PointsAreTheObjectsOwnAndOnlyPooledOnesGoBack) {
    // The motion points, the scratch point and the box are members of the
    // object: making one takes nothing from the pools, destroying it clears
    // the fields and hands nothing in.
    const int points = FlxPoint::get_pool().get_length();
    const int rects = FlxRect::get_pool().get_length();
    Ref<FlxObject> o = make<FlxObject>();
    EXPECT_EQ(FlxPoint::get_pool().get_length(), points);
    EXPECT_EQ(FlxRect::get_pool().get_length(), rects);
    o->velocity->set(3, 4);
    o->velocity->put();  // an owner's point is not the pool's to take
    EXPECT_EQ(FlxPoint::get_pool().get_length(), points);
    EXPECT_EQ(o->velocity->x, 3);
    // A pooled point set in the place of one goes back when the object goes.
    FlxPoint* pooled = FlxPoint::get(1, 2);
    o->drag = pooled;
    // Measured after the point was taken, so its return shows as exactly one more.
    const int taken = FlxPoint::get_pool().get_length();
    o->destroy();
    EXPECT_EQ(FlxPoint::get_pool().get_length(), taken + 1);
    EXPECT_TRUE(pooled->_inPool);
    EXPECT_EQ(FlxRect::get_pool().get_length(), rects);
    EXPECT_EQ(o->velocity, nullptr);
    EXPECT_EQ(o->scrollFactor, nullptr);
    EXPECT_FALSE(o->exists);
    o = nullptr;  // and nothing twice when the memory goes
    EXPECT_EQ(FlxPoint::get_pool().get_length(), taken + 1);

    // Freed without destroy(), an object still gives back a pooled one.
    Ref<FlxObject> p = make<FlxObject>();
    p->maxVelocity = FlxPoint::get();
    const int before = FlxPoint::get_pool().get_length();
    p = nullptr;
    EXPECT_EQ(FlxPoint::get_pool().get_length(), before + 1);
}

// Covers reviving, damage, solidity and centring in turn. Apart from the hurt cases the same
// object is used throughout, so the order of the blocks matters: its 100 by 50 size feeds the
// centring numbers at the end.
TEST_F(FlxObjectTest, ResetHurtSolidAndCentre) {
    Ref<FlxObject> o = make<FlxObject>(1, 1, 100, 50);
    o->velocity->set(3, 4);
    o->touching = o->wasTouching = FlxObject::ANY;
    o->kill();
    o->reset(5, 5);
    EXPECT_TRUE(o->alive);
    EXPECT_TRUE(o->exists);
    EXPECT_EQ(o->x, 5);
    EXPECT_EQ(o->last->x, 5);
    EXPECT_EQ(o->last->y, 5);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
    EXPECT_EQ(o->touching, FlxObject::NONE);
    EXPECT_EQ(o->wasTouching, FlxObject::NONE);

    const struct {
        std::vector<double> hits;
        bool alive;
    } hurts[] = {{{1}, false}, {{0.5, 0.5}, false}, {{0.5}, true}, {{2, -5}, false}};
    // Health starts at 1 and the object dies once it reaches 0, so two hits of 0.5 kill and one
    // does not. In the last row 1 − 2 kills it, and the negative hit that follows raises the
    // health but does not bring it back to life.
    for (const auto& h : hurts) {
        Ref<FlxObject> t = make<FlxObject>();
        for (double d : h.hits) t->hurt(d);
        EXPECT_EQ(t->alive, h.alive);
    }

    o->set_solid(false);
    EXPECT_EQ(o->allowCollisions, 0);
    EXPECT_FALSE(o->get_solid());
    // One open side is enough to count as solid. Setting solid to true afterwards opens all four
    // sides rather than keeping UP alone.
    o->set_allowCollisions(FlxObject::UP);
    EXPECT_TRUE(o->get_solid());
    o->set_solid(true);
    EXPECT_EQ(o->allowCollisions, FlxObject::ANY);

    // The fixture does not save the game size, so the test keeps it here and writes it back at the
    // end. Centring gives (1280 − 100) / 2 = 590 and (720 − 50) / 2 = 335.
    const int w = FlxG::width, h = FlxG::height;
    FlxG::width = 1280;
    FlxG::height = 720;
    o->setPosition(7, 9);
    EXPECT_EQ(o->screenCenter(FlxAxes::X), o.get());
    EXPECT_EQ(o->x, 590);
    EXPECT_EQ(o->y, 9);
    o->screenCenter(FlxAxes::Y);
    EXPECT_EQ(o->y, 335);
    o->setPosition();
    o->screenCenter();
    EXPECT_EQ(o->x, 590);
    EXPECT_EQ(o->y, 335);
    FlxG::width = w;
    FlxG::height = h;
}

// The bounds run from −10 to 1290 across and from −10 to 730 down. At x = −20 the object's right
// edge is exactly −10, which only touches and so counts as outside.
TEST_F(FlxObjectTest, InWorldBoundsIsStrict) {
    FlxG::worldBounds->set(-10, -10, 1300, 740);
    const struct {
        double x, y;
        bool in;
    } cases[] = {{-20, 0, false}, {-19.5, 0, true}, {1290, 0, false}, {1289.5, 0, true}, {0, 730, false}};
    for (const auto& c : cases) {
        Ref<FlxObject> o = make<FlxObject>(c.x, c.y, 10, 10);
        EXPECT_EQ(o->inWorldBounds(), c.in) << c.x << "," << c.y;
    }
}

TEST_F(FlxObjectTest, PositionMidpointHitboxAndBoundingBox) {
    Ref<FlxObject> o = make<FlxObject>(10.5, 20.5, 4, 6);
    FlxPoint* p = o->getPosition();
    EXPECT_EQ(p->x, 10.5);
    // Given a point, the call fills and returns it instead of taking another, so a single put()
    // settles both calls. The midpoint is 10.5 + 4 / 2 and 20.5 + 6 / 2.
    FlxPoint* m = o->getMidpoint(p);
    EXPECT_EQ(m, p);
    EXPECT_EQ(m->x, 12.5);
    EXPECT_EQ(m->y, 23.5);
    p->put();
    FlxRect* r = o->getHitbox();
    EXPECT_EQ(r->x, 10.5);
    EXPECT_EQ(r->height, 6);
    r->put();

    camera->scroll.set(0.25, 0);
    // Unlike the hitbox rectangle above, this one belongs to the object and is reused by the next
    // call, so it is not put back and its values last only until then.
    FlxRect* box = o->getBoundingBox(camera.get());
    EXPECT_EQ(box->x, 10.25);
    EXPECT_EQ(o->getBoundingBox(camera.get()), box);  // the object's own
    // Pixel-perfect rendering, from the object or else the camera, floors.
    camera->pixelPerfectRender = true;
    EXPECT_TRUE(o->isPixelPerfectRender());
    EXPECT_EQ(o->getBoundingBox(camera.get())->x, 10);
    // The object's own setting wins over the camera's, even when it is false; the camera decides
    // only while the object has none.
    o->set_pixelPerfectRender(false);
    EXPECT_FALSE(o->isPixelPerfectRender(camera.get()));
    EXPECT_EQ(o->getBoundingBox(camera.get())->x, 10.25);
}

// An object without its own list uses the default list, and one with its own list uses that, even
// when it is empty.
TEST_F(FlxObjectTest, CameraListsOfAnObject) {
    Ref<FlxCamera> a = make<FlxCamera>(0, 0, 10, 10, 1);
    Ref<FlxCamera> b = make<FlxCamera>(0, 0, 10, 10, 1);
    Ref<FlxCamera> c = make<FlxCamera>(0, 0, 10, 10, 1);
    defaults->items.push_back(a);

    Ref<FlxObject> o = make<FlxObject>();
    EXPECT_EQ(o->get_cameras(), defaults.get());
    EXPECT_EQ(o->get_camera(), a.get());

    // The own list is shared: cameras added to it later count.
    Ref<FlxCameraList> own = make<FlxCameraList>();
    o->set_cameras(own.get());
    EXPECT_EQ(o->get_cameras(), own.get());
    // Present but empty: drawn to no camera, while camera reads the default.
    EXPECT_TRUE(o->get_cameras()->items.empty());
    EXPECT_EQ(o->get_camera(), a.get());
    own->items.push_back(b);
    own->items.push_back(c);
    EXPECT_EQ(o->get_camera(), b.get());
    // Replaces the first camera in the shared list itself, so `own` changes from b, c to a, c, and
    // anyone else holding that list sees it too.
    o->set_camera(a.get());
    EXPECT_EQ(own->items[0], a);
    EXPECT_EQ(own->items[1], c);

    o->destroy();
    // Destroying the object drops its own list, so it falls back to the defaults.
    EXPECT_EQ(o->get_cameras(), defaults.get());
    defaults->items.clear();
}

class SetterCountingObject : public FlxObject {
public:
    int widthWrites = 0;
    double set_width(double v) override {
        ++widthWrites;
        return FlxObject::set_width(v);
    }
};

// Writing by name must have the same effect as calling the setter, overrides included, hence the
// width counter. An optional that is unset reads as monostate, which keeps it distinct from false.
// Numbers are passed as doubles even for an int field such as allowCollisions.
TEST_F(FlxObjectTest, PropertiesByName) {
    Ref<SetterCountingObject> o = make<SetterCountingObject>();
    const PropertyTable& t = FlxObject::propertyTable();
    t.set(o.get(), "width", 12.0);
    EXPECT_EQ(o->width, 12);
    EXPECT_EQ(o->widthWrites, 1);
    t.set(o.get(), "x", 3.5);
    EXPECT_EQ(std::get<double>(t.get(o.get(), "x")), 3.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.get(o.get(), "pixelPerfectRender")));
    t.set(o.get(), "pixelPerfectRender", true);
    EXPECT_EQ(o->pixelPerfectRender, std::optional<bool>(true));
    t.set(o.get(), "solid", false);
    EXPECT_EQ(o->allowCollisions, 0);
    t.set(o.get(), "allowCollisions", 17.0);
    EXPECT_EQ(o->allowCollisions, 17);
    EXPECT_TRUE(std::get<bool>(t.get(o.get(), "solid")));

    // Yields the point together with its own table, so a nested field is set in two lookups and
    // the write lands in the object's real velocity, not in a copy.
    ObjectRef v = t.getObject(o.get(), "velocity");
    ASSERT_TRUE(v);
    v.table->set(v.self, "x", 42.0);
    EXPECT_EQ(o->velocity->x, 42);
    for (const char* name : {"scrollFactor", "acceleration", "drag", "maxVelocity", "last"}) {
        ObjectRef r = t.getObject(o.get(), name);
        ASSERT_TRUE(r) << name;
        // The pool's bookkeeping flag cannot be written by name; setting it from outside would
        // make a point in use look as if it had been given back.
        EXPECT_THROW(r.table->set(r.self, "_inPool", true), FlxException) << name;
    }
    EXPECT_THROW(t.set(o.get(), "nothing", 1.0), FlxException);
}

// Whole numbers print without a decimal part, and the velocity nests its own pair text inside the
// object's.
TEST_F(FlxObjectTest, ToStringPairs) {
    Ref<FlxObject> o = make<FlxObject>(1, 2, 3, 4);
    o->velocity->set(5, 6);
    EXPECT_EQ(o->toString(), "(x: 1 | y: 2 | w: 3 | h: 4 | visible: true | velocity: (x: 5 | y: 6))");
}

}  // namespace
