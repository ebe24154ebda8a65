#pragma once
// The player's character: a Character always built as the player's, with
// its own sing timer (it measures only the current unbroken run of sing
// poses) and its own follow-ups: a finished miss pose returns to "idle" at
// frame 10, and a finished "firstDeath" goes on to "deathLoop".
//
// Main thread only.
#include <string>

#include "source/Character.h"

namespace game {

class Boyfriend : public Character {
public:
    Boyfriend(double x, double y, const std::string& character = "bf");

    // Set and read by the play screen while the player may not hit notes.
    bool stunned = false;

    void update(double elapsed) override;
};

}  // namespace game
