// The stages' props on a real play screen (opened through the loading road
// with the play tests' seed): what the beat event does to them, the philly
// train and its frame timer, the limo's passing car and its way back, and
// the haunted stage's lightning. The random draws come from the engine's
// shared generator; the tests check the rules, never its sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FlxG.h"
#include "engine/core/FlxState.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "engine/util/FlxTimerManager.h"
#include "tests/source/PlayTestSupport.h"

namespace {

using game::Conductor;
using game::PlayState;

std::string animOf(const flx::FlxSprite* sprite) {
    if (!sprite || !sprite->animation) return {};
    std::optional<std::string_view> name = sprite->animation->get_name();
    return name ? std::string(*name) : std::string();
}

int frameOf(const flx::FlxSprite* sprite) {
    const flx::FlxAnimation* a = sprite->animation->get_curAnim();
    return a ? a->curFrame : -1;
}

class PlayStatePropsTest : public game::testing::PlayTest {
protected:
    PlayState* open(const char* song, int week) {
        freeplay(song, 2, week);
        ps = startPlay();
        return ps;
    }
    // One beat event as the clock fires it.
    void beat(int b) {
        ps->curBeat = b;
        ps->curStep = b * 4;
        ps->beatHit();
    }
    int visibleLights() const {
        int n = 0;
        for (int i = 0; i < ps->phillyCityLights->length; ++i) n += ps->phillyCityLights->member(i)->visible ? 1 : 0;
        return n;
    }

    PlayState* ps = nullptr;
};

TEST_F(PlayStatePropsTest, BeatsMoveTheDancersCrowdsAndLights) {
    // School: the girls take the next half on every beat.
    ASSERT_NE(open("Senpai", 6), nullptr);
    std::vector<std::string> halves;
    for (int b = 1; b <= 4; ++b) {
        beat(b);
        halves.push_back(animOf(ps->bgGirls.get()));
    }
    EXPECT_EQ(halves, (std::vector<std::string>{"danceRight", "danceLeft", "danceRight", "danceLeft"}));

    // Mall: both crowds and Santa restart their one-shot animation.
    ASSERT_NE(open("Cocoa", 5), nullptr);
    for (int b = 1; b <= 3; ++b) {
        for (flx::FlxSprite* s : {ps->upperBoppers.get(), ps->bottomBoppers.get(), ps->santa.get()})
            s->update(0.2);  // part-way through
        beat(b);
        EXPECT_EQ(animOf(ps->upperBoppers.get()), "bop");
        EXPECT_EQ(animOf(ps->bottomBoppers.get()), "bop");
        EXPECT_EQ(animOf(ps->santa.get()), "idle");
        for (flx::FlxSprite* s : {ps->upperBoppers.get(), ps->bottomBoppers.get(), ps->santa.get()})
            EXPECT_EQ(frameOf(s), 0) << "restarted on beat " << b;
    }

    // Limo: every dancer dances every beat.
    ASSERT_NE(open("Milf", 4), nullptr);
    ps->fastCarCanDrive = false;  // the car is tested below
    for (int b = 1; b <= 3; ++b) {
        beat(b);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(animOf(ps->grpLimoDancers->member(i)), b % 2 ? "danceRight" : "danceLeft") << b;
    }

    // Philly: one window at a time, changed on every fourth beat only.
    ASSERT_NE(open("Pico", 3), nullptr);
    EXPECT_EQ(visibleLights(), 0);
    ps->trainCooldown = -1000;  // no train here
    std::vector<int> lit;
    for (int b = 1; b <= 80; ++b) {
        const int before = ps->curLight;
        beat(b);
        if (b < 4) {
            EXPECT_EQ(visibleLights(), 0) << b;
            continue;
        }
        ASSERT_EQ(visibleLights(), 1) << b;
        EXPECT_TRUE(ps->phillyCityLights->member(ps->curLight)->visible);
        if (b % 4 == 0)
            lit.push_back(ps->curLight);
        else
            EXPECT_EQ(ps->curLight, before) << b;
    }
    // Uniform over the five: with twenty picks, each window came at least once.
    for (int i = 0; i < 5; ++i) EXPECT_NE(std::count(lit.begin(), lit.end(), i), 0) << i;
}

TEST_F(PlayStatePropsTest, TrainsStartOnlyOnTheirBeatsAfterTheCooldown) {
    ASSERT_NE(open("Pico", 3), nullptr);
    ps->trainCooldown = 0;
    std::vector<int> starts;
    for (int b = 1; b <= 400; ++b) {
        beat(b);
        if (ps->trainMoving) {
            starts.push_back(b);
            EXPECT_GE(ps->trainCooldown, -4) << b;
            EXPECT_LE(ps->trainCooldown, 0) << b;
            EXPECT_TRUE(ps->trainSound->get_playing());
            // The train has passed: the cooldown counts again.
            ps->trainReset();
            ps->trainSound->stop();
        }
    }
    ASSERT_GE(starts.size(), 3u) << "a 30 % chance on every eighth beat";
    EXPECT_GE(starts.front(), 12) << "beat 12 at the earliest from a cooldown of 0 at beat 1";
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i] % 8, 4) << starts[i];
        // From a restart at -4..0, more than 8 counted beats and the next
        // beat of the train: two trains' beats apart at least.
        if (i > 0) {
            EXPECT_GE(starts[i] - starts[i - 1], 16) << starts[i];
        }
    }
    // While the train runs, the cooldown stands still.
    ps->trainCooldown = 3;
    ps->trainStart();
    beat(401);
    EXPECT_EQ(ps->trainCooldown, 3);
}

