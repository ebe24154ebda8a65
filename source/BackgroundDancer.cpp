/*
 * Cuts one 30-frame atlas animation into a left and a right half and swaps between them on each
 * dance call.
 */
#include "source/BackgroundDancer.h"

#include <string_view>
#include <vector>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/Paths.h"

namespace game {

BackgroundDancer::BackgroundDancer(double x, double y) : flx::FlxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas("limo/limoDancer"));
    const std::vector<int> left{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<int> right{15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    // Not looped: 15 frames at 24 per second last 0.625 seconds, then the dancer holds still until
    // the next dance call.
    animation->addByIndices("danceLeft", "bg dancer sketch PINK", left, "", 24, false);
    animation->addByIndices("danceRight", "bg dancer sketch PINK", right, "", 24, false);
    animation->play(std::string_view("danceLeft"));
    antialiasing = true;
}

void BackgroundDancer::dance() {
    danceDir = !danceDir;
    animation->play(std::string_view(danceDir ? "danceRight" : "danceLeft"), true);
}

}  // namespace game
