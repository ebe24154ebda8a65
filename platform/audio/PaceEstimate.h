#pragma once
// The pace and phase of an audio device, estimated from its callbacks: a
// least-squares line of the mixer frame each callback began at against the
// host time it ran, each callback weighted by its age (its weight falls by e
// every two seconds). A sound server calls back in bursts (two callbacks
// close together, then a long gap), and the lateness of its callbacks drifts
// over seconds as its own timer beats against the buffer size, so the latest
// callback alone puts the clock several milliseconds off; the weighted line
// follows the device's steady consumption, and old callbacks fade out of it
// gradually rather than leaving a window all at once (no step in the line).
//
// Pure arithmetic in fixed storage (five running sums): `add` runs on the
// audio thread without allocating; the result is copied out as a `PaceLine`.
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

    // How far the device is into a block of `count` frames that starts at
    // mixer frame `start`, read at host time `t`: along the line, but no
    // earlier than `before` frames ahead of the block, and no later than its
    // end (`more` false: nothing follows, the sound ends in this block) or
    // half a buffer of `bufferFrames` past its end (`more` true). The device
    // keeps playing from its queue while a late callback refills it, so a
    // read runs on across that lateness instead of waiting for it; a device
    // later than that has stalled, and the read waits.
    double framesInto(std::uint64_t t, std::uint64_t start, double before, double count, bool more,
                      double bufferFrames) const;
};

class PaceEstimate {
public:
    // Fewer callbacks than this, or a span shorter than a tenth of a second,
    // fit the phase only (at the pace before: the nominal one at first).
    static constexpr std::size_t kMinForPace = 16;
    // Seconds over which a callback's weight falls by e.
    static constexpr double kTimeConstant = 2.0;

    // `nominalSlope`: frames per tick the device claims (rate / tick
    // frequency). `ticksPerSecond`: the host clock's frequency.
    void reset(double nominalSlope, std::uint64_t ticksPerSecond);

    // One callback at host time `ticks`, asking for frames from `frame` on.
    // A callback earlier than the previous one, a silence longer than a
    // quarter of a second (the device was paused) or a callback later than
    // the line by more than `stallFrames` (the device stalled and lost time)
    // starts the line afresh from that callback, at the pace found so far.
    void add(std::uint64_t ticks, std::uint64_t frame);

    // Frames of lateness that count as a stall (default: never).
    void setStallFrames(double frames) { _stallFrames = frames; }

    const PaceLine& line() const { return _line; }
    // Callbacks in the line since it (re)started.
    std::size_t size() const { return _count; }

private:
    void restart(std::uint64_t ticks, std::uint64_t frame);

    double _nominal = 0.0;
    double _pace = 0.0;  // the slope a restart keeps
    double _freq = 0.0;
    double _stallFrames = 0.0;
    // Weighted sums over the callbacks, in ticks and frames relative to the
    // newest one (so it sits at the origin and the sums stay small).
    double _s0 = 0.0, _sx = 0.0, _sy = 0.0, _sxx = 0.0, _sxy = 0.0;
    std::uint64_t _firstTicks = 0;
    std::size_t _count = 0;
    PaceLine _line;
};

// The slots of a device that has no clock of its own. SDL's dummy driver
// sleeps a whole number of milliseconds from the end of one callback to the
// next (11 ms for an 11.61 ms buffer), so it takes audio about 4 % fast, and
// each late wake delays every callback after it: the audio it takes walks
// away from any line by several milliseconds over seconds. Held to these
// slots (callback k waits until `epoch + k × period`), the callbacks lie on
// a line at the buffer's real length: a late wake delays that callback
// alone, and the ones after it catch up, since each is due later than the
// driver comes back.
//
// Times in nanoseconds of one monotonic clock; pure arithmetic.
class CallbackSlots {
public:
    // A callback this many periods behind its slot (the device was paused,
    // or the machine held the thread up) starts a new line from itself.
    static constexpr double kRestartPeriods = 4.0;

    explicit CallbackSlots(double periodNs = 0.0) : _period(periodNs) {}

    // The time the callback arriving at `now` should start at: its slot, or
    // `now` itself when it is late (it waits for nothing).
    std::int64_t next(std::int64_t now);

private:
    std::int64_t slotTime(std::uint64_t k) const {
        return _epoch + static_cast<std::int64_t>(_period * static_cast<double>(k));
    }

    double _period;
    std::int64_t _epoch = 0;
    std::uint64_t _slot = 0;  // the next one; 0: no line yet
};

}  // namespace platform
