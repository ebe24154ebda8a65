#include "engine/input/FlxSwipe.h"

#include <cmath>
#include <vector>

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

Ref<FlxSwipe> FlxSwipe::recycled(std::int32_t ID_, const FlxPoint& start, const FlxPoint& end,
                                 std::int32_t startTimeInTicks) {
    // More swipes than fingers and buttons can make in one step; beyond it
    // (consumers keeping many) new swipes are made and simply not pooled.
    constexpr std::size_t kPoolSize = 16;
    // Lives for the run, like the point pool.
    static auto* pool = [] {
        auto* p = new std::vector<Ref<FlxSwipe>>();
        p->reserve(kPoolSize);
        return p;
    }();
    for (const Ref<FlxSwipe>& swipe : *pool) {
        // Held by the pool alone: out of FlxG::swipes and kept by nobody.
        if (swipe->refCount() != 1) continue;
        swipe->ID = ID_;
        swipe->startPosition.set(start.x, start.y);
        swipe->endPosition.set(end.x, end.y);
        swipe->_startTimeInTicks = startTimeInTicks;
        swipe->_endTimeInTicks = FlxG::game ? FlxG::game->ticks : 0;
        return swipe;
    }
    Ref<FlxSwipe> swipe = make<FlxSwipe>(ID_, start, end, startTimeInTicks);
    if (pool->size() < kPoolSize) pool->push_back(swipe);
    return swipe;
}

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
