#include "source/RarePauseState.h"

#include "engine/core/FlxG.h"
#include "source/Controls.h"
#include "source/LoadingState.h"
#include "source/PlayState.h"

namespace game {

void RarePauseState::update(double elapsed) {
    if (Controls* c = controls(); c && c->ACCEPT()) LoadingState::loadAndSwitchState(flx::make<PlayState>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
