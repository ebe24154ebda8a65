#pragma once
// Which stage a song is played on, and what that stage changes about the
// screen's set-up: its name, its camera zoom, the girlfriend variant on the
// speakers and the moves of the three characters once they are placed. A
// pure lookup, so the set-up and the tests read the same table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct StageShift {
    double x = 0;
    double y = 0;
};

struct StageInfo {
    std::string curStage;
    // Empty: the stage keeps the screen's initial zoom.
    std::optional<double> defaultCamZoom;
    std::string gfVersion;
    StageShift dad;
    StageShift boyfriend;
    StageShift gf;
    // The opponent gets an after-image trail before the shifts.
    bool dadTrail = false;
    // The passing car is reset and added with the shifts.
    bool fastCar = false;
};

// The stage of a song; the name is compared lower-cased, and a song that no
// row names plays on "stage".
StageInfo stageForSong(std::string_view song);

// The pictures (image keys, as Paths::image takes them) that the set-up of
// a stage loads, in that order; the characters' sheets are the roster's.
// The play screen has them decoded ahead while it builds the stage.
const std::vector<std::string>& stagePictures(std::string_view stage);

}  // namespace game
