/*
 * Runs the death sequence and leads to a retry or back to a menu. The constructor places the
 * character, plays the loss sound and starts "firstDeath"; update then watches that animation to
 * start the camera move and the tune. endBullshit switches to "deathConfirm" and chains a timer, a
 * fade and the new play screen. The stage name left in PlayState picks both the character and the
 * sound suffix.
 */
#include "source/GameOverSubstate.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/math/FlxPoint.h"
#include "engine/render/FlxCamera.h"
#include "engine/render/FlxCameraFollowStyle.h"
#include "engine/system/FlxSound.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxTimer.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/FreeplayState.h"
#include "source/LoadingState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/StoryMenuState.h"

namespace game {

namespace {

bool isSchool(const std::string& stage) { return stage == "school" || stage == "schoolEvil"; }

flx::FlxSound* currentMusic() { return flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr; }

void stopMusic() {
    if (flx::FlxSound* music = currentMusic()) music->stop();
}

}  // namespace

std::string GameOverSubstate::characterFor(const std::string& stage) {
    return isSchool(stage) ? "bf-pixel-dead" : "bf";
}

std::string GameOverSubstate::suffixFor(const std::string& stage) { return isSchool(stage) ? "-pixel" : ""; }

GameOverSubstate::GameOverSubstate(double x, double y) : MusicBeatSubstate() {
    const std::string name = characterFor(PlayState::curStage);
    stageSuffix = suffixFor(PlayState::curStage);

    // The lost song's time must not carry over; update sets the position again once music is
    // playing.
    Conductor::songPosition = 0;

    bf = flx::make<Boyfriend>(x, y, name);
    add(bf);

    flx::FlxPoint* mid = bf->getGraphicMidpoint();
    camFollow = flx::make<flx::FlxObject>(mid->x, mid->y, 1, 1);
    mid->put();
    add(camFollow);

    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("zvg_loss_sfx" + stageSuffix));
    Conductor::changeBPM(100);

    // Dropping the target holds the view still at the origin until frame 12 makes the camera
    // follow camFollow.
    if (flx::FlxCamera* camera = flx::FlxG::camera) {
        camera->scroll.set(0, 0);
        camera->target = nullptr;
    }

    bf->playAnim("firstDeath");
    // Taken after bf is built; if the lookup finds nothing, the comparison in update never
    // matches, because cur is tested for null first.
    _firstDeath = bf->animation->getByName("firstDeath");
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);

    Controls* keys = controls();
    if (keys && keys->ACCEPT()) endBullshit();

    if (keys && keys->BACK()) {
        stopMusic();
        if (PlayState::isStoryMode)
            flx::FlxG::switchState(flx::make<StoryMenuState>());
        else
            flx::FlxG::switchState(flx::make<FreeplayState>());
        // Ends replay mode, so a song started from the menu is not played back from a recording.
        PlayState::loadRep = false;
    }

    const flx::FlxAnimation* cur = bf ? bf->animation->get_curAnim() : nullptr;
    if (cur && cur == _firstDeath.get()) {
        if (cur->curFrame == 12 && flx::FlxG::camera)
            flx::FlxG::camera->follow(camFollow.get(), flx::FlxCameraFollowStyle::LOCKON, 0.01);
        if (cur->finished && flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("gameOver" + stageSuffix));
    }

    flx::FlxSound* music = currentMusic();
    if (music && music->get_playing()) Conductor::songPosition = music->get_time();
}

void GameOverSubstate::endBullshit() {
    // A second ACCEPT during the 2.7 seconds of waiting would otherwise start another timer and
    // another screen switch.
    if (isEnding) return;
    isEnding = true;
    // Once this animation is current, update's "firstDeath" branch no longer applies, so the
    // game-over tune cannot start over the closing jingle.
    bf->playAnim("deathConfirm", true);
    stopMusic();
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::music("gameOverEnd" + stageSuffix));
    // Neither callback captures this substate, so they do not depend on it still existing when
    // they run.
    flx::make<flx::FlxTimer>()->start(0.7, [](flx::FlxTimer*) {
        if (!flx::FlxG::camera) return;
        flx::FlxG::camera->fade(0xFF000000u, 2, false,
                                [] { LoadingState::loadAndSwitchState(flx::make<PlayState>()); });
    });
}

}  // namespace game
