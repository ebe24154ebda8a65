#pragma once
// Shifts the rows (or columns) of an image along a sine wave that moves with
// time, over the whole image or fading in or out at `center`. The output is
// wider (or taller) by twice the strength; `offset` lets the sprite draw
// the unshifted content where the target was.
#include "engine/addons/effects/chainable/IFlxEffect.h"

namespace flx {

enum class FlxWaveMode { ALL = 0, START = 1, END = 2 };
enum class FlxWaveDirection { HORIZONTAL = 0, VERTICAL = 1 };

class FlxWaveEffect : public IFlxEffect {
public:
    explicit FlxWaveEffect(FlxWaveMode mode = FlxWaveMode::ALL, int strength = 10, double center = 0.5,
                           double speed = 3, int wavelength = 5,
                           FlxWaveDirection direction = FlxWaveDirection::HORIZONTAL, double interlaceOffset = 0);
    ~FlxWaveEffect() override;

    FlxWaveMode mode = FlxWaveMode::ALL;
    double speed = 3;      // phase advance per second
    double center = 0.5;   // fraction of the length where START/END fade
    FlxWaveDirection direction = FlxWaveDirection::HORIZONTAL;
    int wavelength = 5;    // lines per radian of phase
    int strength = 10;     // amplitude, pixels

    double get_interlaceOffset() const { return _interlaceOffset; }
    // Kept within 0..1.
    double set_interlaceOffset(double value);

    void update(double elapsed) override;
    const platform::BitmapData& apply(const platform::BitmapData& source) override;
    void destroy() override;
    // The phase of line p.
    double calculateOffset(double p) const;

    double time() const { return _time; }
    void set_time(double t) { _time = t; }

private:
    double _interlaceOffset = 0;
    double _time = 0;
    Ref<platform::BitmapData> _pixels;
};

}  // namespace flx
