/*
 * Converts stereo audio a piece at a time: push appends input, and pull interpolates what that
 * input supports, then drops frames that later output won't read. The counters run on from the
 * last reset, so block sizes don't shift where an output frame falls. A new stream needs a reset
 * first, which clears both buffer and counters.
 */
#include "platform/audio/Resampler.h"

#include <algorithm>
#include <cstring>

namespace platform {

void Resampler::reset(int srcRate, int dstRate) {
    _src = srcRate > 0 ? srcRate : 1;
    _dst = dstRate > 0 ? dstRate : 1;
    _buf.clear();
    _base = 0;
    _inTotal = 0;
    _out = 0;
}

std::uint64_t Resampler::outputFrames(std::uint64_t in, int src, int dst) {
    if (src <= 0 || dst <= 0) return 0;
    // Adding src - 1 rounds up: 100 frames from 44100 to 48000 Hz make 108.8, so 109.
    return (in * static_cast<std::uint64_t>(dst) + static_cast<std::uint64_t>(src) - 1) /
           static_cast<std::uint64_t>(src);
}

void Resampler::push(const float* s, std::size_t frames) {
    _buf.insert(_buf.end(), s, s + 2 * frames);
    _inTotal += frames;
}

float Resampler::at(std::int64_t frame, int ch) const {
    // Before the first frame repeat it; past the end the signal is silent.
    if (frame < static_cast<std::int64_t>(_base)) frame = static_cast<std::int64_t>(_base);
    if (frame >= static_cast<std::int64_t>(_inTotal)) return 0.0f;
    return _buf[2 * static_cast<std::size_t>(frame - static_cast<std::int64_t>(_base)) + ch];
}

std::size_t Resampler::pull(float* out, std::size_t maxFrames, bool final) {
    std::size_t n = 0;
    // Equal rates need no neighbouring frames, so buffered input leaves at once and `final`
    // changes nothing.
    if (passthrough()) {
        const std::size_t avail = _buf.size() / 2;
        n = std::min(avail, maxFrames);
        if (n > 0) std::memcpy(out, _buf.data(), n * 2 * sizeof(float));
        _buf.erase(_buf.begin(), _buf.begin() + static_cast<std::ptrdiff_t>(2 * n));
        _base += n;
        _out += n;
        return n;
    }
    const std::uint64_t src = static_cast<std::uint64_t>(_src);
    const std::uint64_t dst = static_cast<std::uint64_t>(_dst);
    const std::uint64_t limit = final ? outputFrames(_inTotal, _src, _dst) : ~std::uint64_t{0};
    while (n < maxFrames && _out < limit) {
        const std::uint64_t num = _out * src;
        const std::uint64_t i = num / dst;
        // The cubic reads up to frame i + 2, which at() would give as silence before it is pushed,
        // so wait unless the input has ended.
        if (!final && i + 2 >= _inTotal) break;
        const float t = static_cast<float>(num % dst) / static_cast<float>(dst);
        const std::int64_t ii = static_cast<std::int64_t>(i);
        for (int ch = 0; ch < 2; ++ch) {
            // The curve is y1 at t = 0 and y2 at t = 1, so adjoining segments meet without a step.
            const float y0 = at(ii - 1, ch), y1 = at(ii, ch), y2 = at(ii + 1, ch), y3 = at(ii + 2, ch);
            const float c1 = 0.5f * (y2 - y0);
            const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            out[2 * n + ch] = ((c3 * t + c2) * t + c1) * t + y1;
        }
        ++n;
        ++_out;
    }
    // Keep one frame of history before the next output's base frame.
    const std::uint64_t next = (_out * src) / dst;
    const std::uint64_t keepFrom = next > 0 ? next - 1 : 0;
    if (keepFrom > _base) {
        // When downsampling steeply, the next position can lie beyond the buffered input; dropping
        // only what is held keeps _base true to _buf[0].
        const std::uint64_t drop = std::min<std::uint64_t>(keepFrom - _base, _buf.size() / 2);
        _buf.erase(_buf.begin(), _buf.begin() + static_cast<std::ptrdiff_t>(2 * drop));
        _base += drop;
    }
    return n;
}

}  // namespace platform
