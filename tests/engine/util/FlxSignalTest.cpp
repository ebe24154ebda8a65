/*
 * Exercises typed signals: how listeners are registered, matched and removed, and what a dispatch
 * guarantees while its own listeners change the signal, re-enter it, throw or release it.
 * Listeners come as delegates, which are matched by object and method or by function address, and
 * as callables, which only the handle returned by registration can name. Most tests let the
 * listeners write into a log or a counter that outlives the signal's calls, then compare that
 * record after one or more dispatches. Removals made inside a dispatch are expected to wait for
 * the outermost one, while removeAll acts at once.
 */
#include "engine/util/FlxSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/util/FlxException.h"
#include "support/AllocCounter.h"

namespace flx {
namespace {

// The alias picks a concrete signal class by parameter count, from none to four. These checks run
// at compile time, so a wrong mapping stops the build instead of failing a test.
static_assert(std::is_same_v<FlxTypedSignal<void()>, FlxSignal0>);
static_assert(std::is_same_v<FlxTypedSignal<void(int)>, FlxSignal1<int>>);
static_assert(std::is_same_v<FlxTypedSignal<void(int, double)>, FlxSignal2<int, double>>);
static_assert(std::is_same_v<FlxTypedSignal<void(int, int, int)>, FlxSignal3<int, int, int>>);
static_assert(std::is_same_v<FlxTypedSignal<void(int, int, int, int)>, FlxSignal4<int, int, int, int>>);

// Compared as a whole string by the registration test, so rewording the exception in the signal
// means changing this text with it.
const char* const kMixMessage =
    "You cannot addOnce() then add() the same listener without removing the relationship first.";

// Records its calls in a shared log under its own name.
struct Recorder {
    std::string name;
    // Borrowed, not owned: the log must outlive each dispatch that can reach this recorder.
    std::vector<std::string>* log;
    void call() { log->push_back(name); }
    // A second method with the same signature, so two delegates on one object can differ by method
    // alone. The star would tell its entries from those of call().
    void other() { log->push_back(name + "*"); }
};

// A free function has no object to count in, so the count is global and carries over between uses;
// a test has to reset it before relying on it.
int freeCalls = 0;
void freeListener() { ++freeCalls; }
void otherFreeListener() {}

// Each row applies its operations to a fresh signal and then dispatches twice. Two calls mean a
// lasting registration, one call a once-registration, and zero none at all.
TEST(FlxSignal, RegistrationRules) {
    enum Op { ADD, ADD_ONCE, REMOVE };
    struct Row {
        const char* what;
        std::vector<Op> ops;
        // Concerns the final operation only. An exception from an earlier one is not caught here
        // and fails the test.
        bool lastThrows;
        int callsOverTwoDispatches;
    };
    const Row rows[] = {
        {"add twice is one registration", {ADD, ADD}, false, 2},
        {"addOnce twice is one registration", {ADD_ONCE, ADD_ONCE}, false, 1},
        {"add then addOnce fails", {ADD, ADD_ONCE}, true, 2},
        {"addOnce then add fails", {ADD_ONCE, ADD}, true, 1},
        {"add, remove, addOnce is allowed", {ADD, REMOVE, ADD_ONCE}, false, 1},
        {"remove of an unregistered listener", {REMOVE}, false, 0},
    };
    for (const Row& row : rows) {
        std::vector<std::string> log;
        Recorder f{"f", &log};
        FlxSignal0 signal;
        for (std::size_t i = 0; i < row.ops.size(); ++i) {
            const bool last = i + 1 == row.ops.size();
            auto run = [&] {
                switch (row.ops[i]) {
                    case ADD: signal.add(&f, &Recorder::call); break;
                    case ADD_ONCE: signal.addOnce(&f, &Recorder::call); break;
                    case REMOVE: signal.remove(&f, &Recorder::call); break;
                }
            };
            if (last && row.lastThrows) {
                try {
                    run();
                    ADD_FAILURE() << row.what << ": no error";
                } catch (const FlxException& e) {
                    // The rows that fail still go on to the dispatches below, which shows that the
                    // refused call left the earlier registration as it was: add followed by a
                    // refused addOnce still gives two calls.
                    EXPECT_STREQ(e.what(), kMixMessage) << row.what;
                }
            } else {
                run();
            }
        }
        signal.dispatch();
        signal.dispatch();
        EXPECT_EQ(static_cast<int>(log.size()), row.callsOverTwoDispatches) << row.what;
    }
}

// Only a's call() is registered at first. Each row builds a new delegate, so a match has to come
// from comparing target and method, not from sharing one delegate object.
TEST(FlxSignal, ListenerIdentity) {
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log};
    FlxSignal0 signal;
    signal.add(&a, &Recorder::call);

