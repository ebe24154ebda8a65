#include "source/OptionsMenu.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxAxes.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"

namespace game {

void OptionsMenu::create() {
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);
    title = flx::make<flx::FlxText>(0, 0, flx::FlxG::width, std::string("Options"), 48);
    title->setFormat(std::string("VCR OSD Mono"), 48, 0xFFFFFFFF, std::string("center"));
    title->screenCenter(flx::FlxAxes::XY);
    add(title);
    MusicBeatState::create();
}

void OptionsMenu::update(double elapsed) {
    if (Controls* c = controls(); c && c->BACK()) flx::FlxG::switchState(flx::make<MainMenuState>());
    MusicBeatState::update(elapsed);
}

}  // namespace game
