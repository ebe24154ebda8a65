#include "engine/input/touch/FlxTouch.h"

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/input/FlxSwipe.h"

namespace flx {

FlxTouch::FlxTouch(int x, int y, int pointID) : input(pointID) { setXY(x, y); }

void FlxTouch::setXY(int x, int y) {
    flashPoint.setTo(x, y);
    // The game object's own coordinates: less its place on the stage, over
    // its scale (as the mouse reads the stage pointer).
    if (const FlxGame* game = FlxG::game) {
        flashPoint.setTo(game->scaleX != 0 ? (flashPoint.x - game->x) / game->scaleX : 0,
                         game->scaleY != 0 ? (flashPoint.y - game->y) / game->scaleY : 0);
    }
    setGlobalScreenPositionUnsafe(flashPoint.x, flashPoint.y);
}

void FlxTouch::recycle(int x, int y, int pointID) {
    setXY(x, y);
    input.ID = pointID;
    input.reset();
}

void FlxTouch::update() {
    input.update();
    if (input.current == FlxInputState::JUST_PRESSED) {
        justPressedPosition.set(screenX, screenY);
        justPressedTimeInTicks = FlxG::game ? FlxG::game->ticks : 0;
    } else if (input.current == FlxInputState::JUST_RELEASED) {
        if (!FlxG::swipes) return;
        // The swipe copies both points, so a later press of this (reused)
        // touch never moves a swipe someone kept.
        FlxPoint* end = getScreenPosition(nullptr, FlxPointer::_cachedPoint());
        FlxG::swipes->push_back(FlxSwipe::recycled(get_touchPointID(), justPressedPosition, *end,
                                                   justPressedTimeInTicks));
    }
}

void FlxTouch::destroy() { input.reset(); }

}  // namespace flx
