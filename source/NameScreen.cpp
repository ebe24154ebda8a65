/*
 * Builds the page from back to front, a black sprite and then the centred name, before handing
 * over to the base create.
 */
#include "source/NameScreen.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxAxes.h"

namespace game {

void NameScreen::create() {
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    // Added first so the title draws over it.
    add(bg);
    title = flx::make<flx::FlxText>(0, 0, flx::FlxG::width, _name, 48);
    title->setFormat(std::string("VCR OSD Mono"), 48, 0xFFFFFFFF, std::string("center"));
    title->screenCenter(flx::FlxAxes::XY);
    add(title);
    MusicBeatState::create();
}

}  // namespace game
