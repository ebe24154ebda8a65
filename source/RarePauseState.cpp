#include "source/RarePauseState.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxAxes.h"
#include "source/Controls.h"
#include "source/LoadingState.h"
#include "source/PlayState.h"

namespace game {

void RarePauseState::create() {
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);
    title = flx::make<flx::FlxText>(0, 0, flx::FlxG::width, std::string("RarePauseState"), 48);
    title->setFormat(std::string("VCR OSD Mono"), 48, 0xFFFFFFFF, std::string("center"));
    title->screenCenter(flx::FlxAxes::XY);
    add(title);
    MusicBeatState::create();
}

void RarePauseState::update(double elapsed) {
    if (Controls* c = controls(); c && c->ACCEPT()) LoadingState::loadAndSwitchState(flx::make<PlayState>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
