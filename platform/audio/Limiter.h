#pragma once
// Peak limiter for the mixed sum: untouched below -1 dBFS, a 6 dB soft knee
// above it that flattens out at 0 dBFS, 1 ms attack and 100 ms release. The
// final clamp catches what the attack lets through.
#include <cstddef>
#include <cstdint>

namespace platform {

class Limiter {
public:
    static constexpr double kThresholdDb = -1.0;
    static constexpr double kKneeDb = 6.0;

    explicit Limiter(int rate = 44100);
    void setRate(int rate);
    void reset();

    // Static curve: the gain (linear) the limiter settles at for a peak level.
    static double staticGain(double peak);

    // In place on interleaved stereo.
    void process(float* stereo, std::size_t frames);

    double currentGain() const { return _gain; }

private:
    double _gain = 1.0;
    double _attack = 0.0;   // per-sample smoothing coefficients
    double _release = 0.0;
};

// Float to 16-bit with saturation; NaN becomes 0.
void floatToInt16(const float* in, std::int16_t* out, std::size_t samples);

}  // namespace platform
