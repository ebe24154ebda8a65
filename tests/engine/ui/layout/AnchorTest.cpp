/*
 * Checks how an Anchor places one object against another and how it is flipped and copied. On each
 * axis an anchor holds an offset, a side of the destination and a flush edge of the thing placed;
 * anchorThing turns these into a position. Flipping negates the offset and swaps the edge words on
 * the requested axes, into a new anchor or a given one. The tables give positions and words worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FlxG.h"
#include "engine/core/FlxObject.h"
#include "engine/ui/layout/Anchor.h"

using namespace flx;

namespace {

struct PlaceCase {
    const char* name;
    double xOffset, yOffset;
    const char *xSide, *ySide, *xFlush, *yFlush;
    // Each axis is the destination's side plus the offset, less the distance from the thing's
    // origin to its flush edge. In the fourth row x is 110 + 2 - 20 = 92 and y is 70 + 3 - 0 = 73.
    // Centring gives x as 60 - 10 = 50.
    double x, y;  // where a 20 x 10 thing lands against a 100 x 50 destination at (10, 20)
};

TEST(Anchor, PlacesAThingAgainstADestination) {
    FlxG::boot();
    const PlaceCase cases[] = {
        {"right of the right edge by 5", 5, 0, "right", "top", "left", "top", 115, 20},
        {"centred on both axes", 0, 0, "center", "center", "center", "center", 50, 40},
        {"left of the left edge, bottoms aligned", 0, 0, "left", "bottom", "right", "bottom", -10, 60},
        {"below, right edges aligned, offsets added", 2, 3, "right", "bottom", "right", "top", 92, 73},
        // Unknown words act like "left" (x) and "top" (y).
        {"unknown words", 0, 0, "middle", "middle", "unknown", "middle", 10, 20},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dest = make<FlxObject>(10, 20, 100, 50);
        auto thing = make<FlxObject>(0, 0, 20, 10);
        // The constructor takes both sides before both flushes, an order that is easy to mix up
        // because all four are plain strings.
        auto a = make<Anchor>(c.xOffset, c.yOffset, c.xSide, c.ySide, c.xFlush, c.yFlush);
        a->anchorThing(thing.get(), dest.get());
        EXPECT_DOUBLE_EQ(thing->x, c.x);
        EXPECT_DOUBLE_EQ(thing->y, c.y);
    }
}

struct FlipCase {
    const char* name;
    bool flipX, flipY;
    double xOffset, yOffset;
    // Grouped by axis here, unlike the constructor's order, so these columns cannot be copied
    // straight into a make<Anchor> call.
    const char *xSide, *xFlush, *ySide, *yFlush;
};

TEST(Anchor, FlipsOnlyTheRequestedAxes) {
    // The anchor under test: x offset 5, "right"/"left"; y offset -3, "top"/"center".
    const FlipCase cases[] = {
        {"x only", true, false, -5, -3, "left", "right", "top", "center"},
        {"y only (center stays)", false, true, 5, 3, "right", "left", "bottom", "center"},
        {"both", true, true, -5, 3, "left", "right", "bottom", "center"},
        {"neither", false, false, 5, -3, "right", "left", "top", "center"},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = make<Anchor>(5, -3, "right", "top", "left", "center");
        Ref<Anchor> f = a->getFlipped(c.flipX, c.flipY);
        ASSERT_TRUE(f);
        EXPECT_NE(f.get(), a.get());
        EXPECT_DOUBLE_EQ(f->x->offset, c.xOffset);
        EXPECT_EQ(f->x->side, c.xSide);
        EXPECT_EQ(f->x->flush, c.xFlush);
        EXPECT_DOUBLE_EQ(f->y->offset, c.yOffset);
        EXPECT_EQ(f->y->side, c.ySide);
        EXPECT_EQ(f->y->flush, c.yFlush);
        // The source is left as it was.
        EXPECT_DOUBLE_EQ(a->x->offset, 5);
        EXPECT_EQ(a->x->side, "right");
    }
}

TEST(Anchor, FlipsIntoARewriteTargetAndClonesIndependently) {
    auto a = make<Anchor>(5, 0, "right", "top", "left", "top");
    auto target = make<Anchor>(0, 0, "center", "center", "center", "center");
    // With a target given, the result is written into it and the same object is returned. The axis
    // that is not flipped is copied too: the target's y side changes from "center" to "top".
    Ref<Anchor> written = a->getFlipped(true, false, target.get());
    EXPECT_EQ(written.get(), target.get());
    EXPECT_DOUBLE_EQ(target->x->offset, -5);
    EXPECT_EQ(target->x->side, "left");
    EXPECT_EQ(target->y->side, "top");

    // Flipping an anchor into itself flips it in place.
    a->getFlipped(true, true, a.get());
    // Source and target are the same object here, yet each value is flipped exactly once: 5
    // becomes -5, and side and flush each swap to their opposite.
    EXPECT_DOUBLE_EQ(a->x->offset, -5);
    EXPECT_EQ(a->x->side, "left");
    EXPECT_EQ(a->x->flush, "right");
    EXPECT_EQ(a->y->side, "bottom");

    Ref<Anchor> c = a->clone();
    // The axis records are objects of their own, so a clone must copy them too; sharing them would
    // let the 99 below reach the source.
    EXPECT_NE(c->x.get(), a->x.get());
    c->x->offset = 99;
    c->y->side = "center";
    EXPECT_DOUBLE_EQ(a->x->offset, -5);
    EXPECT_EQ(a->y->side, "bottom");

    // A destroyed anchor places nothing and flips into nothing new.
    a->destroy();
    auto thing = make<FlxObject>(7, 8, 1, 1);
    auto dest = make<FlxObject>(0, 0, 1, 1);
    a->anchorThing(thing.get(), dest.get());
    EXPECT_DOUBLE_EQ(thing->x, 7);
    // After destroy, getFlipped returns null when no target is given, so a caller must check the
    // result before using it.
    EXPECT_FALSE(a->getFlipped(true, true));
}

TEST(Anchor, FlipAnchorSideSwapsOnlyEdgeWords) {
    // Matching is case-sensitive: "Left" comes back unchanged, as do "center" and unknown words.
    const std::pair<const char*, const char*> cases[] = {
        {"left", "right"}, {"right", "left"}, {"top", "bottom"}, {"bottom", "top"}, {"center", "center"},
        {"unknown", "unknown"}, {"Left", "Left"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(Anchor::flipAnchorSide(in), out) << in;
}

}  // namespace
