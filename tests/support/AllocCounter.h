#pragma once
// Counts heap allocations made by the current thread. The test binary
// replaces every form of the global operator new/delete (AllocCounter.cpp),
// so any test can check that a code path allocates nothing:
//
//   testsupport::AllocCounter counter;
//   hotLoop();
//   EXPECT_EQ(counter.allocations(), 0u);
//
// Counting is per thread, so a platform thread (audio, say) allocating at
// the same time does not disturb the test that is measuring. Guards nest.
#include <cstdint>

namespace testsupport {

class AllocCounter {
public:
    AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    // Calls of operator new / delete on this thread since the guard began.
    std::uint64_t allocations() const;
    std::uint64_t deallocations() const;
    // Restarts the count from now.
    void reset();

private:
    std::uint64_t _newStart;
    std::uint64_t _deleteStart;
};

}  // namespace testsupport
