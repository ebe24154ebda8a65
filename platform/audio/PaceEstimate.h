#pragma once
// The pace and phase of an audio device, estimated from its callbacks: a
// least-squares line of the mixer frame each callback began at against the
// host time it ran, over the last second of callbacks. A sound server calls
// back in bursts (two callbacks close together, then a long gap), so the
// latest callback alone puts the clock several milliseconds off; the line
// through a second of them follows the device's steady consumption.
//
// Pure arithmetic with fixed storage: `add` runs on the audio thread without
// allocating; the result is copied out as a `PaceLine`.
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// frame(t) = frame + offset + slope * (t − ticks), t in host ticks.
struct PaceLine {
    std::uint64_t ticks = 0;  // the newest callback's host time
    std::uint64_t frame = 0;  // the mixer frame it began at
    double offset = 0.0;      // frames
    double slope = 0.0;       // frames per tick
    bool valid = false;

    double frameAt(std::uint64_t t) const {
        const double dt = t >= ticks ? static_cast<double>(t - ticks) : -static_cast<double>(ticks - t);
        return static_cast<double>(frame) + offset + slope * dt;
    }
};

class PaceEstimate {
public:
    static constexpr std::size_t kCapacity = 512;
    // Fewer callbacks than this, or a shorter span, fit the phase only (at
    // the nominal pace).
    static constexpr std::size_t kMinForPace = 16;

    // `nominalSlope`: frames per tick the device claims (rate / tick
    // frequency). `windowTicks`: how far back callbacks count (one second).
    void reset(double nominalSlope, std::uint64_t windowTicks);

    // One callback at host time `ticks`, asking for frames from `frame` on.
    // A callback earlier than the previous one, or a silence longer than a
    // quarter of the window (the device was paused or stalled), starts the
    // estimate afresh.
    void add(std::uint64_t ticks, std::uint64_t frame);

    const PaceLine& line() const { return _line; }
    std::size_t size() const { return _count; }

private:
    void fit();

    struct Sample {
        std::uint64_t ticks;
        std::uint64_t frame;
    };
    std::array<Sample, kCapacity> _samples{};
    std::size_t _first = 0;  // index of the oldest sample
    std::size_t _count = 0;
    double _nominal = 0.0;
    std::uint64_t _window = 0;
    PaceLine _line;
};

}  // namespace platform
