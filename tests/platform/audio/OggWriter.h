#pragma once
// Test-side Ogg Vorbis encoder: tests and benchmarks generate their own
// audio (tones, impulse markers) instead of shipping files.
#include <cstdint>
#include <string>
#include <vector>

namespace torvtest {

// `pcm` is interleaved with `channels` samples per frame.
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& pcm, int channels, int rate,
                                    float quality = 0.6f);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A sine tone; every channel carries the same signal.
std::vector<float> tone(double seconds, int rate, int channels, double hz, double amp);
// Adds a one-sample marker of `amp` at `atSeconds` on every channel.
void addImpulse(std::vector<float>& pcm, int rate, int channels, double atSeconds, double amp);

}  // namespace torvtest
