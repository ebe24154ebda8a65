#pragma once
// Turns a sprite's angle (when given) from a start to an end angle in
// degrees. The tween's own `angle` is not wrapped; the sprite gets it
// wrapped by truncated remainder (720 -> 0, -450 -> -90).
#include "engine/graphics/FlxSprite.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/TweenPool.h"

namespace flx {

class AngleTween : public FlxTween {
public:
    FLX_TWEEN_POOLED(AngleTween)

    AngleTween(TweenOptions* options, FlxTweenManager* manager);

    double angle = 0;
    Ref<FlxSprite> sprite;  // may be null: then only `angle` moves

    // A given sprite gets the start angle at once.
    AngleTween* tween(double fromAngle, double toAngle, double duration, FlxSprite* sprite = nullptr);
    void update(double elapsed) override;
    void destroy() override;
    bool isTweenOf(const void* object, std::optional<std::string_view> field = std::nullopt) const override;

private:
    double _start = 0;
    double _range = 0;
};

}  // namespace flx
