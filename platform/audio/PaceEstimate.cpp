#include "platform/audio/PaceEstimate.h"

#include <cmath>

namespace platform {

void PaceEstimate::reset(double nominalSlope, std::uint64_t windowTicks) {
    _nominal = nominalSlope;
    _window = windowTicks;
    _first = 0;
    _count = 0;
    _line = PaceLine{};
}

void PaceEstimate::add(std::uint64_t ticks, std::uint64_t frame) {
    if (_count > 0) {
        const Sample& newest = _samples[(_first + _count - 1) % kCapacity];
        if (ticks < newest.ticks || frame < newest.frame || ticks - newest.ticks > _window / 4) _count = 0;
    }
    if (_count == kCapacity) {
        _first = (_first + 1) % kCapacity;
        --_count;
    }
    _samples[(_first + _count) % kCapacity] = Sample{ticks, frame};
    ++_count;
    while (_count > 1 && ticks - _samples[_first].ticks > _window) {
        _first = (_first + 1) % kCapacity;
        --_count;
    }
    fit();
}

void PaceEstimate::fit() {
    // Coordinates relative to the newest sample keep the sums small and exact.
    const Sample& newest = _samples[(_first + _count - 1) % kCapacity];
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < _count; ++i) {
        const Sample& s = _samples[(_first + i) % kCapacity];
        sx -= static_cast<double>(newest.ticks - s.ticks);
        sy -= static_cast<double>(newest.frame - s.frame);
    }
    const double n = static_cast<double>(_count);
    const double mx = sx / n, my = sy / n;
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < _count; ++i) {
        const Sample& s = _samples[(_first + i) % kCapacity];
        const double x = -static_cast<double>(newest.ticks - s.ticks) - mx;
        const double y = -static_cast<double>(newest.frame - s.frame) - my;
        sxx += x * x;
        sxy += x * y;
    }
    double slope = _nominal;
    // A pace is trusted once the callbacks span a tenth of the window and it
    // lies within half to twice the nominal one; until then the phase alone
    // is fitted at the nominal pace.
    const std::uint64_t span = newest.ticks - _samples[_first].ticks;
    if (_count >= kMinForPace && span >= _window / 10 && sxx > 0.0) {
        const double s = sxy / sxx;
        if (std::isfinite(s) && s > 0.5 * _nominal && s < 2.0 * _nominal) slope = s;
    }
    _line.ticks = newest.ticks;
    _line.frame = newest.frame;
    _line.slope = slope;
    _line.offset = my - slope * mx;
    _line.valid = true;
}

}  // namespace platform
