#pragma once
// Tests and setters over a display-list colour transform. The tests tell the
// cameras which batch a quad belongs in (coloured or not, with offsets or
// not) and the sprite whether a transform is needed at all.
//
// Each test compares fields exactly with their neutral value (1 for a
// multiplier, 0 for an offset); a NaN field is not neutral. The transform is
// a reference: callers with an optional transform test for it themselves.
#include "platform/geom/ColorTransform.h"

namespace flx {

class FlxColorTransformUtil {
public:
    FlxColorTransformUtil() = delete;

    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, double red, double green,
                                                    double blue, double alpha) {
        transform.redMultiplier = red;
        transform.greenMultiplier = green;
        transform.blueMultiplier = blue;
        transform.alphaMultiplier = alpha;
        return transform;
    }

    // Offsets are whole numbers in 0..255 units.
    static platform::ColorTransform& setOffsets(platform::ColorTransform& transform, int red, int green, int blue,
                                                int alpha) {
        transform.redOffset = red;
        transform.greenOffset = green;
        transform.blueOffset = blue;
        transform.alphaOffset = alpha;
        return transform;
    }

    // Negated equalities, so a NaN field plainly counts as set.
    static bool hasRGBMultipliers(const platform::ColorTransform& t) {
        return !(t.redMultiplier == 1) || !(t.greenMultiplier == 1) || !(t.blueMultiplier == 1);
    }
    static bool hasRGBAMultipliers(const platform::ColorTransform& t) {
        return hasRGBMultipliers(t) || !(t.alphaMultiplier == 1);
    }
    static bool hasRGBOffsets(const platform::ColorTransform& t) {
        return !(t.redOffset == 0) || !(t.greenOffset == 0) || !(t.blueOffset == 0);
    }
    static bool hasRGBAOffsets(const platform::ColorTransform& t) {
        return hasRGBOffsets(t) || !(t.alphaOffset == 0);
    }
};

}  // namespace flx
