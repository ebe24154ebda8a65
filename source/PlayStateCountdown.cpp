#include "source/PlayState.h"

namespace game {

void PlayState::startCountdown() {}

}  // namespace game
