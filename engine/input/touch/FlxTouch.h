#pragma once
// One finger on a touch screen: a pointer (its position on the default
// camera as of the last update) with a digital state whose id is the touch
// point id. The touch manager makes, updates and recycles touches; a touch
// that ended goes back to the manager's stack and comes again as a new
// finger, so code that keeps a touch past its end sees it reused.
//
// Each update that sees the release adds a swipe to FlxG::swipes, from where
// and when the touch was last pressed (for a touch that was released before
// any update saw its press: the previous life's press, or (0, 0) and -1 for
// a new touch) to its last reported position.
#include <cstdint>

#include "engine/input/FlxInput.h"
#include "engine/input/FlxPointer.h"
#include "engine/input/IFlxInput.h"
#include "engine/math/FlxPoint.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"
#include "platform/geom/Point.h"

namespace flx {

class FlxTouch : public RefCounted, public FlxPointer, public IFlxInput, public IFlxDestroyable {
public:
    // Stage coordinates.
    explicit FlxTouch(int x = 0, int y = 0, int pointID = 0);

    // The finger's state; its id is the touch point id.
    FlxInput input;
    // The last stage position in the game object's own coordinates.
    platform::Point flashPoint;
    // Screen position on the default camera at the last press seen.
    FlxPoint justPressedPosition;
    // FlxGame::ticks at that press; -1 until the first.
    std::int32_t justPressedTimeInTicks = -1;

    int get_touchPointID() const { return input.ID; }
    bool get_justReleased() const override { return input.get_justReleased(); }
    bool get_released() const override { return input.get_released(); }
    bool get_pressed() const override { return input.get_pressed(); }
    bool get_justPressed() const override { return input.get_justPressed(); }

    // A position in stage coordinates, seen through the game object's place
    // and the scale mode.
    void setXY(int x, int y);
    // Makes an ended touch a new one: position, id, both states released.
    // The last press's position and time stay until the next press is seen.
    void recycle(int x, int y, int pointID);
    // The per-step roll: records the press, or makes the swipe of the release.
    void update();
    // The touch answers as released from now on.
    void destroy() override;
};

}  // namespace flx
