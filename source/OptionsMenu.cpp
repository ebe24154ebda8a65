#include "source/OptionsMenu.h"

#include "engine/core/FlxG.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"

namespace game {

void OptionsMenu::update(double elapsed) {
    if (Controls* c = controls(); c && c->BACK()) flx::FlxG::switchState(flx::make<MainMenuState>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
