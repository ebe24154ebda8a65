#pragma once
// The engine's fourteen global signals, dispatched by the game object's
// loop and state switch. They live for the whole run (FlxG owns them).
#include "engine/util/FlxSignal.h"

namespace flx {

class FlxState;

class SignalFrontEnd {
public:
    FlxSignal0 preStateSwitch;
    FlxSignal0 postStateSwitch;
    FlxSignal1<FlxState*> preStateCreate;
    FlxSignal2<int, int> gameResized;
    FlxSignal0 preGameReset;
    FlxSignal0 postGameReset;
    FlxSignal0 preGameStart;
    FlxSignal0 postGameStart;
    FlxSignal0 preUpdate;
    FlxSignal0 postUpdate;
    FlxSignal0 preDraw;
    FlxSignal0 postDraw;
    FlxSignal0 focusGained;
    FlxSignal0 focusLost;

    // Older names of two of the signals: the same objects.
    FlxSignal0& stateSwitched() { return preStateSwitch; }
    FlxSignal0& gameStarted() { return postGameStart; }
};

}  // namespace flx
