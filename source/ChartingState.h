#pragma once
// Stand-in for the chart editor until it is built: it shows its name and
// goes back on BACK, by the loading road, to a new play screen of the same
// chart (PlayState::SONG is not touched).
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class ChartingState : public MusicBeatState {
public:
    ChartingState() = default;

    flx::Ref<flx::FlxText> title;

    void create() override;
    void update(double elapsed) override;
};

}  // namespace game
