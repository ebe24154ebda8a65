#pragma once
// The hub between the title screen and the game's modes: four menu items,
// the selected one highlighted; confirm plays the selection effect and,
// once the chosen item has stopped flickering, opens its screen. "donate"
// opens the donation page instead and leaves the menu as it was. BACK goes
// to the title screen. The camera follows the selected item.
#include <array>
#include <string>

#include "engine/core/FlxObject.h"
#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class MainMenuState : public MusicBeatState {
public:
    static inline const std::string torvEngineVer = "1.4.2";
    static inline const std::string gameVer = "0.2.7.1";

    MainMenuState() = default;

    int curSelected = 0;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> menuItems;
    const std::array<std::string, 4> optionShit = {"story mode", "freeplay", "donate", "options"};
    flx::Ref<flx::FlxSprite> magenta;
    flx::Ref<flx::FlxObject> camFollow;
    flx::Ref<flx::FlxText> versionShit;
    bool selectedSomethin = false;

    // The version line for the watermark setting.
    static std::string versionText(bool watermarks);

    void create() override;
    void update(double elapsed) override;
    // Moves the selection by `change`, wrapping at both ends.
    void changeItem(int change = 0);

private:
    void openSelected();
};

}  // namespace game
