/*
 * Keeps a bitmap that is faded and stamped with sprite images at intervals, so older images linger
 * and dim. The constructor and the size setters choose the surface, draw paints it, and the base
 * sprite then shows it. A size change only swaps the surface; the next redraw attaches it to the
 * sprite. All painting happens in draw, so the delay counts draws, not updates.
 */
#include "engine/addons/effects/FlxTrailArea.h"

#include <cmath>
#include <numbers>

#include "engine/core/FlxG.h"
#include "engine/math/FlxMatrix.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"

namespace flx {

FlxTrailArea::FlxTrailArea(int x_, int y_, int width_, int height_, double alphaMultiplier_, int delay_,
                           bool simpleRender_, bool antialiasing_, std::optional<platform::BlendMode> blendMode_)
    : FlxSprite(x_, y_) {
    _width = FlxG::width;
    _height = FlxG::height;
    newSurface();
    group = make<FlxTypedGroup<FlxSprite>>();
    delay = delay_;
    simpleRender = simpleRender_;
    blendMode = blendMode_;
    set_antialiasing(antialiasing_);
    alphaMultiplier = alphaMultiplier_;
    setSize(width_, height_);
    set_pixels(_areaPixels);
}

// The new surface is fully transparent, so any trail drawn so far is lost. Each side is at least 1
// pixel, even when a fractional size such as 0.5 truncates to 0.
void FlxTrailArea::newSurface() {
    _areaPixels = make<platform::BitmapData>(std::max(1, static_cast<int>(_width)),
                                             std::max(1, static_cast<int>(_height)), true, 0);
}

// Changing both sides here makes one new surface, where the two separate setters would make one
// each.
void FlxTrailArea::setSize(double w, double h) {
    if (w <= 0) w = FlxG::width;
    if (h <= 0) h = FlxG::height;
    if (w == _width && h == _height) return;
    _width = w;
    _height = h;
    newSurface();
}

double FlxTrailArea::set_width(double value) {
    if (value <= 0) value = FlxG::width;
    if (value != _width) {
        _width = value;
        newSurface();
    }
    return _width;
}

double FlxTrailArea::set_height(double value) {
    if (value <= 0) value = FlxG::height;
    if (value != _height) {
        _height = value;
        newSurface();
    }
    return _height;
}

FlxSprite* FlxTrailArea::add(const Ref<FlxSprite>& sprite) { return group ? group->add(sprite) : nullptr; }

void FlxTrailArea::resetTrail() {
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->rect(), 0);
}

void FlxTrailArea::draw() {
    if (++_counter >= delay && _areaPixels) {
        _counter = 0;
        const platform::ColorTransform fade(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                                            redOffset, greenOffset, blueOffset, alphaOffset);
        // Fading comes before stamping, so the current images go in at full strength and only
        // older ones dim. With an alpha multiplier of 0.8, an opaque pixel of 255 falls to 204,
        // then to about 163.
        _areaPixels->colorTransform(_areaPixels->rect(), fade);
        for (int i = 0; group && i < group->length; ++i) {
            FlxSprite* m = group->member(i);
            if (!m || !m->exists) continue;
            // Positions are relative to the area: a sprite at x 120 with offset 5 lands at column
            // 15 of an area at x 100.
            const double dx = m->x - x - m->offset->x;
            const double dy = m->y - y - m->offset->y;
            platform::BitmapData* fp = m->updateFramePixels();
            if (!fp) continue;
            // The simple path blends the plain frame by its alpha and ignores scale, angle, colour
            // transform and blend mode.
            if (simpleRender) {
                _areaPixels->copyPixels(*fp, platform::Rectangle(0, 0, m->frameWidth, m->frameHeight),
                                        platform::Point(dx, dy), nullptr, nullptr, true);
            } else {
                _matrix.identity();
                const bool scaled = m->scale->x != 1 || m->scale->y != 1;
                const bool rotated = m->angle != 0 && m->bakedRotationAngle <= 0;
                if (scaled || rotated) {
                    // Moving the origin to zero and back makes scale and rotation pivot around it.
                    _matrix.translate(-m->origin->x, -m->origin->y);
                    if (scaled) _matrix.scale(m->scale->x, m->scale->y);
                    if (rotated) _matrix.rotate(m->angle * std::numbers::pi / 180.0);
                    _matrix.translate(m->origin->x, m->origin->y);
                }
                _matrix.translate(dx, dy);
                _areaPixels->draw(*fp, &_matrix, m->colorTransform ? &*m->colorTransform : nullptr,
                                  blendMode.value_or(platform::BlendMode::NORMAL), nullptr, antialiasing);
            }
        }
        // Attaches the surface again if a resize has replaced it since the last redraw.
        if (get_pixels() != _areaPixels.get()) set_pixels(_areaPixels);
    }
    FlxSprite::draw();
}

// The group is destroyed along with the area, so it must not be one that is still needed
// elsewhere.
void FlxTrailArea::destroy() {
    if (group) group->destroy();
    group = nullptr;
    blendMode.reset();
    _areaPixels = nullptr;
    FlxSprite::destroy();
}

}  // namespace flx