    struct Row {
        const char* what;
        FlxSignal0::Delegate listener;
        bool same;
    };
    const Row rows[] = {
        {"same method, same object, made again", FlxSignal0::Delegate(&a, &Recorder::call), true},
        {"same method, other object", FlxSignal0::Delegate(&b, &Recorder::call), false},
        {"other method, same object", FlxSignal0::Delegate(&a, &Recorder::other), false},
        {"free function", FlxSignal0::Delegate(&freeListener), false},
        {"empty", FlxSignal0::Delegate(), false},
        {"null object", FlxSignal0::Delegate(static_cast<Recorder*>(nullptr), &Recorder::call), false},
    };
    for (const Row& row : rows) EXPECT_EQ(signal.has(row.listener), row.same) << row.what;

    // Free functions compare by address.
    signal.add(&freeListener);
    EXPECT_TRUE(signal.has(FlxSignal0::Delegate(&freeListener)));
    EXPECT_FALSE(signal.has(FlxSignal0::Delegate(&otherFreeListener)));
    // The function is already registered, so both calls return the handle of that one
    // registration, whether given a plain pointer or a delegate. The single call counted below
    // confirms that no second entry was made.
    EXPECT_EQ(signal.add(&freeListener), signal.add(FlxSignal0::Delegate(&freeListener)));

    // A class removing its own method with a delegate made anew.
    signal.remove(FlxSignal0::Delegate(&a, &Recorder::call));
    EXPECT_FALSE(signal.has(&a, &Recorder::call));
    freeCalls = 0;
    signal.dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(freeCalls, 1);
}

// A default delegate, a null function pointer and an empty std::function must all yield a false
// handle. If one were stored, the dispatch at the end would try to call it.
TEST(FlxSignal, EmptyListenersAreIgnored) {
    FlxSignal1<int> signal;
    EXPECT_FALSE(signal.add(FlxSignal1<int>::Delegate()));
    EXPECT_FALSE(signal.addOnce(static_cast<void (*)(int)>(nullptr)));
    EXPECT_FALSE(signal.add(std::function<void(int)>()));
    EXPECT_FALSE(signal.has(FlxSignal1<int>::Delegate()));
    EXPECT_FALSE(signal.has(FlxSignalHandle()));
    signal.remove(FlxSignal1<int>::Delegate());
    signal.remove(FlxSignalHandle());
    signal.dispatch(1);  // nothing registered: no effect
}

// A callable cannot be compared with another, so adding the same lambda twice makes two
// registrations, and each handle controls its own.
TEST(FlxSignal, CallablesAreFoundByHandle) {
    std::vector<std::string> log;
    FlxSignal0 signal;
    auto lambda = [&log] { log.push_back("x"); };
    FlxSignalHandle h1 = signal.add(lambda);
    FlxSignalHandle h2 = signal.add(lambda);
    EXPECT_TRUE(h1 && h2);
    EXPECT_NE(h1, h2);  // no identity: two registrations
    signal.dispatch();
    EXPECT_EQ(log.size(), 2u);

    signal.remove(h1);
    EXPECT_FALSE(signal.has(h1));
    EXPECT_TRUE(signal.has(h2));
    signal.remove(h1);  // stale handle: nothing happens
    signal.dispatch();
    // Two entries from the first dispatch and one from the second, where only h2 was left.
    EXPECT_EQ(log.size(), 3u);

    // A handle names a registration of one signal only.
    FlxSignal0 other;
    FlxSignalHandle foreign = other.add([] {});
    signal.remove(foreign);
    EXPECT_TRUE(signal.has(h2));
    EXPECT_FALSE(signal.has(foreign));

    // A delegate's handle removes it too.
    Recorder r{"r", &log};
    FlxSignalHandle hr = signal.add(&r, &Recorder::call);
    EXPECT_TRUE(signal.has(&r, &Recorder::call));
    signal.remove(hr);
    EXPECT_FALSE(signal.has(&r, &Recorder::call));
}

TEST(FlxSignal, ValuesArePassedInOrder) {
    std::vector<int> got;
    FlxSignal2<int, int> two;
    two.add([&](int a, int b) { got.insert(got.end(), {a, b}); });
    two.add([&](int a, int b) { got.insert(got.end(), {a, b}); });
    // Each of the two listeners appends both values, so the expected list shows the argument order
    // and also that the second listener gets the same values as the first.
    two.dispatch2(1, 2);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 1, 2}));

    std::string text;
    FlxSignal4<int, std::string, double, const char*> four;
    four.add([&](int a, const std::string& b, double c, const char* d) {
        // The cast to int keeps to_string from writing 3.0 as 3.000000.
        text = std::to_string(a) + b + std::to_string(static_cast<int>(c)) + d;
    });
    four.dispatch(1, "b", 3.0, "d");
    EXPECT_EQ(text, "1b3d");
}

