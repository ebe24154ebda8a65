#pragma once
// One dancer on the limousine stage's second car (the play screen lines up
// several). Each dance() call plays the next half of the dance (right,
// left, right, ...), restarted from its first frame.
#include "engine/graphics/FlxSprite.h"

namespace game {

class BackgroundDancer : public flx::FlxSprite {
public:
    BackgroundDancer(double x, double y);

    // The half played last: true after "danceRight".
    bool danceDir = false;

    void dance();
};

}  // namespace game
