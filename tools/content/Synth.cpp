/*
 * Synthesizes drums, tonal instruments and a singing voice by computing each sample from a
 * formula. Each instrument turns its start and length in seconds into sample counts, shapes a
 * waveform with an envelope and passes the results to add. Noise comes from a generator seeded by
 * the caller. Once the notes are in, finish limits the shared sample buffer in place, so it
 * belongs last.
 */
#include "tools/content/Synth.h"

#include <algorithm>

namespace content {

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Converts seconds to a sample count, rounding down. Zero and negative times give 0, so a note
// with no length runs no loop and a start before zero moves to the beginning.
size_t at(double t) { return t <= 0 ? 0 : static_cast<size_t>(t * kRate); }
}  // namespace

void Track::finish(double gain) {
    // tanh bends loud peaks smoothly instead of cutting them, and the factor keeps results within
    // 0.95 of full scale. With gain 1, a sample of 0.1 becomes about 0.095 and one of 3 about
    // 0.945. A second call would squash the sound again.
    for (float& v : s_) v = static_cast<float>(std::tanh(v * gain) * 0.95);
}

void Track::kick(double t, double amp) {
    const size_t i0 = at(t);
    const size_t n = at(0.35);
    double phase = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double f = 48 + 120 * std::exp(-x * 28);
        // Pitch drops from 168 Hz towards 48 Hz, so phase is summed step by step; multiplying the
        // current frequency by the time would bend the pitch wrongly. The 2 ms ramp below prevents
        // a click.
        phase += kTwoPi * f / kRate;
        add(i0 + k, amp * std::sin(phase) * std::exp(-x * 9) * (x < 0.002 ? x / 0.002 : 1.0));
    }
}

void Track::snare(double t, double amp, std::uint32_t seed) {
    Rng rng(seed * 2654435761u + 11);
    const size_t i0 = at(t);
    const size_t n = at(0.25);
    double prev = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double noise = rng.uniform() * 2 - 1;
        // Subtracting part of the previous raw noise sample weakens low frequencies. The 185 Hz
        // tone below fades about twice as fast as the noise, leaving a hiss as the tail.
        const double hp = noise - prev * 0.6;
        prev = noise;
        add(i0 + k, amp * (0.7 * hp * std::exp(-x * 18) + 0.5 * std::sin(kTwoPi * 185 * x) * std::exp(-x * 35)));
    }
}

void Track::clap(double t, double amp, std::uint32_t seed) {
    Rng rng(seed * 97 + 5);
    const size_t i0 = at(t);
    const size_t n = at(0.2);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        // The remainder restarts the fast decay every 11 ms, giving three bursts at 0, 11 and 22
        // ms, with a slower tail underneath.
        const double burst = std::exp(-std::fmod(x, 0.011) * 300) * (x < 0.033 ? 1 : 0) + std::exp(-x * 25) * 0.6;
        add(i0 + k, amp * (rng.uniform() * 2 - 1) * burst);
    }
}

void Track::hat(double t, double amp, std::uint32_t seed, double decay) {
    Rng rng(seed * 40503u + 3);
    const size_t i0 = at(t);
    // Stops once the sound has faded to about 0.7%, or after 0.25 s: a decay of 40 gives 0.125 s,
    // while 10 would give 0.5 s and is capped.
    const size_t n = at(std::min(0.25, 5.0 / decay));
    double prev = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double noise = rng.uniform() * 2 - 1;
        add(i0 + k, amp * (noise - prev) * 0.5 * std::exp(-x * decay));
        prev = noise;
    }
}

void Track::bass(double t, double dur, double note, double amp, bool square) {
    const double f = midiFreq(note);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        // Fast attack, steady decay and a 10 ms release that reaches zero at dur, so the note ends
        // without a click.
        const double env = std::min(1.0, x / 0.004) * std::exp(-x * 3.5) * std::min(1.0, (dur - x) / 0.01);
        double v;
        if (square) {
            v = (std::fmod(x * f, 1.0) < 0.5 ? 0.6 : -0.6);
        } else {
            // The upper harmonics fade faster than the note, so it starts bright and turns
            // rounder.
            const double b = std::exp(-x * 10);
            v = std::sin(kTwoPi * f * x) + (0.5 * b + 0.15) * std::sin(2 * kTwoPi * f * x) +
                0.3 * b * std::sin(3 * kTwoPi * f * x);
        }
        add(i0 + k, amp * env * v);
    }
}

