#pragma once
// A full-page notice that a newer version of the engine exists, with the
// current and the newest version numbers. ACCEPT opens the release page in
// the browser (the screen stays; any number of times); BACK goes on to the
// main menu. No screen opens it today: the title's version check leads to the
// add-on week's notice instead. Despite its name it is a screen, not an
// overlay.
#include <string>

#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/MusicBeatState.h"

namespace game {

class OutdatedSubState : public MusicBeatState {
public:
    // The newest version shown; nothing assigns it another value yet.
    static inline std::string needVer = "IDFK LOL";
    // Set when the player leaves with BACK.
    static inline bool leftState = false;

    OutdatedSubState() = default;

    // The notice as built from the current values of the statics.
    static std::string noticeText();

    flx::Ref<flx::FlxText> txt;

    void update(double elapsed) override;
    void create() override;
};

}  // namespace game
