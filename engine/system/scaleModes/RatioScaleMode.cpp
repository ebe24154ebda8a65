/*
 * Makes one side of the game match the window and derives the other from the logical ratio,
 * rounded down to whole pixels.
 */
#include "engine/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

void RatioScaleMode::updateGameSize(int width, int height) {
    const double ratio = static_cast<double>(FlxG::width) / FlxG::height;
    const double realRatio = static_cast<double>(width) / height;
    // A 640x320 game (ratio 2) in a 1000x800 window (1.25) takes the full width and becomes
    // 1000x500; fillScreen flips the choice and gives 1600x800.
    bool scaleY = realRatio < ratio;
    if (fillScreen) scaleY = !scaleY;
    if (scaleY) {
        gameSize->set_x(width);
        gameSize->set_y(saturatingToInt32(std::floor(gameSize->x / ratio)));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(saturatingToInt32(std::floor(gameSize->y * ratio)));
    }
}

}  // namespace flx
