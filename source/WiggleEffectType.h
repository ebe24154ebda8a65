#pragma once
// The wave patterns of the wiggle shader; the position of each (from 0) is
// the pattern number the shader's `effectType` uniform understands.
namespace game {

enum class WiggleEffectType {
    DREAMY = 0,                // x shifted by a wave along y
    WAVY = 1,                  // y shifted by a wave along x
    HEAT_WAVE_HORIZONTAL = 2,  // x shifted by a wave along x
    HEAT_WAVE_VERTICAL = 3,    // y shifted by a wave along y
    FLAG = 4,                  // both, with a diagonal phase
};

}  // namespace game
