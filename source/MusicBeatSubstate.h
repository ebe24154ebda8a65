#pragma once
// Base of the overlay screens (pause menu, game-over screen): the same step
// and beat tracking as MusicBeatState, firing only beatHit, and without the
// frame-rate and counter-colour duties.
#include <cstdint>

#include "engine/core/FlxSubState.h"

namespace game {

class Controls;

class MusicBeatSubstate : public flx::FlxSubState {
public:
    MusicBeatSubstate();

    int curStep = 0;
    int curBeat = 0;

    Controls* controls() const;

    void update(double elapsed) override;
    void updateCurStep();

    virtual void beatHit() {}
};

}  // namespace game
