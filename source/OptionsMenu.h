#pragma once
// Stand-in until the options screen is built: it shows the title "Options"
// and goes back to the main menu on BACK. The main menu's "options" item
// and the pause menu's exit from an offset test come here.
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class OptionsMenu : public MusicBeatState {
public:
    OptionsMenu() = default;

    flx::Ref<flx::FlxText> title;

    void create() override;
    void update(double elapsed) override;
};

}  // namespace game
