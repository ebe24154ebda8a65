#include "platform/Timer.h"

#include <chrono>

namespace platform {

namespace {

// Taken during static initialisation, i.e. before main runs.
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
ClockSource gSource = nullptr;

}  // namespace

int getTimer() {
    if (gSource) return gSource();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart);
    return static_cast<int>(ms.count());
}

void setClockSource(ClockSource source) { gSource = source; }

}  // namespace platform
