/*
 * Builds and tears down the settings record of a transition, filling in defaults for what the
 * caller leaves out.
 */
#include "engine/addons/transition/TransitionData.h"

#include "engine/core/FlxG.h"

namespace flx {

// The direction and region pointers are read only here, so they may point to locals of the caller.
TransitionData::TransitionData(std::optional<std::string> type_, std::uint32_t color_, double duration_,
                               const FlxPoint* direction_, std::optional<TileData> tileData_,
                               const FlxRect* region_)
    : type(type_ ? std::move(*type_) : std::string("fade")),
      tileData(std::move(tileData_)),
      color(color_),
      duration(duration_),
      direction(std::make_unique<FlxPoint>(direction_ ? direction_->x : 0, direction_ ? direction_->y : 0)),
      tweenOptions(std::make_unique<TweenOptions>()),
      region(region_ ? std::make_unique<FlxRect>(region_->x, region_->y, region_->width, region_->height)
                     : std::make_unique<FlxRect>(0, 0, FlxG::width, FlxG::height)) {}

TransitionData::~TransitionData() = default;

// Type, colour and duration survive, but direction, tweenOptions and region are null afterwards,
// so a shared record must not be destroyed while a screen still needs them.
void TransitionData::destroy() {
    tileData.reset();
    direction.reset();
    if (tweenOptions) {
        tweenOptions->onComplete = nullptr;
        tweenOptions->ease = nullptr;
    }
    tweenOptions.reset();
    region.reset();
}

}  // namespace flx
