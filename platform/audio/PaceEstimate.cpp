#include "platform/audio/PaceEstimate.h"

#include <algorithm>
#include <cmath>

namespace platform {

double PaceLine::framesInto(std::uint64_t t, std::uint64_t start, double before, double count, bool more,
                            double bufferFrames) const {
    const double into = frameAt(t) - static_cast<double>(start);
    return std::clamp(into, -before, count + (more ? 0.5 * bufferFrames : 0.0));
}

void PaceEstimate::reset(double nominalSlope, std::uint64_t ticksPerSecond) {
    _nominal = nominalSlope;
    _pace = nominalSlope;
    _freq = static_cast<double>(ticksPerSecond);
    _count = 0;
    _line = PaceLine{};
}

void PaceEstimate::restart(std::uint64_t ticks, std::uint64_t frame) {
    _s0 = _sx = _sy = _sxx = _sxy = 0.0;
    _firstTicks = ticks;
    _count = 0;
    _line.ticks = ticks;
    _line.frame = frame;
}

void PaceEstimate::add(std::uint64_t ticks, std::uint64_t frame) {
    if (_count == 0) {
        restart(ticks, frame);
    } else if (ticks < _line.ticks || frame < _line.frame ||
               static_cast<double>(ticks - _line.ticks) > 0.25 * _freq ||
               (_stallFrames > 0.0 && _line.frameAt(ticks) - static_cast<double>(frame) > _stallFrames)) {
        // The pace the device showed stays: a pause or a stall moves its
        // phase, not its clock.
        _pace = _line.slope;
        restart(ticks, frame);
    } else {
        // Move the origin to the new callback, then age the sums.
        const double dx = static_cast<double>(ticks - _line.ticks);
        const double dy = static_cast<double>(frame - _line.frame);
        _sxx += dx * (dx * _s0 - 2.0 * _sx);
        _sxy += dx * dy * _s0 - dx * _sy - dy * _sx;
        _sx -= dx * _s0;
        _sy -= dy * _s0;
        const double w = std::exp(-dx / (kTimeConstant * _freq));
        _s0 *= w, _sx *= w, _sy *= w, _sxx *= w, _sxy *= w;
    }
    _s0 += 1.0;  // the new callback, at the origin
    ++_count;

    const double mx = _sx / _s0, my = _sy / _s0;
    const double vxx = _sxx / _s0 - mx * mx;
    const double vxy = _sxy / _s0 - mx * my;
    double slope = _pace;
    // A pace is trusted once the callbacks span a tenth of a second and it
    // lies within half to twice the nominal one; until then the phase alone
    // is fitted at the pace before.
    if (_count >= kMinForPace && static_cast<double>(ticks - _firstTicks) >= 0.1 * _freq && vxx > 0.0) {
        const double s = vxy / vxx;
        if (std::isfinite(s) && s > 0.5 * _nominal && s < 2.0 * _nominal) slope = s;
    }
    _line.ticks = ticks;
    _line.frame = frame;
    _line.slope = slope;
    _line.offset = my - slope * mx;
    _line.valid = true;
}

std::int64_t CallbackSlots::next(std::int64_t now) {
    if (_slot == 0 || static_cast<double>(now - slotTime(_slot)) > kRestartPeriods * _period) {
        _epoch = now;
        _slot = 0;
    }
    const std::int64_t at = slotTime(_slot++);
    return std::max(at, now);
}

}  // namespace platform
