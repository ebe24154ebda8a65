#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The counter must see every form, or a "nothing allocated" check could
// pass only because the allocation went through an uncounted path.
TEST(AllocCounter, CountsEveryFormOfNewAndDelete) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    testsupport::AllocCounter counter;
    std::vector<void*> escape;  // reserve first so its own growth is excluded
    escape.reserve(8);
    counter.reset();

    int* one = new int(1);
    int* many = new int[4];
    int* quiet = new (std::nothrow) int(2);
    int* quietMany = new (std::nothrow) int[4];
    Wide* wide = new Wide;
    Wide* wideMany = new Wide[2];
    Wide* wideQuiet = new (std::nothrow) Wide;
    escape.insert(escape.end(), {one, many, quiet, quietMany, wide, wideMany, wideQuiet});
    EXPECT_EQ(counter.allocations(), 7u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);

    delete one;
    delete[] many;
    delete quiet;
    delete[] quietMany;
    delete wide;
    delete[] wideMany;
    delete wideQuiet;
    EXPECT_EQ(counter.deallocations(), 7u);
}

TEST(AllocCounter, GuardsNestAndCountOnlyTheirOwnSpan) {
    testsupport::AllocCounter outer;
    auto a = std::make_unique<std::string>(100, 'x');
    testsupport::AllocCounter inner;
    EXPECT_EQ(inner.allocations(), 0u);
    auto b = std::make_unique<int>(3);
    EXPECT_EQ(inner.allocations(), 1u);
    EXPECT_GE(outer.allocations(), 3u);  // the string object, its buffer, the int
}

}  // namespace
