// Motion and path tweens: the one-update lag, exact landing, speed forms,
// circle directions, immovable hand-back, share-by-length paths and the
// degenerate shapes (zero lengths, a control point on the chord).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/math/FlxPoint.h"
#include "engine/tweens/MoreTweens.h"
#include "engine/util/FlxException.h"
#include "tests/engine/tweens/TweenTestObjects.h"

using namespace flx;

namespace {

// Combines gtest's fixture with ManagerFixture, whose constructor runs before SetUp, so a tween
// made through FlxTween's static calls already lands in this test's own manager. Derived members
// go first on destruction, so object and points are released before ManagerFixture clears the
// manager.
class MotionTweenTest : public ::testing::Test, public tweentest::ManagerFixture {
protected:
    void SetUp() override {
        FlxG::boot();
        object = make<FlxObject>();
    }
    void TearDown() override {
        for (FlxPoint* p : points) p->put();
    }
    // Borrows pooled points for a path test and hands back the previous batch first. The result is
    // the address of the member vector, so a second call rewrites the list an earlier caller was
    // given; that works because the paths copy their points.
    const std::vector<FlxPoint*>* path(std::initializer_list<std::pair<double, double>> xy) {
        for (FlxPoint* p : points) p->put();
        points.clear();
        for (auto [x, y] : xy) points.push_back(FlxPoint::get(x, y));
        return &points;
    }

    Ref<FlxObject> object;
    std::vector<FlxPoint*> points;
};

TEST_F(MotionTweenTest, LinearMotionLagsOneUpdateAndLandsExactly) {
    // The sixth number is a duration here; passing false after it, as further down, makes it a
    // speed in pixels per second.
    Ref<LinearMotion> m = FlxTween::linearMotion(object.get(), 0, 0, 100, 0, 1);
    EXPECT_TRUE(object->immovable);
    step(0.5);
    EXPECT_DOUBLE_EQ(m->x, 50);
    EXPECT_EQ(object->x, 0) << "the object shows the previous update's position";
    step(0.25);
    EXPECT_DOUBLE_EQ(object->x, 50);
    // The steps add up to 1.05 seconds, past the end. The finishing update skips the lag: the
    // object goes straight to 100, not to the 75 that the previous update worked out.
    step(0.3);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);
    EXPECT_TRUE(manager->tweens().empty());
    EXPECT_FALSE(object->immovable) << "the old flag comes back at the end";

    Ref<LinearMotion> speed = FlxTween::linearMotion(object.get(), 0, 0, 300, 400, 100, false);
    // The move is a 3-4-5 triangle: sqrt(300² + 400²) = 500 pixels, and 500 / 100 per second gives
    // 5 seconds.
    EXPECT_DOUBLE_EQ(speed->duration, 5);
    EXPECT_DOUBLE_EQ(speed->get_distance(), 500);
    EXPECT_TRUE(speed->isTweenOf(object.get(), "x"));
    EXPECT_TRUE(speed->isTweenOf(object.get(), "y"));
    EXPECT_FALSE(speed->isTweenOf(object.get(), "angle"));
    speed->cancel();
    EXPECT_FALSE(object->immovable) << "a cancelled motion hands the flag back too";

    // With the flag already set by the owner, cancelling must give back true. A motion that simply
    // cleared the flag would pass the checks above and fail here.
    object->immovable = true;
    Ref<LinearMotion> still = FlxTween::linearMotion(object.get(), 0, 0, 100, 0, 1);
    still->cancel();
    EXPECT_TRUE(object->immovable);
}

TEST_F(MotionTweenTest, CircularMotionStartsAtItsAngleAndTurnsItsWay) {
    struct Case {
        bool clockwise;
        double xAfterQuarter;  // relative to the centre
    };
    for (const Case c : {Case{true, 10}, Case{false, -10}}) {
        // One turn takes 4 seconds, so a step of 1 is 90 degrees. Screen y grows downwards, hence
        // the start at y = 50 - 10 = 40; clockwise then leads to the right of the centre and the
        // other way to its left.
        Ref<CircularMotion> m = FlxTween::circularMotion(object.get(), 50, 50, 10, 90, c.clockwise, 4);
        EXPECT_NEAR(m->x, 50, 1e-9);
        EXPECT_NEAR(m->y, 40, 1e-9) << "90 degrees is straight above the centre";
        step(1);  // a quarter turn
        EXPECT_NEAR(m->x - 50, c.xAfterQuarter, 1e-9) << c.clockwise;
        EXPECT_NEAR(m->y, 50, 1e-9);
        // Ends this motion before the next case starts one on the same object, so that only one
        // circle drives it at a time.
        m->cancel();
    }
    // The circumference is 2π · 10 = 20π, and the speed is the same 20π per second, so one turn
    // lasts 1 second.
    Ref<CircularMotion> bySpeed = FlxTween::circularMotion(object.get(), 0, 0, 10, 0, true, 20 * std::acos(-1.0), false);
    EXPECT_NEAR(bySpeed->duration, 1, 1e-12);
}

