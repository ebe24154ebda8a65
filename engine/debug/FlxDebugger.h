#pragma once
// The debugger overlay. It has no members of its own and nothing creates it:
// the system sets up no debugger over the game.
#include "platform/display/Sprite.h"

namespace flx {

class FlxDebugger : public platform::Sprite {
public:
    FlxDebugger() = default;
};

}  // namespace flx
