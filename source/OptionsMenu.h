#pragma once
// Stand-in until the options screen is built: it shows the title "Options"
// and goes back to the main menu on BACK. The main menu's "options" item
// and the pause menu's exit from an offset test come here.
#include "source/NameScreen.h"

namespace game {

class OptionsMenu : public NameScreen {
public:
    OptionsMenu() : NameScreen("Options") {}

    void update(double elapsed) override;
};

}  // namespace game
