/*
 * Drives states and substates with a hand-set song clock and checks the step, the beat and the
 * callbacks that each update produces. Conductor's static fields are the input: a test sets them,
 * calls update, then reads the counters or the recorded hits. The last test follows the rainbow
 * colour index, which is static and shared by all states, while the frame count belongs to each
 * state.
 */
#include "source/MusicBeatState.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/MusicBeatSubstate.h"
#include "tests/source/RulesTestSupport.h"

namespace {

using game::Conductor;
using game::MusicBeatState;
using game::MusicBeatSubstate;
using game::TempoChange;

class CountingState : public MusicBeatState {
public:
    std::vector<int> steps;
    std::vector<int> beats;
    // Forwarding to the base is needed for the beat checks: the base stepHit is what calls
    // beatHit, so without it beats would stay empty.
    void stepHit() override {
        steps.push_back(curStep);
        MusicBeatState::stepHit();
    }
    void beatHit() override { beats.push_back(curBeat); }
};

class CountingSubstate : public MusicBeatSubstate {
public:
    std::vector<int> beats;
    void beatHit() override { beats.push_back(curBeat); }
};

class MusicBeatStateTest : public game::testing::RulesTest {
protected:
    void TearDown() override {
        // The index is static and would otherwise carry over into the next test.
        MusicBeatState::currentColor = 0;
        RulesTest::TearDown();
    }
};

TEST_F(MusicBeatStateTest, StepAndBeatFollowTheClockAndTempoMap) {
    struct Row {
        std::vector<TempoChange> map;
        double stepCrochet;
        double position;
        int step;
        int beat;
    };
    // The step is the elapsed time divided by the step length, rounded down, and the beat is the
    // step divided by four, rounded down. 1499 / 150 gives step 9 and beat 2. With the tempo
    // entry, 4875 gives 32 + 75 / 75 = 33. Rounding goes down and not towards zero, so -1 ms is
    // step -1 and beat -1.
    const Row rows[] = {
        {{}, 150, 1499, 9, 2},
        {{}, 150, 1500, 10, 2},
        {{{32, 4800, 200}}, 75, 4800, 32, 8},
        {{{32, 4800, 200}}, 75, 4874, 32, 8},
        {{{32, 4800, 200}}, 75, 4875, 33, 8},
        // Before the entry the neutral start applies.
        {{{32, 4800, 200}}, 75, 4799, 63, 15},
        {{}, 150, -600, -4, -1},
        {{}, 150, -1, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        Conductor::bpmChangeMap = r.map;
        Conductor::stepCrochet = r.stepCrochet;
        Conductor::songPosition = r.position;
        flx::Ref<CountingState> state = flx::make<CountingState>();
        state->update(0.016);
        EXPECT_EQ(state->curStep, r.step);
        EXPECT_EQ(state->curBeat, r.beat);
        // Only a positive step fires, once, with the newest step.
        EXPECT_EQ(state->steps, r.step > 0 ? std::vector<int>{r.step} : std::vector<int>{});

        flx::Ref<CountingSubstate> sub = flx::make<CountingSubstate>();
        sub->update(0.016);
        EXPECT_EQ(sub->curStep, r.step);
        EXPECT_EQ(sub->curBeat, r.beat);
    }
}

TEST_F(MusicBeatStateTest, JumpsFireOneStepHitAndBeatOnlyOnAMultipleOfFour) {
    struct Row {
        int from;
        int to;
        std::vector<int> steps;
        std::vector<int> beats;
    };
    // A jump from 3 to 5 passes step 4 but reports only 5, so no beat fires. A jump from 6 to 8
    // lands on a multiple of four and gives beat 8 / 4 = 2. Going back to 0 changes the step but
    // is silent.
    const Row rows[] = {
        {3, 5, {5}, {}},
        {6, 8, {8}, {2}},
        {8, 8, {}, {}},
        {4, 0, {}, {}},
    };
    Conductor::stepCrochet = 100;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + "->" + std::to_string(r.to));
        flx::Ref<CountingState> state = flx::make<CountingState>();
        flx::Ref<CountingSubstate> sub = flx::make<CountingSubstate>();
        Conductor::songPosition = r.from * 100.0;
        state->update(0.016);
        sub->update(0.016);
        // The first update only brings both objects to the starting step. Its hits are dropped so
        // that just the jump is recorded.
        state->steps.clear();
        state->beats.clear();
        sub->beats.clear();
        // The extra 50 ms puts the clock in the middle of a step. In the 8 to 8 row the time
        // therefore moves while the step does not.
        Conductor::songPosition = r.to * 100.0 + 50;
        state->update(0.016);
        sub->update(0.016);
        EXPECT_EQ(state->steps, r.steps);
        EXPECT_EQ(state->beats, r.beats);
        EXPECT_EQ(sub->beats, r.beats);
    }
}

TEST_F(MusicBeatStateTest, RainbowChangesEverySeventhFrameAndContinuesAcrossScreens) {
    const std::vector<std::uint32_t> rainbow{0xFF9400D3, 0xFF4B0082, 0xFF0000FF, 0xFF00FF00,
                                             0xFFFFFF00, 0xFFFF7F00, 0xFFFF0000};
    data().set("fpsRain", true);
    MusicBeatState::currentColor = 0;
    flx::Ref<MusicBeatState> first = flx::make<MusicBeatState>();
    EXPECT_EQ(first->array, rainbow);

    // Frames at which the next colour index advances.
    std::vector<int> changes;
    for (int frame = 1; frame <= 21; ++frame) {
        int before = MusicBeatState::currentColor;
        first->update(0.016);
        if (MusicBeatState::currentColor != before) changes.push_back(frame);
    }
    EXPECT_EQ(changes, (std::vector<int>{7, 14, 21}));
    EXPECT_EQ(MusicBeatState::currentColor, 3);

    // A new screen counts its own frames and goes on from the shared index;
    // after the last colour the cycle starts again at violet.
    MusicBeatState::currentColor = 7;
    flx::Ref<MusicBeatState> second = flx::make<MusicBeatState>();
    for (int frame = 1; frame <= 7; ++frame) second->update(0.016);
    EXPECT_EQ(MusicBeatState::currentColor, 1);

    // With the option off the count only grows, so turning it on changes the
    // colour on the very next frame.
    data().set("fpsRain", false);
    flx::Ref<MusicBeatState> third = flx::make<MusicBeatState>();
    for (int frame = 1; frame <= 30; ++frame) third->update(0.016);
    EXPECT_EQ(third->skippedFrames, 30);
    EXPECT_EQ(MusicBeatState::currentColor, 1);
    data().set("fpsRain", true);
    // This is the 31st counted frame, well past the seven needed, so the colour changes at once
    // and the count returns to 0.
    third->update(0.016);
    EXPECT_EQ(MusicBeatState::currentColor, 2);
    EXPECT_EQ(third->skippedFrames, 0);
}

}  // namespace
