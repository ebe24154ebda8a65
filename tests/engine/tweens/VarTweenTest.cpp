/*
 * Checks tweens that write named fields of an object, and number tweens that pass their value to a
 * function. Each test builds a ManagerFixture, starts a tween and advances time by hand in steps
 * such as 0.25, which doubles hold exactly, so results can often be compared with plain equality.
 * The order of events matters throughout: nested paths are resolved at the call, start values are
 * read only when the tween really starts, and completion is reported after the last write.
 */
#include "engine/tweens/VarTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tweens/FlxEase.h"
#include "tests/engine/tweens/TweenTestObjects.h"

namespace {

using namespace flx;
using tweentest::ManagerFixture;
using tweentest::Target;

// Turns a thrown FlxException into its text and a normal return into a fixed marker, so both
// outcomes compare as strings. Other exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FlxException& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(VarTween, AlphaReachesExactlyZeroBeforeOnComplete) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    // Starts at -1, which alpha can't hold, so the final 0 shows that the callback ran and found
    // the end value already written.
    double atComplete = -1;
    TweenOptions o;
    o.onComplete = [&](FlxTween*) { atComplete = s->get_alpha(); };
    FlxTween::tween(s, {{"alpha", 0}}, 1, o);
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        f.step(0.25);
        seen.push_back(s->get_alpha());
    }
    EXPECT_EQ(seen, (std::vector<double>{0.75, 0.5, 0.25, 0}));
    EXPECT_EQ(atComplete, 0);
}

TEST(VarTween, SetterSemanticsAndNestedPaths) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    Ref<Target> child = make<Target>();
    s->child = child.get();
    f.manager->tween(s, {{"alpha", 3}, {"child.scale.x", 5}, {"frame", 10}}, 1);
    // At a quarter, alpha would be 1 + 2 · 0.25 = 1.5, which the setter cuts to 1; the child's
    // scale goes from 1 to 1 + 4 · 0.25 = 2.
    f.step(0.25);
    EXPECT_EQ(s->get_alpha(), 1);  // written through the clamping setter
    EXPECT_EQ(child->scale->x, 2);
    EXPECT_EQ(s->frame, 2);  // 2.5 into an integer field truncates
    f.step(0.75);
    EXPECT_EQ(child->scale->x, 5);
    EXPECT_EQ(s->frame, 10);
}

TEST(VarTween, StartValuesAreReadAfterTheDelay) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    TweenOptions o{.startDelay = 1};
    f.manager->tween(s, {{"x", 100}}, 1, o);
    s->x = 10;
    f.step(0.5);
    s->x = 20;
    f.step(0.5);  // crosses the end of the delay: the object keeps its value
    EXPECT_EQ(s->x, 20);
    s->x = 40;
    f.step(0.5);  // reads 40 first, then writes half-way
    // 40 + (100 - 40) · 0.5 = 70. Had the start been read at the call, or when the delay ran out,
    // the result would be 50 or 60.
    EXPECT_EQ(s->x, 70);
}

TEST(VarTween, BackwardAndPingPongEndOnTheCapturedValues) {
    {
        ManagerFixture f;
        Ref<Target> s = make<Target>();
        TweenOptions o{.type = FlxTween::BACKWARD | FlxTween::ONESHOT};
        f.manager->tween(s, {{"alpha", 0}}, 1, o);
        f.step(0.25);
        // Backward time runs from the target to the start value: after a quarter the scale is
        // 0.75, so alpha is 1 - 0.75 = 0.25, and it ends at the captured 1.
        EXPECT_DOUBLE_EQ(s->get_alpha(), 0.25);
        f.step(0.25, 3);
        EXPECT_EQ(s->get_alpha(), 1);
    }
    {
        ManagerFixture f;
        Ref<Target> s = make<Target>();
        s->x = 3;
        TweenOptions o{.type = FlxTween::PINGPONG, .ease = &FlxEase::quadOut};
        f.manager->tween(s, {{"x", 10}}, 1, o);
        for (int cycle = 1; cycle <= 4; ++cycle) {
            f.step(0.25, 4);
            // Odd cycles end on the target 10 and even ones on the start 3. Exact equality over
            // four cycles shows that no rounding error builds up, even with easing.
            EXPECT_EQ(s->x, cycle % 2 ? 10 : 3) << "cycle " << cycle;
        }
    }
}

TEST(VarTween, ZeroDurationWritesItsEndValue) {
    struct Case {
        int type;
        double startDelay;
        double expected;
    } cases[] = {
        {FlxTween::ONESHOT, 0, 9},
        {FlxTween::ONESHOT, 0.5, 9},
        {FlxTween::BACKWARD | FlxTween::ONESHOT, 0, 5},  // the start value, read at that update
    };
    for (const Case& c : cases) {
        ManagerFixture f;
        Ref<Target> s = make<Target>();
        s->x = 4;
        int completes = 0;
        TweenOptions o{.type = c.type, .startDelay = c.startDelay};
        o.onComplete = [&](FlxTween*) { ++completes; };
        f.manager->tween(s, {{"x", 9}}, 0, o);
        s->x = 5;  // not read yet
        int frames = 0;
        // The limit of 5 stops the loop if onComplete never comes. Without a delay one update is
        // enough; a delay of 0.5 takes two steps of 0.25, and the second both ends the delay and
        // completes the tween.
        while (completes == 0 && frames < 5) {
            f.step(0.25);
            ++frames;
        }
        EXPECT_EQ(frames, c.startDelay > 0 ? 2 : 1);
        EXPECT_EQ(s->x, c.expected) << c.type;
    }
}

