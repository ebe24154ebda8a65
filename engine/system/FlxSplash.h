#pragma once
// The engine's logo splash. Only the hand-over class exists so far; the game
// skips the splash (skipSplash is true), and the splash screen comes with
// the system-services issue.
#include "engine/core/FlxState.h"
#include "engine/core/FlxStateClass.h"

namespace flx {

class FlxSplash : public FlxState {
public:
    // Empty until the game object sets it at its first reset.
    static FlxStateClass nextState;
};

}  // namespace flx
