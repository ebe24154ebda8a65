#pragma once
// Base of every screen of the game: turns the song clock into a current step
// and beat, fires stepHit/beatHit when they change, applies the player's
// frame-rate cap and, with the option on, cycles the frame counter's colour.
//
// The engine has no UI-state layer or transition data yet, so the base is a
// plain FlxState and the constructor takes no transitions (the "reg " trace
// of the in-transition comes with them).
#include <cstdint>
#include <vector>

#include "engine/core/FlxState.h"

namespace game {

class Controls;

class MusicBeatState : public flx::FlxState {
public:
    MusicBeatState();

    int curStep = 0;
    int curBeat = 0;
    // Colours of the frame counter, in the order they are shown.
    std::vector<std::uint32_t> array;
    int skippedFrames = 0;

    // Index of the next rainbow colour; shared so the cycle goes on across
    // screen changes.
    static int currentColor;

    Controls* controls() const;

    void create() override;
    void update(double elapsed) override;

    void updateCurStep();
    void updateBeat();

    // Fires beatHit on every fourth step; overrides call the base.
    virtual void stepHit();
    virtual void beatHit() {}

    // The step the song clock is at: the last tempo change at or before the
    // position, plus whole steps of the current step length since it.
    static int stepAt(double songPosition);
};

}  // namespace game
