// Every roster name built from the generated sheets, as opponent and as
// player: the animations it ends up with (frame rate, looping, stored
// offset, frames found), where it stands after construction, its scaling
// and facing. The expected values are written out here on their own, so a
// slip in the roster's table shows as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/Character.h"
#include "tests/source/CharacterTestSupport.h"

namespace game {
namespace {

// Builds characters from a hand-written table and compares each live object with its row. Small
// list functions supply the animations that several names share, and a static table joins them to
// the starting pose, facing, scaling and frame prefixes. The first test constructs every row
// twice, once per side, and runs all its checks on both builds; the second feeds in names the
// table does not hold. Rows are brace lists read by position, so the field order of the two
// structs has to match every list below.
struct ExpectedAnim {
    const char* name;
    int fps;
    bool looped;
    // Separates a stored (0, 0) from no stored offset at all. Both draw at zero, but only the
    // first has an entry in animOffsets, and the test checks for that entry.
    bool hasOffset;
    // Compared only when hasOffset is true; otherwise the zeros merely fill the position.
    double ox, oy;
    int frames;  // exact count for index lists; 0: by prefix, at least one
};

struct ExpectedEntry {
    const char* name;
    // The complete set in any order: lookups go by name, and the size is compared as well, so an
    // extra animation in the character fails the test. The same list serves both builds.
    std::vector<ExpectedAnim> anims;
    // Compared for the player build too, so a name has to start on the same animation on either
    // side.
    const char* first;  // current animation after construction (as opponent)
    // The player build expects the opposite value: true for "bf" means flipX is false when it is
    // built as the player.
    bool faceLeft;      // flipX as opponent
    bool pixel;         // scaled by 6, no smoothing
    // Read only when pixel is true, because the hitbox is not checked for unscaled rows.
    bool shrunk;        // hitbox 100 smaller each way
    // Frame-name prefix of "singLEFT" and "singLEFTmiss" as opponent and as
    // player; null where the animation does not exist.
    const char* leftAsOpponent;
    // Where the sides are swapped, this names the frames of the opposite pose: "dad" as player
    // shows "Dad Sing Note RIGHT" under "singLEFT". A null skips the prefix check; that the
    // animation is absent follows from anims.
    const char* leftAsPlayer;
    const char* leftMissAsOpponent;
    const char* leftMissAsPlayer;
};

// Nine animations are common to these names. "hey" adds one and the death group four, so "bf"
// expects 14, "bf-christmas" 10 and "bf-car" 9.
std::vector<ExpectedAnim> bfLike(bool hey, bool death) {
    std::vector<ExpectedAnim> a = {
        {"idle", 24, false, true, -5, 0, 0},          {"singUP", 24, false, true, -29, 27, 0},
        {"singLEFT", 24, false, true, 12, -6, 0},      {"singRIGHT", 24, false, true, -38, -7, 0},
        {"singDOWN", 24, false, true, -10, -50, 0},    {"singUPmiss", 24, false, true, -29, 27, 0},
        {"singLEFTmiss", 24, false, true, 12, 24, 0},  {"singRIGHTmiss", 24, false, true, -30, 21, 0},
        {"singDOWNmiss", 24, false, true, -11, -19, 0},
    };
    if (hey) a.push_back({"hey", 24, false, true, 7, 4, 0});
    if (death) {
        a.push_back({"firstDeath", 24, false, true, 37, 11, 0});
        // Of the death group, this one and "scared" loop; "firstDeath" and "deathConfirm" play
        // through once.
        a.push_back({"deathLoop", 24, true, true, 37, 5, 0});
        a.push_back({"deathConfirm", 24, false, true, 37, 69, 0});
        a.push_back({"scared", 24, true, true, -4, 0, 0});
    }
    return a;
}

// Every animation here loops, sing poses included, unlike the "bf" and "gf" lists where most poses
// play once.
std::vector<ExpectedAnim> dadLike(bool coolguy) {
    std::vector<ExpectedAnim> a = {
        {"idle", 24, true, true, 0, 0, 0},      {"singUP", 24, true, true, -6, 50, 0},
        {"singRIGHT", 24, true, true, 0, 27, 0}, {"singDOWN", 24, true, true, 0, -30, 0},
        {"singLEFT", 24, true, true, -10, 10, 0},
    };
    // Runs at half the rate of the others and has no stored offset, so these names expect six
    // animations but only five offsets.
    if (coolguy) a.push_back({"coolguy", 12, true, false, 0, 0, 0});
    return a;
}

// The nonzero last numbers are exact lengths of index lists. The two dance halves differ, 16
// frames against 15, so exchanging them would be noticed.
std::vector<ExpectedAnim> gfLike() {
    return {
        {"cheer", 24, false, true, 0, 0, 0},       {"singLEFT", 24, false, true, 0, -19, 0},
        {"singRIGHT", 24, false, true, 0, -20, 0}, {"singUP", 24, false, true, 0, 4, 0},
        {"singDOWN", 24, false, true, 0, -20, 0},  {"sad", 24, false, true, -2, -2, 13},
        {"danceLeft", 24, false, true, 0, -9, 16}, {"danceRight", 24, false, true, 0, -9, 15},
        {"hairBlow", 24, true, true, 45, -8, 4},   {"hairFall", 24, false, true, 0, -9, 12},
        {"scared", 24, true, true, -2, -17, 0},
    };
}

// Three animations but two offsets, since "singUP" stores none. There is no "singLEFT" in this
// list, which is why the rows using it carry null prefixes.
std::vector<ExpectedAnim> gfOneGroup() {
    return {{"singUP", 24, false, false, 0, 0, 1},
            {"danceLeft", 24, false, true, 0, 0, 16},
            {"danceRight", 24, false, true, 0, 0, 15}};
}

std::vector<ExpectedAnim> mom() {
    return {{"idle", 24, false, true, 0, 0, 0},
            {"singUP", 24, false, true, 14, 71, 0},
            {"singDOWN", 24, false, true, 20, -160, 0},
            {"singLEFT", 24, false, true, 250, -23, 0},
            {"singRIGHT", 24, false, true, 10, -60, 0}};
}

// The two monster rows differ only in the offset of "singDOWN": (-30, -40) for one and (-40, -94)
// for the other.
std::vector<ExpectedAnim> monster(double dx, double dy) {
    return {{"idle", 24, false, true, 0, 0, 0},
            {"singUP", 24, false, true, -20, 50, 0},
            {"singDOWN", 24, false, true, dx, dy, 0},
            {"singLEFT", 24, false, true, -30, 0, 0},
            {"singRIGHT", 24, false, true, -51, 0, 0}};
}

// The zero offset of "singRIGHT" is marked as stored, so leaving it out of the character would
// fail even though it would draw in the same place.
std::vector<ExpectedAnim> senpai() {
    return {{"idle", 24, false, true, 0, 0, 0},
            {"singUP", 24, false, true, 5, 37, 0},
            {"singLEFT", 24, false, true, 40, 0, 0},
            {"singRIGHT", 24, false, true, 0, 0, 0},
            {"singDOWN", 24, false, true, 14, 0, 0}};
}

// The table is built on the first call and lives until the program ends, so the reference and the
// rows taken from it stay valid. Offsets belong to the animation name and not to the frames: "dad"
// expects (-10, 10) for "singLEFT" on both sides, although the frames shown are swapped.
const std::vector<ExpectedEntry>& roster() {
    static const std::vector<ExpectedEntry> t = {
        {"bf", bfLike(true, true), "idle", true, false, false, "BF NOTE LEFT0", "BF NOTE LEFT0", "BF NOTE LEFT MISS",
         "BF NOTE LEFT MISS"},
        {"bf-car", bfLike(false, false), "idle", true, false, false, "BF NOTE LEFT0", "BF NOTE LEFT0",
         "BF NOTE LEFT MISS", "BF NOTE LEFT MISS"},
        {"bf-christmas", bfLike(true, false), "idle", true, false, false, "BF NOTE LEFT0", "BF NOTE LEFT0",
         "BF NOTE LEFT MISS", "BF NOTE LEFT MISS"},
        {"bf-pixel",
         {{"idle", 24, false, true, 0, 0, 0},
          {"singUP", 24, false, true, 0, 0, 0},
          {"singLEFT", 24, false, true, 0, 0, 0},
          {"singRIGHT", 24, false, true, 0, 0, 0},
          {"singDOWN", 24, false, true, 0, 0, 0},
          {"singUPmiss", 24, false, true, 0, 0, 0},
          {"singLEFTmiss", 24, false, true, 0, 0, 0},
          {"singRIGHTmiss", 24, false, true, 0, 0, 0},
          {"singDOWNmiss", 24, false, true, 0, 0, 0}},
         "idle", true, true, true, "BF LEFT NOTE", "BF LEFT NOTE", "BF LEFT MISS", "BF LEFT MISS"},
        // "singUP" has no offset; "firstDeath" is played twice, so the
        // offset shown is its own (0, 0).
        {"bf-pixel-dead",
         {{"singUP", 24, false, false, 0, 0, 0},
          {"firstDeath", 24, false, true, 0, 0, 0},
          {"deathLoop", 24, true, true, -37, 0, 0},
          {"deathConfirm", 24, false, true, -37, 0, 0}},
         "firstDeath", true, true, false, nullptr, nullptr, nullptr, nullptr},
        {"dad", dadLike(false), "idle", false, false, false, "Dad Sing Note LEFT", "Dad Sing Note RIGHT", nullptr,
         nullptr},
        {"vantordead", dadLike(true), "idle", false, false, false, "vantor Sing Note LEFT", "vantor Sing Note RIGHT",
         nullptr, nullptr},
        {"vantorghosty", dadLike(true), "idle", false, false, false, "vantor Sing Note LEFT",
         "vantor Sing Note RIGHT", nullptr, nullptr},
        {"gf", gfLike(), "danceRight", false, false, false, "GF left note", "GF Right Note", nullptr, nullptr},
        {"gf-car", gfOneGroup(), "danceRight", false, false, false, nullptr, nullptr, nullptr, nullptr},
        {"gf-christmas", gfLike(), "danceRight", false, false, false, "GF left note", "GF Right Note", nullptr,
         nullptr},
        {"gf-pixel", gfOneGroup(), "danceRight", false, true, false, nullptr, nullptr, nullptr, nullptr},
        {"mom", mom(), "idle", false, false, false, "Mom Left Pose", "Mom Pose Left", nullptr, nullptr},
        {"mom-car", mom(), "idle", false, false, false, "Mom Left Pose", "Mom Pose Left", nullptr, nullptr},
        {"monster", monster(-30, -40), "idle", false, false, false, "Monster left note", "Monster Right note",
         nullptr, nullptr},
        {"monster-christmas", monster(-40, -94), "idle", false, false, false, "Monster left note",
         "Monster Right note", nullptr, nullptr},
        {"parents-christmas",
         {{"idle", 24, false, true, 0, 0, 0},
          {"singUP", 24, false, true, -47, 24, 0},
          {"singDOWN", 24, false, true, -31, -29, 0},
          {"singLEFT", 24, false, true, -30, 16, 0},
          {"singRIGHT", 24, false, true, -1, -23, 0},
          {"singUP-alt", 24, false, true, -47, 24, 0},
          {"singDOWN-alt", 24, false, true, -30, -27, 0},
          {"singLEFT-alt", 24, false, true, -30, 15, 0},
          {"singRIGHT-alt", 24, false, true, -1, -24, 0}},
         "idle", false, false, false, "Parent Left Note Dad", "Parent Right Note Dad", nullptr, nullptr},
        // As player the roster cuts the mirrored prefixes and the player step
        // swaps them back: "singLEFT" shows the right-hand frames either way.
        {"pico",
         {{"idle", 24, true, true, 0, 0, 0},
          {"singUP", 24, false, true, -29, 27, 0},
          {"singDOWN", 24, false, true, 200, -70, 0},
          {"singLEFT", 24, false, true, 65, 9, 0},
          {"singRIGHT", 24, false, true, -68, -7, 0},
          {"singRIGHTmiss", 24, false, true, -60, 41, 0},
          {"singLEFTmiss", 24, false, true, 62, 64, 0},
          {"singUPmiss", 24, true, true, -19, 67, 0},
          {"singDOWNmiss", 24, true, true, 210, -28, 0}},
         "idle", true, false, false, "Pico Note Right0", "Pico Note Right0", "Pico Note Right Miss",
         "Pico Note Right Miss"},
        {"senpai", senpai(), "idle", false, true, false, "SENPAI LEFT NOTE", "SENPAI RIGHT NOTE", nullptr, nullptr},
        {"senpai-angry", senpai(), "idle", false, true, false, "Angry Senpai LEFT NOTE", "Angry Senpai RIGHT NOTE",
         nullptr, nullptr},
        {"spirit",
         {{"idle", 24, false, true, -220, -280, 0},
          {"singUP", 24, false, true, -220, -240, 0},
          {"singRIGHT", 24, false, true, -220, -280, 0},
          {"singLEFT", 24, false, true, -200, -280, 0},
          {"singDOWN", 24, false, true, 170, 110, 0}},
         "idle", false, true, false, "left_", "right_", nullptr, nullptr},
        {"spooky",
         {{"singUP", 24, false, true, -20, 26, 0},
          {"singDOWN", 24, false, true, -50, -130, 0},
          {"singLEFT", 24, false, true, 130, -10, 0},
          {"singRIGHT", 24, false, true, -130, -14, 0},
          {"danceLeft", 12, false, true, 0, 0, 3},
          {"danceRight", 12, false, true, 0, 0, 4}},
         "danceRight", false, false, false, "note sing left", "spooky sing right", nullptr, nullptr},
    };
    return t;
}

// Follows the animation's first index into the character's sheet and returns that frame's name,
// which reveals which prefix the animation was really built from. The sheet must be loaded once an
// animation has frames, since c.frames is dereferenced unchecked.
std::string firstFrameName(const Character& c, const char* anim) {
    flx::FlxAnimation* a = c.animation->getByName(anim);
    // The placeholder matches none of the prefixes in the table, so a missing animation fails the
    // comparison with a readable message.
    if (!a || a->frames->empty()) return "<none>";
    // at() throws on an index outside the sheet instead of reading past its end.
    const auto& frame = c.frames->frames.at(static_cast<std::size_t>(a->frames->front()));
    return frame->name.value_or("");
}

class CharacterRosterTest : public testing::CharacterContentTest {};

TEST_F(CharacterRosterTest, EveryNameBuildsItsEntryAsOpponentAndAsPlayer) {
    // Guards against a row being lost from the table, which the loop alone would pass over
    // silently.
    ASSERT_EQ(roster().size(), 22u);
    for (const ExpectedEntry& e : roster()) {
        // Both builds of a name alive together share one decoded sheet.
        std::vector<flx::Ref<Character>> built;
        // The opponent is built first and kept, so the player build is constructed and checked
        // while the other is still alive.
        for (bool player : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (player ? " as player" : " as opponent"));
            auto c = flx::make<Character>(100, 200, e.name, player);
            // Stops the test here, because the later checks read frames through this pointer.
            ASSERT_NE(c->frames, nullptr);
            EXPECT_EQ(c->curCharacter, e.name);
            EXPECT_EQ(c->isPlayer, player);

            // Exactly the listed animations, each with its frames found.
            EXPECT_EQ(c->animation->_animations->size(), e.anims.size());
            for (const ExpectedAnim& a : e.anims) {
                SCOPED_TRACE(a.name);
                flx::FlxAnimation* anim = c->animation->getByName(a.name);
                ASSERT_NE(anim, nullptr);
                EXPECT_EQ(anim->frameRate, a.fps);
                EXPECT_EQ(anim->looped, a.looped);
                // Mirroring is expected on the sprite's own flipX, so the individual animations
                // stay unflipped even for the player.
                EXPECT_FALSE(anim->flipX);
                EXPECT_FALSE(anim->flipY);
                if (a.frames > 0)
                    EXPECT_EQ(anim->get_numFrames(), a.frames);
                else
                    EXPECT_GT(anim->get_numFrames(), 0);
                auto off = c->animOffsets.find(a.name);
                // Has to be fatal: once it passes, hasOffset being true guarantees that the
                // iterator dereferenced below is not the end of the map.
                ASSERT_EQ(off != c->animOffsets.end(), a.hasOffset);
                if (a.hasOffset) {
                    EXPECT_EQ(off->second[0], a.ox);
                    EXPECT_EQ(off->second[1], a.oy);
                }
            }
            // The loop proved that the listed offsets exist; equal sizes then rule out offsets
            // stored under other names.
            EXPECT_EQ(c->animOffsets.size(),
                      static_cast<std::size_t>(std::count_if(e.anims.begin(), e.anims.end(),
                                                             [](const ExpectedAnim& a) { return a.hasOffset; })));

            // Where it stands: the first animation and its offset.
            ASSERT_NE(c->animation->get_curAnim(), nullptr);
            EXPECT_EQ(c->animation->get_curAnim()->nameView(), e.first);
            auto firstOff = c->animOffsets.find(e.first);
            // Expects zero when the first animation has no stored offset. For "spirit" the sprite
            // stands at (-220, -280), the offset of "idle".
            EXPECT_EQ(c->offset->x, firstOff == c->animOffsets.end() ? 0 : firstOff->second[0]);
            EXPECT_EQ(c->offset->y, firstOff == c->animOffsets.end() ? 0 : firstOff->second[1]);

            // Facing: the player mirrors whatever the roster set.
            EXPECT_EQ(c->flipX, e.faceLeft != player);

            // Pixel art: six times the frame, unsmoothed, hitbox to match.
            EXPECT_EQ(c->antialiasing, !e.pixel);
            const double factor = e.pixel ? 6 : 1;
            EXPECT_DOUBLE_EQ(c->scale->x, factor);
            EXPECT_DOUBLE_EQ(c->scale->y, factor);
            if (e.pixel) {
                const double shrink = e.shrunk ? 100 : 0;
                // For "bf-pixel" the expected width is six times frameWidth minus 100; "senpai" is
                // scaled alike but loses nothing.
                EXPECT_DOUBLE_EQ(c->get_width(), c->frameWidth * 6 - shrink);
                EXPECT_DOUBLE_EQ(c->get_height(), c->frameHeight * 6 - shrink);
            }

            // Left and right as the player: swapped for all but the "bf" names.
            const char* left = player ? e.leftAsPlayer : e.leftAsOpponent;
            const char* leftMiss = player ? e.leftMissAsPlayer : e.leftMissAsOpponent;
            if (left) {
                // With a start position of 0, rfind can match only at the beginning, so a result
                // of 0 means the name starts with the prefix. The digit ending "BF NOTE LEFT0"
                // matters: without it the prefix would also accept the "BF NOTE LEFT MISS" frames.
                EXPECT_EQ(firstFrameName(*c, "singLEFT").rfind(left, 0), 0u) << firstFrameName(*c, "singLEFT");
            }
            if (leftMiss) {
                EXPECT_EQ(firstFrameName(*c, "singLEFTmiss").rfind(leftMiss, 0), 0u)
                    << firstFrameName(*c, "singLEFTmiss");
            }
            built.push_back(c);
        }
        // Destruction waits until both sides have been checked, so neither build loses its sheet
        // during the comparisons.
        for (const auto& c : built) c->destroy();
    }
}

// A name outside the roster: a bare sprite that dances, sings and updates
// without failing.
TEST_F(CharacterRosterTest, UnknownNameGetsNothingAndNothingFails) {
    // "BF" differs from a roster name only in case, so it shows that names are matched
    // case-sensitively.
    for (const char* name : {"nobody", "BF", "tankman", ""}) {
        for (bool player : {false, true}) {
            SCOPED_TRACE(name);
            auto c = flx::make<Character>(0, 0, name, player);
            EXPECT_EQ(c->frames, nullptr);
            EXPECT_EQ(c->animation->get_curAnim(), nullptr);
            EXPECT_TRUE(c->animOffsets.empty());
            // With no animation to play, this must leave the current animation null; the checks
            // after the updates confirm that dance() does not start one either.
            c->playAnim("singUP");
            c->dance();
            for (int i = 0; i < 5; ++i) c->update(0.3);
            EXPECT_EQ(c->animation->get_curAnim(), nullptr);
            // Still zero after 1.5 seconds of updates, because asking for a sing pose does not
            // count as singing when no such animation exists.
            EXPECT_EQ(c->holdTimer, 0);
            c->destroy();
        }
    }
}

}  // namespace
}  // namespace game
