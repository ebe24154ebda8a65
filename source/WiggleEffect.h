#pragma once
// Holds one WiggleShader and its settings. Each setter stores the value
// and copies it into the matching uniform; update advances the shader's
// time in the caller's unit (the play screen passes the beat length in ms).
// Until a setter runs, its uniform has no value (the program reads zero).
//
// Main thread only.
#include "engine/util/Ref.h"
#include "source/WiggleEffectType.h"
#include "source/WiggleShader.h"

namespace game {

class WiggleEffect {
public:
    WiggleEffect();

    // The shader to attach to sprites; owners only read it.
    flx::Ref<WiggleShader> shader;
    WiggleEffectType effectType = WiggleEffectType::DREAMY;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    void update(double elapsed);

    WiggleEffectType set_effectType(WiggleEffectType value);
    double set_waveSpeed(double value);
    double set_waveFrequency(double value);
    double set_waveAmplitude(double value);
};

}  // namespace game
