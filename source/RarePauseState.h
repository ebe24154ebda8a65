#pragma once
// Stand-in for the rare pause screen (about one pause in a thousand leaves
// the song for it): it shows its name, and ACCEPT replays the song in a new
// play screen, by the loading road (which sets the week's asset level). The
// play screen's statics (chart, week, difficulty) are left as they are, so
// the replay is the same song.
#include "source/NameScreen.h"

namespace game {

class RarePauseState : public NameScreen {
public:
    RarePauseState() : NameScreen("RarePauseState") {}

    void update(double elapsed) override;
};

}  // namespace game