TEST_F(PlayStatePropsTest, TrainPassesCarByCarAndResets) {
    ASSERT_NE(open("Pico", 3), nullptr);
    ps->startedMoving = true;
    ps->trainMoving = true;
    ASSERT_DOUBLE_EQ(ps->phillyTrain->x, 2000);
    ps->updateTrainPos();
    EXPECT_DOUBLE_EQ(ps->phillyTrain->x, 1600) << "400 px a step";
    int wraps = 0, steps = 1;
    while (ps->trainMoving && steps < 1000) {
        const int carsBefore = ps->trainCars;
        ps->updateTrainPos();
        ++steps;
        if (ps->trainCars == carsBefore - 1) {
            ++wraps;
            EXPECT_DOUBLE_EQ(ps->phillyTrain->x, -1150) << "the next car comes in";
            EXPECT_EQ(ps->trainFinishing, ps->trainCars == 0);
        }
    }
    EXPECT_EQ(wraps, 8);
    EXPECT_FALSE(ps->trainMoving);
    EXPECT_FALSE(ps->startedMoving);
    EXPECT_FALSE(ps->trainFinishing);
    EXPECT_EQ(ps->trainCars, 8);
    EXPECT_DOUBLE_EQ(ps->phillyTrain->x, flx::FlxG::width + 200);
    EXPECT_EQ(animOf(ps->gf.get()), "hairFall");
}

TEST_F(PlayStatePropsTest, TrainMovesOnceItsSoundReachesItAndOnlyByTheFrameTimer) {
    ASSERT_NE(open("Pico", 3), nullptr);
    ps->trainCooldown = -1000;  // only the train started here
    ps->trainStart();
    ASSERT_TRUE(ps->trainSound->get_playing());
    // Before 4.7 s of the sound the train waits.
    while (ps->trainSound->get_time() < 4600) {
        frame();
        ASSERT_FALSE(ps->startedMoving) << "at " << ps->trainSound->get_time() << " ms";
        ASSERT_DOUBLE_EQ(ps->phillyTrain->x, 2000);
    }
    for (int i = 0; i < 40 && !ps->startedMoving; ++i) frame();
    ASSERT_TRUE(ps->startedMoving);
    EXPECT_GE(ps->trainSound->get_time(), 4700);
    EXPECT_LT(ps->phillyTrain->x, 2000);
    EXPECT_EQ(animOf(ps->gf.get()), "hairBlow");

    // One step per 1/24 s of frames (10 ms frames: every fifth frame).
    ps->phillyTrain->x = 100000;
    ps->trainFrameTiming = 0;
    frames(50);
    EXPECT_DOUBLE_EQ(ps->phillyTrain->x, 100000 - 10 * 400);
    // A train that is not moving takes no step.
    ps->trainMoving = false;
    frames(50);
    EXPECT_DOUBLE_EQ(ps->phillyTrain->x, 100000 - 10 * 400);
    EXPECT_EQ(ps->trainFrameTiming, 0);
}

TEST_F(PlayStatePropsTest, TrainTimerRunsOnlyOnPhilly) {
    ASSERT_NE(open("Milf", 4), nullptr);
    ps->trainMoving = true;
    frames(20);
    EXPECT_EQ(ps->trainFrameTiming, 0);
}

