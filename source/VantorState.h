#pragma once
// The one-page notice between the title screen and the main menu, shown
// after a version check that answered: thanks for the add-on week and a
// warning that parts of it flash. ACCEPT or BACK goes on to the main menu.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class VantorState : public MusicBeatState {
public:
    static inline const std::string kNotice =
        "Thank you for downloading Zuvirod - Brindlecast remix!\n\t\t\t This mod is slighty flashy in some areas "
        "so,\n\t\t\t please proceed with caution\n\t\t\t ";

    VantorState() = default;

    flx::Ref<flx::FlxText> txt;

    void create() override;
    void update(double elapsed) override;
};

}  // namespace game
