#include "source/LoadReplayState.h"

#include "engine/core/FlxG.h"
#include "source/Controls.h"
#include "source/OptionsMenu.h"

namespace game {

void LoadReplayState::update(double elapsed) {
    if (Controls* c = controls(); c && c->BACK()) flx::FlxG::switchState(flx::make<OptionsMenu>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
