#pragma once
// One entry of the song clock's tempo-change map.
#include <cstdint>

namespace game {

struct TempoChange {
    // Step at which the tempo starts: the first step of the changing section.
    std::int64_t stepTime = 0;
    // Song position of that step, in milliseconds.
    double songTime = 0;
    int bpm = 0;

    friend bool operator==(const TempoChange&, const TempoChange&) = default;
};

}  // namespace game
