/*
 * Interpolates the four bytes of a packed colour separately and pushes the result to an optional
 * sprite. tween only records the end points and starts; update reads the base's new scale,
 * rebuilds the colour and then sets the sprite's colour and alpha.
 */
#include "engine/tweens/ColorTween.h"

#include <algorithm>

namespace flx {

ColorTween::ColorTween(TweenOptions* options, FlxTweenManager* manager) : FlxTween(options, manager) {}

ColorTween* ColorTween::tween(double duration_, FlxColor fromColor, FlxColor toColor, FlxSprite* sprite_) {
    duration = duration_;
    color = fromColor;
    startColor = fromColor;
    endColor = toColor;
    sprite = sprite_;
    start();
    return this;
}

void ColorTween::update(double elapsed) {
    FlxTween::update(elapsed);
    // Also while a delay runs: the sprite shows the start colour from the
    // first update on.
    auto channel = [this](int shift) {
        // Both bytes become signed ints so that a falling channel gives a negative difference
        // instead of wrapping: 200 to 100 at scale 0.25 is -25 + 200 = 175.
        const int s = static_cast<int>((startColor.value >> shift) & 0xFFu);
        const int e = static_cast<int>((endColor.value >> shift) & 0xFFu);
        const int v = static_cast<int>(static_cast<double>(e - s) * scale + s);
        // An ease may push scale past 1: 0 to 255 at 1.2 gives 306, which without the clamp would
        // spill into the neighbouring channel.
        return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
    };
    const std::uint32_t r = channel(16);
    const std::uint32_t g = channel(8);
    const std::uint32_t b = channel(0);
    const std::uint32_t a = channel(24);
    color = (a << 24) | (r << 16) | (g << 8) | b;
    if (sprite) {
        sprite->set_color(color);
        sprite->set_alpha(static_cast<double>(a) / 255.0);
    }
}

void ColorTween::destroy() {
    FlxTween::destroy();
    sprite = nullptr;
}

bool ColorTween::isTweenOf(const void* object, std::optional<std::string_view> field) const {
    return sprite && sprite.get() == object && (!field || *field == "color");
}

}  // namespace flx
