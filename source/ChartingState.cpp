#include "source/ChartingState.h"

#include "engine/core/FlxG.h"
#include "source/Controls.h"
#include "source/LoadingState.h"
#include "source/PlayState.h"

namespace game {

void ChartingState::update(double elapsed) {
    if (Controls* c = controls(); c && c->BACK()) LoadingState::loadAndSwitchState(flx::make<PlayState>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
