#include "engine/input/FlxSwipe.h"

#include <cmath>

#include "engine/core/FlxG.h"
#include "engine/core/FlxGame.h"
#include "engine/util/FlxStringUtil.h"

namespace flx {

FlxSwipe::FlxSwipe(std::int32_t ID_, const FlxPoint& start, const FlxPoint& end, std::int32_t startTimeInTicks)
    : ID(ID_),
      startPosition(start.x, start.y),
      endPosition(end.x, end.y),
      _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(FlxG::game ? FlxG::game->ticks : 0) {}

FlxSwipe::FlxSwipe() : FlxSwipe(0, FlxPoint(), FlxPoint(), -1) {}

double FlxSwipe::get_distance() const {
    const double dx = startPosition.x - endPosition.x;
    const double dy = startPosition.y - endPosition.y;
    return std::sqrt(dx * dx + dy * dy);
}

double FlxSwipe::get_angle() const {
    // angleBetween takes mutable points; these scratch copies keep the
    // swipe's own untouched.
    FlxPoint from(startPosition.x, startPosition.y);
    FlxPoint to(endPosition.x, endPosition.y);
    return from.angleBetween(&to);
}

double FlxSwipe::get_duration() const {
    // In 64 bits: the difference of two 32-bit tick counts can overflow 32.
    return (static_cast<std::int64_t>(_endTimeInTicks) - _startTimeInTicks) / 1000.0;
}

std::string FlxSwipe::toString() const {
    return FlxStringUtil::getDebugString({LabelValuePair::weak("ID", ID),
                                          LabelValuePair::weak("start", startPosition.toString()),
                                          LabelValuePair::weak("end", endPosition.toString()),
                                          LabelValuePair::weak("distance", get_distance()),
                                          LabelValuePair::weak("angle", get_angle()),
                                          LabelValuePair::weak("duration", get_duration())});
}

}  // namespace flx
