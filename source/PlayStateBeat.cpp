#include "source/PlayState.h"

namespace game {

void PlayState::stepHit() { MusicBeatState::stepHit(); }
void PlayState::beatHit() { MusicBeatState::beatHit(); }
void PlayState::tweenCamIn() {}

}  // namespace game
