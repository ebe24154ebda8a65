/*
 * Builds a covering sprite at construction and moves or fades it with a tween when started.
 * makeSprite picks one of four shapes from the direction: a flat rectangle, a one-pixel strip
 * stretched across the region (vertical or horizontal), or a cached diagonal image. setTweenValues
 * turns status, direction and the sprite's size into property names with start and end values,
 * which start applies to the sprite and then hands to the tween. The tween's completion leads to
 * the base's delayed finish. Because the tween calls back through a raw pointer, restarting,
 * destroying and destructing each cancel it first.
 */
#include "engine/addons/transition/TransitionFade.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/math/FlxRect.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/tweens/FlxTween.h"
#include "engine/util/FlxGradient.h"
#include "engine/util/SaturatingCast.h"
#include "platform/geom/Point.h"

namespace flx {

namespace {

constexpr int kDiagonalImageSize = 128;
constexpr std::uint32_t kRedChannel = 1;
constexpr std::uint32_t kAlphaChannel = 8;

// The built-in diagonal image: red 255 at the top-left corner, 0 at the
// bottom-right, 128 at the other two, falling smoothly across the diagonal.
Ref<platform::BitmapData> diagonalImage() {
    auto image = make<platform::BitmapData>(kDiagonalImageSize, kDiagonalImageSize, true, 0xFF000000u);
    // The largest x + y is 127 + 127 = 254, so t runs from exactly 0 to exactly 1.
    const double last = 2.0 * (kDiagonalImageSize - 1);
    for (int y = 0; y < kDiagonalImageSize; ++y) {
        for (int x = 0; x < kDiagonalImageSize; ++x) {
            const double t = (x + y) / last;
            // Smoothstep: flat near the corners, steepest on the diagonal.
            const double red = 255.0 * (1.0 - t * t * (3.0 - 2.0 * t));
            // Rounding matters at the two middle corners: x + y = 127 gives t = 0.5 and red 127.5,
            // which lround takes up to 128.
            const auto r = static_cast<std::uint32_t>(std::lround(red));
            image->setPixel32(x, y, 0xFF000000u | (r << 16));
        }
    }
    return image;
}

int truncated(double v) { return saturatingToInt32(v); }

}  // namespace

TransitionFade::TransitionFade(const Ref<TransitionData>& data) : TransitionEffect(data) {
    const FlxPoint* dir = data ? data->direction.get() : nullptr;
    FlxRect gameArea(0, 0, FlxG::width, FlxG::height);
    // A reference, not a copy, so gameArea must stay a named local that outlives its use by
    // makeSprite.
    const FlxRect& region = data && data->region ? *data->region : gameArea;
    back = makeSprite(dir ? dir->x : 0, dir ? dir->y : 0, region);
    // A zero scroll factor pins the cover to the screen, so camera movement does not shift it off
    // the area it hides.
    back->scrollFactor->set(0, 0);
    add(back);
}

TransitionFade::~TransitionFade() {
    // Dropped without destroy (a request that never opened): the tween must
    // not call into freed memory.
    if (_tween) _tween->cancel();
}

std::string TransitionFade::diagonalKey(std::uint32_t color) {
    char key[64];
    // Colour and game size are both baked into the image, so both belong in the key: 0xFF000000 at
    // 1280x720 ends in 0xFF000000:1280x720. The longest result is 54 characters plus the
    // terminator, which fits the buffer.
    std::snprintf(key, sizeof key, "transition:diagonal:0x%08X:%dx%d", static_cast<unsigned>(color), FlxG::width,
                  FlxG::height);
    return key;
}

Ref<FlxSprite> TransitionFade::makeSprite(double dirX, double dirY, const FlxRect& region) {
    auto sprite = make<FlxSprite>(region.x, region.y);
    const std::uint32_t color = _data ? _data->color : 0xFFFFFFFFu;
    if (dirX == 0 && dirY == 0) {
        // With no direction the sprite is exactly the region's size; only its alpha will change,
        // so it needs no soft edge.
        sprite->makeGraphic(truncated(region.width), truncated(region.height), color);
    } else if (dirX == 0) {
        // The strip is twice the region's height: one half stays solid and ends up over the
        // screen, the other takes the gradient. Moving down, the gradient fills the lower half,
        // which enters first; moving up, it fills the upper half.
        const double y0 = dirY > 0 ? region.height : 0;
        const int rotation = dirY > 0 ? 90 : 270;
        // Unique: the gradient is painted into this graphic, and a cached
        // solid one of the same size and colour may be in use elsewhere.
        sprite->makeGraphic(1, truncated(2 * region.height), color, true);
        Ref<platform::BitmapData> gradient =
            FlxGradient::createGradientBitmapData(1, truncated(region.height), {color, 0x00000000u}, 1, rotation);
        Ref<platform::BitmapData> pixels(sprite->get_pixels());
        if (pixels) {
            // Alpha merging is off so that the gradient replaces the solid pixels. Blended over
            // them, its transparent end would show the solid colour and the edge would be hard.
            pixels->copyPixels(*gradient, gradient->rect(), platform::Point(0, y0), nullptr, nullptr, false);
            sprite->set_pixels(pixels);
        }
        // The graphic is one pixel wide and stretched to the region. updateHitbox must follow,
        // because setTweenValues reads the sprite's width and height to work out the travel.
        sprite->scale->set(region.width, 1);
        sprite->updateHitbox();
    } else if (dirY == 0) {
        const double x0 = dirX > 0 ? region.width : 0;
        const int rotation = dirX > 0 ? 0 : 180;
        sprite->makeGraphic(truncated(2 * region.width), 1, color, true);
        Ref<platform::BitmapData> gradient =
            FlxGradient::createGradientBitmapData(truncated(region.width), 1, {color, 0x00000000u}, 1, rotation);
        Ref<platform::BitmapData> pixels(sprite->get_pixels());
        if (pixels) {
            pixels->copyPixels(*gradient, gradient->rect(), platform::Point(x0, 0), nullptr, nullptr, false);
            sprite->set_pixels(pixels);
        }
        sprite->scale->set(1, region.height);
        sprite->updateHitbox();
    } else {
        // About 33 MB at the game's size: built once per colour and game
        // size and kept across screens.
        const std::string key = diagonalKey(color);
        // The large image is built only on a miss; later wipes with the same key share the cached
        // graphic, so it must not be painted on.
        Ref<FlxGraphic> graphic(FlxG::bitmap->get(key));
        if (!graphic) {
            graphic = FlxG::bitmap->add(getGradient(), false, key);
            if (graphic) graphic->persist = true;
        }
        if (graphic) sprite->loadGraphic(graphic);
        // One image serves all four diagonals. Its solid corner is at the top left, which suits
        // movement right and down; a negative component mirrors that axis so that the solid part
        // trails the movement.
        sprite->set_flipX(dirX < 0);
        sprite->set_flipY(dirY < 0);
    }
    return sprite;
}

Ref<platform::BitmapData> TransitionFade::getGradient() {
    Ref<platform::BitmapData> image = diagonalImage();
    // The game size is 0 until FlxG::init sets it; at least one pixel keeps the bitmap sizes and
    // the scale below valid.
    const int w = FlxG::width > 0 ? FlxG::width : 1;
    const int h = FlxG::height > 0 ? FlxG::height : 1;
    auto scaled = make<platform::BitmapData>(2 * w, 2 * h, true);
    platform::Matrix m;
    m.scale(static_cast<double>(scaled->width()) / image->width(),
            static_cast<double>(scaled->height()) / image->height());
    scaled->draw(*image, &m, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    const std::uint32_t color = _data ? _data->color : 0xFFFFFFFFu;
    auto large = make<platform::BitmapData>(3 * w, 3 * h, true, color);
    // The gradient lands in the bottom-right two thirds and replaces the alpha there. The strips
    // along the top and left, one game size thick, keep the plain colour, so the top-left
    // game-sized area can cover the whole screen.
    large->copyChannel(*scaled, scaled->rect(),
                       platform::Point(large->width() - scaled->width(), large->height() - scaled->height()),
                       kRedChannel, kAlphaChannel);
    image->dispose();
    scaled->dispose();
    return large;
}

// Only fills the tween fields and does not touch the sprite. Just the sign of each direction
// component counts, not its length.
void TransitionFade::setTweenValues(TransitionStatus status, double dirX, double dirY) {
    const bool in = status == TransitionStatus::IN;
    const double w = back ? back->width : 0;
    const double h = back ? back->height : 0;
    const double gw = FlxG::width, gh = FlxG::height;
    // start chooses between one and two tweened properties by whether this name is empty, so a
    // name left from an earlier diagonal run has to go.
    tweenStr2.clear();
    tweenValStart2 = tweenValEnd2 = 0;
    auto set = [](std::string& name, double& start, double& end, const char* prop, double s, double e) {
        name = prop;
        start = s;
        end = e;
    };
    auto sweep = [&](std::string& name, double& start, double& end, const char* prop, double dir, double size,
                     double gameSize, double factor) {
        if (dir > 0) {
            // For a 2560 wide strip moving right, the way in runs from -2560, just off the left
            // side, to 0. The way out runs the same path backwards.
            if (in) set(name, start, end, prop, -size, 0);
            else set(name, start, end, prop, 0, -size);
        } else {
            // Moving left, the same strip on a 1280 wide screen goes from 1280 to -0.5 * 2560 =
            // -1280, which leaves its solid right half on screen.
            if (in) set(name, start, end, prop, gameSize, -factor * size);
            else set(name, start, end, prop, -factor * size, gameSize);
        }
    };
    if (dirX == 0 && dirY == 0) {
        if (in) set(tweenStr, tweenValStart, tweenValEnd, "alpha", 0, 1);
        else set(tweenStr, tweenValStart, tweenValEnd, "alpha", 1, 0);
    } else if (dirY == 0) {
        sweep(tweenStr, tweenValStart, tweenValEnd, "x", dirX, w, gw, 0.5);
    } else if (dirX == 0) {
        sweep(tweenStr, tweenValStart, tweenValEnd, "y", dirY, h, gh, 0.5);
    } else {
        // The diagonal image is three game sizes long, so its last third must come to rest on
        // screen: 3840 wide stops at -2560.
        constexpr double kTwoThirds = 0.6666666666666666;
        sweep(tweenStr, tweenValStart, tweenValEnd, "x", dirX, w, gw, kTwoThirds);
        sweep(tweenStr2, tweenValStart2, tweenValEnd2, "y", dirY, h, gh, kTwoThirds);
    }
}

void TransitionFade::start(TransitionStatus status) {
    TransitionEffect::start(status);
    const FlxPoint* dir = _data ? _data->direction.get() : nullptr;
    // The sprite keeps the shape it got at construction, so the record's direction must not change
    // between construction and start.
    setTweenValues(status, dir ? dir->x : 0, dir ? dir->y : 0);
    if (!back) return;

    auto apply = [this](const std::string& name, double value) {
        if (name == "alpha") back->set_alpha(value);
        else if (name == "x") back->set_x(value);
        else if (name == "y") back->set_y(value);
    };
    // The start values go in at once, so the sprite does not show its old position or alpha before
    // the tween first updates. An empty second name matches no branch and changes nothing.
    apply(tweenStr, tweenValStart);
    apply(tweenStr2, tweenValStart2);

    // A restart replaces the running tween rather than racing it.
    if (_tween) {
        // The local reference keeps the old tween alive until cancel has returned.
        Ref<VarTween> old = std::move(_tween);
        old->cancel();
    }
    // A destroyed record has no options left; the fade then runs plain.
    TweenOptions plain;
    TweenOptions* options = _data && _data->tweenOptions ? _data->tweenOptions.get() : &plain;
    // This overwrites the handler in the record's own options object, so a callback stored there
    // by someone else is lost. The captured pointer is valid only while this effect cancels its
    // tween before going away.
    options->onComplete = [this](FlxTween* t) { finishTween(t); };
    const double duration = _data ? _data->duration : 1.0;
    if (tweenStr2.empty()) {
        _tween = FlxTween::tween(back, {{tweenStr, tweenValEnd}}, duration, options);
    } else {
        _tween = FlxTween::tween(back, {{tweenStr, tweenValEnd}, {tweenStr2, tweenValEnd2}}, duration, options);
    }
}

void TransitionFade::finishTween(FlxTween*) { delayThenFinish(); }

void TransitionFade::destroy() {
    if (_tween) {
        // Cancelled before the base tears down the group, while the sprite the tween writes to is
        // still intact. On a second call there is no tween left and this step is skipped.
        Ref<VarTween> running = std::move(_tween);
        running->cancel();
    }
    TransitionEffect::destroy();
    back = nullptr;
}

}  // namespace flx
