#pragma once
// The parameter record of one transition (kind, colour, duration, wipe
// direction, tiles, tween options, covered region). Records are shared by
// reference: the defaults of FlxTransitionableState serve every screen.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/addons/transition/TileData.h"
#include "engine/math/FlxPoint.h"
#include "engine/math/FlxRect.h"
#include "engine/tweens/TweenOptions.h"
#include "engine/util/IFlxDestroyable.h"
#include "engine/util/Ref.h"

namespace flx {

class TransitionData : public RefCounted, public IFlxDestroyable {
public:
    // "fade", "tiles" or "none".
    std::string type;
    std::optional<TileData> tileData;
    std::uint32_t color = 0xFFFFFFFF;
    double duration = 1.0;
    // The record owns its point, rectangle and options; the values given to
    // the constructor are copied, so two records never share one object.
    std::unique_ptr<FlxPoint> direction;
    std::unique_ptr<TweenOptions> tweenOptions;
    std::unique_ptr<FlxRect> region;

    // A missing type is "fade"; a missing direction is (0, 0) and a missing
    // region the game area at this moment.
    explicit TransitionData(std::optional<std::string> type = std::string("fade"), std::uint32_t color = 0xFFFFFFFF,
                            double duration = 1.0, const FlxPoint* direction = nullptr,
                            std::optional<TileData> tileData = std::nullopt, const FlxRect* region = nullptr);
    ~TransitionData() override;
    TransitionData(const TransitionData&) = delete;
    TransitionData& operator=(const TransitionData&) = delete;

    // Drops the tile data, direction, options and region. A second call
    // finds nothing left to drop and does nothing.
    void destroy() override;
};

}  // namespace flx
