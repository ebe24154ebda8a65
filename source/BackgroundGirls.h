#pragma once
// The crowd of girls behind the school stage's singers. Each dance() call
// plays the next half of their dance (right, left, right, ...), restarted
// from its first frame; getScared() swaps both halves for the frightened
// version for the rest of the sprite's life. Pixel art: never smoothed.
#include "engine/graphics/FlxSprite.h"

namespace game {

class BackgroundGirls : public flx::FlxSprite {
public:
    BackgroundGirls(double x, double y);

    // The half played last: true after "danceRight".
    bool danceDir = false;

    void getScared();
    void dance();

private:
    void addHalves(const char* prefix);
};

}  // namespace game
