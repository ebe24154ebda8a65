/*
 * Displaces the lines of an image by a sine that depends on line number and accumulated time.
 * Updating moves the phase, and apply copies the source line by line into a reused, padded buffer.
 * The padding leaves room for a full swing to either side, and the negative offset cancels it when
 * the sprite is placed.
 */
#include "engine/addons/effects/chainable/FlxWaveEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/FlxMath.h"
#include "engine/util/FlxDestroyUtil.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace flx {

FlxWaveEffect::FlxWaveEffect(FlxWaveMode mode_, int strength_, double center_, double speed_, int wavelength_,
                             FlxWaveDirection direction_, double interlaceOffset)
    : mode(mode_), speed(speed_), center(center_), direction(direction_), wavelength(wavelength_),
      strength(strength_) {
    offset = FlxPoint::get(0, 0);
    set_interlaceOffset(interlaceOffset);
    active = true;
}

FlxWaveEffect::~FlxWaveEffect() { offset = FlxDestroyUtil::put(offset); }

double FlxWaveEffect::set_interlaceOffset(double value) { return _interlaceOffset = std::clamp(value, 0.0, 1.0); }

// Speed is applied as time accrues, so changing it alters the pace without a jump. At speed 3 a
// full cycle takes about 2.1 seconds.
void FlxWaveEffect::update(double elapsed) { _time += elapsed * speed; }

// The wavelength is a divisor and must not be zero; at 5, the wave repeats about every 31 lines.
// An interlace of 0.5 puts odd lines half a cycle from even ones, while 0 and 1 change nothing and
// are skipped.
double FlxWaveEffect::calculateOffset(double p) const {
    double interlace = 0;
    if (_interlaceOffset != 0 && _interlaceOffset != 1 && static_cast<long long>(p) % 2 != 0)
        interlace = 2 * std::numbers::pi * _interlaceOffset;
    return FlxMath::fastSin(p / wavelength + _time + interlace);
}

const platform::BitmapData& FlxWaveEffect::apply(const platform::BitmapData& source) {
    const int hs = direction == FlxWaveDirection::HORIZONTAL ? strength : 0;
    const int vs = direction == FlxWaveDirection::VERTICAL ? strength : 0;
    if (offset) offset->set(-hs, -vs);
    const int w = source.width() + 2 * hs;
    const int h = source.height() + 2 * vs;
    // A buffer that is large enough is reused but must be cleared, or the last wave would show at
    // the edges.
    if (!_pixels || _pixels->width() < w || _pixels->height() < h)
        _pixels = make<platform::BitmapData>(w, h, true, 0);
    else
        _pixels->fillRect(_pixels->rect(), 0);

    const bool horizontal = direction == FlxWaveDirection::HORIZONTAL;
    const int length = horizontal ? source.height() : source.width();
    const double c = center * length;
    int p = 0;
    while (p < length) {
        int step = 1;
        double lineStrength = strength;
        if (mode == FlxWaveMode::START) {
            if (c < p) {
                lineStrength = 0;
                step = length - p;  // the rest unshifted, in one copy
            } else {
                lineStrength = (1 - p / c) * strength;
            }
        } else if (mode == FlxWaveMode::END) {
            if (p < c) {
                lineStrength = 0;
                step = static_cast<int>(std::ceil(c));  // the part before the centre in one copy
            } else {
                lineStrength = (1 - (1 - static_cast<double>(p) / length) / (1 - center)) * strength;
            }
        }
        // Adding the strength keeps the shift from going negative: at strength 10 it swings
        // between 0 and 20, with 10 as rest.
        const double shift = calculateOffset(p) * lineStrength + strength;
        if (horizontal)
            _pixels->copyPixels(source, platform::Rectangle(0, p, source.width(), step), platform::Point(shift, p));
        else
            _pixels->copyPixels(source, platform::Rectangle(p, 0, step, source.height()), platform::Point(p, shift));
        p += step;
    }
    return *_pixels;
}

void FlxWaveEffect::destroy() {
    offset = FlxDestroyUtil::put(offset);
    _pixels = nullptr;
}

}  // namespace flx
