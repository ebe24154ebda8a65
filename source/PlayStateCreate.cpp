#include "source/PlayState.h"

namespace game {

void PlayState::create() { MusicBeatState::create(); }

void PlayState::destroy() { MusicBeatState::destroy(); }

}  // namespace game
