// The stage dancers on the generated atlases: which frames each half of the
// dance shows, the left/right alternation with its forced restarts, and the
// school girls' frightened version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxFramesCollection.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"
#include "tests/source/CharacterTestSupport.h"

namespace game {
namespace {

class BackgroundDancersTest : public testing::CharacterContentTest {};

// Name of the animation now playing, or an empty string if there is none, so a comparison fails
// instead of crashing.
std::string current(const flx::FlxSprite& s) {
    const flx::FlxAnimation* a = s.animation->get_curAnim();
    return a ? std::string(a->nameView()) : "";
}

// The frame names an animation shows, in order.
std::vector<std::string> frameNames(const flx::FlxSprite& s, const char* anim) {
    // An animation stores indices into the sprite's whole sheet; each is turned into its frame's
    // name. An unknown animation gives an empty list, which cannot equal an expected half.
    std::vector<std::string> out;
    const flx::FlxAnimation* a = s.animation->getByName(anim);
    if (!a) return out;
    for (int i : *a->frames) out.push_back(s.frames->frames[static_cast<std::size_t>(i)]->name.value_or(""));
    return out;
}

// Expected names, both ends included and numbers padded to four digits: `named("BG girls group",
// 0, 13)` gives 14 names, from "BG girls group0000" to "BG girls group0013".
std::vector<std::string> named(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    char buf[8];
    for (int i = from; i <= to; ++i) {
        std::snprintf(buf, sizeof buf, "%04d", i);
        out.push_back(prefix + buf);
    }
    return out;
}

TEST_F(BackgroundDancersTest, HalvesFindTheirFramesInTheAtlases) {
    auto girls = flx::make<BackgroundGirls>(-100, 190);
    auto dancer = flx::make<BackgroundDancer>(130, 80);
    struct Row {
        // Borrowed pointers: `girls` and `dancer` hold the references for the whole test.
        flx::FlxSprite* sprite;
        const char* anim;
        std::vector<std::string> frames;
    };
    const Row rows[] = {
        // Index 14 belongs to neither of the girls' halves.
        {girls.get(), "danceLeft", named("BG girls group", 0, 13)},
        {girls.get(), "danceRight", named("BG girls group", 15, 29)},
        {dancer.get(), "danceLeft", named("bg dancer sketch PINK", 0, 14)},
        {dancer.get(), "danceRight", named("bg dancer sketch PINK", 15, 29)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.anim);
        // Has to stop the test here, because `frameNames` goes through the sprite's sheet.
        ASSERT_NE(r.sprite->frames, nullptr) << "atlas missing";
        EXPECT_EQ(frameNames(*r.sprite, r.anim), r.frames);
        const flx::FlxAnimation* a = r.sprite->animation->getByName(r.anim);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->frameRate, 24);
        EXPECT_FALSE(a->looped);
    }
    EXPECT_EQ(girls->x, -100);
    EXPECT_EQ(girls->y, 190);
    // Pixel art stays sharp; the dancer is smoothed.
    EXPECT_FALSE(girls->antialiasing);
    EXPECT_TRUE(dancer->antialiasing);

    // Both halves are redefined under the same animation names, with the same index split but
    // frames from the frightened set.
    girls->getScared();
    EXPECT_EQ(frameNames(*girls, "danceLeft"), named("BG fangirls dissuaded", 0, 13));
    EXPECT_EQ(frameNames(*girls, "danceRight"), named("BG fangirls dissuaded", 15, 29));
}

TEST_F(BackgroundDancersTest, DanceAlternatesAndRestartsEachHalf) {
    auto girls = flx::make<BackgroundGirls>(0, 0);
    auto dancer = flx::make<BackgroundDancer>(0, 0);
    // Both sprites run the same steps through their common base. `dance` and `danceDir` belong to
    // the two concrete classes, so the lambdas below pick the object by comparing pointers.
    for (flx::FlxSprite* s : {static_cast<flx::FlxSprite*>(girls.get()), static_cast<flx::FlxSprite*>(dancer.get())}) {
        SCOPED_TRACE(s == girls.get() ? "girls" : "dancer");
        auto dance = [&] {
            if (s == girls.get())
                girls->dance();
            else
                dancer->dance();
        };
        auto dir = [&] { return s == girls.get() ? girls->danceDir : dancer->danceDir; };
        // Construction already leaves the left half playing with `danceDir` false. Each `dance`
        // flips the flag first: true plays "danceRight", false plays "danceLeft".
        EXPECT_EQ(current(*s), "danceLeft");
        EXPECT_FALSE(dir());
        dance();
        EXPECT_EQ(current(*s), "danceRight");
        EXPECT_TRUE(dir());
        s->update(0.1);  // a few frames into the half
        // 0.1 s at 24 frames per second is about 2.4 frames, so the half is past its first frame
        // and a restart can be told apart from a continuation.
        EXPECT_GT(s->animation->get_curAnim()->curFrame, 0);
        dance();
        EXPECT_EQ(current(*s), "danceLeft");
        EXPECT_EQ(s->animation->get_curAnim()->curFrame, 0);
        // Twice in one beat: each call restarts its half from the start.
        s->update(0.1);
        // Two calls flip the flag twice and come back to the left half. Its earlier progress must
        // be gone: frame 0 and not finished.
        dance();
        s->update(0.1);
        dance();
        EXPECT_EQ(current(*s), "danceLeft");
        EXPECT_EQ(s->animation->get_curAnim()->curFrame, 0);
        EXPECT_FALSE(s->animation->get_finished());
    }
}

TEST_F(BackgroundDancersTest, ScaredGirlsDanceTheFrightenedHalves) {
    auto girls = flx::make<BackgroundGirls>(0, 0);
    girls->getScared();
    // `getScared` dances once itself, so the flag moves from its initial false to true and the
    // right half starts.
    EXPECT_TRUE(girls->danceDir);
    EXPECT_EQ(current(*girls), "danceRight");
    EXPECT_EQ(frameNames(*girls, "danceRight").front(), "BG fangirls dissuaded0015");
    ASSERT_NE(girls->frame, nullptr);
    // Checks the frame actually displayed, not just the animation's list: the sprite must already
    // show frightened frame 15, the first of the right half.
    EXPECT_EQ(girls->frame->name.value_or(""), "BG fangirls dissuaded0015");
    girls->dance();
    EXPECT_FALSE(girls->danceDir);
    EXPECT_EQ(current(*girls), "danceLeft");
    // The next flip reaches the left half, which starts from index 0 of the frightened frames, so
    // the new set stays in use after the first dance.
    EXPECT_EQ(girls->frame->name.value_or(""), "BG fangirls dissuaded0000");
}

}  // namespace
}  // namespace game
