#include "source/VantorState.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxAxes.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"

namespace game {

void VantorState::create() {
    MusicBeatState::create();
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);
    txt = flx::make<flx::FlxText>(0, 0, flx::FlxG::width, kNotice, 48);
    txt->setFormat(std::string("VCR OSD Mono"), 48, 0xFFFFFFFF, std::string("center"));
    txt->screenCenter(flx::FlxAxes::XY);
    add(txt);
}

void VantorState::update(double elapsed) {
    if (Controls* c = controls()) {
        // Both in one frame ask for the same switch twice; the last request
        // stands, so one main menu opens.
        if (c->ACCEPT()) flx::FlxG::switchState(flx::make<MainMenuState>());
        if (c->BACK()) flx::FlxG::switchState(flx::make<MainMenuState>());
    }
    MusicBeatState::update(elapsed);
}

}  // namespace game
