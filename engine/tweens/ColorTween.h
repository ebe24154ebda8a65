#pragma once
// Blends a 32-bit ARGB colour channel by channel from a start to an end
// value and writes the colour and its alpha to a sprite (when given). Each
// channel is truncated toward zero, then clamped to 0..255, so an
// overshooting ease cannot wrap a channel.
#include "engine/graphics/FlxSprite.h"
#include "engine/tweens/FlxTween.h"
#include "engine/tweens/TweenPool.h"
#include "engine/util/FlxColor.h"

namespace flx {

class ColorTween : public FlxTween {
public:
    FLX_TWEEN_POOLED(ColorTween)

    ColorTween(TweenOptions* options, FlxTweenManager* manager);

    FlxColor color = 0;
    FlxColor startColor = 0;
    FlxColor endColor = 0;
    Ref<FlxSprite> sprite;  // may be null: then only `color` moves

    // Nothing reaches the sprite before the first update.
    ColorTween* tween(double duration, FlxColor fromColor, FlxColor toColor, FlxSprite* sprite = nullptr);
    void update(double elapsed) override;
    void destroy() override;
    bool isTweenOf(const void* object, std::optional<std::string_view> field = std::nullopt) const override;
};

}  // namespace flx
