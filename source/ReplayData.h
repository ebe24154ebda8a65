#pragma once
// What a replay records: the song, its difficulty and every key event.
#include <string>
#include <vector>

#include "source/ReplayKeyEvent.h"

namespace game {

struct ReplayData {
    std::string songName = "Tutorial";
    int songDiff = 1;
    std::vector<ReplayKeyEvent> keyPresses;
    std::vector<ReplayKeyEvent> keyReleases;
    std::string replayGameVer = "1.0";
    // Local date and time of creation, "%Y-%m-%d %H:%M:%S".
    std::string timestamp;
};

}  // namespace game
