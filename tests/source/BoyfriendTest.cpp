// The player character's own follow-ups over the generated sheets: the sing
// timer of the current run of poses, the return from a finished miss pose
// at idle frame 10, and the death animation going on to its loop once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "tests/source/CharacterTestSupport.h"

namespace game {
namespace {

class BoyfriendTest : public testing::CharacterContentTest {};

std::string_view current(const Character& c) {
    const flx::FlxAnimation* a = c.animation->get_curAnim();
    return a ? a->nameView() : std::string_view("<none>");
}

constexpr double kFrame = 1.0 / 60;

TEST_F(BoyfriendTest, IsThePlayersAndStartsUnstunned) {
    for (const char* name : {"bf", "bf-pixel", "bf-pixel-dead", "pico"}) {
        SCOPED_TRACE(name);
        auto bf = flx::make<Boyfriend>(10, 20, name);
        EXPECT_TRUE(bf->isPlayer);
        EXPECT_FALSE(bf->stunned);
        EXPECT_EQ(bf->x, 10);
        EXPECT_EQ(bf->y, 20);
        EXPECT_FALSE(bf->flipX);  // the roster faces these left; the player step turns them
        bf->destroy();
    }
}

TEST_F(BoyfriendTest, SingTimerMeasuresTheCurrentRunOfPoses) {
    auto bf = flx::make<Boyfriend>(0, 0, "bf");
    bf->playAnim("singUP");
    for (int i = 0; i < 3; ++i) bf->update(kFrame);
    EXPECT_NEAR(bf->holdTimer, 0.05, 1e-12);
    bf->playAnim("singLEFTmiss");  // a miss pose is a sing pose too
    bf->update(kFrame);
    EXPECT_NEAR(bf->holdTimer, 4 * kFrame, 1e-12);
    bf->playAnim("hey");
    bf->update(kFrame);
    EXPECT_EQ(bf->holdTimer, 0);
    // Debug mode leaves the timer alone.
    bf->playAnim("singUP");
    bf->debugMode = true;
    bf->update(kFrame);
    EXPECT_EQ(bf->holdTimer, 0);
    bf->destroy();
}

TEST_F(BoyfriendTest, FinishedMissPoseReturnsToIdleAtFrameTen) {
    struct Row {
        const char* name;
        const char* before;  // animation played before the miss
        const char* miss;
        bool debug;
    };
    const Row rows[] = {
        {"bf", "singDOWN", "singDOWNmiss", false},
        {"bf", "idle", "singLEFTmiss", false},  // idle restarts even when it was the previous animation
        {"bf-pixel", "idle", "singUPmiss", false},
        {"pico", "idle", "singRIGHTmiss", false},
        {"bf", "idle", "singDOWNmiss", true},  // debug: stays on the miss pose's last frame
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + r.miss + (r.debug ? " debug" : ""));
        auto bf = flx::make<Boyfriend>(0, 0, r.name);
        bf->playAnim(r.before);
        bf->update(kFrame);
        bf->debugMode = r.debug;
        bf->playAnim(r.miss);
        const flx::FlxAnimation* miss = bf->animation->get_curAnim();
        ASSERT_EQ(current(*bf), r.miss);
        int frames = 0;
        while (!miss->finished && frames < 600) {
            bf->update(kFrame);
            ++frames;
            ASSERT_EQ(current(*bf), r.miss) << "left the pose before it finished";
        }
        ASSERT_TRUE(miss->finished);
        bf->update(kFrame);  // the frame after it finished
        if (r.debug) {
            EXPECT_EQ(current(*bf), r.miss);
            EXPECT_EQ(bf->animation->get_curAnim()->curFrame, miss->get_numFrames() - 1);
        } else {
            EXPECT_EQ(current(*bf), "idle");
            EXPECT_EQ(bf->animation->get_curAnim()->curFrame, 10);
            EXPECT_EQ(bf->offset->x, bf->animOffsets.at("idle")[0]);
        }
        bf->destroy();
    }
}

TEST_F(BoyfriendTest, FirstDeathGoesOnToTheDeathLoopOnce) {
    for (const char* name : {"bf", "bf-pixel-dead"}) {
        SCOPED_TRACE(name);
        auto bf = flx::make<Boyfriend>(0, 0, name);
        bf->playAnim("firstDeath");
        const flx::FlxAnimation* loop = bf->animation->getByName("deathLoop");
        ASSERT_NE(loop, nullptr);
        int switches = 0;
        std::string last(current(*bf));
        for (int i = 0; i < 600; ++i) {
            bf->update(kFrame);
            const std::string now(current(*bf));
            if (now != last) {
                ++switches;
                EXPECT_EQ(last, "firstDeath");
                EXPECT_EQ(now, "deathLoop");
            }
            last = now;
        }
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(current(*bf), "deathLoop");
        EXPECT_FALSE(loop->finished);
        EXPECT_EQ(bf->offset->x, bf->animOffsets.at("deathLoop")[0]);
        bf->destroy();
    }
}

}  // namespace
}  // namespace game
