/*
 * Eases a week title towards its slot and blinks its colour once flashing starts. The blink rate
 * is fixed in the constructor from the frame time at that moment, and update counts frames against
 * it.
 */
#include "source/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FlxG.h"
#include "source/Paths.h"
#include "source/TorvEngineData.h"

namespace game {

int MenuItem::fakeFramerateFor(double elapsed) {
    // Written as a negation so that NaN takes the fallback too.
    if (!(elapsed > 0)) elapsed = 1.0 / std::max(1, flx::FlxG::updateFramerate);
    double rate = std::floor(1.0 / elapsed / 10.0 + 0.5);
    // A step too short to measure would not fit an int.
    return rate > 1e6 ? 1000000 : static_cast<int>(rate);
}

bool MenuItem::flashOn(int count, int rate) {
    int period = std::max(1, rate);
    // At rate 6, counts 0 to 2 are off and 3 to 5 on; at period 1 every count is on, so update
    // also checks isFlashing.
    return count % period >= period / 2;
}

MenuItem::MenuItem(double x, double y, int weekNum) : flx::FlxTypedSpriteGroup<flx::FlxSprite>(x, y) {
    fakeFramerate = fakeFramerateFor(flx::FlxG::elapsed);
    _fpsCap = TorvEngineData::fpsCap().value_or(120);
    week = flx::make<flx::FlxSprite>();
    week->loadGraphic(Paths::image("storymenu/week" + std::to_string(weekNum)));
    add(week);
}

void MenuItem::update(double elapsed) {
    flx::FlxTypedSpriteGroup<flx::FlxSprite>::update(elapsed);
    // The rest position is targetY * 120 + 480; a cap of 120 halves the 17% step.
    set_y(y + (targetY * 120 + 480 - y) * 0.17 * (60 / _fpsCap));
    if (isFlashing) ++flashingInt;
    const flx::FlxColor want = flashOn(flashingInt, fakeFramerate) && isFlashing ? kFlashColor : 0xFFFFFFFF;
    if (week->color != want) week->set_color(want);
}

}  // namespace game
