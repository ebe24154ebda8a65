/*
 * Checks that a sprite group behaves as one sprite while it hands changes down to its members.
 * Tests build plain sprites, add them to a group, which shifts them by the group's position, then
 * write to the group and read the result on the members. Some values are passed on as a difference
 * or a ratio, others are copied, and size is measured from the members. The last tests cover
 * nesting, cloning and use after destroy.
 */
#include "engine/core/FlxSpriteGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGroup.h"
#include "engine/math/FlxRect.h"

using namespace flx;

namespace {

class FlxSpriteGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlxG::boot();
        // The render flags are global, so they are saved after boot and put back in TearDown; a
        // later test in the same run would otherwise inherit the values set here.
        _savedTile = FlxG::renderTile;
        _savedBlit = FlxG::renderBlit;
        FlxG::renderTile = true;
        FlxG::renderBlit = false;
    }
    void TearDown() override {
        FlxG::renderTile = _savedTile;
        FlxG::renderBlit = _savedBlit;
    }

    static Ref<FlxSprite> sprite(double x, double y, double w = 0, double h = 0) {
        Ref<FlxSprite> s = make<FlxSprite>(x, y);
        s->set_width(w);
        s->set_height(h);
        return s;
    }

private:
    bool _savedTile = true;
    bool _savedBlit = false;
};

TEST_F(FlxSpriteGroupTest, ConstructionReplacesTheSpriteParts) {
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>(3, 4, 7);
    EXPECT_EQ(g->flxType, 4);
    EXPECT_EQ(g->x, 3);
    EXPECT_EQ(g->y, 4);
    EXPECT_EQ(g->get_maxSize(), 7);
    EXPECT_EQ(g->get_length(), 0);
    EXPECT_EQ(g->animation.get(), nullptr);
    EXPECT_EQ(g->scale->x, 1);
    EXPECT_EQ(g->scrollFactor->y, 1);
    EXPECT_EQ(g->maxVelocity->x, 10000);
    EXPECT_FALSE(g->directAlpha);
    // The group functions see the inner group behind it.
    EXPECT_EQ(FlxGroupBase::resolveGroup(g.get()), g->group.get());
}

// Positions through a sequence of group operations: `a` exists, `b` does
// not, and only setPosition tells them apart.
TEST_F(FlxSpriteGroupTest, MembersMoveWithTheGroup) {
    struct Step {
        const char* what;
        std::function<void(FlxSpriteGroup&, FlxSprite& a, FlxSprite& b)> op;
        double ax, ay, bx, by;
    };
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>(10, 20);
    Ref<FlxSprite> a = sprite(5, 5);
    Ref<FlxSprite> b = sprite(0, 0);
    // Each row starts from the positions the row before left, so their order matters. A write
    // moves members by the difference: x from 10 to 30 takes `a` from 15 to 35. reset instead puts
    // members on the given point, losing their offsets, and remove subtracts the group's position,
    // 40 - 40 = 0.
    const Step steps[] = {
        {"add", [](FlxSpriteGroup&, FlxSprite&, FlxSprite&) {}, 15, 25, 10, 20},
        {"x write", [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) { gr.set_x(30); }, 35, 25, 30, 20},
        {"y write", [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) { gr.set_y(0); }, 35, 5, 30, 0},
        {"same x", [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) { gr.set_x(30); }, 35, 5, 30, 0},
        {"setPosition skips a non-existing member",
         [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite& bb) {
             bb.set_exists(false);
             gr.setPosition(40, 10);
         },
         45, 15, 30, 0},
        {"group took the new position",
         [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) {
             EXPECT_EQ(gr.x, 40);
             EXPECT_EQ(gr.y, 10);
         },
         45, 15, 30, 0},
        {"x write moves a non-existing member",
         [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) { gr.set_x(50); }, 55, 15, 40, 0},
        {"motion moves the members",
         [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) {
             gr.velocity->set(10, 0);
             gr.update(1);
             gr.velocity->set(0, 0);
         },
         // The members' own velocity is 0; the group moved by 10.
         65, 15, 50, 0},
        {"reset places every member", [](FlxSpriteGroup& gr, FlxSprite&, FlxSprite&) { gr.reset(40, 40); }, 40, 40,
         40, 40},
        {"remove moves back",
         [](FlxSpriteGroup& gr, FlxSprite& aa, FlxSprite&) { gr.remove(&aa); }, 0, 0, 40, 40},
    };
    g->add(a);
    g->add(b);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.op(*g, *a, *b);
        EXPECT_DOUBLE_EQ(a->x, s.ax);
        EXPECT_DOUBLE_EQ(a->y, s.ay);
        EXPECT_DOUBLE_EQ(b->x, s.bx);
        EXPECT_DOUBLE_EQ(b->y, s.by);
    }
    EXPECT_EQ(a->get_cameras(), FlxCamera::_defaultCameras);
}

