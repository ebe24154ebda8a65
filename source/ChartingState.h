#pragma once
// Stand-in for the chart editor until it is built: it shows its name and
// goes back on BACK, by the loading road, to a new play screen of the same
// chart (PlayState::SONG is not touched).
#include "source/NameScreen.h"

namespace game {

class ChartingState : public NameScreen {
public:
    ChartingState() : NameScreen("ChartingState") {}

    void update(double elapsed) override;
};

}  // namespace game
