#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const double kThresholdLin = std::pow(10.0, Limiter::kThresholdDb / 20.0);
}

Limiter::Limiter(int rate) { setRate(rate); }

void Limiter::setRate(int rate) {
    _attack = std::exp(-1.0 / (0.001 * rate));
    _release = std::exp(-1.0 / (0.100 * rate));
}

void Limiter::reset() { _gain = 1.0; }

double Limiter::staticGain(double peak) {
    if (!(peak > kThresholdLin)) return 1.0;
    const double x = 20.0 * std::log10(peak);
    // Knee from the threshold over kKneeDb: the output level rises with slope
    // 1 at the threshold and slope 0 at its end, where it reaches 0 dBFS.
    const double rise = -kThresholdDb;  // dB from threshold to full scale
    const double u = std::min(1.0, (x - kThresholdDb) / kKneeDb);
    const double y = kThresholdDb + rise * (1.0 - std::pow(1.0 - u, kKneeDb / rise));
    return std::pow(10.0, (y - x) / 20.0);
}

void Limiter::process(float* s, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        float& l = s[2 * i];
        float& r = s[2 * i + 1];
        const double peak = std::max(std::fabs(l), std::fabs(r));
        if (_gain == 1.0 && !(peak > kThresholdLin)) {
            // Transparent path: bit-exact, apart from the final clamp.
        } else {
            const double target = staticGain(peak);
            if (target < _gain)
                _gain = target + (_gain - target) * _attack;
            else
                _gain = target + (_gain - target) * _release;
            if (target == 1.0 && _gain > 1.0 - 1e-6) _gain = 1.0;
            l = static_cast<float>(l * _gain);
            r = static_cast<float>(r * _gain);
        }
        l = std::isnan(l) ? 0.0f : std::clamp(l, -1.0f, 1.0f);
        r = std::isnan(r) ? 0.0f : std::clamp(r, -1.0f, 1.0f);
    }
}

void floatToInt16(const float* in, std::int16_t* out, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) {
        const float v = in[i];
        if (std::isnan(v)) {
            out[i] = 0;
            continue;
        }
        const float c = std::clamp(v * 32767.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lrintf(c));
    }
}

}  // namespace platform
