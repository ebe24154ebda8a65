#include "source/RarePauseState.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxAxes.h"
#include "source/Controls.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace game {

namespace {

// A button's one animation never advances by itself (frame rate 0): frame 0
// is its blue look, frame 1 (the appended prefix) its highlighted one.
flx::Ref<flx::FlxSprite> makeButton(double x, double y, const char* blue, const char* highlighted) {
    auto button = flx::make<flx::FlxSprite>(x, y);
    button->setFrames(Paths::getSparrowAtlas("pauseAlt/pauseUI"));
    button->animation->addByPrefix("selected", blue, 0, false);
    button->animation->appendByPrefix("selected", highlighted);
    button->animation->play("selected");
    return button;
}

void showFrame(flx::FlxSprite& button, int frame) {
    if (flx::FlxAnimation* anim = button.animation->get_curAnim()) anim->set_curFrame(frame);
}

}  // namespace

RarePauseState::RarePauseState() : MusicBeatState() {}

void RarePauseState::create() {
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();

    add(flx::make<flx::FlxSprite>(0, 0, Paths::image("pauseAlt/pauseBG")));

    auto bf = flx::make<flx::FlxSprite>(0, 30);
    bf->setFrames(Paths::getSparrowAtlas("pauseAlt/bfLol"));
    bf->animation->addByPrefix("lol", "funnyThing", 13);
    bf->animation->play("lol");
    add(bf);
    bf->screenCenter(flx::FlxAxes::X);

    replayButton = makeButton(flx::FlxG::width * 0.28, flx::FlxG::height * 0.7, "bluereplay", "yellowreplay");
    add(replayButton);
    cancelButton = makeButton(flx::FlxG::width * 0.58, replayButton->y, "bluecancel", "cancelyellow");
    add(cancelButton);

    changeThing();
    MusicBeatState::create();
}

void RarePauseState::changeThing() {
    replaySelect = !replaySelect;
    showFrame(*cancelButton, replaySelect ? 0 : 1);
    showFrame(*replayButton, replaySelect ? 1 : 0);
}

void RarePauseState::update(double elapsed) {
    if (Controls* c = controls()) {
        if (c->LEFT_P() || c->RIGHT_P()) changeThing();
        if (c->ACCEPT()) {
            if (replaySelect) {
                // The same song from the start: the statics stay. The road
                // sets the week's asset level, which a bare switch would not.
                flx::FlxG::switchState(LoadingState::getNextState(flx::make<PlayState>()));
            } else {
                // A replay ends here as it does through the pause menu, so
                // the next song from a menu is played, not played back.
                PlayState::loadRep = false;
                PlayState::closeLua();
                flx::FlxG::switchState(flx::make<MainMenuState>());
            }
        }
    }
    MusicBeatState::update(elapsed);
}

}  // namespace game
