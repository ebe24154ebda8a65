#pragma once
// The screen after a lost song, opened over the play screen at the player
// character's screen position: the dying character with its loss sound, the
// camera drifting onto it from frame 12 of "firstDeath", then the game-over
// tune. ACCEPT retries (confirm animation, closing jingle, 0.7 s, a 2 s fade
// to black, then a new play screen with the statics untouched); BACK goes to
// the menu the song was started from and ends a replay. The school stages
// use the pixel-art character and "-pixel" sounds.
//
// The current music may be missing (a screen opened without a song): every
// use of it is guarded.
//
// Main thread only; the retry's waits are engine timers and a camera fade.
#include <string>

#include "engine/core/FlxObject.h"
#include "engine/graphics/animation/FlxAnimation.h"
#include "engine/util/Ref.h"
#include "source/Boyfriend.h"
#include "source/MusicBeatSubstate.h"

namespace game {

class GameOverSubstate : public MusicBeatSubstate {
public:
    GameOverSubstate(double x, double y);

    flx::Ref<Boyfriend> bf;
    flx::Ref<flx::FlxObject> camFollow;
    std::string stageSuffix;
    bool isEnding = false;

    void update(double elapsed) override;
    // Starts the retry; later calls do nothing.
    void endBullshit();

    // Character name and sound suffix for the stage of the lost song.
    static std::string characterFor(const std::string& stage);
    static std::string suffixFor(const std::string& stage);

private:
    // Looked up once: the frame step compares animation objects, not names.
    flx::Ref<flx::FlxAnimation> _firstDeath;
};

}  // namespace game
