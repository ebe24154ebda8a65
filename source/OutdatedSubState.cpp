/*
 * Puts one centred text over an opaque black sprite and then polls two controls each frame. The
 * text is built once, in create(), from the version statics, so a later change to needVer shows
 * only on a newly made screen.
 */
#include "source/OutdatedSubState.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/FlxAxes.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/UrlOpener.h"

namespace game {

std::string OutdatedSubState::noticeText() {
    return "Torv Engine is Outdated!\n" + MainMenuState::torvEngineVer +
           " is your current version\nwhile the most recent version is " + needVer +
           "!\nPress Space to go to the github or ESCAPE to ignore this!!";
}

void OutdatedSubState::create() {
    MusicBeatState::create();
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);
    txt = flx::make<flx::FlxText>(0, 0, flx::FlxG::width, noticeText(), 32);
    txt->setFormat(std::string("VCR OSD Mono"), 32, 0xFFFFFFFF, std::string("center"));
    txt->screenCenter(flx::FlxAxes::XY);
    add(txt);
}

void OutdatedSubState::update(double elapsed) {
    // Without a controls object both keys are skipped, while the base update below still runs.
    if (Controls* c = controls()) {
        // The release page's address is fixed at build time (https), so
        // nothing outside the program chooses what the browser opens.
        if (c->ACCEPT()) UrlOpener::open(UrlOpener::kReleaseUrl);
        // Tested apart from ACCEPT, so a frame with both pressed opens the page and leaves too.
        if (c->BACK()) {
            leftState = true;
            flx::FlxG::switchState(flx::make<MainMenuState>());
        }
    }
    MusicBeatState::update(elapsed);
}

}  // namespace game