// A listener that acts on the signal while it dispatches.
struct Actor {
    std::string name;
    std::vector<std::string>* log;
    FlxSignal0* signal;
    // May be empty. It runs after the name is logged, so the actor shows up in the log even when
    // its action empties the signal.
    std::function<void()> action;
    void call() {
        log->push_back(name);
        if (action) action();
    }
};

TEST(FlxSignal, ChangesDuringADispatch) {
    std::vector<std::string> log;
    FlxSignal0 signal;
    Actor a{"a", &log, &signal, {}}, b{"b", &log, &signal, {}}, c{"c", &log, &signal, {}}, d{"d", &log, &signal, {}};
    // Leaves d out, so d appears in a log only when a's action has added it. The removeAll before
    // each row clears it again.
    auto addAll = [&] {
        for (Actor* x : {&a, &b, &c}) signal.add(x, &Actor::call);
    };
    struct Row {
        const char* what;
        // Active in the first dispatch only. The second one runs without it and so shows just the
        // list that the first left behind.
        std::function<void()> actionOfA;
        const char* first;
        const char* second;
    };
    // A removal waits for the end of the dispatch (abc, then ac), an addition joins the list being
    // walked (abcd at once), and removeAll cuts the walk short (a, then nothing).
    const Row rows[] = {
        {"registration order", {}, "abc", "abc"},
        {"a removes b: still called now, not next time", [&] { signal.remove(&b, &Actor::call); }, "abc", "ac"},
        {"a adds d: called in the same dispatch", [&] { signal.add(&d, &Actor::call); }, "abcd", "abcd"},
        {"a removes all: nothing after it, nothing next time", [&] { signal.removeAll(); }, "a", ""},
    };
    for (const Row& row : rows) {
        signal.removeAll();
        addAll();
        a.action = row.actionOfA;
        std::string first, second;
        log.clear();
        signal.dispatch();
        for (const std::string& s : log) first += s;
        a.action = {};
        log.clear();
        signal.dispatch();
        for (const std::string& s : log) second += s;
        EXPECT_EQ(first, row.first) << row.what;
        EXPECT_EQ(second, row.second) << row.what;
    }
}

