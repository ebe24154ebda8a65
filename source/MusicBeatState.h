#pragma once
// Base of every screen of the game: turns the song clock into a current step
// and beat, fires stepHit/beatHit when they change, applies the player's
// frame-rate cap and, with the option on, cycles the frame counter's colour.
// It is a toolkit screen, so every game screen has its layout group, its
// tooltip manager and its in- and out-transitions.
#include <cstdint>
#include <vector>

#include "engine/addons/transition/TransitionData.h"
#include "engine/ui/FlxUIState.h"

namespace game {

class Controls;

class MusicBeatState : public flx::FlxUIState {
public:
    explicit MusicBeatState(const flx::Ref<flx::TransitionData>& transIn = nullptr,
                            const flx::Ref<flx::TransitionData>& transOut = nullptr);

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
