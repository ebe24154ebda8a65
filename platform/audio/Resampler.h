#pragma once
// Streaming sample-rate converter for interleaved stereo (4-point cubic
// Hermite). Output frame d sits exactly at source frame d * src / dst,
// computed in integers, so long streams do not drift.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Resampler {
public:
    void reset(int srcRate, int dstRate);
    bool passthrough() const { return _src == _dst; }

    void push(const float* stereo, std::size_t frames);
    // Produces up to maxFrames. With `final` the input has ended: the tail is
    // produced up to ceil(inFrames * dst / src) frames in total.
    std::size_t pull(float* out, std::size_t maxFrames, bool final);

    // Output frames a whole input of `inFrames` yields.
    static std::uint64_t outputFrames(std::uint64_t inFrames, int srcRate, int dstRate);

private:
    float at(std::int64_t frame, int ch) const;

    int _src = 1, _dst = 1;
    std::vector<float> _buf;      // buffered input, first frame = _base
    std::uint64_t _base = 0;      // source index of _buf[0]
    std::uint64_t _inTotal = 0;   // source frames pushed so far
    std::uint64_t _out = 0;       // output frames produced so far
};

}  // namespace platform