TEST(FlxSignal, HasDuringADispatchSeesTheDeferredRemoval) {
    FlxSignal0 signal;
    std::vector<std::string> log;
    Recorder f{"f", &log};
    signal.add(&f, &Recorder::call);
    bool duringDispatch = false;
    signal.add([&] {
        signal.remove(&f, &Recorder::call);
        // Asked in the middle of the walk: the removal one line above is only noted, so the
        // listener still counts as registered until the dispatch has ended.
        duringDispatch = signal.has(&f, &Recorder::call);
    });
    signal.dispatch();
    EXPECT_TRUE(duringDispatch);
    EXPECT_FALSE(signal.has(&f, &Recorder::call));

    signal.add(&f, &Recorder::call);
    // With no dispatch running, nothing is put off and the listener is gone on return.
    signal.removeAll();
    EXPECT_FALSE(signal.has(&f, &Recorder::call));
}

// The outer walk calls the first listener, which starts a nested walk; that one calls the
// once-listener. When the outer walk then reaches the same entry it must skip it, or the count
// would be 2.
TEST(FlxSignal, OnceListenerIsCalledExactlyOnceEvenWhenNested) {
    FlxSignal0 signal;
    int onceCalls = 0;
    int depth = 0;
    signal.add([&] {
        // Re-enter before the once-listener's turn in the outer walk.
        if (depth++ == 0) signal.dispatch();
    });
    FlxSignalHandle once = signal.addOnce([&] { ++onceCalls; });
    signal.dispatch();
    EXPECT_EQ(onceCalls, 1);
    EXPECT_FALSE(signal.has(once));
}

TEST(FlxSignal, NestedDispatchDefersRemovalsUntilTheOutermostEnds) {
    FlxSignal0 signal;
    std::vector<std::string> log;
    Recorder late{"late", &log};
    bool hasAfterNested = false;
    int depth = 0;
    signal.add([&] {
        // In the nested walk this listener returns at once, so there is exactly one removal and
        // one nested dispatch, and no endless recursion.
        if (depth++ > 0) return;
        signal.remove(&late, &Recorder::call);
        signal.dispatch();  // nested: must not carry out the outer removal
        hasAfterNested = signal.has(&late, &Recorder::call);
    });
    signal.add(&late, &Recorder::call);
    signal.dispatch();
    EXPECT_TRUE(hasAfterNested);
    // Called by the nested and by the outer dispatch, then gone.
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
    EXPECT_FALSE(signal.has(&late, &Recorder::call));
}

// In the nested row the exception passes through two running dispatches, so both have to undo
// their state on the way out.
TEST(FlxSignal, AThrowingListenerLeavesTheSignalUsable) {
    struct Row {
        const char* what;
        bool nested;
    };
    for (const Row row : {Row{"direct", false}, Row{"inside a nested dispatch", true}}) {
        FlxSignal0 signal;
        std::vector<std::string> log;
        Recorder f{"f", &log};
        int depth = 0;
        signal.add([&] {
            if (row.nested && depth++ == 0) signal.dispatch();
        });
        // Registered ahead of f and of the once-listener, so the throw ends the walk before either
        // is reached. That is why the log stays empty and the once-listener keeps its
        // registration.
        signal.add([&] {
            signal.remove(&f, &Recorder::call);
            throw std::runtime_error("listener failed");
        });
        signal.add(&f, &Recorder::call);
        FlxSignalHandle once = signal.addOnce([] {});
        EXPECT_THROW(signal.dispatch(), std::runtime_error) << row.what;

        // The deferred removal ran during unwinding; removals act at once.
        EXPECT_FALSE(signal.has(&f, &Recorder::call)) << row.what;
        signal.add(&f, &Recorder::call);
        // Repeats the removal outside a dispatch. If the signal still believed it was dispatching
        // after the throw, this removal would be put off and has() would stay true.
        signal.remove(&f, &Recorder::call);
        EXPECT_FALSE(signal.has(&f, &Recorder::call)) << row.what;
        EXPECT_TRUE(signal.has(once)) << row.what;  // never reached
        EXPECT_TRUE(log.empty()) << row.what;
    }

    // A once-listener that throws has had its one call.
    FlxSignal0 signal;
    int calls = 0;
    FlxSignalHandle once = signal.addOnce([&] {
        ++calls;
        throw std::runtime_error("once failed");
    });
    EXPECT_THROW(signal.dispatch(), std::runtime_error);
    // The registration is used up although the call ended in an exception, so the dispatch below
    // finds nothing to call and calls stays at 1.
    EXPECT_FALSE(signal.has(once));
    signal.dispatch();
    EXPECT_EQ(calls, 1);
}

