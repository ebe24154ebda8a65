/*
 * Tracks step and beat for a substate through MusicBeatState::stepAt, so both kinds of screen
 * agree on the step.
 */
#include "source/MusicBeatSubstate.h"

#include <cmath>

#include "source/Conductor.h"
#include "source/MusicBeatState.h"
#include "source/PlayerSettings.h"

namespace game {

MusicBeatSubstate::MusicBeatSubstate() : flx::FlxSubState() {}

Controls* MusicBeatSubstate::controls() const {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

void MusicBeatSubstate::updateCurStep() { curStep = MusicBeatState::stepAt(Conductor::songPosition); }

void MusicBeatSubstate::update(double elapsed) {
    int oldStep = curStep;
    updateCurStep();
    // Floor, not integer division: step -1 gives beat -1, not 0.
    curBeat = static_cast<int>(std::floor(curStep / 4.0));
    // Requiring a changed step stops a beat from firing again on each update it spans.
    if (oldStep != curStep && curStep > 0 && curStep % 4 == 0) beatHit();
    flx::FlxSubState::update(elapsed);
}

}  // namespace game