TEST_F(MotionTweenTest, QuadAndCubicMotionsFollowTheirCurves) {
    Ref<QuadMotion> q = FlxTween::quadMotion(object.get(), 0, 0, 50, 100, 100, 0, 1);
    step(0.5);
    // At t = 0.5 the weights are 1/4, 1/2, 1/4: x = 25 + 25 = 50 and y = 100 / 2 = 50. The values
    // are read from the tween, because the object still lags one update.
    EXPECT_DOUBLE_EQ(q->x, 50);
    EXPECT_DOUBLE_EQ(q->y, 50);
    step(0.6);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);

    Ref<CubicMotion> c = FlxTween::cubicMotion(object.get(), 0, 0, 0, 100, 100, 100, 100, 0, 2);
    step(1);
    // The cubic weights at t = 0.5 are 1/8, 3/8, 3/8, 1/8, so x = 37.5 + 12.5 = 50 and y = 37.5 +
    // 37.5 = 75.
    EXPECT_DOUBLE_EQ(c->x, 50);
    EXPECT_DOUBLE_EQ(c->y, 75);
    step(1.1);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);

    // A straight "curve" measures as its chord.
    Ref<QuadMotion> line = FlxTween::quadMotion(object.get(), 0, 0, 30, 40, 60, 80, 50, false);
    // The control point (30,40) is the midpoint of (0,0) and (60,80), so the length is the chord,
    // 100, and at speed 50 it takes 2 seconds.
    EXPECT_NEAR(line->get_distance(), 100, 1e-9);
    EXPECT_NEAR(line->duration, 2, 1e-9);
}

TEST_F(MotionTweenTest, DegenerateQuadraticLengthsAreTheStraightDistance) {
    struct Case {
        const char* name;
        double x0, y0, x1, y1, x2, y2;
        double length;
    };
    // With the control at the midpoint, x0 - 2·x1 + x2 is 0, and a closed form that divides by the
    // squared term would give 0/0. Three equal points make the linear term vanish as well.
    const Case cases[] = {
        {"control at the midpoint", 0, 0, 50, 0, 100, 0, 100},
        {"control at the start", 0, 0, 0, 0, 30, 40, 50},
        {"three equal points", 7, 7, 7, 7, 7, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(quadraticCurveLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2), c.length, 1e-9) << c.name;
        Ref<QuadMotion> m = FlxTween::quadMotion(object.get(), c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 10, false);
        EXPECT_TRUE(std::isfinite(m->duration)) << c.name;
        EXPECT_NEAR(m->duration, c.length / 10, 1e-9) << c.name;
        // The small step catches the longer cases in mid-flight, 10 and 5 seconds long; the step
        // of 100 then finishes them. The zero-length case has a duration of 0 and must still put
        // the object on its end point.
        step(0.05);
        step(100);
        EXPECT_TRUE(std::isfinite(object->x) && std::isfinite(object->y)) << c.name;
        EXPECT_EQ(object->x, c.x2) << c.name;
    }
    // The closed form itself on a real curve: (0,0) (50,100) (100,0).
    EXPECT_NEAR(quadraticCurveLength(0, 0, 50, 100, 100, 0), 147.89428575, 1e-6);
}

