/*
 * Stores each setting twice, as a plain field and as a one-element uniform list. Writing a field
 * directly leaves the shader unchanged, so changes must go through the setters.
 */
#include "source/WiggleEffect.h"

namespace game {

WiggleEffect::WiggleEffect() : shader(flx::make<WiggleShader>()) { shader->uTime.value = {0}; }

void WiggleEffect::update(double elapsed) {
    // An empty list counts as time 0: a step of 500 then gives 500, and the next gives 1000.
    const double now = shader->uTime.value.empty() ? 0 : shader->uTime.value.front();
    if (shader->uTime.value.empty())
        shader->uTime.value.push_back(now + elapsed);
    else
        shader->uTime.value.front() = now + elapsed;
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType value) {
    effectType = value;
    shader->effectType.value = {static_cast<int>(value)};
    return value;
}

double WiggleEffect::set_waveSpeed(double value) {
    waveSpeed = value;
    shader->uSpeed.value = {value};
    return value;
}

double WiggleEffect::set_waveFrequency(double value) {
    waveFrequency = value;
    shader->uFrequency.value = {value};
    return value;
}

double WiggleEffect::set_waveAmplitude(double value) {
    waveAmplitude = value;
    shader->uWaveAmplitude.value = {value};
    return value;
}

}  // namespace game
