#pragma once
// One recorded press or release of a direction key.
#include <string>

namespace game {

struct ReplayKeyEvent {
    // "left", "down", "up" or "right" (lanes 0 to 3).
    std::string key;
    // Conductor.songPosition in ms at the frame the key changed; may be
    // negative (countdown) and fractional.
    double time = 0;

    friend bool operator==(const ReplayKeyEvent&, const ReplayKeyEvent&) = default;
};

}  // namespace game