TEST_F(MotionTweenTest, LinearPathSharesRunByLengthBothWays) {
    Ref<LinearPath> p = FlxTween::linearPath(object.get(), path({{0, 0}, {100, 0}, {100, 100}}), 1);
    EXPECT_DOUBLE_EQ(p->distance, 200);
    // Each point's share is the length travelled up to it over the total: 0/200, 100/200, 200/200.
    EXPECT_EQ(p->pointT(), (std::vector<double>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(p->speed(), 200);
    step(0.25);
    // Share 0.25 is half of the first segment's 0 to 0.5, so x = 50. Unlike LinearMotion above,
    // the path moves its object in the same update, without a lag.
    EXPECT_DOUBLE_EQ(object->x, 50);
    EXPECT_DOUBLE_EQ(object->y, 0);
    step(0.5);
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_DOUBLE_EQ(object->y, 50);
    ASSERT_EQ(p->points.size(), 3u);
    EXPECT_NE(p->points[0], points[0]) << "the path keeps copies";

    TweenOptions back;
    back.type = FlxTween::BACKWARD;
    // The first path is still running and reaches (100,100) in the next step too. The expected y
    // of 50 therefore also relies on this later tween writing after it.
    Ref<LinearPath> b = FlxTween::linearPath(object.get(), path({{0, 0}, {100, 0}, {100, 100}}), 1, true, &back);
    EXPECT_EQ(b->index(), 2);
    step(0.25);  // scale 0.75
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_DOUBLE_EQ(object->y, 50);

    Ref<LinearPath> s = FlxTween::linearPath(object.get(), path({{0, 0}, {100, 0}, {100, 100}}), 50, false);
    EXPECT_DOUBLE_EQ(s->duration, 4);
    EXPECT_DOUBLE_EQ(s->speed(), 50);

    // Index 5 on three points still gives a point, the last one, while a negative index gives
    // null. A path that has no points throws instead.
    EXPECT_EQ(s->getPoint(5), s->points[2]);
    EXPECT_EQ(s->getPoint(-1), nullptr);
    auto empty = make<LinearPath>(nullptr, manager.get());
    EXPECT_THROW(empty->getPoint(0), FlxException);
}

TEST_F(MotionTweenTest, QuadPathCurvesTakeSharesOfTheirLengths) {
    // Five points make two curves that share the middle point: (0,0) (50,0) (100,0) and (100,0)
    // (100,50) (100,100). Both are straight and 100 long, which makes the expected shares easy to
    // work out.
    Ref<QuadPath> q =
        FlxTween::quadPath(object.get(), path({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}), 2);
    EXPECT_EQ(q->numSegs(), 2);
    ASSERT_EQ(q->curveT().size(), 3u);
    EXPECT_EQ(q->curveT()[0], 0);
    EXPECT_NEAR(q->curveT()[1], 0.5, 1e-12);
    EXPECT_EQ(q->curveT()[2], 1);
    EXPECT_NEAR(q->distance(), 200, 1e-9);
    step(0.5);  // a quarter: half-way along the first curve
    EXPECT_NEAR(object->x, 50, 1e-9);
    step(1.0);  // three quarters
    EXPECT_NEAR(object->x, 100, 1e-9);
    EXPECT_NEAR(object->y, 50, 1e-9);
}

TEST_F(MotionTweenTest, PathErrorsCarryTheirMessagesAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        bool quad;
        std::vector<std::pair<double, double>> pts;
        const char* message;
    };
    const char* linearMsg = "A LinearPath must have at least 2 points to operate.";
    const char* quadMsg = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
    const Case cases[] = {
        {"linear, one point", false, {{0, 0}}, linearMsg},
        {"linear, none", false, {}, linearMsg},
        {"quad, four points", true, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, quadMsg},
        {"quad, one point", true, {{0, 0}}, quadMsg},
    };
    for (const Case& c : cases) {
        for (FlxPoint* p : points) p->put();
        points.clear();
        for (auto [x, y] : c.pts) points.push_back(FlxPoint::get(x, y));
        try {
            // For the empty linear case a null list is passed rather than an empty one, so the
            // null check is covered by the same message.
            if (c.quad)
                FlxTween::quadPath(object.get(), &points, 1);
            else
                FlxTween::linearPath(object.get(), c.pts.empty() ? nullptr : &points, 1);
            ADD_FAILURE() << c.name << ": no throw";
        } catch (const FlxException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // The failed call must throw before it registers a tween or marks the object immovable, or
        // the next case would start with leftovers.
        EXPECT_TRUE(manager->tweens().empty()) << c.name;
        EXPECT_FALSE(object->immovable) << c.name;
    }
}

TEST_F(MotionTweenTest, ZeroLengthPathsGiveFiniteShares) {
    // All points equal: shares 0 but the last; the speed form ends at once.
    Ref<LinearPath> same = FlxTween::linearPath(object.get(), path({{5, 5}, {5, 5}, {5, 5}}), 10, false);
    EXPECT_EQ(same->pointT(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(same->duration, 0);
    step(1.0 / 60);
    EXPECT_EQ(object->x, 5);
    EXPECT_EQ(object->y, 5);
    EXPECT_TRUE(manager->tweens().empty());

    // First two points equal: no 0/0 on the first update.
    Ref<LinearPath> head = FlxTween::linearPath(object.get(), path({{0, 0}, {0, 0}, {100, 0}}), 1);
    // A step of 0 keeps the scale at 0, right where the first segment's shares run from 0 to 0.
    // The later 0.5 falls in the second segment, shares 0 to 1, and gives x = 50.
    step(0);
    EXPECT_EQ(object->x, 0);
    step(0.5);
    EXPECT_DOUBLE_EQ(object->x, 50);

    Ref<QuadPath> dot = FlxTween::quadPath(object.get(), path({{3, 4}, {3, 4}, {3, 4}}), 10, false);
    EXPECT_EQ(dot->duration, 0);
    EXPECT_EQ(dot->curveT(), (std::vector<double>{0, 1}));
    step(1.0 / 60);
    EXPECT_EQ(object->x, 3);
    EXPECT_EQ(object->y, 4);
}

}  // namespace
