#pragma once
// Stand-in for the rating-placement screen until it is built: a page that
// shows its name; BACK goes back to a new options screen, where its entry
// ("Customize Gameplay") is.
#include "source/NameScreen.h"

namespace game {

class GameplayCustomizeState : public NameScreen {
public:
    GameplayCustomizeState() : NameScreen("GameplayCustomizeState") {}

    void update(double elapsed) override;
};

}  // namespace game
