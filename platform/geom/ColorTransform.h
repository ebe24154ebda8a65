/*
 * Holds one multiplier and one offset per channel and folds two such transforms into one, so
 * nested display objects need a single multiply and add per channel. Nothing here clamps: a
 * combined transform may carry values outside the range until it is applied.
 */
#pragma once
// Per-channel colour transform: value * multiplier + offset, clamped 0..255,
// applied to straight (non-premultiplied) colour. Offsets are in 0..255 units.
namespace platform {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // this = this applied after `second` (display-list concat order).
    void concat(const ColorTransform& second) {
        // Offsets go first because they need this object's multipliers from before the merge. With
        // multiplier 0.5 and offset 10 here, and 2 and 20 in second, the result is multiplier 1
        // and offset 20: 100 becomes 120 either way.
        redOffset += redMultiplier * second.redOffset;
        greenOffset += greenMultiplier * second.greenOffset;
        blueOffset += blueMultiplier * second.blueOffset;
        alphaOffset += alphaMultiplier * second.alphaOffset;
        redMultiplier *= second.redMultiplier;
        greenMultiplier *= second.greenMultiplier;
        blueMultiplier *= second.blueMultiplier;
        alphaMultiplier *= second.alphaMultiplier;
    }
    // Exact comparison, so a multiplier a rounding step away from 1 does not count as identity.
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
};

}  // namespace platform