TEST(VarTween, ARecordWithoutFieldsRunsItsTimeOnly) {
    ManagerFixture f;
    std::string log;
    TweenOptions o;
    o.onStart = [&](FlxTween*) { log += 'S'; };
    o.onUpdate = [&](FlxTween*) { log += 'U'; };
    o.onComplete = [&](FlxTween*) { log += 'C'; };
    Ref<Target> s = make<Target>();
    // The empty list is spelled out with its type, so that the call selects the field-list form of
    // tween.
    Ref<VarTween> t = f.manager->tween(s, std::initializer_list<TweenValue>{}, 0.5, o);
    f.step(0.25, 2);
    EXPECT_EQ(log, "SUC");
    EXPECT_EQ(t->propertyCount(), 0u);
    EXPECT_EQ(s->x, 0);
}

TEST(VarTween, ErrorsAtTheCall) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { FlxTween::tween(s, Dynamic(5.0), 1); },
         "Unsupported properties container - use an object containing key/value pairs."},
        {[&] { FlxTween::tween(s, Dynamic(), 1); },
         "Unsupported properties container - use an object containing key/value pairs."},
        {[&] { FlxTween::tween(s, {{"bogus.x", 1}}, 1); },
         "The object does not have the property \"bogus\" in \"bogus.x\""},
        {[&] { FlxTween::tween(s, {{"x", 1}, {"nothing.x", 1}}, 1); },
         "The object does not have the property \"nothing\" in \"nothing.x\""},
        {[&] { FlxTween::tween(s, {{"x.y", 1}}, 1); }, "The object does not have the property \"x\" in \"x.y\""},
        {[&] { FlxTween::tween(s, {{"child.scale.x", 1}}, 1); },
         "The object does not have the property \"child\" in \"child.scale.x\""},
        {[&] { FlxTween::tween(nullptr, {{"a.b", 1}}, 1); },
         "The object does not have the property \"a\" in \"a.b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.message);
    EXPECT_TRUE(f.manager->tweens().empty());  // a failed call leaves nothing behind
    // A missing last field is not an error at the call.
    EXPECT_EQ(errorOf([&] { FlxTween::tween(s, {{"missing", 1}}, 1); }), "(no error)");
}

TEST(VarTween, ErrorsWhenTheStartValuesAreRead) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"missing", "The object does not have the property \"missing\""},
        {"nothing", "The object does not have the property \"nothing\""},
        {"name", "The property \"name\" is not numeric."},
        {"flag", "The property \"flag\" is not numeric."},
        {"broken", "The property \"broken\" is not numeric."},
        {"scale", "The property \"scale\" is not numeric."},
        {"ID", "Property \"ID\" of Target is read-only"},
    };
    for (const auto& c : cases) {
        Dynamic values = Dynamic::map();
        values.set(c.path, 1.0);
        Ref<VarTween> t = f.manager->tween(s, values, 1);
        // Reads the start values directly instead of stepping the manager, so the error reaches
        // errorOf from this one tween.
        EXPECT_EQ(errorOf([&] { t->setStartValues(); }), c.message);
    }
}

TEST(VarTween, IsTweenOfAnswersForTheResolvedOwner) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    Ref<VarTween> t = f.manager->tween(s, {{"scale.x", 2}}, 1);
    // The owner is the object that holds the last field: for "scale.x" it is the scale point, so
    // the target itself doesn't count as tweened.
    EXPECT_TRUE(t->isTweenOf(s->scale, std::string_view("x")));
    EXPECT_TRUE(t->isTweenOf(s->scale));
    EXPECT_FALSE(t->isTweenOf(s->scale, std::string_view("y")));
    EXPECT_FALSE(t->isTweenOf(s.get()));
    Ref<NumTween> n = f.manager->num(0, 1, 1);
    EXPECT_FALSE(n->isTweenOf(s.get()));
}

TEST(VarTween, HoldsItsObjectUntilDestroyed) {
    ManagerFixture f;
    Ref<Target> s = make<Target>();
    Target* raw = s.get();
    f.manager->tween(s, {{"x", 10}}, 1);
    s = nullptr;
    // After the test drops its reference, the single one left belongs to the tween. raw is valid
    // only as long as that tween lives.
    EXPECT_EQ(raw->refCount(), 1u);  // the tween keeps it alive
    f.step(0.5);
    EXPECT_EQ(raw->x, 5);
}

TEST(NumTween, ValuesDuringAndAfterTheDelay) {
    ManagerFixture f;
    std::vector<double> values;
    TweenOptions o{.startDelay = 1};
    Ref<NumTween> t = f.manager->num(10, 20, 2, o, [&](double v) { values.push_back(v); });
    f.step(0.5, 6);
    // Six steps of 0.5 cover the 1 second delay and the 2 second run. The function is called
    // during the delay too, with the start value, hence the two 10s; after that each step adds 10
    // · 0.5 / 2 = 2.5.
    EXPECT_EQ(values, (std::vector<double>{10, 10, 12.5, 15, 17.5, 20}));
    EXPECT_EQ(t->value, 20);
}

TEST(NumTween, CancelInsideItsFunctionIsSafe) {
    ManagerFixture f;
    int calls = 0;
    Ref<NumTween> t;
    // t is declared before it is assigned because the function captures it by reference. The
    // function then cancels the tween and drops that reference while the tween is still calling
    // it, and the two later steps must not call it again.
    t = f.manager->num(0, 1, 1, nullptr, [&](double) {
        ++calls;
        t->cancel();
        t = nullptr;  // drops the caller's reference from inside
    });
    f.step(0.25, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(f.manager->tweens().empty());
}

}  // namespace