TEST_F(PlayStatePropsTest, FastCarDrivesAtItsSpeedAndComesBackAfterTwoSeconds) {
    ASSERT_NE(open("Milf", 4), nullptr);
    for (int i = 0; i < 200; ++i) {
        ps->resetFastCar();
        ASSERT_DOUBLE_EQ(ps->fastCar->x, -12600);
        ASSERT_GE(ps->fastCar->y, 140);
        ASSERT_LE(ps->fastCar->y, 250);
        ASSERT_EQ(ps->fastCar->velocity->x, 0);
        ASSERT_TRUE(ps->fastCarCanDrive);
    }
    // The speed is a whole number of 170..220 per frame time, times three;
    // a frame of no length uses 0.1 ms (the speed stays finite).
    const double saved = flx::FlxG::elapsed;
    for (double elapsed : {1.0 / 144, 0.0, 0.00005}) {
        SCOPED_TRACE(elapsed);
        flx::FlxG::elapsed = elapsed;
        ps->fastCarDrive();
        const double perStep = ps->fastCar->velocity->x / 3 * std::max(elapsed, 0.0001);
        EXPECT_TRUE(std::isfinite(ps->fastCar->velocity->x));
        EXPECT_NEAR(perStep, std::round(perStep), 1e-6);
        EXPECT_GE(std::round(perStep), 170);
        EXPECT_LE(std::round(perStep), 220);
        EXPECT_FALSE(ps->fastCarCanDrive);
        ps->resetFastCar();
    }
    flx::FlxG::elapsed = saved;

    // Through the frame loop: it races off and is back two seconds later.
    ps->fastCarDrive();
    const double startX = ps->fastCar->x;
    const double startedAt = now();
    while (!ps->fastCarCanDrive && now() - startedAt < 3000) frame();
    EXPECT_TRUE(ps->fastCarCanDrive);
    EXPECT_NEAR(now() - startedAt, 2000, stepMs + 1);
    EXPECT_DOUBLE_EQ(ps->fastCar->x, -12600);
    EXPECT_EQ(ps->fastCar->velocity->x, 0);
    (void)startX;
}

TEST_F(PlayStatePropsTest, CarTimerOfAnEndedScreenFiresNothing) {
    ASSERT_NE(open("Milf", 4), nullptr);
    flx::Ref<PlayState> old(ps);
    old->fastCarDrive();
    ASSERT_FALSE(old->fastCarCanDrive);
    flx::FlxG::switchState(flx::make<flx::FlxState>());
    run(3);
    ASSERT_NE(flx::FlxG::state(), old.get());
    EXPECT_FALSE(old->fastCarCanDrive) << "the timer reached the ended screen";
}

TEST_F(PlayStatePropsTest, LightningWaitsItsOffsetAndFrightensBoth) {
    ASSERT_NE(open("Spookeez", 2), nullptr);
    ps->lightningStrikeBeat = 40;
    ps->lightningOffset = 12;
    for (int b = 41; b <= 52; ++b) {
        beat(b);
        ASSERT_EQ(ps->lightningStrikeBeat, 40) << "struck at beat " << b;
    }
    int struck = 0;
    for (int b = 53; b < 400 && !struck; ++b) {
        beat(b);
        if (ps->lightningStrikeBeat != 40) struck = b;
    }
    ASSERT_GE(struck, 53);
    EXPECT_EQ(ps->lightningStrikeBeat, struck);
    EXPECT_EQ(animOf(ps->halloweenBG.get()), "lightning");
    EXPECT_EQ(animOf(ps->boyfriend.get()), "scared");
    EXPECT_EQ(animOf(ps->gf.get()), "scared");

    // Forced: a strike restarts the fright; each one waits 8..24 beats.
    int low = 99, high = 0;
    for (int i = 0; i < 300; ++i) {
        ps->boyfriend->update(0.2);
        ps->lightningStrikeShit();
        ASSERT_EQ(frameOf(ps->boyfriend.get()), 0);
        low = std::min(low, ps->lightningOffset);
        high = std::max(high, ps->lightningOffset);
    }
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 24);
}

TEST_F(PlayStatePropsTest, OtherStagesHaveNoLightning) {
    ASSERT_NE(open("Pico", 3), nullptr);
    for (int b = 1; b <= 200; ++b) beat(b);
    EXPECT_EQ(ps->lightningStrikeBeat, 0);
}

}  // namespace