TEST(FlxSignal, SignalReleasedByItsOwnListenerSurvivesTheDispatch) {
    // Run under ASan: a dispatch that went on over freed lists would show.
    struct Row {
        const char* what;
        bool destroyFirst;
        bool withPendingRemovals;
    };
    const Row rows[] = {
        {"last reference dropped", false, false},
        {"destroyed, then dropped", true, false},
        {"dropped with removals pending", false, true},
        {"destroyed with removals pending", true, true},
    };
    for (const Row& row : rows) {
        Ref<FlxSignal1<int>> holder = make<FlxSignal1<int>>();
        std::vector<int> later;
        FlxSignal1<int>* raw = holder.get();
        // A once-listener placed first has already run when the signal is released, so its removal
        // is still waiting at that moment.
        if (row.withPendingRemovals) raw->addOnce([&](int v) { later.push_back(v); });
        raw->add([&, raw, row](int) {
            if (row.destroyFirst) raw->destroy();
            holder = nullptr;  // the last reference
        });
        // Still called after the release unless destroy() emptied the list.
        raw->add([&](int v) { later.push_back(-v); });
        // Goes through a raw pointer, so nothing in the test keeps the signal alive once the
        // listener has cleared holder.
        raw->dispatch(5);
        EXPECT_FALSE(holder) << row.what;
        // The last listener counts unless destroy() came first, and the once-listener counts when
        // present. Dropping with removals pending gives 1 + 1 = 2, destroying with removals
        // pending 0 + 1 = 1.
        const std::size_t expected = (row.destroyFirst ? 0u : 1u) + (row.withPendingRemovals ? 1u : 0u);
        EXPECT_EQ(later.size(), expected) << row.what;
    }
}

TEST(FlxSignal, CallableFreedByRemoveAllStaysAliveWhileItRuns) {
    // The lambda goes on using its captures after emptying its own signal.
    FlxSignal0 signal;
    std::vector<std::string> log;
    std::string captured = "a capture long enough to live on the heap, not in the object";
    // The string is captured by copy and so belongs to the closure. Reading it after removeAll
    // works only if the running callable is kept alive until it returns.
    signal.add([&signal, &log, captured] {
        signal.removeAll();
        log.push_back(captured);
    });
    signal.dispatch();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], captured);
    signal.dispatch();
    EXPECT_EQ(log.size(), 1u);
}

// Adds to an integer instead of logging, because a listener that grew a vector would allocate and
// spoil the count below.
struct Counter {
    int total = 0;
    void call(int v) { total += v; }
};
int freeSum = 0;
void freeIntListener(int v) { freeSum += v; }

TEST(FlxSignal, DispatchAllocatesNothing) {
    // Sized once and not grown afterwards, since the delegates hold the addresses of its elements.
    std::vector<Counter> counters(16);
    FlxSignal1<int> signal;
    for (Counter& c : counters) signal.add(&c, &Counter::call);
    int sum = 0;
    signal.add([&sum](int v) { sum += v; });
    signal.add(&freeIntListener);

    // Once-listeners removed by every dispatch and registered again between
    // dispatches, within the capacity the first round left.
    Counter once;
    signal.addOnce(&once, &Counter::call);
    signal.dispatch(1);
    signal.addOnce(&once, &Counter::call);

    // Created after one full round of dispatch and re-registration, so the storage that round
    // needed is not counted.
    testsupport::AllocCounter counter;
    for (int i = 0; i < 100; ++i) {
        signal.dispatch(i);
        signal.addOnce(&once, &Counter::call);
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(counter.deallocations(), 0u);
    // The warm-up dispatch gave 1, and the loop adds 0 + 1 + ... + 99 = 4950.
    EXPECT_EQ(sum, 1 + 4950);
    EXPECT_EQ(counters[15].total, 1 + 4950);
    EXPECT_EQ(once.total, 1 + 4950);
}

}  // namespace
}  // namespace flx
