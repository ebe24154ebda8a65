#pragma once
// The rare pause screen: about one pause in a thousand leaves the song for
// this still picture with a laughing character and two buttons, replay
// (the same song again, the play screen's statics left as they are) and
// cancel (the main menu). LEFT or RIGHT moves the highlight; ACCEPT acts on
// the highlighted button, also on one moved in the same frame.
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace flx {
class FlxSprite;
}

namespace game {

class RarePauseState : public MusicBeatState {
public:
    RarePauseState();

    flx::Ref<flx::FlxSprite> replayButton;
    flx::Ref<flx::FlxSprite> cancelButton;
    // True while replay is the highlighted button.
    bool replaySelect = false;

    void create() override;
    void update(double elapsed) override;
    // Moves the highlight to the other button.
    void changeThing();
};

}  // namespace game
