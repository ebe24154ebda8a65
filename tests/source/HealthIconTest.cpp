// Health icons cut from the generated icon grid: which tiles each name
// shows, mirroring for the player, smoothing, and following a sprite.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/HealthIcon.h"
#include "tests/source/CharacterTestSupport.h"

namespace game {
namespace {

class HealthIconTest : public testing::CharacterContentTest {};

// Builds each name both mirrored and not, and checks that mirroring leaves the tiles, the
// animation and the smoothing alone.
TEST_F(HealthIconTest, NamesShowTheirTiles) {
    struct Row {
        const char* name;
        int normal;  // tile shown at first
        int losing;  // tile at frame 1; -1: a one-tile animation
        bool smooth;
    };
    // Names may share tiles, as bf, bf-car and bf-christmas do. Where both numbers are equal, as
    // in bf-pixel with 21 and 21, the animation still has two frames, so moving to frame 1 is
    // valid but looks the same; the gf names really have one frame.
    const Row rows[] = {
        {"bf", 0, 1, true},          {"bf-car", 0, 1, true},          {"bf-christmas", 0, 1, true},
        {"bf-pixel", 21, 21, false}, {"spooky", 2, 3, true},          {"pico", 4, 5, true},
        {"vantordead", 28, 29, true}, {"vantorghosty", 28, 29, true}, {"mom", 6, 7, true},
        {"mom-car", 6, 7, true},     {"tankman", 8, 9, true},         {"face", 10, 11, true},
        {"dad", 12, 13, true},       {"senpai", 22, 22, false},       {"senpai-angry", 22, 22, false},
        {"spirit", 23, 23, false},   {"bf-old", 14, 15, true},        {"gf", 16, -1, true},
        {"gf-christmas", 16, -1, true}, {"gf-pixel", 16, -1, false},  {"parents-christmas", 17, 18, true},
        {"monster", 19, 20, true},   {"monster-christmas", 19, 20, true},
    };
    for (const Row& r : rows) {
        for (bool player : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (player ? " player" : ""));
            auto icon = flx::make<HealthIcon>(r.name, player);
            ASSERT_NE(icon->frames, nullptr);
            // The highest tile in the table is 29, so the grid must be cut into at least 30.
            EXPECT_GE(icon->frames->frames.size(), 30u);
            EXPECT_EQ(icon->frameWidth, 150);
            EXPECT_EQ(icon->frameHeight, 150);
            // Every icon registers the animations of all 23 names in the table, not just its own,
            // and then plays the one asked for.
            EXPECT_EQ(icon->animation->_animations->size(), 23u);
            flx::FlxAnimation* anim = icon->animation->get_curAnim();
            ASSERT_NE(anim, nullptr);
            EXPECT_EQ(anim->nameView(), r.name);
            EXPECT_EQ(anim->frameRate, 0);
            EXPECT_FALSE(anim->looped);
            EXPECT_EQ(anim->get_numFrames(), r.losing < 0 ? 1 : 2);
            EXPECT_EQ(icon->animation->frameIndex, r.normal);
            EXPECT_EQ(icon->checkFlipX(), player);  // mirrored only for the player
            EXPECT_EQ(icon->antialiasing, r.smooth);
            EXPECT_EQ(icon->scrollFactor->x, 0);
            EXPECT_EQ(icon->scrollFactor->y, 0);
            // Frame rate 0: the tile stays until the owner changes it.
            icon->update(5.0);
            EXPECT_EQ(icon->animation->frameIndex, r.normal);
            if (r.losing >= 0) {
                // The owner picks a frame within the animation, while frameIndex is the tile in
                // the grid: for dad, frame 1 is tile 13.
                anim->set_curFrame(1);
                EXPECT_EQ(icon->animation->frameIndex, r.losing);
            }
            icon->destroy();
        }
    }
}

// A roster name without an icon: no animation, the grid's first tile,
// smoothing on.
TEST_F(HealthIconTest, NameWithoutIconShowsTheFirstTile) {
    // Names must match exactly. bf-pixel-dead does not fall back to bf-pixel, which would show
    // tile 21 with smoothing off.
    for (const char* name : {"bf-pixel-dead", "gf-car", "nobody"}) {
        SCOPED_TRACE(name);
        auto icon = flx::make<HealthIcon>(name, false);
        EXPECT_EQ(icon->animation->get_curAnim(), nullptr);
        EXPECT_EQ(icon->animation->frameIndex, 0);
        EXPECT_TRUE(icon->antialiasing);
        // An update must also work with no current animation and no tracked sprite.
        icon->update(1.0 / 60);
        icon->destroy();
    }
}

TEST_F(HealthIconTest, FollowsItsTrackedSpriteAfterItsUpdate) {
    struct Row {
        double x, y, width;
        double iconX, iconY;
    };
    // The icon goes 10 right of the tracked sprite's right edge and 30 above its top. The first
    // row gives 100 + 300 + 10 = 410 and 200 - 30 = 170; the others cover a zero width, negative
    // coordinates and a fractional width.
    const Row rows[] = {
        {100, 200, 300, 410, 170},
        {-50, 10, 0, -40, -20},
        {0, 0, 150.5, 160.5, -30},
    };
    for (const Row& r : rows) {
        auto tracked = flx::make<flx::FlxSprite>(r.x, r.y);
        // The width is set by hand because the sprite has no graphic to take the table's value
        // from.
        tracked->set_width(r.width);
        auto icon = flx::make<HealthIcon>("dad");
        // A start position that matches no expected result, so a placement that did not happen is
        // noticed.
        icon->setPosition(5, 5);
        icon->sprTracker = tracked;
        EXPECT_EQ(icon->x, 5);  // not before its update
        icon->update(1.0 / 60);
        EXPECT_EQ(icon->x, r.iconX);
        EXPECT_EQ(icon->y, r.iconY);
        // One frame behind a later move of the tracked sprite.
        tracked->setPosition(r.x + 7, r.y);
        EXPECT_EQ(icon->x, r.iconX);
        icon->update(1.0 / 60);
        EXPECT_EQ(icon->x, r.iconX + 7);
        // Letting go of the tracked sprite leaves the icon where it was last put; it does not
        // return to 5, 5.
        icon->sprTracker = nullptr;
        icon->update(1.0 / 60);
        EXPECT_EQ(icon->x, r.iconX + 7);
        icon->destroy();
        tracked->destroy();
    }
}

}  // namespace
}  // namespace game
