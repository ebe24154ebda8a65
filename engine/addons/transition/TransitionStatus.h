#pragma once
// Where a transition effect stands. The numbers are fixed: they travel
// between the screen, its transition sub-state, the effects and the tiles.
namespace flx {

enum class TransitionStatus : int {
    NONE = -1,  // tiles only: no pending status
    IN = 0,     // covering the screen
    OUT = 1,    // uncovering the screen
    EMPTY = 2,  // resting, screen uncovered
    FULL = 3,   // resting, screen covered
};

}  // namespace flx
