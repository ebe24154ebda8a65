/*
 * Times the player's run of sing poses and starts the follow-up animations, then lets
 * Character::update() finish the frame.
 */
#include "source/Boyfriend.h"

namespace game {

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed) {
    if (!debugMode) {
        if (currentAnimFlags() & kSing)
            holdTimer += elapsed;
        else
            holdTimer = 0;
        if ((currentAnimFlags() & kMiss) && currentAnimFinished()) playAnim("idle", true, false, 10);
        if ((currentAnimFlags() & kFirstDeath) && currentAnimFinished()) playAnim("deathLoop");
    }
    // Runs last, so the sprite's own update sees the animation chosen above.
    Character::update(elapsed);
}

}  // namespace game
