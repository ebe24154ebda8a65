#include "source/PlayState.h"

namespace game {

void PlayState::startSong() {}
void PlayState::resyncVocals() {}
void PlayState::openSubState(const flx::Ref<flx::FlxSubState>& subState) { MusicBeatState::openSubState(subState); }
void PlayState::closeSubState() { MusicBeatState::closeSubState(); }
void PlayState::endSong() {}

}  // namespace game
