/*
 * Plays a crowd's dance in two halves that take turns with each dance call. getScared registers
 * other frames under the same two names, so dance works unchanged in either mood.
 */
#include "source/BackgroundGirls.h"

#include <string_view>

#include "engine/graphics/animation/FlxAnimationController.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"

namespace game {

BackgroundGirls::BackgroundGirls(double x, double y) : flx::FlxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas("weeb/bgFreaks"));
    addHalves("BG girls group");
    animation->play(std::string_view("danceLeft"));
}

void BackgroundGirls::addHalves(const char* prefix) {
    // Frame 14 belongs to neither half: the left half is one frame shorter.
    animation->addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    animation->addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
}

void BackgroundGirls::getScared() {
    addHalves("BG fangirls dissuaded");
    // Starts a half from the new prefix at once; this also flips danceDir, so it counts as a step
    // of the dance.
    dance();
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation->play(std::string_view(danceDir ? "danceRight" : "danceLeft"), true);
}

}  // namespace game
