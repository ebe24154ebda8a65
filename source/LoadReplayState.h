#pragma once
// Stand-in for the replay picker until it is built: a page that shows its
// name; BACK goes back to a new options screen, where its entry ("Load
// replays") is.
#include "source/NameScreen.h"

namespace game {

class LoadReplayState : public NameScreen {
public:
    LoadReplayState() : NameScreen("LoadReplayState") {}

    void update(double elapsed) override;
};

}  // namespace game
