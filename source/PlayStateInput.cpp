#include "source/PlayState.h"

namespace game {

void PlayState::updateAccuracy() {}
void PlayState::keyShit() {}
void PlayState::noteCheck(const bool (&/*pressed*/)[4], Note* /*note*/) {}
void PlayState::goodNoteHit(Note* /*note*/, bool /*resetMashViolation*/) {}
void PlayState::noteMiss(int /*direction*/, Note* /*daNote*/) {}
void PlayState::popUpScore(Note* /*daNote*/) {}
int PlayState::getKeyPresses(Note* /*note*/) const { return 0; }
bool PlayState::NearlyEquals(double /*a*/, double /*b*/, double /*tolerance*/) { return false; }

}  // namespace game
