#pragma once
// The first screen. Stand-in until the title screen is built: it binds the
// game's save slot and fills in the one default the start-up reads.
#include "engine/core/FlxState.h"

namespace game {

class TitleState : public flx::FlxState {
public:
    void create() override;
};

}  // namespace game
