#pragma once
// One song of the free-play list: its display name (lower-cased, the chart
// folder and chart-name stem), the week whose asset level the play screen
// uses, and the character whose icon stands beside the row.
#include <string>

namespace game {

struct SongMetadata {
    SongMetadata() = default;
    SongMetadata(std::string songName_, int week_, std::string songCharacter_)
        : songName(std::move(songName_)), week(week_), songCharacter(std::move(songCharacter_)) {}

    std::string songName;
    int week = 0;
    std::string songCharacter;

    friend bool operator==(const SongMetadata&, const SongMetadata&) = default;
};

}  // namespace game