void Track::pad(double t, double dur, double note, double amp) {
    const double f = midiFreq(note);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double env = std::min(1.0, x / 0.08) * std::min(1.0, (dur - x) / 0.12);
        double v = 0;
        // Harmonics are slightly detuned around the third, from 0.997 to 1.003 times their exact
        // pitch, so they drift against each other.
        for (int h = 1; h <= 5; ++h) v += std::sin(kTwoPi * f * h * x * (1 + 0.0015 * (h - 3))) / (h * 1.3);
        add(i0 + k, amp * env * v);
    }
}

void Track::square(double t, double dur, double note, double amp, double duty) {
    const double f = midiFreq(note);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double env = std::min(1.0, x / 0.003) * std::min(1.0, (dur - x) / 0.01) * (0.6 + 0.4 * std::exp(-x * 6));
        // duty is the share of each cycle spent high; 0.5 gives an even square wave.
        add(i0 + k, amp * env * (std::fmod(x * f, 1.0) < duty ? 1.0 : -1.0));
    }
}

void Track::bell(double t, double dur, double note, double amp) {
    const double f = midiFreq(note);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double env = std::min(1.0, x / 0.002) * std::exp(-x * 4) * std::min(1.0, (dur - x) / 0.02);
        // Bends the carrier's phase at 3.5 times its pitch. This fades faster than the volume, so
        // a metallic strike settles into a nearly pure tone.
        const double mod = std::sin(kTwoPi * f * 3.5 * x) * 1.5 * std::exp(-x * 6);
        add(i0 + k, amp * env * std::sin(kTwoPi * f * x + mod));
    }
}

void Track::sing(double t, double dur, double note, const Voice& v, double amp, int vowel) {
    static const double vowels[4][2] = {{730, 1090}, {570, 840}, {300, 2250}, {520, 1190}};
    // Table rows scale the voice's own two resonances relative to row 0, which leaves them
    // unchanged. The mask wraps vowel into 0 to 3, so 5 means row 1.
    const double f1 = v.f1 * vowels[vowel & 3][0] / 730.0;
    const double f2 = v.f2 * vowels[vowel & 3][1] / 1090.0;
    const double f = midiFreq(note);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    double weights[16];
    // Keeps harmonics below about 5000 Hz but within the 16 weights: a 500 Hz note uses 10 and a
    // 200 Hz note is capped at 16. Chip voices use none.
    const int harmonics = v.chip ? 0 : std::min(16, std::max(1, static_cast<int>(5000 / f)));
    for (int h = 1; h <= harmonics; ++h) {
        const double hf = f * h;
        weights[h - 1] = std::exp(-std::pow((hf - f1) / 260, 2)) + 0.7 * std::exp(-std::pow((hf - f2) / 380, 2)) +
                         0.25 * v.bright / h;
    }
    double phase = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double env = std::min(1.0, x / 0.018) * std::min(1.0, (dur - x) / 0.05);
        // Vibrato grows over the first quarter second, so the note starts on pitch.
        const double vib = 1 + v.vibrato * std::sin(kTwoPi * 5.5 * x) * std::min(1.0, x / 0.25);
        phase += kTwoPi * f * vib / kRate;
        double s = 0;
        if (v.chip) {
            s = (std::fmod(phase / kTwoPi, 1.0) < 0.25 ? 0.7 : -0.3);
        } else {
            for (int h = 1; h <= harmonics; ++h) s += weights[h - 1] * std::sin(phase * h);
            s *= 0.45;
            if (v.eerie) s = 0.6 * s + 0.4 * std::sin(phase * 1.007) * std::sin(phase * 0.5);
        }
        add(i0 + k, amp * env * s);
    }
}

void Track::sweep(double t, double dur, double f0, double f1, double amp, bool noise, std::uint32_t seed) {
    Rng rng(seed);
    const size_t i0 = at(t);
    const size_t n = at(dur);
    double phase = 0;
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) / kRate;
        const double u = x / dur;
        const double f = f0 + (f1 - f0) * u;
        phase += kTwoPi * f / kRate;
        const double env = std::min(1.0, x / 0.005) * std::min(1.0, (dur - x) / 0.03);
        // In noise mode the swept tone is not heard directly; it raises and lowers the noise
        // volume between 0 and 1.
        const double s = noise ? (rng.uniform() * 2 - 1) * (0.5 + 0.5 * std::sin(phase)) : std::sin(phase);
        add(i0 + k, amp * env * s);
    }
}

}  // namespace content