TEST_F(FlxSpriteGroupTest, AlphaRule) {
    struct Row {
        const char* what;
        bool directAlpha;
        double memberAlpha;
        std::vector<double> groupAlphas;
        double expectMember;
        double expectGroup;
    };
    // A member's alpha is multiplied by new / old group alpha: from 1 to 0.5 gives 0.5 * 0.5 =
    // 0.25, and back to 1 doubles it to 0.5. An old alpha of 0 gives no ratio, so the value is
    // assigned. The group's value is clamped before the ratio is taken: 1.7 becomes 1, a factor of
    // 1.
    const Row rows[] = {
        {"scaled down", false, 0.5, {0.5}, 0.25, 0.5},
        {"scaled back", false, 0.5, {0.5, 1}, 0.5, 1},
        {"direct", true, 0.5, {0.3}, 0.3, 0.3},
        {"from a zero group alpha the value is assigned", false, 0.5, {0, 0.5}, 0.5, 0.5},
        {"clamped to 1 is no change", false, 0.5, {1.7}, 0.5, 1},
        {"clamped to 0", false, 0.5, {-2}, 0, 0},
        // A zero-alpha member takes 1 / factor, which its own setter clamps.
        {"zero-alpha member", false, 0, {0.5}, 1, 0.5},
        {"zero-alpha member, group to 0", false, 0, {0}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
        g->directAlpha = r.directAlpha;
        Ref<FlxSprite> m = sprite(0, 0);
        // Set before joining, while the group's alpha is still 1, so add leaves it as it is.
        m->set_alpha(r.memberAlpha);
        g->add(m);
        for (double a : r.groupAlphas) g->set_alpha(a);
        EXPECT_DOUBLE_EQ(m->alpha, r.expectMember);
        EXPECT_DOUBLE_EQ(g->alpha, r.expectGroup);
    }
}

TEST_F(FlxSpriteGroupTest, JoiningMembersTakeTheGroupsAlphaAndScrollFactor) {
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
    g->set_alpha(0.5);
    g->scrollFactor->set(0.25, 0.75);
    Ref<FlxSprite> m = sprite(0, 0);
    m->set_alpha(0.5);
    // add applies what the group already has: alpha is multiplied, 0.5 * 0.5 = 0.25, while the
    // scroll factor is taken over as it stands.
    g->add(m);
    EXPECT_DOUBLE_EQ(m->alpha, 0.25);
    EXPECT_DOUBLE_EQ(m->scrollFactor->x, 0.25);
    EXPECT_DOUBLE_EQ(m->scrollFactor->y, 0.75);
}

TEST_F(FlxSpriteGroupTest, ClipRectangleIsShiftedPerMember) {
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>(100, 0);
    Ref<FlxSprite> near = sprite(10, 0);  // at (110, 0) once added
    Ref<FlxSprite> far = sprite(50, 20);  // at (150, 20)
    g->add(near);
    g->add(far);
    FlxRect* clip = FlxRect::get(0, 0, 50, 50);
    // The clip is given in the group's space. Each member gets its own copy, moved back by the
    // member's offset in the group: near stands 10 px right of the group, so its x is 0 - 10 =
    // -10. The group keeps the caller's rectangle itself, which the test puts at the end.
    g->set_clipRect(clip);
    ASSERT_NE(near->clipRect, nullptr);
    ASSERT_NE(far->clipRect, nullptr);
    EXPECT_NE(near->clipRect, clip);
    EXPECT_NE(near->clipRect, far->clipRect);
    struct Row {
        const char* what;
        FlxSprite* member;
        double x, y;
    };
    Ref<FlxSprite> late = sprite(5, 5);  // joins after the clip was set
    g->add(late);
    ASSERT_NE(late->clipRect, nullptr);
    const Row rows[] = {{"near", near.get(), -10, 0}, {"far", far.get(), -50, -20}, {"late", late.get(), -5, -5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_DOUBLE_EQ(r.member->clipRect->x, r.x);
        EXPECT_DOUBLE_EQ(r.member->clipRect->y, r.y);
        EXPECT_DOUBLE_EQ(r.member->clipRect->width, 50);
        EXPECT_DOUBLE_EQ(r.member->clipRect->height, 50);
    }
    EXPECT_EQ(g->clipRect, clip);
    // A clone of a member gets a copy of its own, which goes with the clone.
    Ref<FlxSprite> twin = make<FlxSprite>();
    twin->loadGraphicFromSprite(far.get());
    ASSERT_NE(twin->clipRect, nullptr);
    EXPECT_NE(twin->clipRect, far->clipRect);
    EXPECT_DOUBLE_EQ(twin->clipRect->x, -50);
    // Every member's copy goes back to the pool when the clip goes.
    const std::int32_t pooled = FlxRect::get_pool().get_length();
    // Three copies come back: near's, far's and late's. The caller's rectangle is not among them,
    // and twin still holds its own.
    g->set_clipRect(nullptr);
    EXPECT_EQ(near->clipRect, nullptr);
    EXPECT_EQ(late->clipRect, nullptr);
    EXPECT_EQ(FlxRect::get_pool().get_length(), pooled + 3);
    // Against a sprite without a clip: destroy puts back rectangles of its own.
    Ref<FlxSprite> plain = make<FlxSprite>();
    plain->loadGraphicFromSprite(far.get());
    const std::int32_t beforePlain = FlxRect::get_pool().get_length();
    // far has no clip by now, so plain is the same clone as twin but without one. The number of
    // rectangles it gives back is the baseline, and twin must give one more.
    plain->destroy();
    const std::int32_t plainGives = FlxRect::get_pool().get_length() - beforePlain;
    const std::int32_t beforeTwin = FlxRect::get_pool().get_length();
    twin->destroy();
    EXPECT_EQ(twin->clipRect, nullptr);
    EXPECT_EQ(FlxRect::get_pool().get_length() - beforeTwin, plainGives + 1);
    clip->put();
}

TEST_F(FlxSpriteGroupTest, SizeIsTheMemberExtent) {
    struct Member {
        double x, y, w, h;
        bool exists;
    };
    struct Row {
        const char* what;
        std::vector<Member> members;
        double width, height;
    };
    // The extent runs from the smallest to the largest edge, whether or not a member exists: x
    // from 10 to 50 + 5 gives 45, and from -10 to 10 + 20 gives 40. A lone member at x 7 measures
    // 3, not 10, as the gap before it does not count.
    const Row rows[] = {
        {"empty", {}, 0, 0},
        {"two members", {{10, 0, 20, 4, true}, {50, 10, 5, 4, true}}, 45, 14},
        {"a non-existing member counts", {{10, 0, 20, 4, true}, {-10, 0, 1, 1, false}}, 40, 4},
        {"one member", {{7, 7, 3, 2, true}}, 3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
        for (const Member& m : r.members) {
            Ref<FlxSprite> s = sprite(m.x, m.y, m.w, m.h);
            s->set_exists(m.exists);
            g->add(s);
        }
        EXPECT_DOUBLE_EQ(g->get_width(), r.width);
        EXPECT_DOUBLE_EQ(g->get_height(), r.height);
        // Writes are ignored.
        g->set_width(999);
        EXPECT_DOUBLE_EQ(g->get_width(), r.width);
    }
    // Only empty slots: no member to measure.
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
    Ref<FlxSprite> s = sprite(0, 0, 5, 5);
    g->add(s);
    // Called on the inner group with false, remove leaves an empty slot instead of closing the
    // gap: the length stays 1, and measuring must skip the slot.
    g->group->remove(s.get(), false);
    EXPECT_EQ(g->get_length(), 1);
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
}

// Point properties are copied to the members, not combined with theirs.
TEST_F(FlxSpriteGroupTest, PointPropertiesAreCopied) {
    struct Row {
        const char* what;
        // Pointers to members of the two classes have different types, so each row fills the
        // column that fits its property and leaves the other null; the lambda below picks the one
        // that is set.
        FlxPoint* FlxSprite::*point;
        FlxPoint* FlxObject::*objectPoint;
    };
    const Row rows[] = {
        {"scale", &FlxSprite::scale, nullptr},
        {"offset", &FlxSprite::offset, nullptr},
        {"origin", &FlxSprite::origin, nullptr},
        {"scrollFactor", nullptr, &FlxObject::scrollFactor},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
        Ref<FlxSprite> m = sprite(0, 0);
        g->add(m);
        auto of = [&](FlxSprite* s) { return r.point ? s->*r.point : s->*r.objectPoint; };
        // The member starts at 3 because a product would then give 6, while a copy gives 2.
        of(m.get())->set(3, 3);
        // The write goes straight to the group's point, with no call on the group, so the point
        // itself has to report the change, for both axes here and for y alone below.
        of(g.get())->set(2, 2);
        EXPECT_DOUBLE_EQ(of(m.get())->x, 2);
        EXPECT_DOUBLE_EQ(of(m.get())->y, 2);
        of(g.get())->set_y(5);
        EXPECT_DOUBLE_EQ(of(m.get())->y, 5);
    }
}

TEST_F(FlxSpriteGroupTest, FlagsAndAppearanceArePassedOn) {
    struct Row {
        const char* what;
        std::function<void(FlxSpriteGroup&)> op;
        std::function<bool(const FlxSprite&)> memberHas;
    };
    const Row rows[] = {
        {"kill", [](FlxSpriteGroup& g) { g.kill(); }, [](const FlxSprite& m) { return !m.alive && !m.exists; }},
        {"kill then revive",
         [](FlxSpriteGroup& g) {
             g.kill();
             g.revive();
         },
         [](const FlxSprite& m) { return m.alive && m.exists; }},
        {"visible", [](FlxSpriteGroup& g) { g.set_visible(false); }, [](const FlxSprite& m) { return !m.visible; }},
        {"active", [](FlxSpriteGroup& g) { g.set_active(false); }, [](const FlxSprite& m) { return !m.active; }},
        {"angle adds the difference", [](FlxSpriteGroup& g) { g.set_angle(30); },
         [](const FlxSprite& m) { return m.angle == 40; }},
        {"flipX", [](FlxSpriteGroup& g) { g.set_flipX(true); }, [](const FlxSprite& m) { return m.flipX; }},
        {"color", [](FlxSpriteGroup& g) { g.set_color(0x102030); },
         [](const FlxSprite& m) { return m.color.value == 0x102030u; }},
        {"solid", [](FlxSpriteGroup& g) { g.set_solid(false); }, [](const FlxSprite& m) { return !m.get_solid(); }},
        {"moves", [](FlxSpriteGroup& g) { g.set_moves(false); }, [](const FlxSprite& m) { return !m.moves; }},
        // Not passed on while the group does not exist.
        {"visible on a non-existing group",
         [](FlxSpriteGroup& g) {
             // The field is written directly, past the setter, and put back before the check, so
             // that only set_visible runs while the group does not exist.
             g.exists = false;
             g.set_visible(false);
             g.exists = true;
         },
         [](const FlxSprite& m) { return m.visible; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
        Ref<FlxSprite> m = sprite(0, 0);
        // Set before joining. The group later turns from 0 to 30, and the member goes from 10 to
        // 40, keeping its lead of 10.
        m->set_angle(10);
        g->add(m);
        r.op(*g);
        EXPECT_TRUE(r.memberHas(*m));
    }
}

TEST_F(FlxSpriteGroupTest, LoadingIsANoOp) {
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>();
    // The 8 px member shows where the width comes from: on a plain sprite, makeGraphic(16, 16)
    // would make it 16.
    g->add(sprite(0, 0, 8, 8));
    EXPECT_EQ(g->loadGraphic(FlxGraphicAsset()), g.get());
    EXPECT_EQ(g->makeGraphic(16, 16), g.get());
    EXPECT_EQ(g->graphic.get(), nullptr);
    EXPECT_EQ(g->frames.get(), nullptr);
    EXPECT_EQ(g->get_pixels(), nullptr);
    EXPECT_DOUBLE_EQ(g->get_width(), 8);
}

TEST_F(FlxSpriteGroupTest, NestedGroupsPassChangesDown) {
    Ref<FlxSpriteGroup> outer = make<FlxSpriteGroup>(10, 0);
    Ref<FlxSpriteGroup> inner = make<FlxSpriteGroup>(5, 0);
    Ref<FlxSprite> leaf = sprite(1, 0, 4, 4);
    inner->add(leaf);  // leaf at 6
    outer->add(inner);  // inner at 15, leaf at 16
    EXPECT_DOUBLE_EQ(leaf->x, 16);
    // The difference of 10 goes down one level at a time: outer moves inner from 15 to 25, and
    // inner in turn moves leaf from 16 to 26.
    outer->set_x(20);
    EXPECT_DOUBLE_EQ(inner->x, 25);
    EXPECT_DOUBLE_EQ(leaf->x, 26);
    outer->scale->set(2, 2);
    EXPECT_DOUBLE_EQ(leaf->scale->x, 2);
    // The width is measured on the leaf, from 26 to 30, not from inner's x of 25, which would give
    // 5. The scale of 2 does not enter.
    EXPECT_DOUBLE_EQ(outer->get_width(), 4);
}

TEST_F(FlxSpriteGroupTest, CloneAndDestroy) {
    Ref<FlxSpriteGroup> g = make<FlxSpriteGroup>(10, 10, 3);
    g->add(sprite(0, 0, 4, 4));
    g->add(sprite(6, 0, 4, 4));
    Ref<FlxSprite> copy = g->clone();
    // clone returns a plain sprite reference; the cast shows that the copy is itself a group, with
    // as many members and the same limit.
    auto* cg = dynamic_cast<FlxSpriteGroup*>(copy.get());
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->get_length(), 2);
    EXPECT_EQ(cg->get_maxSize(), 3);
    EXPECT_DOUBLE_EQ(cg->x, 10);

    Ref<FlxSprite> m = sprite(0, 0);
    g->add(m);
    g->destroy();
    // destroy nulls the inner group and the scale point, so the calls below must cope without
    // them; with no members left to measure, the width is 0.
    EXPECT_EQ(g->group.get(), nullptr);
    EXPECT_EQ(g->scale, nullptr);
    // Destroyed but still referenced: inert.
    g->update(1);
    g->draw();
    EXPECT_DOUBLE_EQ(g->get_width(), 0);
    EXPECT_FALSE(g->isOnScreen());
}

}  // namespace
