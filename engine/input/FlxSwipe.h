#pragma once
// One completed press and release of a pointer (a mouse button or a touch):
// where it started and ended on the default camera's screen, and when.
// FlxG::swipes collects them during the input update of a step; the game
// loop empties the list at the end of every update.
//
// Both points are the swipe's own copies: a swipe kept past its step still
// shows where that press began, whatever its pointer does next.
//
// The pointers make their swipes with recycled(), from a small run-long
// pool: a swipe nobody holds any more (it left FlxG::swipes and no consumer
// kept it) is filled again, so releases cost no allocation once warm.
#include <cstdint>
#include <string>

#include "engine/math/FlxPoint.h"
#include "engine/util/Ref.h"

namespace flx {

class FlxSwipe : public RefCounted {
public:
    // A swipe of pointer 0 from (0, 0) to (0, 0) that never saw its press.
    FlxSwipe();
    // The end time is the game's ticks now.
    FlxSwipe(std::int32_t ID, const FlxPoint& startPosition, const FlxPoint& endPosition,
             std::int32_t startTimeInTicks);

    // A swipe with those values, reused from the pool when one is free.
    static Ref<FlxSwipe> recycled(std::int32_t ID, const FlxPoint& startPosition, const FlxPoint& endPosition,
                                  std::int32_t startTimeInTicks);

    // A mouse button id (-1 left, -2 middle, -3 right) or a touch point id.
    std::int32_t ID;
    FlxPoint startPosition;
    FlxPoint endPosition;
    // -1 when the pointer was never seen pressed.
    std::int32_t _startTimeInTicks;
    std::int32_t _endTimeInTicks;

    double get_distance() const;
    // Degrees, as FlxPoint::angleBetween gives them.
    double get_angle() const;
    // Seconds.
    double get_duration() const;

    std::string toString() const;
};

}  // namespace flx
