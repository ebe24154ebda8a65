#pragma once
// One week title of the story menu: the week's title image, gliding to the
// slot its targetY names, and flashing cyan once the week is chosen.
#include "engine/core/FlxTypedSpriteGroup.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/util/Ref.h"

namespace game {

class MenuItem : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    static constexpr unsigned kFlashColor = 0xFF33FFFF;

    MenuItem(double x, double y, int weekNum = 0);

    double targetY = 0;
    flx::Ref<flx::FlxSprite> week;
    int flashingInt = 0;
    bool isFlashing = false;
    // About a tenth of the frame rate the title was made at, in frames.
    int fakeFramerate = 0;

    // round((1 / elapsed) / 10), halves up; a step of 0 or less counts as
    // one update step at the game's update rate.
    static int fakeFramerateFor(double elapsed);
    // Whether the title shows the flash colour at this count. The period is
    // never below one frame (a long first step gives a rate of 0).
    static bool flashOn(int flashingInt, int fakeFramerate);

    void startFlashing() { isFlashing = true; }
    void update(double elapsed) override;

private:
    // The frame-rate cap, read once: it does not change while a menu shows.
    double _fpsCap = 120;
};

}  // namespace game
