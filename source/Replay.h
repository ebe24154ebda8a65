#pragma once
// The record of one play: the play screen makes one named "na" and appends
// its key events. Reading and writing replay files come with the replay
// picker.
#include <string>

#include "source/ReplayData.h"

namespace game {

class Replay {
public:
    static inline const std::string version = "1.0";

    // A fresh record with the defaults, stamped with the current local time.
    explicit Replay(std::string path);

    // File name inside the replays folder; "na" while recording.
    std::string path;
    ReplayData replay;
};

}  // namespace game
