#include "source/PlayState.h"

namespace game {

void PlayState::update(double elapsed) { MusicBeatState::update(elapsed); }
void PlayState::retireNote(Note* /*note*/) {}
void PlayState::compactNotes() {}

}  // namespace game
