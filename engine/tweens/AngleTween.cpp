/*
 * Moves an angle linearly along the base tween's scale and copies it, wrapped, to an optional
 * sprite. tween stores start and range before starting; each update lets the base advance scale
 * first and then derives the angle from it.
 */
#include "engine/tweens/AngleTween.h"

#include <cmath>

namespace flx {

AngleTween::AngleTween(TweenOptions* options, FlxTweenManager* manager) : FlxTween(options, manager) {}

AngleTween* AngleTween::tween(double fromAngle, double toAngle, double duration_, FlxSprite* sprite_) {
    angle = fromAngle;
    _start = fromAngle;
    duration = duration_;
    _range = toAngle - fromAngle;
    sprite = sprite_;
    if (sprite) sprite->set_angle(std::fmod(angle, 360.0));
    start();
    return this;
}

void AngleTween::update(double elapsed) {
    FlxTween::update(elapsed);
    // Computed from the start rather than added up, so no error accumulates: 350 to 370 at scale
    // 0.5 gives 360, which the sprite receives as 0.
    angle = _start + _range * scale;
    if (sprite) sprite->set_angle(std::fmod(angle, 360.0));
}

void AngleTween::destroy() {
    FlxTween::destroy();
    sprite = nullptr;
}

bool AngleTween::isTweenOf(const void* object, std::optional<std::string_view> field) const {
    return sprite && sprite.get() == object && (!field || *field == "angle");
}

}  // namespace flx
