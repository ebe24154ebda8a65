// Sample-level synthesis: drums, bass, pads and a formant "voice", mixed into
// mono float buffers at 44.1 kHz. Noise comes from a fixed-seed generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/content/Content.h"

namespace content {

constexpr int kRate = 44100;

inline double midiFreq(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

class Track {
public:
    explicit Track(double seconds) : s_(static_cast<size_t>(seconds * kRate) + 1, 0.f) {}
    std::vector<float>& samples() { return s_; }
    size_t size() const { return s_.size(); }
    void add(size_t i, double v) {
        if (i < s_.size()) s_[i] += static_cast<float>(v);
    }
    // Soft limit so loud passages never clip hard.
    void finish(double gain);

    void kick(double t, double amp = 0.9);
    void snare(double t, double amp = 0.5, std::uint32_t seed = 1);
    void hat(double t, double amp = 0.12, std::uint32_t seed = 7, double decay = 70);
    void clap(double t, double amp = 0.35, std::uint32_t seed = 3);
    // Plucked bass: a few harmonics with a falling brightness.
    void bass(double t, double dur, double note, double amp = 0.28, bool square = false);
    // Soft chord pad, one call per chord tone.
    void pad(double t, double dur, double note, double amp = 0.05);
    void square(double t, double dur, double note, double amp = 0.1, double duty = 0.5);
    void bell(double t, double dur, double note, double amp = 0.15);
    // A sung note: harmonics weighted by two vowel formants, with vibrato.
    struct Voice {
        double f1 = 700, f2 = 1200, bright = 1.0;  // vowel formants and upper-harmonic weight
        double vibrato = 0.006;
        bool chip = false;                          // square-wave "voice" for pixel singers
        bool eerie = false;                         // detuned double for ghosts
    };
    void sing(double t, double dur, double note, const Voice& v, double amp = 0.22, int vowel = 0);
    void sweep(double t, double dur, double f0, double f1, double amp, bool noise = false, std::uint32_t seed = 5);

private:
    std::vector<float> s_;
};

}  // namespace content
