#include "engine/util/FlxTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/FlxTimerManager.h"
#include "support/AllocCounter.h"

namespace flx {
namespace {

class FlxTimerTest : public ::testing::Test {
protected:
    Ref<FlxTimerManager> manager = make<FlxTimerManager>();

    Ref<FlxTimer> timer() { return make<FlxTimer>(manager.get()); }

    std::vector<FlxTimer*> list() {
        std::vector<FlxTimer*> out;
        manager->forEach([&](FlxTimer* t) { out.push_back(t); });
        return out;
    }
};

TEST_F(FlxTimerTest, DefaultsAndManagerChoice) {
    EXPECT_FALSE(manager->visible);
    EXPECT_TRUE(manager->active);
    EXPECT_TRUE(manager->exists);

    Ref<FlxTimer> t = make<FlxTimer>();
    EXPECT_EQ(t->manager, nullptr);  // no global manager in this test
    EXPECT_EQ(t->time, 0);
    EXPECT_EQ(t->loops, 0);
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(t->finished);
    EXPECT_EQ(t->get_progress(), 0);  // time 0

    FlxTimer::globalManager = manager.get();
    Ref<FlxTimer> global = make<FlxTimer>();
    FlxTimer::globalManager = nullptr;
    EXPECT_EQ(global->manager, manager.get());

    // Without a manager a timer never registers; its own update still counts.
    int calls = 0;
    t->start(1, [&](FlxTimer*) { ++calls; });
    manager->update(5);
    EXPECT_EQ(t->get_elapsedLoops(), 0);
    t->update(1);
    EXPECT_EQ(t->get_elapsedLoops(), 1);
    EXPECT_EQ(calls, 0);
}

// Steps of one timer through its manager; the completion count and the
// counters afterwards.
TEST_F(FlxTimerTest, PeriodsAndCompletions) {
    struct Row {
        const char* what;
        double time;
        int loops;
        std::vector<double> steps;
        int completions;
        int elapsedLoops;
        double elapsedTime;
        bool finished;
        bool inList;
    };
    const Row rows[] = {
        {"default start: one period of 1 s", 1, 1, {0.5, 0.5}, 1, 1, 0, true, false},
        {"not yet", 1, 1, {0.99}, 0, 0, 0.99, false, true},
        {"negative time and loops count as positive", -2, -3, {2, 2}, 2, 2, 0, false, true},
        {"endless 0.5 s, one 1.2 s step: two periods, one call", 0.5, 0, {1.2}, 1, 2, 0.2, false, true},
        {"endless 0.5 s, two 1.2 s steps", 0.5, 0, {1.2, 1.2}, 2, 4, 0.4, false, true},
        {"1 s x 3 in one 10 s step: one call, 7 s left over", 1, 3, {10}, 1, 3, 7, true, false},
        {"endless with time 0: one period per step", 0, 0, {0.1, 0.1, 0.1}, 3, 3, 0.3, false, true},
        {"time 0 x 3: all in the first step", 0, 3, {0.1}, 1, 3, 0.1, true, false},
    };
    for (const Row& row : rows) {
        Ref<FlxTimer> t = timer();
        int calls = 0;
        if (row.time == 1 && row.loops == 1)
            t->start();  // the defaults
        else
            t->start(row.time, {}, row.loops);
        t->onComplete = [&](FlxTimer* self) {
            EXPECT_EQ(self, t.get());
            ++calls;
        };
        for (double step : row.steps) manager->update(step);
        EXPECT_EQ(calls, row.completions) << row.what;
        EXPECT_EQ(t->get_elapsedLoops(), row.elapsedLoops) << row.what;
        EXPECT_NEAR(t->get_elapsedTime(), row.elapsedTime, 1e-9) << row.what;
        EXPECT_EQ(t->finished, row.finished) << row.what;
        EXPECT_EQ(list().size(), row.inList ? 1u : 0u) << row.what;
        if (row.finished) {
            EXPECT_FALSE(t->active) << row.what;
        }
        manager->clear();
    }

    Ref<FlxTimer> t = timer();
    t->start(-2, {}, -3);
    EXPECT_EQ(t->time, 2);
    EXPECT_EQ(t->loops, 3);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(t->get_progress(), 0.25);
    EXPECT_DOUBLE_EQ(t->get_timeLeft(), 1.5);
    EXPECT_EQ(t->get_loopsLeft(), 3);
}

TEST_F(FlxTimerTest, ResetKeepsCompletionAndLoops) {
    struct Row {
        const char* what;
        double newTime;
        double expectedTime;
    };
    for (const Row& row : {Row{"reset()", -1, 2}, Row{"reset(3)", 3, 3}}) {
        Ref<FlxTimer> t = timer();
        int calls = 0;
        t->start(2, [&](FlxTimer*) { ++calls; }, 4);
        manager->update(2.5);
        t->reset(row.newTime);
        EXPECT_EQ(t->time, row.expectedTime) << row.what;
        EXPECT_EQ(t->loops, 4) << row.what;
        EXPECT_EQ(t->get_elapsedLoops(), 0) << row.what;
        EXPECT_EQ(t->get_elapsedTime(), 0) << row.what;
        EXPECT_EQ(list().size(), 1u) << row.what;  // restarted in place
        manager->update(row.expectedTime);
        EXPECT_EQ(calls, 2) << row.what;
        manager->clear();
    }
}

TEST_F(FlxTimerTest, CancelStopsWithoutCompletion) {
    Ref<FlxTimer> t = timer();
    int calls = 0;
    t->start(1, [&](FlxTimer*) { ++calls; });
    t->cancel();
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(list().empty());
    manager->update(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t->get_elapsedTime(), 0);

    // Paused: stays in the list, does not advance, resumes.
    t->start(1, [&](FlxTimer*) { ++calls; });
    t->active = false;
    manager->update(5);
    EXPECT_EQ(t->get_elapsedTime(), 0);
    t->active = true;
    manager->update(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FlxTimerTest, CompletionsRunAfterEveryTimerAdvancedInListOrder) {
    Ref<FlxTimer> a = timer(), b = timer(), c = timer();
    std::vector<std::string> log;
    double cSeenByA = -1;
    a->start(1, [&](FlxTimer*) {
        log.push_back("a");
        cSeenByA = c->get_elapsedTime();  // c comes later in the list
        b->cancel();                      // b's period ended in this step too
    });
    b->start(1, [&](FlxTimer*) { log.push_back("b"); });
    c->start(10, [&](FlxTimer*) { log.push_back("c"); });
    manager->update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(cSeenByA, 1);
}

TEST_F(FlxTimerTest, RemoveIsSwapAndPop) {
    Ref<FlxTimer> a = timer(), b = timer(), c = timer();
    for (FlxTimer* t : {a.get(), b.get(), c.get()}) t->start(5);
    a->cancel();
    EXPECT_EQ(list(), (std::vector<FlxTimer*>{c.get(), b.get()}));
    manager->remove(a.get());  // not in the list: no change
    EXPECT_EQ(list(), (std::vector<FlxTimer*>{c.get(), b.get()}));
    // Started again, a finished timer joins at the end.
    a->start(5);
    EXPECT_EQ(list(), (std::vector<FlxTimer*>{c.get(), b.get(), a.get()}));
}

TEST_F(FlxTimerTest, ClearedTimerStartedAgainIsReAddedAndFires) {
    // A timer running at a state switch, started again on the next screen.
    Ref<FlxTimer> t = timer();
    int calls = 0;
    t->start(1, [&](FlxTimer*) { ++calls; });
    manager->clear();
    EXPECT_TRUE(list().empty());
    manager->update(1);
    EXPECT_EQ(calls, 0);

    t->start(1, [&](FlxTimer*) { ++calls; });
    EXPECT_EQ(list(), (std::vector<FlxTimer*>{t.get()}));
    manager->update(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FlxTimerTest, CompleteAll) {
    Ref<FlxTimer> finite = timer(), endless = timer(), paused = timer();
    int finiteCalls = 0, endlessCalls = 0, pausedCalls = 0;
    finite->start(1, [&](FlxTimer*) { ++finiteCalls; }, 3);
    endless->start(1, [&](FlxTimer*) { ++endlessCalls; }, 0);
    paused->start(1, [&](FlxTimer*) { ++pausedCalls; }, 2);
    // One period ended, with a remainder whose complement rounds short.
    manager->update(1.2);
    EXPECT_EQ(finiteCalls, 1);
    paused->active = false;

    manager->completeAll();
    EXPECT_EQ(finiteCalls, 3);  // the two periods left, no more
    EXPECT_TRUE(finite->finished);
    EXPECT_EQ(finite->get_elapsedLoops(), 3);
    EXPECT_EQ(endlessCalls, 1);
    EXPECT_EQ(pausedCalls, 1);
    EXPECT_EQ(list(), (std::vector<FlxTimer*>{paused.get(), endless.get()}));

    // counter + (time - counter) falls an ulp short of time for these two
    // values; that must not cost an extra call for a period that never ended.
    Ref<FlxTimer> odd = timer();
    int oddCalls = 0;
    odd->start(3.9896387125302186, [&](FlxTimer*) { ++oddCalls; }, 2);
    manager->update(0.03529015126005075);
    ASSERT_LT(odd->get_elapsedTime() + odd->get_timeLeft(), odd->time);
    manager->completeAll();
    EXPECT_EQ(oddCalls, 2);
    EXPECT_EQ(odd->get_elapsedLoops(), 2);

    // A function that pauses its timer ends the run instead of spinning.
    Ref<FlxTimer> pauser = timer();
    int pauserCalls = 0;
    pauser->start(1, [&](FlxTimer* self) {
        ++pauserCalls;
        self->active = false;
    }, 5);
    manager->completeAll();
    EXPECT_EQ(pauserCalls, 1);

    // Timers started by a completion are not collected.
    manager->clear();
    Ref<FlxTimer> starter = timer(), started = timer();
    int startedCalls = 0;
    starter->start(1, [&](FlxTimer*) { started->start(1, [&](FlxTimer*) { ++startedCalls; }); });
    manager->completeAll();
    EXPECT_EQ(startedCalls, 0);
    EXPECT_TRUE(started->active);
}

TEST_F(FlxTimerTest, TimerReleasedWhileRunningIsNotTouchedAfterFree) {
    // Run under ASan: each row frees the timer at a different moment.
    int calls = 0;
    {
        // Destroyed and dropped while in the manager: the manager keeps it.
        Ref<FlxTimer> t = timer();
        t->start(1, [&](FlxTimer*) { ++calls; });
        t->destroy();
        EXPECT_FALSE(t->onComplete);
    }
    EXPECT_EQ(list().size(), 1u);
    manager->update(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(list().empty());

    // Fire and forget: freed once it has finished and its function returned.
    // The capture is too big to sit inside the function object, so freeing
    // the running function would show under ASan.
    std::string seen;
    const std::string label = "completed after a period, as the label says";
    make<FlxTimer>(manager.get())->start(0.5, [&seen, label](FlxTimer* self) {
        self->destroy();  // empties the running function's original
        seen = label + " (" + std::to_string(self->get_elapsedLoops()) + ")";
    });
    manager->update(0.5);
    EXPECT_EQ(seen, label + " (1)");
    EXPECT_TRUE(list().empty());

    // The owner drops its last reference from inside the completion.
    Ref<FlxTimer> owned = timer();
    owned->start(1, [&](FlxTimer* self) {
        owned = nullptr;
        self->start(2);  // still alive: restarts and rejoins the list
    });
    manager->update(1);
    EXPECT_FALSE(owned);
    EXPECT_EQ(list().size(), 1u);
    manager->clear();  // the list held the last reference
    EXPECT_TRUE(list().empty());

    // The manager released by a completion function: the update ends
    // safely, and timers still in its list forget it.
    Ref<FlxTimerManager> m = make<FlxTimerManager>();
    FlxTimerManager* raw = m.get();
    Ref<FlxTimer> waiting = make<FlxTimer>(raw);
    waiting->start(10);
    make<FlxTimer>(raw)->start(1, [&](FlxTimer*) { m = nullptr; });
    raw->update(1);
    EXPECT_FALSE(m);
    EXPECT_EQ(waiting->manager, nullptr);
    waiting->cancel();  // reaches no freed manager
    EXPECT_TRUE(waiting->finished);
}

TEST_F(FlxTimerTest, StepsAllocateNothing) {
    std::vector<Ref<FlxTimer>> timers;
    int calls = 0;
    for (int i = 0; i < 32; ++i) {
        timers.push_back(timer());
        timers.back()->start(i % 2 ? 0.25 : 100, [&calls](FlxTimer*) { ++calls; }, 0);
    }
    manager->update(0.25);  // the looped list grows once
    const int warm = calls;

    testsupport::AllocCounter counter;
    for (int i = 0; i < 100; ++i) manager->update(0.001);  // no period ends
    for (int i = 0; i < 100; ++i) manager->update(0.25);   // half of them end one
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(calls - warm, 100 * 16);
}

}  // namespace
}  // namespace flx
