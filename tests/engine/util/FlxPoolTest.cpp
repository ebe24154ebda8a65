/*
 * Exercises the object pool by counting what it holds, checking which pointers come back and
 * watching the heap. An accepted put calls destroy on the object and keeps it for a later get;
 * objects still available when a pool dies are deleted by it. Tests that lend it stack objects
 * therefore take them out again before the pool goes out of scope. The last test runs points and
 * rectangles through their own shared pools.
 */
#include "engine/util/FlxPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "support/AllocCounter.h"

namespace flx {
namespace {

struct Probe {
    int destroyed = 0;
    // Counts the calls, so a test can tell an accepted put from an ignored one.
    void destroy() { ++destroyed; }
};

TEST(FlxPool, EmptyPoolConstructsAndStaysEmpty) {
    FlxPool<Probe> pool;
    Probe* a = pool.get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->destroyed, 0);
    EXPECT_EQ(pool.get_length(), 0);
    // The object came from the heap, so handing it back lets the pool free it.
    pool.put(a);
}

TEST(FlxPool, HandsOutLastInFirstOut) {
    FlxPool<Probe> pool;
    Probe a, b;
    pool.put(&a);
    pool.put(&b);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get(), &b);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(pool.get(), &a);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(FlxPool, SecondPutOfAnAvailableObjectIsIgnored) {
    FlxPool<Probe> pool;
    Probe a;
    pool.put(&a);
    pool.put(&a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a.destroyed, 1);
    // Takes the stack object out, since the pool would otherwise delete it at the end of the
    // scope.
    pool.get();
}

TEST(FlxPool, PutAfterGetIsAcceptedOverItsStaleEntry) {
    FlxPool<Probe> pool;
    Probe a;
    pool.put(&a);
    ASSERT_EQ(pool.get(), &a);
    // The entry left behind by get lies past the available length, so it does not count as a
    // duplicate and destroy runs a second time.
    pool.put(&a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a.destroyed, 2);
    pool.get();
}

TEST(FlxPool, PutUnsafeTwiceHandsTheSameObjectOutTwice) {
    FlxPool<Probe> pool;
    Probe a;
    pool.putUnsafe(&a);
    pool.putUnsafe(&a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get(), &a);
    EXPECT_EQ(pool.get(), &a);
}

TEST(FlxPool, EmptyReferencesAreIgnored) {
    FlxPool<Probe> pool;
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(FlxPool, PreAllocateBuildsDistinctUndestroyedObjects) {
    FlxPool<Probe> pool;
    pool.preAllocate(0);
    pool.preAllocate(-2);
    EXPECT_EQ(pool.get_length(), 0);
    pool.preAllocate(3);
    EXPECT_EQ(pool.get_length(), 3);
    std::set<Probe*> seen;
    std::vector<Probe*> out;
    for (int i = 0; i < 3; ++i) {
        Probe* p = pool.get();
        EXPECT_EQ(p->destroyed, 0);
        seen.insert(p);
        out.push_back(p);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (Probe* p : out) pool.put(p);  // the pool frees them when it goes
}

// Stale entries stay in storage after get; clear() hands the whole former
// storage back and the pool starts over.
TEST(FlxPool, ClearReturnsStorageWithStaleEntries) {
    FlxPool<Probe> pool;
    Probe a, b;
    pool.put(&a);
    pool.put(&b);
    ASSERT_EQ(pool.get(), &b);
    std::vector<Probe*> old = pool.clear();
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0], &a);
    EXPECT_EQ(old[1], &b);
    EXPECT_EQ(pool.get_length(), 0);
    // Nothing is available after clear, so this is a new heap object. It is not put back, hence
    // the delete below.
    Probe* fresh = pool.get();
    EXPECT_NE(fresh, &a);
    EXPECT_NE(fresh, &b);
    delete fresh;
}

// The frame loop's pattern: points and rectangles taken and given back,
// weak temporaries passed to consuming calls. Once the pools are warm
// nothing may reach the heap.
TEST(FlxPool, SteadyGetPutLoopAllocatesNothing) {
    auto frame = [](FlxPoint* pos, FlxRect* box) {
        for (int i = 0; i < 64; ++i) {
            FlxPoint* p = FlxPoint::get(i, i);
            FlxRect* r = FlxRect::get(0, 0, i, i);
            pos->addPoint(FlxPoint::weak(1, 2));
            box->overlaps(FlxRect::weak(1, 1, 2, 2));
            box->union_(r);
            pos->rotate(FlxPoint::weak(), 10);
            p->put();
            r->put();
        }
    };
    FlxPoint* pos = FlxPoint::get();
    FlxRect* box = FlxRect::get();
    frame(pos, box);  // warm-up grows the pools' storage once
    // Counting starts after the warm-up, so 100 frames of 64 passes, 6400 in all, must run without
    // one allocation.
    testsupport::AllocCounter counter;
    for (int f = 0; f < 100; ++f) frame(pos, box);
    EXPECT_EQ(counter.allocations(), 0u);
    pos->put();
    box->put();
}

}  // namespace
}  // namespace flx
